#include "widgets/WidgetClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "widgets/ButtonControl.h"
#include "widgets/CheckBoxControl.h"
#include "widgets/CircularMotionWidget.h"
#include "widgets/ControlTextShuffler.h"
#include "widgets/ControlTextVizualization.h"
#include "widgets/ControlWidget.h"
#include "widgets/CurveWidget.h"
#include "widgets/EditControl.h"
#include "widgets/ListBoxControl.h"
#include "widgets/TrackBarControl.h"
#include "widgets/GroupWidget.h"
#include "widgets/HighScoresGridControl.h"
#include "widgets/LinkedSurfaceWidget.h"
#include "widgets/RectWidget.h"
#include "widgets/ReplicatorWidget.h"
#include "widgets/ResourceWidgets.h"
#include "widgets/SequenceControl.h"
#include "widgets/SurfaceWidget.h"
#include "widgets/TransformWidgets.h"
#include "widgets/WidgetFactory.h"

void RegisterWidgetClasses()
{
    GeneralClasses::AddClass<TVisualGroupWidget>("group_widget");
    GeneralClasses::AddClass<TSurfaceWidget>("surface_widget");
    GeneralClasses::AddClass<TLinkedSurfaceWidget>("linked_surface_widget");
    GeneralClasses::AddClass<TReplicatorWidget>("replicator_widget");
    GeneralClasses::AddClass<TMoveWidget>("move_widget");
    GeneralClasses::AddClass<TCircularMotionWidget>("circular_motion_widget");
    GeneralClasses::AddClass<TRectWidget>("rect_widget");
    GeneralClasses::AddClass<TWidgetFactory>("WidgetFactory");
    RegisterResourceWidgetClasses();
    GeneralClasses::AddClass<TCurveWidget>("curve_widget");
    RegisterTransformWidgetClasses();
    GeneralClasses::AddClass<TControlWidget>("Control");
    GeneralClasses::AddClass<TButtonControl>("ButtonControl");
    GeneralClasses::AddClass<TCheckBoxControl>("CheckBoxControl");
    GeneralClasses::AddClass<TEditControl>("EditControl");
    GeneralClasses::AddClass<TListBoxControl>("ListBoxControl");
    GeneralClasses::AddClass<TTrackBarControl>("TrackBarControl");
    GeneralClasses::AddClass<TSequenceControl>("SequenceControl");
    GeneralClasses::AddClass<THighScoresGridControl>("HighScoresGridControl");
    GeneralClasses::AddClass<TControlTextVizualization>("control_text_vizualization");
    GeneralClasses::AddClass<TControlTextShuffler>("control_text_shuffler");
}
