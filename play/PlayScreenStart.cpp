// The play screen's start of a level: the show parameters turned into the task's story objects, its
// interface and loading picture, the managers made by registered name, the loading screen asked for,
// and the level built when it closes; and the scene-widget services the level managers call.
#include <string>
#include <utility>

#include "engine/IEngine.h"
#include "engine/ResourceInterfaces.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "framework/GameCursors.h"
#include "model/DataFiles.h"
#include "model/ManagerClassNames.h"
#include "model/StoryLoop.h"
#include "play/SceneWidgetServices.h"
#include "play/Velmora2GameScreenGame.h"

namespace {

// The named item of a story collection; nothing for a missing collection or name.
template <class TCollectionPtr>
auto PlayStoryItem(const TCollectionPtr& items, const TVariant& name) -> decltype(items->GetItems(name))
{
    // An unassigned or null name stops here, so a request that names no case, stage or task gives
    // nothing at that step.
    if (!items || name.IsUnassigned() || name.IsNull())
        return nullptr;
    // The name is passed as text whatever type the variant holds: a request holding the number 3
    // asks for the item named "3". An integer variant would pick by position, as the loops over
    // object locations do.
    return items->GetItems(TVariant(VarToStr(name)));
}

// A show parameter's text; empty when missing.
std::string PlayParamText(const IParamCollectionPtr& params, const std::string& name)
{
    return params ? VarToStr(params->GetParamValue(name, TVariant(std::string()))) : std::string();
}

}  // namespace

// Clears the outcome of the last level, then either hands over to the diary or prepares this
// screen. The order of preparation matters: the interface step reads m_task and m_timed, which the
// params step sets.
void TVelmora2GameScreenGame::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    // Reset before the diary test, so that the early return leaves no flags of the last level
    // behind either.
    m_levelStarted = false;
    m_noTask = false;
    m_levelNotBuilt = false;
    // The diary gets the same params, and the preparation below is skipped, so m_case, m_stage and
    // m_task are not looked up again on this path.
    if (StoryLoop::ShowDiaryOf(params) == StoryLoop::sd_OpenDiary) {
        SwitchToDefaultCursor();
        if (const IGameScreenOwnerPtr game = GetGame())
            game->Show(StoryLoop::DiaryScreen, params);
        return;
    }
    m_closeAnimationPending = true;
    ClearGameScreen();
    // Null params are replaced by an empty collection for reading the level request.
    // PrepareLoading takes them as they are, because PlayParamText answers null with an empty
    // text.
    PrepareTaskParams(params ? params : TAbstractObject::Create<TParamCollection>());
    PrepareTaskInterface();
    PrepareLoading(params);
}

// Sets the default cursor in the game's cursor collection and also as this screen's own cursor
// name, so that the two agree.
void TVelmora2GameScreenGame::SwitchToDefaultCursor()
{
    const IGameScreenOwnerPtr game = GetGame();
    const ICursorCollectionPtr cursors = game ? game->GetCursors() : nullptr;
    if (!cursors)
        return;
    const std::string name = cursors->GetDefaultCursorName();
    cursors->SetCurrentCursor(name);
    SetCursorName(name);
}

// Finds the case, the stage and the task as a chain. A step that finds nothing leaves the later
// members null, and a null m_task is what PrepareLevelData reports as no task.
void TVelmora2GameScreenGame::PrepareTaskParams(const IParamCollectionPtr& params)
{
    // Emptied before the user data is tested, so that a return without user data cannot keep the
    // last level's task.
    m_case.reset();
    m_stage.reset();
    m_task.reset();
    const IGameScreenOwnerPtr game = GetGame();
    m_userGameData = game ? VarSupports<IUserGameData>(game->GetParam("user_game_data")) : nullptr;
    if (!m_userGameData)
        return;
    const StoryLoop::TLevelRequest request = StoryLoop::ReadLevelRequest(params);
    // Each name is looked up only inside the parent just found, so equal task names in two stages
    // do not mix.
    m_case = PlayStoryItem(m_userGameData->GetCases(), request.Case);
    if (m_case)
        m_stage = PlayStoryItem(m_case->GetStages(), request.Stage);
    if (m_stage)
        m_task = PlayStoryItem(m_stage->GetTasks(), request.Task);
    // This and the lines below run even when no task was found. StartGameLevel later uses m_timed
    // to choose the clock's time.
    m_timed = m_userGameData->GetPlayMode() == pm_Timed;
    m_participantName = PlayParamText(params, StoryLoop::ParticipantParam);
    // The roller is set first and the text is written from it, so the number shown is the one the
    // roller holds.
    m_scoreRoller.SetTotal(m_userGameData->GetScores());
    if (m_scoresText)
        m_scoresText->SetPropertyValue("text", TVariant(EngineRoutines::FormatNumber(m_scoreRoller.Total())));
    // A missing half is skipped.
    const bool pairs = m_task && m_task->GetTaskType() == tt_FindIdenticalObjects;
    for (const IWidgetPtr& half : {m_leftPart, m_rightPart})
        if (half)
            half->SetVisible(pairs);
}

void TVelmora2GameScreenGame::ShowWidget(const std::string& path, bool visible)
{
    if (const IWidgetPtr widget = GetWidget(path))
        widget->SetVisible(visible);
}

// Sets the clock group, the timer and the task panels to shown or hidden explicitly, so that
// nothing carries over from a level of another type or play mode.
void TVelmora2GameScreenGame::PrepareTaskInterface()
{
    HideSkip();
    if (m_task) {
        // The text is a key built from the number of the task type: a type with the value 3 gives
        // "%task_type_3%". Renumbering the enumeration would therefore change which text is shown.
        if (const IWidgetPtr type = GetWidget("ui_group/ui_task_type_text"))
            type->SetPropertyValue("text", TVariant("%task_type_" + std::to_string(int(m_task->GetTaskType())) + "%"));
    }
    ShowWidget("ui_group/ui_hide_clock_group", !m_timed);
    m_menuButton = GetWidget("ui_group/buttons/button_menu");
    if (m_menuButton)
        m_menuButton->SetVisible(true);
    ShowWidget("ui_group/ui_level_timer", m_timed);
    // The type used without a task is only a filler: both tests below also require m_task, so it
    // decides nothing.
    const TUGDTaskType type = m_task ? m_task->GetTaskType() : tt_HiddenShapes;
    ShowWidget("interface_middle_line", m_task && type == tt_FindIdenticalObjects);
    ShowWidget("ui_group/panel_complete_part_back", m_task && type == tt_HiddenParts);
    if (GetWidget("ui_group/panel_scrollarea"))
        ShowWidget("ui_group/button_inventory_scroll_left", false);
    ShowWidget("ui_group/button_inventory_scroll_right", false);
}

// Refreshes the text and the task label of the loading screen, which is kept between shows.
void TVelmora2GameScreenGame::PrepareLoading(const IParamCollectionPtr& params)
{
    if (!m_loadingScreen)
        return;
    // Written even when the parameter is missing, which clears the text of the show before.
    m_loadingScreen->SetPropertyValue("text", TVariant(PlayParamText(params, "text")));
    const IWidgetPtr inner = m_loadingScreen->GetWidget("inner_widget");
    const IWidgetCollectionPtr children = inner ? inner->GetWidgets() : nullptr;
    if (!children)
        return;
    // The old label goes before the caption is tested, so a show without a caption ends with no
    // label instead of the last task's one.
    if (const IWidgetPtr label = children->GetItemsK("selected_task_label")) {
        label->SetDead(true);
        children->RemoveDeadWidgets();
    }
    if (PlayParamText(params, "caption").empty())
        return;
    if (const IWidgetPtr label = CreateWidget("selected_task_label", params))
        children->Add(label);
}

// Creates the managers and loads the level, but does not build it; StartGameLevel does that. False
// comes with m_noTask set, and m_levelNotBuilt is set as well when the manager was there but could
// not use the scene.
bool TVelmora2GameScreenGame::PrepareLevelData()
{
    if (!m_task) {
        m_noTask = true;
        return false;
    }
    const TUGDTaskType type = m_task->GetTaskType();
    // The level state is reset before the managers are created, so their Init and LoadLevel run
    // against a paused screen with no quest and no delayed shows.
    m_paused = true;
    m_showPauseVeil = true;
    m_hasVoodoo = false;
    m_questWidgetName = "none";
    m_questShown = false;
    m_delayedShows.Clear();
    const std::string panelName(PanelManagerClassName(type));
    const std::string levelName(LevelManagerClassName(type));
    const IGameManagersOwnerPtr self = SelfAs<IGameManagersOwner>(this);
    const IPanelManagerPtr panelManager =
        panelName.empty() ? nullptr
                          : Supports<IPanelManager>(EngineGeneralClasses::CreateNamedObject(panelName, "Panel"));
    // A missing panel manager is only reported and the level goes on, while a missing level
    // manager below ends the preparation.
    if (!panelManager)
        Diagnostics::Warning("screen '" + GetName() + "': task '" + m_task->GetName() + "': no panel manager \"" +
                             panelName + "\" is registered; the level has an empty panel");
    // The manager is set even when null, so that the last level's one does not stay attached. It
    // is attached before Init runs, which lets it be reached through the panel group from then on.
    if (m_panelGroup) {
        m_panelGroup->SetManager(panelManager);
        if (panelManager)
            panelManager->Init(self, -1);
    }
    m_levelManager = levelName.empty()
                         ? nullptr
                         : Supports<ILevelManager>(EngineGeneralClasses::CreateNamedObject(levelName, "LevelManager"));
    VoodooModeOff();
    if (!m_levelManager) {
        Diagnostics::Warning("screen '" + GetName() + "': task '" + m_task->GetName() + "': no level manager \"" +
                             levelName + "\" is registered; the level does not start");
        m_noTask = true;
        return false;
    }
    m_levelManager->Init(self);
    // Loading comes before the question whether the level can be built, because the manager judges
    // that from the task's scene.
    const std::shared_ptr<IResourceDefCollection> resources = m_levelManager->LoadLevel();
    // The member is emptied before Done is called, so anything that comes back to the screen
    // during the shutdown finds no level manager.
    if (m_levelManager->GetLevelUnbuildable()) {
        // No level can be built from the task's scene (the manager has said why): nothing is
        // played, won or scored, and the diary comes back as after a level.
        if (const ILevelManagerPtr level = std::exchange(m_levelManager, nullptr))
            level->Done();
        m_noTask = true;
        m_levelNotBuilt = true;
        return false;
    }
    // The list of resources from LoadLevel travels to the loading screen as an interface value in
    // its show params.
    const IParamCollectionPtr loading = TAbstractObject::Create<TParamCollection>();
    loading->Replace("resource_defs", TVariant(IInterfacePtr(resources)));
    SwitchToDefaultCursor();
    m_levelManager->PlayMusic();
    if (const IGameScreenOwnerPtr game = GetGame())
        game->Show(StoryLoop::LevelLoadingScreen, loading);
    return true;
}

// Reads a whole number from the task. The default serves for no task, for a missing parameter and,
// with a warning, for a value that does not convert.
std::int32_t TVelmora2GameScreenGame::TaskInt(const std::string& name, std::int32_t def)
{
    const TVariant value = m_task ? m_task->GetParam(name, TVariant(def)) : TVariant(def);
    try {
        return value.AsInteger();
    } catch (...) {
        // This point is reached only with a task: without one the value is the default itself,
        // which is already an integer.
        Diagnostics::Warning("screen '" + GetName() + "': task '" + m_task->GetName() + "': \"" + name +
                             "\" is no whole number, taken as " + std::to_string(def) + ": " +
                             Diagnostics::CurrentExceptionText());
        return def;
    }
}

std::string TVelmora2GameScreenGame::TaskText(const std::string& name, const std::string& def)
{
    return m_task ? VarToStr(m_task->GetParam(name, TVariant(def))) : def;
}

// Builds the loaded level, then restores the progress stored in the task, adds the start
// animation, and starts the hint timer and the quest.
void TVelmora2GameScreenGame::StartGameLevel()
{
    m_levelStarted = true;
    if (TaskText("shine_diary_button", "none") == "at_start")
        ShineDiaryButton();
    if (m_levelManager) {
        // The manager and the scene generator each read the scene's definition.
        const DataFiles::TReportOnce once;
        m_levelManager->BuildLevel();
        UpdateObjectsCount();
    }
    PauseClosedViews();
    PlaySound("sound_level_start");
    if (m_task) {
        // A stored time above zero is kept. A timed task with task_time 0 and given_time 300000
        // starts at 300000, and at 600000 if given_time is missing too; an untimed one with 0
        // starts at 0.
        std::int32_t levelTime = TaskInt("task_time", 0);
        if (m_timed && levelTime <= 0)
            levelTime = TaskInt("given_time", 600000);
        m_clock.SetTimed(m_timed);
        m_clock.Start(levelTime);
        // Hints used and clicks come from the task's params, so a task that stored them continues
        // its counts, and one without them begins at 0.
        m_hintTimer.SetHintsUsed(TaskInt("hints_used", 0));
        m_successClicks = TaskInt("success_clicks", 0);
        m_clickStreak.SetWrongClicks(TaskInt("wrong_clicks", 0));
        // The flag is read here and set to "no" just below. The order must stay: writing first
        // would leave the name empty even on the first start.
        m_startFactoryName =
            TaskText("activate_start_factory", "yes") == "yes" ? TaskText("ingame_start_factory", "") : std::string();
        m_task->SetParam("activate_start_factory", TVariant(std::string("no")));
        if (m_userGameData)
            m_task->SetParam(StoryLoop::PlayModeParam, TVariant(std::int32_t(m_userGameData->GetPlayMode())));
        // CreateWidget may give no widget; AddWidgetToGroup then does nothing.
        AddWidgetToGroup(CreateWidget("start_level_anim", m_task->GetParams()), gt_LevelAnim, "");
    }
    m_playTime = 0;
    m_hintTimer.Start();
    UpdateHintButton();
    m_pauseLocked = false;
    ShowQuest();
}

// Creates the widget whose name StartGameLevel kept in m_startFactoryName; an empty name means
// that the task has none or has already used it.
void TVelmora2GameScreenGame::AfterStartLevelAnimation()
{
    if (m_startFactoryName.empty())
        return;
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    const IUGDCasePtr current = m_userGameData ? m_userGameData->GetCurrentCase() : nullptr;
    if (m_task && current) {
        // For a case named "c1" and a task named "t2" the text key is "%ingame_tutorial_c1_t2%".
        // The case is the user data's current one, not m_case.
        params->Replace("text", TVariant("%ingame_tutorial_" + current->GetName() + "_" + m_task->GetName() + "%"));
        params->Replace(StoryLoop::PlayModeParam, TVariant(std::int32_t(m_userGameData->GetPlayMode())));
    }
    AddWidgetToGroup(CreateWidget(m_startFactoryName, params), gt_LevelAnim, "");
}

// ---- the shared scene-widget services

IWidgetPtr TVelmora2GameScreenGame::CreateWidgetForObjectAndLocation(const ISceneObjectDefPtr& object,
                                                                     const ISceneObjectLocationPtr& location,
                                                                     TGroupType group, std::int32_t shiftLeft)
{
    return SceneWidgetServices::CreateWidgetForObjectAndLocation(*this, object, location, group, shiftLeft,
                                                                 &m_templateWarnings);
}

bool TVelmora2GameScreenGame::GenerateScene(const IUGDScenePtr& scene)
{
    // Both scene members go by reference, and the service changes them only when it succeeds.
    return SceneWidgetServices::GenerateScene(*this, scene, m_scene, m_previousScene);
}

void TVelmora2GameScreenGame::AddWidgetToGroup(const IWidgetPtr& widget, TGroupType group,
                                               const std::string& approachName)
{
    SceneWidgetServices::AddWidgetToGroup(*this, widget, group, approachName);
}

std::string TVelmora2GameScreenGame::FindUniqueAnimName(const std::string& name)
{
    return SceneWidgetServices::FindUniqueAnimName(*this, name);
}

void TVelmora2GameScreenGame::CreateNamedScenario(const std::string& name, const IParamCollectionPtr& params)
{
    SceneWidgetServices::CreateNamedScenario(*this, name, params, &m_templateWarnings);
}

void TVelmora2GameScreenGame::FindAndSetDeadAnimation(const std::string& name)
{
    SceneWidgetServices::FindAndSetDeadAnimation(*this, name);
}

IWidgetPtr TVelmora2GameScreenGame::GetWidgetByObjectDefAndLocation(const ISceneObjectDefPtr& object,
                                                                    const ISceneObjectLocationPtr& location,
                                                                    TGroupType group)
{
    return SceneWidgetServices::GetWidgetByObjectDefAndLocation(*this, object, location, group);
}

IWidgetPtr TVelmora2GameScreenGame::GetOneOfObjectWidgets(const ISceneObjectDefPtr& object, TGroupType group,
                                                          const ISceneObjectLocationPtr& location)
{
    // With a location given, the service calls back into GetWidgetByObjectDefAndLocation of this
    // screen, which does not call here again, so the two do not loop.
    return SceneWidgetServices::GetOneOfObjectWidgets(*this, object, group, location);
}
