#include "level/LevelClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "level/FallObjManager.h"
#include "level/FlyWidget.h"
#include "level/ItemListPanelWidget.h"
#include "level/LevelManagers.h"
#include "level/PanelLayouts.h"
#include "level/StateScenariosBaseAnim.h"
#include "level/StateScenariosFindObj.h"
#include "level/StateScenariosPanelAnim.h"

void RegisterLevelClasses()
{
    GeneralClasses::AddClass<TItemListPanelWidget>("obj_list_panel");
    GeneralClasses::AddClass<TFlyWidget>("fly_widget");
    GeneralClasses::AddClass<TAbstractFallObjManager>("AbstractFallObjManager");
    GeneralClasses::AddClass<THiddenShapesPanelManager>("PanelManagerHiddenShapes");
    GeneralClasses::AddClass<THiddenNamesPanelManager>("PanelManagerHiddenNames");
    GeneralClasses::AddClass<THiddenShapesLevelManager>("LevelManagerHiddenShapes");
    GeneralClasses::AddClass<THiddenNamesLevelManager>("LevelManagerHiddenNames");
    GeneralClasses::AddClass<TQuestLevelManager>("LevelManagerQuest");
    GeneralClasses::AddClass<TStateScenarioSimpleMoveWidget>("state_scenario_move_widget");
    GeneralClasses::AddClass<TStateScenarioFindObj>("state_scenario_find_obj");
    GeneralClasses::AddClass<TStateScenarioMovePanelItem>("state_scenario_panel_item_move");
    GeneralClasses::AddClass<TStateScenarioMovePanelItemPicture>("state_scenario_panel_item_picture_move");
}
