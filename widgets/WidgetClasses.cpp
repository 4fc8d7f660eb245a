#include "widgets/WidgetClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "widgets/CurveWidget.h"
#include "widgets/GroupWidget.h"

void RegisterWidgetClasses()
{
    GeneralClasses::AddClass<TVisualGroupWidget>("group_widget");
    GeneralClasses::AddClass<TCurveWidget>("curve_widget");
}
