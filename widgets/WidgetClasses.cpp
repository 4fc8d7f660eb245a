/*
 * Ties the type names of the widget library to their classes through GeneralClasses::AddClass. One
 * call of RegisterWidgetClasses covers the whole library, as it also calls the registration
 * functions of the resource and transform modules. Widgets created by type name need this call to
 * have run before.
 */
#include "widgets/WidgetClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "widgets/controls/ButtonControl.h"
#include "widgets/controls/CheckBoxControl.h"
#include "widgets/motion/CircularMotionWidget.h"
#include "widgets/text/ControlTextShuffler.h"
#include "widgets/text/ControlTextVizualization.h"
#include "widgets/controls/ControlWidget.h"
#include "widgets/motion/CurveWidget.h"
#include "widgets/controls/EditControl.h"
#include "widgets/controls/ListBoxControl.h"
#include "widgets/controls/TrackBarControl.h"
#include "widgets/core/GroupWidget.h"
#include "widgets/controls/HighScoresGridControl.h"
#include "widgets/pictures/LinkedSurfaceWidget.h"
#include "widgets/pictures/RectWidget.h"
#include "widgets/pictures/ReplicatorWidget.h"
#include "widgets/resources/ResourceWidgetClasses.h"
#include "widgets/controls/SequenceControl.h"
#include "widgets/pictures/SurfaceWidget.h"
#include "widgets/transform/TransformWidgetClasses.h"
#include "widgets/core/WidgetFactory.h"

void RegisterWidgetClasses()
{
    // The string is a name of its own and need not mirror the class: "group_widget" stands for
    // TVisualGroupWidget. Renaming a class therefore leaves data alone, while changing a string
    // does not.
    GeneralClasses::AddClass<TVisualGroupWidget>("group_widget");
    GeneralClasses::AddClass<TSurfaceWidget>("surface_widget");
    GeneralClasses::AddClass<TLinkedSurfaceWidget>("linked_surface_widget");
    GeneralClasses::AddClass<TReplicatorWidget>("replicator_widget");
    GeneralClasses::AddClass<TMoveWidget>("move_widget");
    GeneralClasses::AddClass<TCircularMotionWidget>("circular_motion_widget");
    GeneralClasses::AddClass<TRectWidget>("rect_widget");
    GeneralClasses::AddClass<TWidgetFactory>("WidgetFactory");
    // The resource module keeps its own list, so a kind added there needs no change here.
    RegisterResourceWidgetClasses();
    GeneralClasses::AddClass<TCurveWidget>("curve_widget");
    RegisterTransformWidgetClasses();
    // The control names are written without underscores, unlike the names of the widgets above and
    // the two text effects below.
    GeneralClasses::AddClass<TControlWidget>("Control");
    GeneralClasses::AddClass<TButtonControl>("ButtonControl");
    GeneralClasses::AddClass<TCheckBoxControl>("CheckBoxControl");
    GeneralClasses::AddClass<TEditControl>("EditControl");
    GeneralClasses::AddClass<TListBoxControl>("ListBoxControl");
    GeneralClasses::AddClass<TTrackBarControl>("TrackBarControl");
    GeneralClasses::AddClass<TSequenceControl>("SequenceControl");
    GeneralClasses::AddClass<THighScoresGridControl>("HighScoresGridControl");
    // The spelling with "z" is part of the type name and has to be kept, though this widget's
    // property names use "visualization".
    GeneralClasses::AddClass<TControlTextVizualization>("control_text_vizualization");
    GeneralClasses::AddClass<TControlTextShuffler>("control_text_shuffler");
}
