#include "level/LevelClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "level/FallObjManager.h"
#include "level/FlyWidget.h"
#include "level/ItemListPanelWidget.h"
#include "level/PanelLayouts.h"

void RegisterLevelClasses()
{
    GeneralClasses::AddClass<TItemListPanelWidget>("obj_list_panel");
    GeneralClasses::AddClass<TFlyWidget>("fly_widget");
    GeneralClasses::AddClass<TAbstractFallObjManager>("AbstractFallObjManager");
    GeneralClasses::AddClass<THiddenShapesPanelManager>("PanelManagerHiddenShapes");
    GeneralClasses::AddClass<THiddenNamesPanelManager>("PanelManagerHiddenNames");
}
