#include "widgets/WidgetClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "widgets/CircularMotionWidget.h"
#include "widgets/CurveWidget.h"
#include "widgets/GroupWidget.h"
#include "widgets/LinkedSurfaceWidget.h"
#include "widgets/RectWidget.h"
#include "widgets/ReplicatorWidget.h"
#include "widgets/ResourceWidgets.h"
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
}
