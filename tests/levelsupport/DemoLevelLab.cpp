/*
 * Runs a screen on which scenes and story tasks can be opened, played and left, and writes a line
 * of text for the calls a level makes on it. The story record supplies the task list; choosing a
 * task first leaves the scene that is open, then starts a level manager, or shows the stored scene
 * entries when no manager class is registered. Mouse presses and button clicks are not acted on
 * where they arrive: they are stored as one pending action, which the next Update runs before it
 * steps the level. A level's end is likewise a flag that Update turns into LeaveScene. LeaveScene
 * is the common way out and has to run before another scene is opened, since it ends the level,
 * empties the groups and frees the definitions in that order.
 */
#include "tests/levelsupport/DemoLevelLab.h"

#include <algorithm>
#include <utility>

#include "engine/IEngine.h"
#include "engine/InputCodes.h"
#include "engine/ResourceInterfaces.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "framework/GameInterfaces.h"
#include "model/DataFiles.h"
#include "model/Declarations.h"
#include "model/ManagerClassNames.h"
#include "model/SceneDefs.h"
#include "model/SceneGenerator.h"
#include "model/UserGameData.h"
#include "play/SceneWidgetServices.h"

namespace {

// A null object is written as "nil", so a log line keeps its number of words whether or not the
// object was there.
std::string LabNameOf(const std::shared_ptr<INamedObject>& object)
{
    return object ? object->GetName() : std::string("nil");
}

std::string LabFlag(bool value)
{
    return value ? "true" : "false";
}

// "a=1\b=2" for a collection, "nil" for none.
std::string LabParamsText(const IParamCollectionPtr& params)
{
    if (!params)
        return "nil";
    std::string text;
    for (int i = 0; i < params->GetCount(); ++i) {
        const IParamPtr param = params->GetItems(TVariant(std::int32_t(i)));
        if (!param)
            continue;
        // The separator goes in front of an entry and only once there is text, so a null item
        // skipped above leaves no stray backslash behind.
        if (!text.empty())
            text += "\\";
        text += param->GetName() + "=" + VarToStr(param->GetValue());
    }
    return text;
}




// The scene record's lists of chosen entries (object/location), in the order a level builds them.
constexpr const char* kLabSceneLists[] = {"ho_names", "io_names", "hp_names", "co_names", "do_names",
                                          "ip_names", "aa_names", "vd_names", "ng_names"};

// Where the lab's buttons go: the scenes' row, the views' row beside "Leave" and "Again", and the
// tasks' rows below the log line.
constexpr std::int32_t kLabSceneRowLeft = 300, kLabSceneRowTop = 604;
// The top is 30 below the scenes' row, the same step by which AddButton wraps. A second row of
// scene buttons would therefore land on this one, which is why MakeButtons narrows the scenes
// instead of letting them wrap.
constexpr std::int32_t kLabViewRowLeft = 548, kLabViewRowTop = 634;
constexpr std::int32_t kLabTaskRowLeft = 24, kLabTaskRowTop = 694, kLabTaskRowRight = 776;
// Shared by the scenes' row and the views' row; the tasks' rows end earlier, at their own limit.
constexpr std::int32_t kLabRowRight = 1016;

// The button a hint hides while it flies.
constexpr const char* kLabHintButton = "lab_menu/button_hint";
// Owner steps walked from a widget towards the window at most.
constexpr int kLabMaxDepth = 64;


// The non-empty pieces of a ";"-separated list.
std::vector<std::string> LabEntries(const std::string& list)
{
    std::vector<std::string> entries;
    std::string piece;
    for (const char c : list) {
        // A separator closes the piece read so far. "a/1;;b/2;" gives "a/1" and "b/2": the doubled
        // and the trailing separator meet an empty piece and add nothing.
        if (c == ';') {
            if (!piece.empty())
                entries.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no separator after it when the list does not end in one, so it is added
    // here.
    if (!piece.empty())
        entries.push_back(piece);
    return entries;
}

// A null object, a parameter that is not assigned and an empty value all come back as empty text;
// callers cannot tell them apart.
std::string LabText(const IPersistParamsObjectPtr& object, const std::string& name)
{
    if (!object)
        return {};
    const TVariant value = object->GetParam(name);
    return value.IsUnassigned() ? std::string() : VarToStr(value);
}

}  // namespace

void TDemoLevelLab::Record(const std::string& line)
{
    // The line is stored before the widget is looked up, so the call log is complete even when the
    // screen has no "lab_log". The widget shows just the latest line.
    m_callLog.push_back(line);
    if (const IWidgetPtr log = GetWidget("lab_log"))
        log->SetPropertyValue("text", TVariant(line));
}

// Gives null without a game or when "scene_defs" holds something else. Callers have to test it,
// and LabScenesDefined takes null to mean that nothing can be ruled out.
ISceneDefRefCollectionPtr TDemoLevelLab::GetSceneDefRefs()
{
    const IGameScreenOwnerPtr game = GetGame();
    return game ? VarSupports<ISceneDefRefCollection>(game->GetParam("scene_defs")) : nullptr;
}

// A panel already held in m_panelGroup wins; otherwise it is looked up by its path at each call
// and may be null.
IItemListPanelWidgetPtr TDemoLevelLab::GetPanelGroup()
{
    if (m_panelGroup)
        return m_panelGroup;
    return Supports<IItemListPanelWidget>(GetWidget("ui_group/panel_scrollarea/ui_obj_list_panel"));
}

IWidgetPtr TDemoLevelLab::GetGroupWidget(TGroupType group)
{
    // The two halves of a pair have groups of the same name, "objects_group", told apart by the
    // part they stand in. The switch has no default, so gt_NoGroup and unlisted values fall out of
    // it to the null below.
    switch (group) {
    case gt_LevelAnim:
        return GetWidget("animation_group");
    case gt_MainScene:
        return GetWidget("objects_group");
    case gt_Approaches:
        return GetWidget("approaches_group");
    case gt_LeftScene:
        return GetWidget("left_part/objects_group");
    case gt_RightScene:
        return GetWidget("right_part/objects_group");
    case gt_Background:
        return GetWidget("background_group");
    case gt_UIGroup:
        return GetWidget("ui_group");
    case gt_NoGroup:
        break;
    }
    return nullptr;
}

IWidgetPtr TDemoLevelLab::CreateWidgetForObjectAndLocation(const ISceneObjectDefPtr& object,
                                                           const ISceneObjectLocationPtr& location, TGroupType group,
                                                           std::int32_t shiftLeft)
{
    return SceneWidgetServices::CreateWidgetForObjectAndLocation(*this, object, location, group, shiftLeft);
}

void TDemoLevelLab::AddWidgetToGroup(const IWidgetPtr& widget, TGroupType group, const std::string& approachName)
{
    SceneWidgetServices::AddWidgetToGroup(*this, widget, group, approachName);
}

std::string TDemoLevelLab::FindUniqueAnimName(const std::string& name)
{
    return SceneWidgetServices::FindUniqueAnimName(*this, name);
}

bool TDemoLevelLab::GetObjectDefAndLocationFromWidget(const IWidgetPtr& widget, ISceneObjectDefPtr& object,
                                                      ISceneObjectLocationPtr& location)
{
    return SceneWidgetServices::GetObjectDefAndLocationFromWidget(widget, object, location);
}

ISceneObjectDefPtr TDemoLevelLab::GetObjectDefFromWidget(const IWidgetPtr& widget)
{
    return SceneWidgetServices::GetObjectDefFromWidget(widget);
}

IWidgetPtr TDemoLevelLab::GetWidgetByObjectDefAndLocation(const ISceneObjectDefPtr& object,
                                                          const ISceneObjectLocationPtr& location, TGroupType group)
{
    return SceneWidgetServices::GetWidgetByObjectDefAndLocation(*this, object, location, group);
}

IWidgetPtr TDemoLevelLab::GetOneOfObjectWidgets(const ISceneObjectDefPtr& object, TGroupType group,
                                                const ISceneObjectLocationPtr& location)
{
    return SceneWidgetServices::GetOneOfObjectWidgets(*this, object, group, location);
}

IWidgetPtr TDemoLevelLab::FindNearWidgetByName(const IWidgetPtr& nearWidget, const std::string& name,
                                               const std::string& approachName)
{
    // The view passed as open is m_currentApproach if set, else the one named by m_shownView, else
    // null. GetCurrentApproachWidget uses the same order, so the two must be changed together.
    const IWidgetPtr open = m_currentApproach ? m_currentApproach
                                              : (m_shownView.empty() ? nullptr : GetApproachWidget(m_shownView));
    return SceneWidgetServices::FindNearWidgetByName(*this, open, nearWidget, name, approachName);
}

IWidgetPtr TDemoLevelLab::GetApproachWidget(const std::string& approachName)
{
    return SceneWidgetServices::ChildOf(GetGroupWidget(gt_Approaches), approachName);
}

// ---- state kept

void TDemoLevelLab::SetVoodoo(const IWidgetPtr& widget)
{
    m_voodooWidget = widget;
    Record("SetVoodoo " + LabNameOf(widget));
}

void TDemoLevelLab::VoodooModeOn()
{
    m_voodooMode = true;
    Record("VoodooModeOn");
}

void TDemoLevelLab::VoodooModeOff()
{
    m_voodooMode = false;
    Record("VoodooModeOff");
}

void TDemoLevelLab::SetPaused(bool paused)
{
    m_paused = paused;
    Record("SetPaused " + LabFlag(paused));
}

void TDemoLevelLab::SetBlockGameField(bool blocked)
{
    m_blockGameField = blocked;
    Record("SetBlockGameField " + LabFlag(blocked));
}

// ---- recorded only

void TDemoLevelLab::FindVoodoo()
{
    Record("FindVoodoo");
}


// Picks nothing: both outputs are cleared, so a caller does not go on with values left from
// before.
void TDemoLevelLab::GetActiveObjectWidget(std::string& groupPath, IWidgetPtr& widget, bool atRandom)
{
    groupPath.clear();
    widget = nullptr;
    Record("GetActiveObjectWidget " + LabFlag(atRandom));
}

bool TDemoLevelLab::TryDragWidget(const IWidgetPtr& widget, const IWidgetPtr& source, TPoint point, TPoint offset,
                                  bool force)
{
    // Written before the checks, so the log also shows attempts that did not become a drag.
    Record("TryDragWidget " + LabNameOf(widget) + " " + LabNameOf(source) + " " + std::to_string(point.X) + " " +
           std::to_string(point.Y) + " " + std::to_string(offset.X) + " " + std::to_string(offset.Y) + " " +
           LabFlag(force));
    // Without a level in play the call is just recorded and refused, and a drag is not touched.
    if (!m_levelPlayed)
        return false;
    // A drag in progress goes back first.
    EndDrag(true);
    // The drag is started for the definition behind the widget. The widget itself is not passed
    // on, and the mouse-stop check after a successful start uses the same definition.
    const ISceneObjectDefPtr object = GetObjectDefFromWidget(widget);
    if (!StartDrag(object, point))
        return false;
    CheckMouseStopForObjectWidgets(object, force);
    return true;
}

IWidgetPtr TDemoLevelLab::GetMovingWidget()
{
    // Even this query adds a log line, as do GetMovingObjDef and GetCurrentApproachWidget. Code in
    // this class that wants the value without a trace in the log has to read the member.
    Record("GetMovingWidget");
    return m_movingWidget;
}

ISceneObjectDefPtr TDemoLevelLab::GetMovingObjDef()
{
    Record("GetMovingObjDef");
    return m_movingObjDef;
}

void TDemoLevelLab::UpdateObjectsCount()
{
    Record("UpdateObjectsCount");
}

void TDemoLevelLab::UpdateScores(std::int32_t points)
{
    Record("UpdateScores " + std::to_string(points));
}

void TDemoLevelLab::UpdateLevelTime(std::int32_t elapsed)
{
    Record("UpdateLevelTime " + std::to_string(elapsed));
}

void TDemoLevelLab::LooseTask()
{
    Record("LooseTask");
}

void TDemoLevelLab::WinTask()
{
    Record("WinTask");
}

void TDemoLevelLab::AfterStartLevelAnimation()
{
    Record("AfterStartLevelAnimation");
}

void TDemoLevelLab::CheckMouseStopForObjectWidgets(const ISceneObjectDefPtr& object, bool flag)
{
    Record("CheckMouseStopForObjectWidgets " + LabNameOf(object) + " " + LabFlag(flag));
    GiveMouseStopBack(object, flag);
}

void TDemoLevelLab::WidgetVisible(const IWidgetPtr& widget, bool visible)
{
    Record("WidgetVisible " + LabNameOf(widget) + " " + LabFlag(visible));
}

void TDemoLevelLab::ProcessSceneObjectNearWidgetShowing(const IWidgetPtr& nearWidget, const std::string& name,
                                                        const std::string& approachName, std::int32_t delay, bool show,
                                                        bool smooth)
{
    Record("ProcessSceneObjectNearWidgetShowing " + LabNameOf(nearWidget) + " " + name + " " + approachName + " " +
           std::to_string(delay) + " " + LabFlag(show) + " " + LabFlag(smooth));
    // The widget is looked up now, not when the delay runs out, so one created in the meantime is
    // not found. A negative delay counts as 0, and "smooth" has no effect beyond the log line.
    if (const IWidgetPtr widget = FindNearWidgetByName(nearWidget, name, approachName))
        m_delayedShows.push_back({widget, show, std::max<std::int32_t>(delay, 0)});
}

void TDemoLevelLab::AddDelayedShowObject(const IWidgetPtr& widget, bool show, std::int32_t delay, bool isApproach)
{
    Record("AddDelayedShowObject " + LabNameOf(widget) + " " + LabFlag(show) + " " + std::to_string(delay) + " " +
           LabFlag(isApproach));
    // A null widget is recorded but not queued, which lets StepDelayedShows use its entries
    // without a test. isApproach is recorded and otherwise unused.
    if (widget)
        m_delayedShows.push_back({widget, show, std::max<std::int32_t>(delay, 0)});
}

void TDemoLevelLab::StepDelayedShows(std::int32_t elapsed)
{
    // Shows due now are taken out first: showing one may queue another.
    std::vector<TDelayedShow> due;
    for (auto it = m_delayedShows.begin(); it != m_delayedShows.end();) {
        // With 100 left, a step of 60 leaves 40 and the entry stays; the next step of 60 gives -20
        // and it is due. A negative step counts as 0, so it cannot lengthen the wait.
        it->left -= std::max<std::int32_t>(elapsed, 0);
        if (it->left <= 0) {
            due.push_back(*it);
            // erase returns the entry after the removed one, so the iterator moves forward by
            // itself here and is advanced by hand only in the other branch.
            it = m_delayedShows.erase(it);
        } else {
            ++it;
        }
    }
    for (const TDelayedShow& entry : due) {
        entry.widget->SetVisible(entry.show);
        // Showing also lets the widget run; hiding leaves its paused state as it was.
        if (entry.show)
            entry.widget->SetPaused(false);
    }
}

// A name without a view widget is recorded and changes nothing: the view that is open stays open.
void TDemoLevelLab::ShowApproach(const std::string& approachName, std::int32_t delay)
{
    Record("ShowApproach " + approachName + " " + std::to_string(delay));
    // The play screen opens it after the delay; the lab at once.
    if (GetApproachWidget(approachName))
        ShowView(approachName);
}

IWidgetPtr TDemoLevelLab::GetCurrentApproachWidget()
{
    Record("GetCurrentApproachWidget");
    if (m_currentApproach)
        return m_currentApproach;
    return m_shownView.empty() ? nullptr : GetApproachWidget(m_shownView);
}

void TDemoLevelLab::SoundPlay(const std::string& soundName)
{
    Record("SoundPlay " + soundName);
}

// ---- the lab's scenes and tasks

void TDemoLevelLab::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    // The first show sets m_prepared and goes on to PrepareStory. Later shows take this branch,
    // which keeps the record and the buttons unless another record has been published.
    if (std::exchange(m_prepared, true)) {
        // The diary publishes the story data it holds afresh at its shows: one object for both.
        const IGameScreenOwnerPtr game = GetGame();
        const IUserGameDataPtr published = game ? VarSupports<IUserGameData>(game->GetParam("user_game_data")) : nullptr;
        // Compares the objects, not their contents: the same object means the task list built from
        // it still stands.
        if (published && published != m_userGameData) {
            m_userGameData = published;
            // Has to come before MakeButtons, which makes the task buttons from the names this
            // call collects.
            AddTaskScenes();
            MakeButtons();
        }
        return;
    }
    PrepareStory();
    MakeButtons();
}

void TDemoLevelLab::HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params)
{
    TGameScreen::HideGameScreenEvent(name, params);
    if (name != "GS_Game")
        return;
    const IGameScreenOwnerPtr game = GetGame();
    // Saved before the branch below, so what was played is kept both when the game screen is shown
    // again and when control returns to the lab.
    if (m_userGameData && game)
        m_userGameData->SaveUserDataToUserProfile(game);
    // A "task" entry in the parameters asks for the game screen to be shown again at once with the
    // same parameters; the lab's buttons are not rebuilt in that case.
    if (game && params && params->GetItems(TVariant("task"))) {
        game->Show("GS_Game", params);
        return;
    }
    MakeButtons();
}

void TDemoLevelLab::SetPlayMode(TPlayMode mode)
{
    // Without a story record the call leaves no log line either.
    if (!m_userGameData)
        return;
    m_userGameData->SetPlayMode(mode);
    Record(std::string("SetPlayMode ") + (mode == pm_Timed ? "timed" : "untimed"));
}

void TDemoLevelLab::Hide()
{
    // Leaves the scene before the base class hides the screen, so a level does not stay in play on
    // a hidden screen.
    LeaveScene();
    TGameScreen::Hide();
}

void TDemoLevelLab::Done()
{
    // Comes first because it still needs the level manager, the groups and the engine to end the
    // level and free its resources. The members are dropped after it, and the base class finishes
    // last.
    LeaveScene();
    // The stored action can hold a widget and uses this object; dropping it releases the widget
    // and keeps the action from running later.
    m_pendingPress = nullptr;
    m_delayedShows.clear();
    m_userGameData.reset();
    m_case.reset();
    m_stage.reset();
    m_task.reset();
    m_scene.reset();
    m_previousScene.reset();
    m_tasks.clear();
    m_levelManager.reset();
    TGameScreen::Done();
}

void TDemoLevelLab::Update(std::int32_t elapsed)
{
    // Asked for inside the tree's update, so acted on here.
    if (std::exchange(m_levelEnding, false))
        LeaveScene();
    // The member is emptied before the action runs, so an action that stores another one does not
    // lose it: the new one waits for the next update.
    if (std::function<void()> press = std::exchange(m_pendingPress, nullptr))
        press();
    // The loop runs over the list taken out of the member. A step that adds further steps fills
    // the emptied member, and those run at the next update.
    for (const std::function<void()>& step : std::exchange(m_placesSteps, {}))
        step();
    StepDelayedShows(elapsed);
    // Tested after the pending action, since that may just have started or ended a level.
    if (m_levelManager && m_levelPlayed) {
        m_levelManager->Update(elapsed);
        // Uses m_levelManager without a test. That holds because ending a level from inside the
        // manager's update only sets m_levelEnding; the manager itself is released by LeaveScene
        // at the next update.
        StepCompletion();
    }
    TGameScreen::Update(elapsed);
}

void TDemoLevelLab::StepCompletion()
{
    // Completion goes through stages over several updates: wait for CompleteTask, wait for the
    // "complete_scene" widget to die, then start the winning animation. Once that plays or the win
    // is reported, nothing here runs again until StartLevel and FinishLevel have reset the flags.
    if (m_completeReported || m_winPlaying)
        return;
    if (!m_completeShown) {
        if (!m_levelManager->CompleteTask())
            return;
        m_completeShown = true;
        // This widget comes from the level manager, not from the screen's templates. Null is
        // allowed: the code then falls through and starts the winning animation in the same
        // update.
        m_completeWidget = m_levelManager->CreateWidget("complete_scene", nullptr);
        if (m_completeWidget)
            if (const IWidgetPtr animations = GetGroupWidget(gt_LevelAnim); animations && animations->GetWidgets())
                animations->GetWidgets()->Add(m_completeWidget);
    }
    // Holds the winning animation back for as long as the completion widget lives.
    if (m_completeWidget && !m_completeWidget->GetDead())
        return;
    m_completeWidget = nullptr;
    PlayWinAnimation();
}

bool TDemoLevelLab::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // The screen's own widgets get the mouse first, then PlacesMouse; the playing field gets just
    // what both let through.
    if (TGameScreen::ProcessMouse(message, point, buttons))
        return true;
    if (PlacesMouse(message, point))
        return true;
    // The field takes left presses and nothing else. Returning false here tells the caller that
    // the message is still free.
    if (message != MM_LeftDown || !m_levelPlayed || !m_levelManager || !FieldTakesPress(point))
        return false;
    if (const IWidgetPtr widget = SceneObjectAt(point, true)) {
        // The widget may die or leave the screen before the next update, so PressSceneObject
        // checks it again when this runs.
        m_pendingPress = [this, widget, point] { PressSceneObject(widget, point); };
        return true;
    }
    // A press on the open view's own picture closes it; one beside it is a press on nothing.
    const IWidgetPtr view = m_shownView.empty() ? nullptr : GetApproachWidget(m_shownView);
    const IWidgetPtr background = view ? view->GetWidget("background_widget") : nullptr;
    if (background && background->CheckPointInWidget(background->ScreenToWidget(point), false)) {
        m_pendingPress = [this] { ShowView(""); };
        return true;
    }
    // The manager is tested when the action runs, not now: Update handles a requested level end
    // first, and by then the manager may be gone.
    m_pendingPress = [this] {
        if (m_levelManager)
            m_levelManager->ClickOnCleenPartOfGameField();
    };
    return true;
}

IWidgetPtr TDemoLevelLab::SceneObjectAt(TPoint point, bool takingMouse)
{
    // Goes from the last child to the first, so where widgets overlap the later one wins. A
    // missing or hidden group gives no children and the loop starts at -1, which ends it at once.
    const auto topmostIn = [&](const IWidgetPtr& group) -> IWidgetPtr {
        const IWidgetCollectionPtr children = group && group->GetVisible() ? group->GetWidgets() : nullptr;
        for (int i = children ? children->GetCount() - 1 : -1; i >= 0; --i) {
            const IWidgetPtr child = children->GetItemsI(i);
            // With takingMouse false, widgets that let the mouse through are accepted too. Widgets
            // without an object definition, such as plain decoration, are passed over in both
            // cases.
            if (child && !child->GetDead() && child->GetVisible() && (!takingMouse || child->GetMouseStop()) &&
                GetObjectDefFromWidget(child) && child->CheckPointInWidget(child->ScreenToWidget(point), false))
                return child;
        }
        return nullptr;
    };
    // While a view is open, the search stays inside it. Null then means that nothing in the view
    // was hit, and objects of the scene behind it are not reached.
    if (!m_shownView.empty())
        return topmostIn(GetApproachWidget(m_shownView));
    // The first group with a hit decides, in the order main scene, right half, left half.
    for (const TGroupType group : {gt_MainScene, gt_RightScene, gt_LeftScene}) {
        // A half takes the presses inside its own window only.
        if ((group == gt_LeftScene || group == gt_RightScene) && !PointInHalf(group, point))
            continue;
        if (IWidgetPtr widget = topmostIn(GetGroupWidget(group)))
            return widget;
    }
    return nullptr;
}

// ---- levels of identical pairs

bool TDemoLevelLab::PointInHalf(TGroupType group, TPoint point)
{
    const IWidgetPtr objects = GetGroupWidget(group);
    // The window of a half is the owner of its objects group, so "left_part" or "right_part".
    // Without it, or while it is hidden, no point counts as inside.
    const IWidgetPtr half = objects ? Supports<IWidget>(objects->GetOwner()) : nullptr;
    if (!half || !half->GetVisible())
        return false;
    TRect bound{};
    half->GetBoundRect(bound);
    // The window's own image of screen point 0,0 is the offset between the two coordinate systems.
    // If 0 maps to -400, a press at screen x 450 is tested as 50 against the window's bounds.
    const TPoint origin = half->ScreenToWidget(TPoint{0, 0});
    return PtInRect(bound, TPoint{point.X + origin.X, point.Y + origin.Y});
}

void TDemoLevelLab::ShowPairsInterface(bool pairs)
{
    if (const IWidgetPtr line = GetWidget("interface_middle_line"))
        line->SetVisible(pairs);
}

bool TDemoLevelLab::PressSceneObject(const IWidgetPtr& widget, TPoint point)
{
    ISceneObjectDefPtr object;
    ISceneObjectLocationPtr location;
    // Repeats the checks of the moment the press was stored, because an update lies in between:
    // the level may have ended, or the widget may have died or lost its owner.
    if (!m_levelPlayed || !m_levelManager || !widget || widget->GetDead() || !widget->GetOwner() ||
        !GetObjectDefFromWidget(widget) || !GetObjectDefAndLocationFromWidget(widget, object, location))
        return false;
    const bool area = object->GetObjectType() == sot_ActiveArea;
    const bool found = area ? m_levelManager->ClickActiveAreaWidget(widget, object, location, point)
                            : m_levelManager->ClickSceneObjectWidget(widget, object, location, point);
    Record(std::string(area ? "ClickActiveAreaWidget " : "ClickSceneObjectWidget ") + widget->GetName() + " " +
           LabFlag(found));
    // True means that the press was handed to the level manager, not that it hit the right object;
    // the manager's answer goes into the log line.
    return true;
}

void TDemoLevelLab::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    // PlacesEvent may claim the sender; a click it claims is not looked at below.
    if (!sender || event != ce_ButtonClick || PlacesEvent(sender))
        return;
    const std::string name = sender->GetName();
    // Turns a numbered button into an index into its name list: "scene_12" gives 12. It returns
    // names.size() for no match, so callers test for less than the size. The sender must really be
    // the child of that group, as a button elsewhere could have the same name.
    const auto index = [&](const std::string& group, const std::string& prefix,
                           const std::vector<std::string>& names) -> std::size_t {
        if (SceneWidgetServices::ChildOf(GetWidget("lab_menu/" + group), name) != sender || name.rfind(prefix, 0) != 0)
            return names.size();
        const std::string digits = name.substr(prefix.size());
        std::size_t at = names.size();
        // At most five digits pass, which keeps std::stoi in range, and the digit test keeps it
        // from throwing on other text. "task_" alone has no digits and does not match.
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 6)
            at = static_cast<std::size_t>(std::stoi(digits));
        return at < names.size() ? at : names.size();
    };
    // The press acts at the next update, outside the tree's event handling.
    if (sender->GetName() == "voodoo_dialog" && GetGroupWidget(gt_LevelAnim) &&
        SceneWidgetServices::ChildOf(GetGroupWidget(gt_LevelAnim), "voodoo_dialog") == sender) {
        m_pendingPress = [sender] { sender->SetDead(true); };
    } else if (sender == GetWidget("ui_group/button_amulet")) {
        // Whether a level is in play is asked when the action runs; a level ended before then
        // leaves the mode untouched.
        m_pendingPress = [this] {
            if (m_levelPlayed)
                VoodooModeOn();
        };
    } else if (const std::size_t i = index("scene_buttons", "scene_", m_sceneNames); i < m_sceneNames.size()) {
        // The name is copied into the action because MakeButtons may refill m_sceneNames before it
        // runs.
        m_pendingPress = [this, scene = m_sceneNames[i]] { ShowScene(scene); };
    } else if (const std::size_t j = index("task_buttons", "task_", m_taskNames); j < m_taskNames.size()) {
        // Passes the index and not the name: tasks come from different cases and stages, and
        // ChooseTask would stop at the first of two tasks with one name.
        m_pendingPress = [this, j] { ChooseTaskAt(j); };
    } else if (sender == GetWidget("lab_menu/set_play_mode_timed")) {
        m_pendingPress = [this] { SetPlayMode(pm_Timed); };
    } else if (sender == GetWidget("lab_menu/set_play_mode_untimed")) {
        m_pendingPress = [this] { SetPlayMode(pm_Untimed); };
    } else if (const std::size_t k = index("view_buttons", "view_", m_viewNames); k < m_viewNames.size()) {
        m_pendingPress = [this, view = m_viewNames[k]] { ToggleView(view); };
    } else if (sender == GetWidget("lab_menu/button_leave")) {
        m_pendingPress = [this] { PlayCloseAnimation(); };
    } else if (sender == GetWidget(kLabHintButton)) {
        m_pendingPress = [this] { StartHint(); };
    } else if (sender == GetWidget("lab_menu/button_penalty")) {
        m_pendingPress = [this] { StartPenalty(); };
    } else if (sender == GetWidget("lab_menu/button_again")) {
        m_pendingPress = [this] { Again(); };
    }
}

void TDemoLevelLab::PrepareStory()
{
    const IGameScreenOwnerPtr game = GetGame();
    if (!game)
        return;
    // The diary's story data when it has published some.
    if (const IUserGameDataPtr published = VarSupports<IUserGameData>(game->GetParam("user_game_data"))) {
        // A published record is shared, not copied, so progress made here shows up for its other
        // users. The code below, which builds a record from the profile or the default scenario,
        // is then skipped.
        m_userGameData = published;
        AddTaskScenes();
        return;
    }
    auto record = TAbstractObject::Create<TUserGameData>();
    const std::shared_ptr<IUserProfileCollection> profiles = game->GetUserProfiles();
    record->Init(profiles ? profiles->GetCurrentUserProfile() : nullptr);
    const IUGDCasePtr current = record->GetCurrentCase();
    // No current case or stage means that the profile gave no story to go on with, so the default
    // scenario is loaded. A profile with both is kept as it is.
    if (!current || !current->GetCurrentStage()) {
        if (const IHierStoragePtr root = DataFiles::ReadDataFile(std::string(FS_DefaultScenarioFileName))) {
            record->LoadCasesFromStorage(root, record->GetPlayMode());
            const IUGDCasePtr first = record->GetCases()->GetItems(TVariant(std::int32_t(0)));
            const IUGDStageCollectionPtr stages = first ? first->GetStages() : nullptr;
            const IUGDStagePtr stage = stages ? stages->GetItems(TVariant(std::int32_t(0))) : nullptr;
            // The first case and its first stage become the current ones, referred to by name. A
            // case without stages is still made current.
            if (first) {
                if (stage)
                    first->SetParam("currentstage", TVariant(stage->GetName()));
                record->SetParam("currentcase", TVariant(first->GetName()));
            }
            // Saved at once, so that the next start finds a current case in the profile and does
            // not load the scenario again.
            record->SaveUserDataToUserProfile(game);
        }
    }
    m_userGameData = record;
    AddTaskScenes();
    // Published last, when AddTaskScenes has already put in the scene entries, so readers get the
    // finished record. Later shows compare the published object with m_userGameData to notice a
    // change.
    game->SetParam("user_game_data", TVariant(IInterfacePtr(IUserGameDataPtr(record))));
}

// A task whose scene has no definition (the story's simulated level) has no level to play here.
bool TDemoLevelLab::LabScenesDefined(const IUGDTaskPtr& task)
{
    // Without a list of definitions nothing can be checked, and the task is kept.
    const ISceneDefRefCollectionPtr refs = GetSceneDefRefs();
    if (!refs)
        return true;
    // A task of identical pairs is played on two scenes, and one missing definition is enough to
    // leave it out.
    std::vector<std::string> names{LabText(task, "scenename")};
    if (task->GetTaskType() == tt_FindIdenticalObjects)
        names.push_back(LabText(task, "scenename2"));
    for (const std::string& name : names)
        if (!refs->GetItems(TVariant(name)))
            return false;
    return true;
}

void TDemoLevelLab::AddTaskScenes()
{
    // m_tasks and m_taskNames are emptied and filled together. A task button carries an index into
    // the names which ChooseTaskAt uses on m_tasks, so an entry added to one list alone would make
    // buttons open the wrong task.
    m_tasks.clear();
    m_taskNames.clear();
    const IUGDCaseCollectionPtr cases = m_userGameData ? m_userGameData->GetCases() : nullptr;
    const IUGDSceneCollectionPtr scenes = m_userGameData ? m_userGameData->GetScenes() : nullptr;
    for (int c = 0; cases && c < cases->GetCount(); ++c) {
        const IUGDCasePtr taskCase = cases->GetItems(TVariant(std::int32_t(c)));
        const IUGDStageCollectionPtr stages = taskCase ? taskCase->GetStages() : nullptr;
        for (int s = 0; stages && s < stages->GetCount(); ++s) {
            const IUGDStagePtr stage = stages->GetItems(TVariant(std::int32_t(s)));
            const IUGDTaskCollectionPtr tasks = stage ? stage->GetTasks() : nullptr;
            for (int t = 0; tasks && t < tasks->GetCount(); ++t) {
                const IUGDTaskPtr task = tasks->GetItems(TVariant(std::int32_t(t)));
                if (!task || !LabScenesDefined(task))
                    continue;
                m_tasks.push_back({taskCase, stage, task});
                m_taskNames.push_back(task->GetName());
                // Tasks with their own scene need an entry in the record's scene list, or
                // TaskScenes finds nothing for them. The others are taken to rely on scenes the
                // record already has.
                if (LabText(task, "enable_own_scene") != "yes" || !scenes)
                    continue;
                std::vector<std::string> names{LabText(task, "scenename")};
                if (task->GetTaskType() == tt_FindIdenticalObjects)
                    names.push_back(LabText(task, "scenename2"));
                for (const std::string& name : names) {
                    // An existing entry is left alone, which keeps its stored object lists and
                    // makes it harmless to run this again on the same record.
                    if (name.empty() || scenes->GetItems(TVariant(name)))
                        continue;
                    auto scene = TAbstractObject::Create<TUGDScene>();
                    scene->SetName(name);
                    scene->SetParam("scenename", TVariant(name));
                    // A task without a count gives its scene 0 rather than an unassigned value.
                    scene->SetParam("ho_count", task->GetParam("ho_count", TVariant(std::int32_t(0))));
                    scenes->Add(scene);
                }
            }
        }
    }
}

// x and y are the place for this button on the way in and for the next one on the way out, so one
// pair of variables runs through a whole row. narrowTo is a width limit; 0 or less means none.
void TDemoLevelLab::AddButton(const std::string& group, const std::string& name, const std::string& caption,
                              std::int32_t left, std::int32_t right, std::int32_t& x, std::int32_t& y,
                              std::int32_t narrowTo)
{
    const IWidgetPtr parent = GetWidget("lab_menu/" + group);
    const auto menu = Supports<IWidgetOwner>(GetWidget("lab_menu"));
    if (!parent || !parent->GetWidgets() || !menu)
        return;
    // The demo's plain font is about 12 pixels a character; a row that must stay one row narrows its buttons.
    std::int32_t width = std::max<std::int32_t>(60, 12 * static_cast<std::int32_t>(caption.size()) + 16);
    // A caption of 7 characters asks for 12 * 7 + 16 = 100, one of 2 for 40, which is raised to
    // 60. The limit is applied after that minimum and may go below it.
    if (narrowTo > 0)
        width = std::min(width, narrowTo);
    // At x 900 a button 124 wide would end at 1024, past 1016, so it moves to the left edge 30
    // lower. The test for x > left keeps a button wider than the whole row from leaving an empty
    // row above it.
    if (x > left && x + width > right) {
        x = left;
        y += 30;
    }
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("name", TVariant(name));
    params->Replace("anchor_left", TVariant(x));
    params->Replace("anchor_top", TVariant(y));
    params->Replace("width", TVariant(width));
    // The button is created by "lab_menu", which has the template, but is added to the group below
    // it, where ProcessEvent looks for it.
    const IWidgetPtr button = menu->CreateWidget("lab_button", params);
    if (!button) {
        Diagnostics::Warning("screen '" + GetName() + "': no button for '" + caption +
                             "': the template \"lab_button\" of \"lab_menu\" is missing or made none");
        // x and y are unchanged here, so a failed button leaves no gap in the row.
        return;
    }
    if (const IWidgetPtr text = button->GetWidget("caption"))
        text->SetPropertyValue("text", TVariant(caption));
    parent->GetWidgets()->Add(button);
    x += width + 4;
}

void TDemoLevelLab::MakeButtons()
{
    // The old buttons go first, as numbering starts again at 0 and ProcessEvent finds a button's
    // entry by its number.
    for (const char* group : {"lab_menu/scene_buttons", "lab_menu/task_buttons"})
        SceneWidgetServices::ClearGroupWidget(GetWidget(group));
    m_sceneNames.clear();
    const ISceneDefRefCollectionPtr refs = GetSceneDefRefs();
    // Null entries are skipped, so a button's number is its place in m_sceneNames, not in the
    // collection.
    for (int i = 0; refs && i < refs->GetCount(); ++i)
        if (const ISceneDefRefPtr ref = refs->GetItems(TVariant(std::int32_t(i))))
            m_sceneNames.push_back(ref->GetName());
    std::int32_t x = kLabSceneRowLeft, y = kLabSceneRowTop;
    // The scenes' row is one row (the row below holds "Leave", "Again" and the views): with more scenes
    // than it holds at their captions' widths, every button gets an equal share.
    std::int32_t wanted = 0;
    // The same width as in AddButton plus its gap of 4. The two formulas have to be changed
    // together, or the row is judged by widths the buttons do not have.
    for (const std::string& scene : m_sceneNames)
        wanted += std::max<std::int32_t>(60, 12 * static_cast<std::int32_t>(scene.size()) + 16) + 4;
    const auto count = static_cast<std::int32_t>(m_sceneNames.size());
    // The row is 1016 - 300 = 716 wide. Ten scenes that want more get 716 / 10 - 4 = 67 each at
    // most; with the gaps the last one ends at 300 + 9 * 71 + 67 = 1006 and nothing wraps. A share
    // of 0 tells AddButton not to narrow.
    const std::int32_t share = wanted > kLabRowRight - kLabSceneRowLeft && count > 0
                                   ? (kLabRowRight - kLabSceneRowLeft) / count - 4
                                   : 0;
    for (std::size_t i = 0; i < m_sceneNames.size(); ++i)
        AddButton("scene_buttons", "scene_" + std::to_string(i), m_sceneNames[i], kLabSceneRowLeft, kLabRowRight, x, y,
                  share);
    x = kLabTaskRowLeft;
    y = kLabTaskRowTop;
    for (std::size_t i = 0; i < m_taskNames.size(); ++i)
        AddButton("task_buttons", "task_" + std::to_string(i), m_taskNames[i], kLabTaskRowLeft, kLabTaskRowRight, x, y);
}

ISceneDefPtr TDemoLevelLab::OpenSceneDef(const std::string& name)
{
    const ISceneDefRefCollectionPtr refs = GetSceneDefRefs();
    // An empty name is not looked up. An unknown name gives null without a warning, and the caller
    // decides what that means.
    const ISceneDefRefPtr ref = refs && !name.empty() ? refs->GetItems(TVariant(name)) : nullptr;
    const ISceneDefPtr sceneDef = ref ? ref->GetSceneDef() : nullptr;
    if (!sceneDef)
        return nullptr;
    sceneDef->Init(GetEngine());
    sceneDef->LoadResources();
    // Puts the definition on the list from which LeaveScene frees it. Whoever loads one without
    // listing it here has to free it as well.
    m_shownDefs.push_back(sceneDef);
    return sceneDef;
}

void TDemoLevelLab::ClearSceneGroups()
{
    ClearPanel();
    // Waiting shows hold widgets of the groups emptied below. Left in the list, they would later
    // act on widgets that are no longer on the screen.
    m_delayedShows.clear();
    for (const TGroupType group : {gt_Background, gt_MainScene, gt_LeftScene, gt_RightScene, gt_Approaches, gt_LevelAnim})
        SceneWidgetServices::ClearGroupWidget(GetGroupWidget(group));
    SceneWidgetServices::ClearGroupWidget(GetWidget("lab_menu/view_buttons"));
    // Goes together with the view buttons cleared above, as their numbers are indexes into this
    // list. Loaded definitions are not touched here; Again relies on that.
    m_viewNames.clear();
    m_shownView.clear();
}

// The play mode can be changed between scenes: opening a scene or task hides these two buttons,
// and LeaveScene brings them back.
void TDemoLevelLab::ShowPlayMenu(bool shown)
{
    for (const char* path : {"lab_menu/set_play_mode_timed", "lab_menu/set_play_mode_untimed"})
        if (const IWidgetPtr widget = GetWidget(path))
            widget->SetVisible(shown);
}

void TDemoLevelLab::LeaveScene()
{
    ShowPlayMenu(true);
    m_taskShown = false;
    ShowPairsInterface(false);
    // Remembered now because FinishLevel clears m_levelPlayed, and the resources may be unloaded
    // only after the widgets are gone.
    const bool level = m_levelPlayed;
    FinishLevel();
    // Has to come before anything is freed, since the widgets are made from the definitions and
    // their resources.
    ClearSceneGroups();
    if (level) {
        if (const std::shared_ptr<IEngine> engine = GetEngine())
            engine->UnloadResources("scene");
    }
    // A level started through StartLevel opens no definitions itself, so it normally ends here.
    // The rest is for scenes shown from definitions. With nothing open at all, LeaveScene can
    // still be called without effect on the engine.
    if (m_shownDefs.empty())
        return;
    for (const ISceneDefPtr& sceneDef : m_shownDefs) {
        sceneDef->FreeResources();
        sceneDef->Done();
    }
    m_shownDefs.clear();
    if (const std::shared_ptr<IEngine> engine = GetEngine())
        engine->UnloadResources("scene");
}

void TDemoLevelLab::MakeViews(const ISceneDefPtr& sceneDef)
{
    const ISceneApproachCollectionPtr approaches = sceneDef ? sceneDef->GetApproaches() : nullptr;
    std::int32_t x = kLabViewRowLeft, y = kLabViewRowTop;
    for (int i = 0; approaches && i < approaches->GetCount(); ++i) {
        const ISceneApproachPtr approach = approaches->GetItems(TVariant(std::int32_t(i)));
        if (!approach)
            continue;
        auto params = TAbstractObject::Create<TParamCollection>();
        // The approach itself fills in the parameters the template needs.
        approach->PrepareCreationParams(params);
        const IWidgetPtr view = CreateWidget("widget_sceneapproach", params);
        if (!view) {
            Diagnostics::Warning("screen '" + GetName() + "': no close-up view '" + approach->GetName() +
                                 "': the template \"widget_sceneapproach\" is missing or made none");
            continue;
        }
        AddWidgetToGroup(view, gt_Approaches, "");
        // Numbered by m_viewNames.size() and not by i: a skipped approach would otherwise shift
        // the buttons against the names they stand for.
        AddButton("view_buttons", "view_" + std::to_string(m_viewNames.size()), approach->GetName(), kLabViewRowLeft,
                  kLabRowRight, x, y);
        m_viewNames.push_back(approach->GetName());
    }
}

void TDemoLevelLab::ToggleView(const std::string& approachName)
{
    // Pressing the button of the open view gives the empty name, which closes it.
    ShowView(m_shownView == approachName ? std::string() : approachName);
}

void TDemoLevelLab::ShowView(const std::string& approachName)
{
    // The name is kept even if no view has it; then all views are hidden. An empty name closes the
    // open view, and the loop below brings the widgets in line with the name.
    m_shownView = approachName;
    const IWidgetPtr approaches = GetGroupWidget(gt_Approaches);
    const IWidgetCollectionPtr views = approaches ? approaches->GetWidgets() : nullptr;
    for (int i = 0; views && i < views->GetCount(); ++i)
        if (const IWidgetPtr view = views->GetItemsI(i))
            view->SetVisible(!m_shownView.empty() && view->GetName() == m_shownView);
}

bool TDemoLevelLab::ShowScene(const std::string& name)
{
    // Comes before the new definition is opened, because it unloads the "scene" resources, which
    // would otherwise take the new scene's with them.
    LeaveScene();
    ShowPlayMenu(false);
    const ISceneDefPtr sceneDef = OpenSceneDef(name);
    if (!sceneDef)
        return false;
    AddWidgetToGroup(CreateWidget("background_widget", nullptr), gt_Background, "");
    MakeViews(sceneDef);
    std::int32_t widgets = 0;
    const ISceneObjectDefCollectionPtr objects = sceneDef->GetSceneObjectDefs();
    for (int i = 0; objects && i < objects->GetCount(); ++i) {
        const ISceneObjectDefPtr object = objects->GetItems(TVariant(std::int32_t(i)));
        const ISceneObjectLocationCollectionPtr locations = object ? object->GetLocations() : nullptr;
        // Makes a widget for every location of every object, whereas a task shows just the entries
        // stored in its scene record. Widgets that could not be made are not counted.
        for (int j = 0; locations && j < locations->GetCount(); ++j)
            if (CreateWidgetForObjectAndLocation(object, locations->GetItems(TVariant(std::int32_t(j))), gt_MainScene, 0))
                ++widgets;
    }
    Record("ShowScene " + name + " " + std::to_string(widgets));
    return true;
}

std::vector<IUGDScenePtr> TDemoLevelLab::TaskScenes()
{
    std::vector<IUGDScenePtr> found;
    const IUGDSceneCollectionPtr scenes = m_userGameData ? m_userGameData->GetScenes() : nullptr;
    if (!m_task || !scenes)
        return found;
    // The order matters: for a task of identical pairs the first scene found goes to the left half
    // and the second to the right.
    std::vector<std::string> names{LabText(m_task, "scenename")};
    if (m_task->GetTaskType() == tt_FindIdenticalObjects)
        names.push_back(LabText(m_task, "scenename2"));
    // Names without an entry in the record are dropped silently, so the result can be shorter than
    // the list of names, or empty.
    for (const std::string& name : names)
        if (const IUGDScenePtr scene = name.empty() ? nullptr : scenes->GetItems(TVariant(name)))
            found.push_back(scene);
    return found;
}

bool TDemoLevelLab::ChooseTask(const std::string& name)
{
    const auto chosen = std::find_if(m_tasks.begin(), m_tasks.end(),
                                     [&](const TLabTask& entry) { return entry.task->GetName() == name; });
    // True below means that a task of this name was found. It does not tell whether a level
    // started.
    if (chosen == m_tasks.end())
        return false;
    ChooseTaskAt(static_cast<std::size_t>(chosen - m_tasks.begin()));
    return true;
}

void TDemoLevelLab::ChooseTaskAt(std::size_t index)
{
    if (index >= m_tasks.size())
        return;
    // The pointer is used again after LeaveScene, which must therefore not refill m_tasks.
    const TLabTask* chosen = &m_tasks[index];
    const std::string name = chosen->task->GetName();
    LeaveScene();
    ShowPlayMenu(false);
    m_case = chosen->taskCase;
    m_stage = chosen->stage;
    m_task = chosen->task;
    // False means that no level manager class is registered for the task's type. The task's scenes
    // are then generated and shown as they are, without play.
    if (StartLevel()) {
        m_taskShown = true;
        return;
    }
    const std::vector<IUGDScenePtr> scenes = TaskScenes();
    if (scenes.empty()) {
        Diagnostics::Warning("screen '" + GetName() + "': task '" + name +
                             "' names no scene of the player's story record; nothing is shown");
        return;
    }
    m_scene = scenes.front();
    // A failed generation is recorded and the scene is shown all the same, from whatever lists its
    // record holds.
    for (const IUGDScenePtr& scene : scenes)
        if (!GenerateScene(scene))
            Record("GenerateScene " + scene->GetName() + " failed");
    ShowTaskScenes(scenes);
    // Set just when something was opened for the task; Again does nothing without it.
    m_taskShown = true;
}

void TDemoLevelLab::Again()
{
    if (m_taskShown && m_levelPlayed && m_task) {
        // A level in play is left completely, its scenes are generated anew and it starts again
        // from the beginning. TaskScenes works here and after LeaveScene alike, since that keeps
        // m_task and the record.
        const std::vector<IUGDScenePtr> scenes = TaskScenes();
        LeaveScene();
        ShowPlayMenu(false);
        for (const IUGDScenePtr& scene : scenes) {
            auto generator = TAbstractObject::Create<TVelmora2SceneGenerator>();
            generator->Init(SelfAs<IGameManagersOwner>(this));
            if (!generator->GenerateScene(scene, static_cast<std::int32_t>(m_task->GetTaskType())))
                Record("GenerateScene " + scene->GetName() + " failed");
            generator->Done();
        }
        // If the level does not start, the flag becomes false and a further press on "Again" has
        // no effect.
        m_taskShown = StartLevel();
        return;
    }
    // From here on the task is shown without a level; it needs the definitions that ShowTaskScenes
    // opened.
    if (!m_taskShown || !m_task || m_shownDefs.empty())
        return;
    const std::vector<IUGDScenePtr> scenes = TaskScenes();
    // Removes the widgets but keeps the definitions loaded, unlike LeaveScene.
    ClearSceneGroups();
    for (const IUGDScenePtr& scene : scenes) {
        auto generator = TAbstractObject::Create<TVelmora2SceneGenerator>();
        generator->Init(SelfAs<IGameManagersOwner>(this));
        if (!generator->GenerateScene(scene, static_cast<std::int32_t>(m_task->GetTaskType())))
            Record("GenerateScene " + scene->GetName() + " failed");
        generator->Done();
    }
    // The definitions stay loaded; the widgets are made from them again.
    std::vector<ISceneDefPtr> shown = std::move(m_shownDefs);
    m_shownDefs.clear();
    const bool pair = scenes.size() > 1;
    // Scene i is paired with definition i, in the order ShowTaskScenes opened them. The second
    // bound guards against fewer definitions than scenes.
    for (std::size_t i = 0; i < scenes.size() && i < shown.size(); ++i) {
        if (!pair && i == 0) {
            AddWidgetToGroup(CreateWidget("background_widget", nullptr), gt_Background, "");
            MakeViews(shown[i]);
        }
        BuildStoredEntries(scenes[i], shown[i], pair ? (i == 0 ? gt_LeftScene : gt_RightScene) : gt_MainScene,
                           pair ? shown[i]->GetIdenticalPartShiftLeft() : 0);
    }
    // Gives the definitions back to the member. Without this LeaveScene would find no list and not
    // free them.
    m_shownDefs = std::move(shown);
}

void TDemoLevelLab::ShowTaskScenes(const std::vector<IUGDScenePtr>& scenes)
{
    // The generator's own widgets stand nowhere; the shown ones are made from the stored lists.
    ClearSceneGroups();
    const bool pair = scenes.size() > 1;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // The definition is looked up by the record's "scenename", or by the record's own name
        // when that is empty.
        const ISceneDefPtr sceneDef = OpenSceneDef(LabText(scenes[i], "scenename").empty()
                                                       ? scenes[i]->GetName()
                                                       : LabText(scenes[i], "scenename"));
        if (!sceneDef)
            continue;
        // A pair of halves shows on the field; a single scene over its background with its views.
        if (!pair) {
            AddWidgetToGroup(CreateWidget("background_widget", nullptr), gt_Background, "");
            MakeViews(sceneDef);
        }
        // With two scenes the first fills the left half and the second the right, each moved by
        // the shift its definition gives. A single scene goes to the main group unshifted.
        BuildStoredEntries(scenes[i], sceneDef, pair ? (i == 0 ? gt_LeftScene : gt_RightScene) : gt_MainScene,
                           pair ? sceneDef->GetIdenticalPartShiftLeft() : 0);
    }
}

bool TDemoLevelLab::StartLevel()
{
    const TUGDTaskType type = m_task->GetTaskType();
    const std::string levelName(LevelManagerClassName(type));
    const std::string panelName(PanelManagerClassName(type));
    // The class is created by name. This comes before any member is changed, so the false return
    // below leaves the screen as LeaveScene left it and ChooseTaskAt can take its other path.
    const ILevelManagerPtr level = Supports<ILevelManager>(EngineGeneralClasses::CreateNamedObject(levelName, "LevelManager"));
    if (!level) {
        Record("LevelManager \"" + levelName + "\" is not registered: task " + m_task->GetName() +
               " is shown without its level");
        return false;
    }
    const std::vector<IUGDScenePtr> scenes = TaskScenes();
    if (!scenes.empty())
        m_scene = scenes.front();
    const IGameManagersOwnerPtr self = SelfAs<IGameManagersOwner>(this);
    const IItemListPanelWidgetPtr panel = GetPanelGroup();
    const IPanelManagerPtr panelManager =
        Supports<IPanelManager>(EngineGeneralClasses::CreateNamedObject(panelName, "PanelManager"));
    // Both the panel widget and a manager for it are needed. If one is missing the level still
    // starts, without a panel.
    if (panel && panelManager) {
        panel->SetManager(panelManager);
        panelManager->Init(self, -1);
    } else {
        Record("PanelManager \"" + panelName + "\" is not registered: the level has no panel");
    }
    ShowPairsInterface(type == tt_FindIdenticalObjects);
    // The manager, the flag and the completion state are set before Init, LoadLevel and
    // BuildLevel. The manager is given this screen, and a call it makes back during those steps
    // has to find a level in play, or for instance TryDragWidget would refuse it.
    m_levelManager = level;
    m_levelPlayed = true;
    m_completeShown = false;
    m_completeReported = false;
    m_completeWidget = nullptr;
    level->Init(self);
    // Resources are loaded before BuildLevel makes use of them. A level without any is recorded
    // and built nevertheless.
    if (const std::shared_ptr<IResourceDefCollection> resources = level->LoadLevel())
        resources->LoadResources();
    else
        Record("LoadLevel " + m_task->GetName() + " gave no resources");
    level->BuildLevel();
    if (panel && panelManager)
        panelManager->ScrollInit();
    StartLevelAnimation();
    level->PlayMusic();
    // Reads the views that stand in the approaches group, so it has to follow BuildLevel.
    MakeLevelViewButtons();
    ShowPartsBackdrop(type == tt_HiddenParts);
    Record("StartLevel " + m_task->GetName() + " " + levelName);
    return true;
}

void TDemoLevelLab::FinishLevel()
{
    // Makes a second call harmless, which matters because LeaveScene calls this whether or not a
    // level is in play.
    if (!m_levelPlayed)
        return;
    // The drag is ended while the level manager and its widgets still exist.
    EndDrag(false);
    m_placesSteps.clear();
    m_levelPlayed = false;
    ShowPartsBackdrop(false);
    m_voodooMode = false;
    m_voodooWidget = nullptr;
    m_completeWidget = nullptr;
    m_winPlaying = false;
    m_closing = false;
    // An end that was asked for but not yet acted on goes with this level. Left set, the next
    // Update would leave whatever scene is open by then.
    m_levelEnding = false;
    // A pause or block whose scenario went with the level is over.
    m_paused = false;
    m_blockGameField = false;
    // The member is emptied before the manager is stopped, so code that runs during its Done finds
    // no manager on the screen.
    if (const ILevelManagerPtr level = std::exchange(m_levelManager, nullptr)) {
        level->StopMusic();
        level->Done();
    }
    // The amulet button stands outside the groups that ClearSceneGroups empties, so its state
    // would carry over into the next level unless it is put back here.
    if (const IWidgetPtr amulet = GetWidget("ui_group/button_amulet")) {
        amulet->SetMouseStop(false);
        amulet->SetEnabled(true);
        if (const IWidgetPtr sign = amulet->GetWidget("sign"))
            sign->SetVisible(false);
    }
}

// ---- the hidden-parts backdrop

void TDemoLevelLab::ShowPartsBackdrop(bool shown)
{
    if (const IWidgetPtr backdrop = GetWidget("ui_group/panel_complete_part_back"))
        backdrop->SetVisible(shown);
}

void TDemoLevelLab::MakeLevelViewButtons()
{
    const IWidgetPtr approaches = GetGroupWidget(gt_Approaches);
    const IWidgetCollectionPtr views = approaches ? approaches->GetWidgets() : nullptr;
    std::int32_t x = kLabViewRowLeft, y = kLabViewRowTop;
    // Does for the views a level has made what MakeViews does for a scene's own, with the same
    // numbering by m_viewNames.size(), so ProcessEvent treats both kinds of button alike.
    for (int i = 0; views && i < views->GetCount(); ++i) {
        const IWidgetPtr view = views->GetItemsI(i);
        if (!view)
            continue;
        AddButton("view_buttons", "view_" + std::to_string(m_viewNames.size()), view->GetName(), kLabViewRowLeft,
                  kLabRowRight, x, y);
        m_viewNames.push_back(view->GetName());
    }
}

void TDemoLevelLab::ClearPanel()
{
    const IItemListPanelWidgetPtr panel = GetPanelGroup();
    if (!panel)
        return;
    // The manager is finished and detached before the panel is emptied, so it does not keep
    // working on items that are gone. StartLevel sets a new one.
    if (const IPanelManagerPtr manager = panel->GetManager()) {
        manager->Done();
        panel->SetManager(nullptr);
    }
    SceneWidgetServices::ClearGroupWidget(panel);
    SceneWidgetServices::ClearGroupWidget(GetWidget("ui_group/item_labels"));
}

void TDemoLevelLab::BuildStoredEntries(const IUGDScenePtr& scene, const ISceneDefPtr& sceneDef, TGroupType group,
                                       std::int32_t shiftLeft)
{
    const ISceneObjectDefCollectionPtr objects = sceneDef ? sceneDef->GetSceneObjectDefs() : nullptr;
    for (const char* list : kLabSceneLists) {
        const std::string text = LabText(scene, list);
        // Recorded for empty lists too, so the log shows which lists a scene left without entries.
        Record(scene->GetName() + " " + list + " " + text);
        for (const std::string& entry : LabEntries(text)) {
            // "vase/2" is split into object "vase" and location "2". Without a slash the whole
            // entry is taken as the object's name, the location stays null, and the entry ends in
            // the warning below.
            const std::size_t slash = entry.find('/');
            const ISceneObjectDefPtr object =
                objects ? objects->GetItems(TVariant(entry.substr(0, slash))) : nullptr;
            const ISceneObjectLocationCollectionPtr locations = object ? object->GetLocations() : nullptr;
            const ISceneObjectLocationPtr location = locations && slash != std::string::npos
                                                         ? locations->GetItems(TVariant(entry.substr(slash + 1)))
                                                         : nullptr;
            if (!location) {
                Diagnostics::Warning("screen '" + GetName() + "': scene '" + scene->GetName() + "': the entry '" +
                                     entry + "' of \"" + list + "\" names no object and location of the scene");
                continue;
            }
            CreateWidgetForObjectAndLocation(object, location, group, shiftLeft);
        }
    }
}

bool TDemoLevelLab::GenerateScene(const IUGDScenePtr& scene)
{
    Record("GenerateScene " + LabNameOf(scene));
    return SceneWidgetServices::GenerateScene(*this, scene, m_scene, m_previousScene);
}

// ---- the level's frame

void TDemoLevelLab::StartLevelAnimation()
{
    // As on the play screen, the level waits paused for the start animation's handover.
    m_paused = true;
    // The task's own parameters go to the template, so the animation can show the task's data.
    const IWidgetPtr widget = CreateWidget("start_level_anim", m_task ? m_task->GetParams() : nullptr);
    if (!widget) {
        Diagnostics::Warning("screen '" + GetName() +
                             "': the template \"start_level_anim\" is missing or made none; the level starts without it");
        // No animation means no handover that would lift the pause, so it is lifted here;
        // otherwise the level would stay paused.
        m_paused = false;
        return;
    }
    AddWidgetToGroup(widget, gt_LevelAnim, "");
}

void TDemoLevelLab::PlayWinAnimation()
{
    // Keeps StepCompletion from starting the animation again, and is the condition on which
    // ShowLevelStat counts as the win.
    m_winPlaying = true;
    SetPaused(true);
    const std::string name =
        m_task && m_task->GetTaskType() == tt_Quest ? "win_first_date_level_anim" : "win_level_anim";
    const IWidgetPtr widget = CreateWidget(name, nullptr);
    if (!widget) {
        Diagnostics::Warning("screen '" + GetName() + "': the template \"" + name +
                             "\" is missing or made none; the level ends without its winning animation");
        // Without the animation no call to ShowLevelStat is to be expected from it, so the win is
        // reported directly.
        ReportLevelWon();
        return;
    }
    AddWidgetToGroup(widget, gt_LevelAnim, "");
}

void TDemoLevelLab::ReportLevelWon()
{
    // Lets one report through per level; StartLevel clears the flag for the next one.
    if (std::exchange(m_completeReported, true))
        return;
    Record("complete");
    // Just asks for the end. This can run inside the widgets' own update, where emptying their
    // groups would pull them away from under it.
    m_levelEnding = true;
}

void TDemoLevelLab::ShowLevelStat(bool completed)
{
    Record("ShowLevelStat " + LabFlag(completed));
    // The completed value is only recorded. What counts is that the winning animation is playing,
    // so a call at another time does not end the level.
    if (m_levelPlayed && m_winPlaying)
        ReportLevelWon();
}

void TDemoLevelLab::CloseGameScreen(const IParamCollectionPtr& params)
{
    Record("CloseGameScreen " + LabParamsText(params));
    // Ends the level at the next update, won or not; the parameters are only logged.
    if (m_levelPlayed)
        m_levelEnding = true;
}

void TDemoLevelLab::CreateNamedScenario(const std::string& name, const IParamCollectionPtr& params)
{
    Record("CreateNamedScenario " + name + " " + LabParamsText(params));
    SceneWidgetServices::CreateNamedScenario(*this, name, params);
}

void TDemoLevelLab::StartHint()
{
    if (!m_levelPlayed || !m_levelManager || m_paused)
        return;
    const IWidgetPtr target = m_levelManager->GetHintTarget();
    const std::string path = PathOf(target);
    // Covers a null target as well, because PathOf gives an empty path for it. That is why target
    // can be used below without a test.
    if (path.empty()) {
        Record("Hint: nothing to point at");
        return;
    }
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    // The scenario gets its target and the button as paths, so PathOf has to return one that
    // GetWidget resolves to this very widget.
    params->Replace("hint_object_widgetname", TVariant(path));
    params->Replace("button_widgetname", TVariant(std::string(kLabHintButton)));
    params->Replace("name", TVariant("hint_scenario_" + target->GetName()));
    const IWidgetPtr widget = CreateWidget("hint_scenario", params);
    if (!widget) {
        Diagnostics::Warning("screen '" + GetName() + "': no hint at '" + path +
                             "': the template \"hint_scenario\" is missing or made none");
        return;
    }
    AddWidgetToGroup(widget, gt_LevelAnim, "");
    Record("Hint " + path);
}

void TDemoLevelLab::StartPenalty()
{
    if (m_levelPlayed)
        CreateNamedScenario("wrong_clicks_penalty", nullptr);
}

void TDemoLevelLab::PlayCloseAnimation()
{
    // Without a level there is nothing to animate, and the scene is left at once.
    if (!m_levelPlayed) {
        LeaveScene();
        return;
    }
    // Further presses while the animation plays are ignored. FinishLevel clears the flag.
    if (std::exchange(m_closing, true))
        return;
    SetPaused(true);
    const IWidgetPtr widget = CreateWidget("close_gamescreen_anim", TAbstractObject::Create<TParamCollection>());
    if (!widget) {
        Diagnostics::Warning("screen '" + GetName() +
                             "': the template \"close_gamescreen_anim\" is missing or made none; the level ends at once");
        // Takes the same road as a finished animation: the level ends at the next update.
        m_levelEnding = true;
        return;
    }
    AddWidgetToGroup(widget, gt_LevelAnim, "");
}

bool TDemoLevelLab::FieldTakesPress(TPoint point)
{
    // A paused or blocked field refuses the press, so ProcessMouse returns false and no action is
    // stored.
    if (m_paused || m_blockGameField)
        return false;
    // An animation that takes the mouse on purpose covers the field.
    const IWidgetPtr animations = GetGroupWidget(gt_LevelAnim);
    // The widget under the point is looked up and its owners are followed upwards. If the
    // animations' group is among them, the press belongs to an animation. Without that group
    // nothing can cover the field.
    IWidgetPtr at = animations ? GetWidgetByPos(point) : nullptr;
    for (int depth = 0; at && depth < kLabMaxDepth; ++depth, at = Supports<IWidget>(at->GetOwner()))
        if (at == animations)
            return false;
    return true;
}

std::string TDemoLevelLab::PathOf(const IWidgetPtr& widget)
{
    std::string path;
    IWidgetPtr at = widget;
    // Puts owners in front of the name until the path leads back to this widget. For "vase" in the
    // left half it tries "vase", "objects_group/vase" and "left_part/objects_group/vase". The
    // second may find a vase of the main scene, which is why the result is compared with the
    // widget and not just tested for null.
    for (int depth = 0; at && depth < kLabMaxDepth; ++depth, at = Supports<IWidget>(at->GetOwner())) {
        path = path.empty() ? at->GetName() : at->GetName() + "/" + path;
        if (GetWidget(path) == widget)
            return path;
    }
    // Reached for a null widget, for one not reachable from this screen, and when the limit on
    // steps is used up.
    return {};
}
