/*
 * Ties text names to the level library's classes, so that their objects can be created by name at
 * run time. Code that needs such an object asks for the string, as the level managers do for their
 * fall manager. The registration therefore has to run before the first request of that kind.
 */
#include "level/LevelClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "level/FallObjManager.h"
#include "level/FindPlacesLevelManager.h"
#include "level/FindPlacesPanel.h"
#include "level/FlyWidget.h"
#include "level/HiddenPartsLevelManager.h"
#include "level/ItemListPanelWidget.h"
#include "level/LevelManagers.h"
#include "level/PanelFixedPlaces.h"
#include "level/PanelLayouts.h"
#include "level/StateScenariosBaseAnim.h"
#include "level/StateScenariosBonuses.h"
#include "level/StateScenariosFindObj.h"
#include "level/StateScenariosHint.h"
#include "level/StateScenariosLevel.h"
#include "level/StateScenariosPanelAnim.h"

void RegisterLevelClasses()
{
    // The strings are the lookup keys: changing one breaks whatever asks for the class by it,
    // while renaming the C++ class does not.
    GeneralClasses::AddClass<TItemListPanelWidget>("obj_list_panel");
    GeneralClasses::AddClass<TFlyWidget>("fly_widget");
    // TAbstractLevelManager::Init creates its fall manager under this name and logs an error when
    // that fails.
    GeneralClasses::AddClass<TAbstractFallObjManager>("AbstractFallObjManager");
    // Panel managers and level managers are not paired here: a level manager takes the manager
    // that the panel widget holds when Init runs.
    GeneralClasses::AddClass<THiddenShapesPanelManager>("PanelManagerHiddenShapes");
    GeneralClasses::AddClass<THiddenNamesPanelManager>("PanelManagerHiddenNames");
    GeneralClasses::AddClass<TFindPlacesPanelManager>("PanelManagerFindPlaces");
    GeneralClasses::AddClass<TFindIdenticalPanelManager>("PanelManagerFindIdentical");
    GeneralClasses::AddClass<THiddenShapesLevelManager>("LevelManagerHiddenShapes");
    GeneralClasses::AddClass<THiddenNamesLevelManager>("LevelManagerHiddenNames");
    GeneralClasses::AddClass<TFindIdenticalLevelManager>("LevelManagerFindIdentical");
    GeneralClasses::AddClass<TQuestLevelManager>("LevelManagerQuest");
    GeneralClasses::AddClass<THiddenPartsPanelManager>("PanelManagerHiddenParts");
    GeneralClasses::AddClass<THiddenPartsLevelManager>("LevelManagerHiddenParts");
    GeneralClasses::AddClass<TFindPlacesLevelManager>("LevelManagerFindPlaces");
    // Including a scenario's header does not register it; a new scenario class needs its own line
    // here to be created by name.
    GeneralClasses::AddClass<TStateScenarioSimpleMoveWidget>("state_scenario_move_widget");
    GeneralClasses::AddClass<TStateScenarioFindObj>("state_scenario_find_obj");
    GeneralClasses::AddClass<TStateScenarioMovePanelItem>("state_scenario_panel_item_move");
    GeneralClasses::AddClass<TStateScenarioMovePanelItemPicture>("state_scenario_panel_item_picture_move");
    GeneralClasses::AddClass<TStateScenarioFlyBonus>("state_scenario_fly_bonus");
    GeneralClasses::AddClass<TStateScenarioPenalty>("state_scenario_penalty");
    GeneralClasses::AddClass<TStateScenarioHint>("state_scenario_hint");
    GeneralClasses::AddClass<TStateScenarioGameStartLevel>("state_scenario_game_start_level");
    GeneralClasses::AddClass<TStateScenarioEndLevel>("state_scenario_end_level");
    GeneralClasses::AddClass<TStateScenarioCloseGameScreen>("state_scenario_close_screen");
}
