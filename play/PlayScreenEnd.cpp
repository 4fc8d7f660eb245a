// The play screen's end of a level: winning and losing, the result handed to the statistics screen,
// closing the screen, leaving and restarting, the screens closing over it, its buttons, and the
// mini-games' skip buttons.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/IEngine.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Routines.h"
#include "model/SceneGenerator.h"
#include "model/StoryLoop.h"
#include "play/SceneWidgetServices.h"
#include "play/Velmora2GameScreenGame.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// Gives a fresh, empty collection at each call, so the caller can fill it without changing
// parameters that another screen or the task still holds.
IParamCollectionPtr EndNewParams()
{
    return TAbstractObject::Create<TParamCollection>();
}

// A Boolean property of a widget; `def` when missing or not a Boolean.
bool EndFlag(const IWidgetPtr& widget, const std::string& name, bool def)
{
    return WidgetRoutines::BoolProperty(widget, name, def);
}

std::string EndText(const IWidgetPtr& widget, const std::string& name)
{
    return WidgetRoutines::TextProperty(widget, name);
}

IWidgetPtr EndChild(const IWidgetPtr& widget, const std::string& name)
{
    return SceneWidgetServices::ChildOf(widget, name);
}

// Accepts a null widget, so layout code can pass the result of a child lookup straight in when a
// skip group lacks that piece.
void EndSetAnchor(const IWidgetPtr& widget, double left)
{
    if (widget)
        widget->SetAnchorLeft(left);
}

void EndSetWidth(const IWidgetPtr& widget, std::int32_t width)
{
    if (widget)
        widget->SetPropertyValue("width", TVariant(width));
}

}  // namespace

// ---- Winning and losing

void TVelmora2GameScreenGame::WinTask()
{
    // Needs a task, and returns at once after a reported win. ScreenClosed clears m_winReported
    // when the loading screen closes, which lets the next level be won.
    if (!m_task || m_winReported)
        return;
    // One win per level: the frame's completion check does not win a second time.
    m_winReported = true;
    // While this is set, ScreenClosed does not release the pause lock for a foreign screen closing
    // over the level, so a finished level does not start running again.
    m_levelEnded = true;
    FreeMovingObjectPointers();
    // ShowLevelStat combines this flag with its own argument, so both must be true for the level
    // to be handed over as complete.
    m_notLost = true;
    // Except in tasks of type tt_FindIdenticalObjects, the win leaves the open approach: the views
    // are hidden, the main objects group is unpaused, and the current approach is forgotten
    // together with the widget that obscures the scene behind it.
    if (m_task->GetTaskType() != tt_FindIdenticalObjects) {
        if (m_approachesGroup)
            m_approachesGroup->SetVisible(false);
        if (m_objectsGroup)
            m_objectsGroup->SetPaused(false);
        m_currentApproachWidget = nullptr;
        if (m_approachObscuringWidget)
            m_approachObscuringWidget->SetVisible(false);
    }
    // Must be set before any way out below: CloseGameScreen writes this flag into the returned
    // result, and LevelStatClosed uses it to choose between leaving and restarting.
    m_task->SetCompleted(true);
    for (const IUGDScenePtr& scene : {m_scene, m_previousScene})
        if (scene)
            scene->SetCompleted(true);
    if (const IParamCollectionPtr params = m_task->GetParams()) {
        const std::string factory = TaskText("ingame_win_factory", "");
        // The task's own win animation is an extra, so a template that makes no widget gives no
        // warning here.
        if (!factory.empty())
            AddEndAnimation(factory, nullptr, false);
        // A task with "no" here ends without the win animation and the final lock below. If
        // m_closeAnimationPending is still set, this call only starts the closing animation and
        // the screen stays up until CloseGameScreen is called again.
        if (TaskText("levelstat_after_task", "yes") == "no") {
            CloseGameScreen(params);
            PlayCompletionSound();
            return;
        }
    }
    if (m_task->GetTaskType() == tt_Quest) {
        // A quest sets m_paused directly and leaves the veil setting alone, while the other task
        // types pause through SetPaused with the veil switched off first.
        AddEndAnimation("win_first_date_level_anim", nullptr, true);
        m_paused = true;
    } else {
        AddEndAnimation("win_level_anim", nullptr, true);
        m_showPauseVeil = false;
        SetPaused(true);
    }
    // Locked only after the pause has been set. The lock stays until a closing screen releases it
    // in ScreenClosed; the statistics screen is not one of those, but the loading screen is.
    m_pauseLocked = true;
    PlayCompletionSound();
    SwitchToDefaultCursor();
}

// A sound named by the task takes precedence; without one, m_hasVoodoo picks between the two
// standard sounds.
void TVelmora2GameScreenGame::PlayCompletionSound()
{
    const std::string own = TaskText("sound_complete_scene", "");
    if (!own.empty())
        PlaySound(own);
    else
        PlaySound(m_hasVoodoo ? "sound_level_complete_voodoo" : "sound_level_complete");
}

void TVelmora2GameScreenGame::LooseTask()
{
    // A loss is reported once per level, even if the pause that stops the clock is refused.
    if (m_lossReported)
        return;
    m_lossReported = true;
    // With the clock at 0, a timed loss counts the whole given time as played: 600000 given, 0
    // left and no backlog make 600 seconds in ShowLevelStat.
    m_clock.SetLevelTime(0);
    m_levelEnded = true;
    // Forces "complete" to false in ShowLevelStat, whatever its caller passes.
    m_notLost = false;
    SwitchToDefaultCursor();
    // Takes the lost level's points back at once. RestartGame regenerates again later, but by then
    // the task's "scores" are 0, so nothing is subtracted twice.
    RegenerateTaskData();
    AddEndAnimation("loose_level_anim", nullptr, true);
    PlaySound("sound_level_failed");
    SetPaused(true);
}

// Returns null when the template makes no widget, and the caller must allow for that. The
// `required` flag decides only whether this is logged; it does not stop the level's end.
IWidgetPtr TVelmora2GameScreenGame::AddEndAnimation(const std::string& templateName, const IParamCollectionPtr& params,
                                                    bool required)
{
    const IWidgetPtr widget = CreateWidget(templateName, params);
    if (!widget) {
        if (required)
            Diagnostics::Warning("screen '" + GetName() + "': template '" + templateName +
                                 "' made no widget; the level's end goes on without its animation");
        return nullptr;
    }
    AddWidgetToGroup(widget, gt_LevelAnim, "");
    return widget;
}

// ---- The result and the way out

void TVelmora2GameScreenGame::ShowLevelStat(bool complete)
{
    if (!m_task)
        return;
    const IParamCollectionPtr params = EndNewParams();
    // Points still rolling into the displayed total are added, so a level that ends in the middle
    // of the count loses none. The sum stops at the 32-bit limit instead of wrapping. The roller
    // is emptied right after, so it must be read here first.
    params->Replace("scores", TVariant(AddSaturate32(m_scoreRoller.Total(), m_scoreRoller.Pending())));
    m_scoreRoller.SetTotal(0);
    m_scoreRoller.ClearPending();
    // The playing time: a timed clock counts down from the given time, an untimed one up; the
    // backlog is time played but not yet worked off the clock.
    const std::int64_t given = m_timed ? TaskInt("given_time", 600000) : 0;
    // Worked out in 64 bits so that adding the backlog cannot overflow. With 600000 given, 450000
    // left on the clock and a backlog of 2000, the played time is 152000 milliseconds.
    const std::int64_t played = m_timed ? given - m_clock.LevelTime() + m_clock.Backlog()
                                        : std::int64_t(m_clock.LevelTime()) + m_clock.Backlog();
    // Whole seconds, with halves going to the even neighbour: 90500 gives 90 and 91500 gives 92.
    // The absolute value keeps the result from being negative if a timed clock holds more than the
    // given time.
    params->Replace("time", TVariant(RoundHalfEven32(std::fabs(static_cast<double>(played) / 1000.0))));
    params->Replace("complete", TVariant(complete && m_notLost));
    params->Replace("level_statistic", TVariant(TaskText("level_statistic", "")));
    params->Replace("tasktype", TVariant(std::int32_t(m_task->GetTaskType())));
    params->Replace(StoryLoop::TaskParam, TVariant(m_task->GetName()));
    params->Replace(StoryLoop::ParticipantParam, TVariant(m_participantName));
    // Without a scene or a level manager, both "scenename" and "object_names" are left out of the
    // parameters. A hidden-parts task takes its names from the panel; if there is no panel it
    // falls back to the discovered objects, as the other task types do.
    if (m_scene && m_levelManager) {
        params->Replace("scenename", TVariant(VarToStr(m_scene->GetParam("scenename", TVariant(std::string())))));
        const IPanelManagerPtr panel = m_panelGroup ? m_panelGroup->GetManager() : nullptr;
        params->Replace("object_names",
                        TVariant(m_task->GetTaskType() == tt_HiddenParts && panel
                                     ? panel->GetSpecObjectsNames()
                                     : m_levelManager->GetDiscoveredObjectsNames(m_scene)));
    }
    if (m_previousScene)
        params->Replace("participant2",
                        TVariant(VarToStr(m_previousScene->GetParam("participant", TVariant(std::string())))));
    // The statistics screen has no other source for the level's hint and mistake counts.
    params->Replace("hints_used", TVariant(m_hintTimer.HintsUsed()));
    params->Replace("wrong_clicks", TVariant(m_clickStreak.WrongClicks()));
    SwitchToDefaultCursor();
    const IGameScreenOwnerPtr game = GetGame();
    // If there is no owner or it refuses the statistics screen, the play screen starts closing
    // with the task's own parameters, so the player is not left on a finished level.
    if (!game || !game->Show(StoryLoop::LevelStatScreen, params))
        CloseGameScreen(m_task->GetParams());
}

// Works in two steps. While m_closeAnimationPending is set, a call only starts the closing
// animation, pauses and clears the flag; the next call writes the result and hides the screen.
// Callers that must leave at once, such as GoMainMenu and LevelStatClosed, clear the flag first.
void TVelmora2GameScreenGame::CloseGameScreen(const IParamCollectionPtr& params)
{
    if (m_closeAnimationPending) {
        AddEndAnimation("close_gamescreen_anim", params, true);
        m_showPauseVeil = false;
        SetPaused(true);
        m_closeAnimationPending = false;
        return;
    }
    // A collection that was passed in is used itself, not copied, so the level's return goes into
    // the caller's object. For a win that object is the task's own parameter collection.
    const IParamCollectionPtr result = params ? params : EndNewParams();
    // Without a task the result goes as it is.
    if (m_task)
        StoryLoop::WriteLevelReturn(result, m_task->GetCompleted(), TaskText(StoryLoop::EndScreenParam, ""));
    if (const IGameScreenOwnerPtr game = GetGame())
        game->Hide(SelfAs<IGameScreenSlave>(this), result);
}

void TVelmora2GameScreenGame::GoMainMenu()
{
    if (m_levelManager)
        m_levelManager->StopMusic();
    const IParamCollectionPtr params = EndNewParams();
    // Marks the result as the player's own choice to quit, so the receiver can tell it from a
    // level that ran to its end.
    params->Replace(StoryLoop::UserQuitParam, TVariant(std::string("yes")));
    if (m_task) {
        const std::string factory = TaskText("ingame_exit_menu_factory", "");
        if (!factory.empty())
            if (const IWidgetPtr widget = AddEndAnimation(factory, nullptr, false))
                widget->IWidgetUpdate(0);
    }
    // Makes CloseGameScreen hide the screen in this very call instead of playing the closing
    // animation first.
    m_closeAnimationPending = false;
    CloseGameScreen(params);
}

// Puts the level back to its unplayed state for LooseTask and RestartGame. On the way
// m_scoreRoller changes its meaning: it first carries the points earned in this level, then ends
// up holding the user's remaining total.
void TVelmora2GameScreenGame::RegenerateTaskData()
{
    // Without a task the roller stays at 0, so the subtraction further down takes nothing from the
    // user's scores.
    m_scoreRoller.SetTotal(0);
    if (m_task) {
        m_task->SetParam("task_time", TVariant(std::int32_t(0)));
        // The level's points must be read before the next line zeroes them, as they are what gets
        // subtracted from the user's scores below.
        m_scoreRoller.SetTotal(TaskInt("scores", 0));
        m_task->SetParam("scores", TVariant(std::int32_t(0)));
        // The mini-games' hint quests are shown again.
        const auto forget = [this](const IWidgetPtr& group) {
            const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
            for (int i = 0; children && i < children->GetCount(); ++i) {
                const IWidgetPtr child = children->GetItemsI(i);
                if (SceneWidgetServices::IsMiniGame(child) && m_userGameData)
                    m_userGameData->RemoveShowedMiniGameHintTaskQuests(EndText(child, "instance_hint"));
            }
        };
        forget(m_objectsGroup);
        // The children of the approaches group are views, each a group in its own right, so the
        // mini-games are looked for one level deeper than in the objects group.
        const IWidgetCollectionPtr views = m_approachesGroup ? m_approachesGroup->GetWidgets() : nullptr;
        for (int i = 0; views && i < views->GetCount(); ++i)
            forget(views->GetItemsI(i));
        for (const char* counter : {"hints_used", "success_clicks", "wrong_clicks"})
            m_task->SetParam(counter, TVariant(std::int32_t(0)));
        const auto generator = TAbstractObject::Create<TVelmora2SceneGenerator>();
        generator->Init(SelfAs<IGameManagersOwner>(this));
        for (const IUGDScenePtr& scene : {m_scene, m_previousScene})
            if (scene)
                generator->GenerateScene(scene, std::int32_t(m_task->GetTaskType()));
        generator->Done();
        // A win marks both scenes completed, so the flag is cleared again once their contents have
        // been generated anew.
        for (const IUGDScenePtr& scene : {m_scene, m_previousScene})
            if (scene)
                scene->SetCompleted(false);
    }
    if (m_userGameData) {
        // With user scores of 5000 and 1200 earned in the level, 3800 is stored and then loaded
        // into the roller. A second pass finds task scores of 0 and leaves 3800 unchanged. The
        // subtraction stops at the 32-bit limit instead of wrapping.
        m_userGameData->SetScores(SubSaturate32(m_userGameData->GetScores(), m_scoreRoller.Total()));
        m_scoreRoller.SetTotal(m_userGameData->GetScores());
    }
    if (m_levelManager)
        for (const IUGDScenePtr& scene : {m_scene, m_previousScene})
            if (scene)
                m_levelManager->FreeDiscoveredProperty(scene);
}

// The order matters: the data is regenerated first, then the old screen is cleared, and the level
// is prepared last from the new data.
void TVelmora2GameScreenGame::RestartGame()
{
    if (m_menuButton)
        m_menuButton->SetVisible(true);
    RegenerateTaskData();
    ClearGameScreen();
    // Must follow RegenerateTaskData, which has just set the roller to the user's total without
    // this level's points.
    if (m_scoresText)
        m_scoresText->SetPropertyValue("text", TVariant(EngineRoutines::FormatNumber(m_scoreRoller.Total())));
    PrepareLevelData();
}

void TVelmora2GameScreenGame::ShowGameMenu()
{
    // The veil is switched off only around the Show call, and is switched back on before the
    // outcome is checked, so a refused menu does not leave it off.
    m_showPauseVeil = false;
    SwitchToDefaultCursor();
    const IGameScreenOwnerPtr game = GetGame();
    const bool shown = game && game->Show(StoryLoop::GameMenuScreen, GetShowParams());
    m_showPauseVeil = true;
    if (!shown) {
        // The menu button stays usable when there is no menu to show.
        Diagnostics::Warning("screen '" + GetName() + "': the in-game menu \"GS_GameMenu\" could not be shown");
        // ButtonClicked hid this button before calling. Normally ScreenClosed brings it back, but
        // a menu that never opened will not report its closing.
        if (m_menuButton)
            m_menuButton->SetVisible(true);
    }
}

void TVelmora2GameScreenGame::ShowDiary()
{
    // These may be the play screen's own show parameters, which outlive this call. The tab number
    // is therefore written for the diary only and put back to -1 after Show, whether or not the
    // diary opened.
    const IParamCollectionPtr params = GetShowParams() ? GetShowParams() : EndNewParams();
    params->Replace(StoryLoop::TabParam, TVariant(std::int32_t(-1)));
    m_showPauseVeil = false;
    params->Replace(StoryLoop::TabParam, TVariant(std::int32_t(3)));
    SwitchToDefaultCursor();
    const IGameScreenOwnerPtr game = GetGame();
    const bool shown = game && game->Show(StoryLoop::DiaryScreen, params);
    params->Replace(StoryLoop::TabParam, TVariant(std::int32_t(-1)));
    m_showPauseVeil = true;
    if (!shown) {
        Diagnostics::Warning("screen '" + GetName() + "': the diary \"GS_Diary\" could not be shown");
        if (m_menuButton)
            m_menuButton->SetVisible(true);
    }
}

// ---- Screens closing over the play screen

void TVelmora2GameScreenGame::ScreenClosed(const std::string& name, const IParamCollectionPtr& params)
{
    // Null when the closed screen returned no parameters or no "Button"; the menu branch below
    // then treats it as no choice made.
    const IParamPtr button = params ? params->GetItems(TVariant("Button")) : nullptr;
    if (name == StoryLoop::DiaryScreen)
        DiaryClosed(params);
    // The loading screen's closing is what starts the level. This branch returns early, so the
    // unlocking, panel scroll setup and skip buttons are handled here, and the common ending below
    // is not reached.
    if (name == StoryLoop::LevelLoadingScreen) {
        // Both reports are reopened before the level starts; otherwise WinTask and LooseTask would
        // return at once in the new level.
        m_winReported = false;
        m_lossReported = false;
        StartGameLevel();
        m_pauseLocked = false;
        if (const IPanelManagerPtr manager = m_panelGroup ? m_panelGroup->GetManager() : nullptr)
            manager->ScrollInit();
        // Comes after StartGameLevel because it searches the open scene group for mini-games that
        // offer a skip.
        ShowSkip();
        return;
    }
    if (name == StoryLoop::LevelStatScreen)
        LevelStatClosed();
    if (name == StoryLoop::GameMenuScreen) {
        // Two answers lead somewhere: to the main menu or to a restart. With any other value, or
        // none, the level simply goes on, and the lock is released in each case.
        const std::string value = button ? VarToStr(button->GetValue()) : std::string();
        if (value == "GS_QueryMainMenu")
            GoMainMenu();
        else if (value == "GS_QueryRestart")
            RestartGame();
        m_pauseLocked = false;
    }
    if (name == StoryLoop::QuitScreen)
        m_pauseLocked = false;
    // Any other screen shown over a running level (a data button's "showgamescreen", such as the
    // magnifying glass) hands the level back when it closes, rather than leaving it locked in pause.
    const bool own = name == StoryLoop::DiaryScreen || name == StoryLoop::LevelLoadingScreen ||
                     name == StoryLoop::LevelStatScreen || name == StoryLoop::GameMenuScreen || name == StoryLoop::QuitScreen;
    // The m_levelEnded test keeps the lock that WinTask sets: a foreign screen closing after the
    // win must not set the level running.
    if (!own && m_levelStarted && !m_levelEnded)
        m_pauseLocked = false;
    if (m_menuButton)
        m_menuButton->SetVisible(true);
    // Comes last, when the branches above have already decided whether the pause lock is released.
    SetPaused(false);
}

// Decides whether the diary's return ends this screen or resumes the level, by comparing the
// returned task name with the current one.
void TVelmora2GameScreenGame::DiaryClosed(const IParamCollectionPtr& params)
{
    const IGameScreenOwnerPtr game = GetGame();
    const auto self = SelfAs<IGameScreenSlave>(this);
    // The diary hands back the task to play in "task"; a missing one never matches the current task.
    const std::optional<std::string> taskParam = StoryLoop::ReturnedTask(params);
    const std::string taskName = taskParam.value_or(std::string());
    // Leaves when the diary names a task and none is loaded, or when the loaded task is not the
    // one returned. With "A" loaded, a returned "B" or a missing name hides the screen, while a
    // returned "A" keeps it. Null parameters never hide it here.
    if (game && params && ((taskParam && !m_task) || (m_task && (!taskParam || m_task->GetName() != taskName))))
        game->Hide(self, params);
    // Asked again without a task: the game refuses a screen that is no longer on top.
    if (game && !m_task)
        game->Hide(self, params);
    if (m_obscuringWidget)
        m_obscuringWidget->SetVisible(false);
    if (!params || (m_levelStarted && m_task && m_task->GetName() == taskName)) {
        // The same level goes on: the lock the covering set is released, as the menu's return does.
        m_pauseLocked = false;
        m_paused = false;
    }
}

void TVelmora2GameScreenGame::LevelStatClosed()
{
    SwitchToDefaultCursor();
    // The statistics screen has already closed the level, so a following CloseGameScreen is to
    // leave directly, without the closing animation.
    m_closeAnimationPending = false;
    // Without a task only the cursor is restored.
    if (m_task) {
        if (m_levelManager)
            m_levelManager->StopMusic();
        // The flag set by WinTask divides the two outcomes: a completed task hands its parameters
        // back and leaves, any other is played again from the start.
        if (m_task->GetCompleted()) {
            const std::string note = TaskText("journal_note_on_end_task", "");
            if (!note.empty() && m_userGameData)
                m_userGameData->AddJournalNote(note);
            if (!note.empty())
                if (const IWidgetPtr shine = CreateWidget("diary_shine", EndNewParams()))
                    AddWidgetToGroup(shine, gt_UIGroup, "");
            // Ending a selection task clears the matching chosen list, for gifts or for places.
            // Other values of "select_scene" change nothing.
            const std::string select = TaskText("select_scene", "");
            if (m_userGameData && select == "gift")
                m_userGameData->SetChosenGiftList("");
            else if (m_userGameData && select == "place")
                m_userGameData->SetChosenPlaceList("");
            CloseGameScreen(m_task->GetParams());
        } else {
            RestartGame();
        }
    }
    if (const std::shared_ptr<IEngine> engine = GetEngine())
        engine->HideCursor();
}

// ---- The screen's buttons

void TVelmora2GameScreenGame::ButtonClicked(const IWidgetPtr& sender)
{
    // A copy, because a click on a skip group's inner button is renamed to its group below, so
    // that the chain of names can handle it.
    std::string name = sender->GetName();
    // A skip group's clickable part is a reporting push button: its click applies the writes of its
    // "props_to_change" as a property-changing button does, and counts as its group's click.
    for (const char* group : {"button_skip", "button_skip_level"})
        if (name == "button" && sender == GetWidget(std::string("ui_group/") + group + "/button")) {
            TTwoArrayOfString pairs;
            // The text is the one ShowSkipButton builds. It begins with the separator itself, so
            // an entry with an empty name can turn up and is passed over.
            Routines::LF_FormatToken(EndText(sender, "props_to_change"), pairs, '\\', '=');
            for (const auto& pair : pairs)
                if (!pair[0].empty())
                    sender->SetPropertyValue(pair[0], TVariant(pair[1]));
            name = group;
        }
    if (name == "button_hint") {
        if (!m_voodooMode)
            StartHintScenario();
    } else if (name == "button_menu" || name == "button_diary") {
        // Voodoo mode ends before another screen covers the level. The menu button stays hidden
        // until that screen closes, or until showing it fails.
        VoodooModeOff();
        if (m_menuButton)
            m_menuButton->SetVisible(false);
        if (name == "button_menu")
            ShowGameMenu();
        else
            ShowDiary();
    } else if (name == "button_amulet") {
        // The amulet toggles voodoo mode, but the click is ignored while an object is being
        // dragged.
        if (!m_dragging) {
            if (m_voodooMode)
                VoodooModeOff();
            else
                VoodooModeOn();
        }
    } else if (name == "button_amulet_return") {
        VoodooModeOff();
    } else if (name == "button_skip") {
        // The mini-game itself was already told to skip by the property writes above; what remains
        // is to take the buttons away.
        HideSkip();
    } else if (name == "button_skip_level") {
        if (m_levelManager) {
            // The objects are marked as discovered before the win, since ShowLevelStat later asks
            // the level manager for the discovered names. Without a level manager the button does
            // nothing, not even win.
            for (const IWidgetPtr& group : {m_approachesGroup, m_objectsGroup, m_leftObjectsGroup, m_rightObjectsGroup})
                SetAsDiscoveredWidgetsByGroup(group);
            WinTask();
        }
    } else if (name == "button_inventory_scroll_left" || name == "button_inventory_scroll_right") {
        if (const IPanelManagerPtr manager = m_panelGroup ? m_panelGroup->GetManager() : nullptr) {
            if (name == "button_inventory_scroll_left")
                manager->ScrollLeft(nullptr);
            else
                manager->ScrollRight(nullptr);
        }
    }
}

void TVelmora2GameScreenGame::SetAsDiscoveredWidgetsByGroup(const IWidgetPtr& group)
{
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    if (!children || !m_levelManager)
        return;
    for (int i = 0; i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr location;
        // Both lookups must succeed; the second one fills object and location, which are not used
        // otherwise.
        if (child && GetObjectDefFromWidget(child) && GetObjectDefAndLocationFromWidget(child, object, location))
            m_levelManager->SetAsDiscovered(child, object, location);
    }
}

// ---- Mini-game skip buttons

void TVelmora2GameScreenGame::ShowSkip()
{
    const IWidgetPtr container = OpenSceneGroup();
    const IWidgetCollectionPtr children = container ? container->GetWidgets() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        if (!SceneWidgetServices::IsMiniGame(child))
            continue;
        // A paused mini-game offers no skip, whatever its properties say.
        const bool skip = EndFlag(child, "need_skip", false) && !child->GetPaused();
        const bool skipLevel = EndFlag(child, "need_skip_level", false) && !child->GetPaused();
        // "need_skip" is the condition for any button, and "need_skip_level" only chooses which
        // one. A game with just "need_skip_level" set gets no button; with both set it gets the
        // level skip.
        if (skip)
            ShowSkipButton(skipLevel ? "ui_group/button_skip_level" : "ui_group/button_skip", child);
    }
}

// Takes away a visible skip button once its mini-game no longer offers a skip, then looks for
// another game to offer. It relies on the targets that ShowSkipButton stores, and returns early
// when neither button is visible.
void TVelmora2GameScreenGame::UpdateSkip()
{
    if (!(m_skipButton && m_skipButton->GetVisible()) && !(m_skipLevelButton && m_skipLevelButton->GetVisible()))
        return;
    const IWidgetPtr container = OpenSceneGroup();
    const IWidgetCollectionPtr children = container ? container->GetWidgets() : nullptr;
    // Whether the game is still a child of the open view (or the main scene) and offers its skip.
    const auto offers = [&](const std::weak_ptr<IWidget>& target) {
        // The target is held weakly, so a skip button does not keep a removed mini-game alive; a
        // failed lock counts as no offer.
        const IWidgetPtr game = target.lock();
        if (!game || game->GetDead() || !EndFlag(game, "need_skip", false) || !children)
            return false;
        for (int i = 0; i < children->GetCount(); ++i)
            if (children->GetItemsI(i) == game)
                return true;
        return false;
    };
    bool hidden = false;
    const std::pair<const IWidgetPtr*, const std::weak_ptr<IWidget>*> buttons[] = {
        {&m_skipButton, &m_skipTarget}, {&m_skipLevelButton, &m_skipLevelTarget}};
    for (const auto& [group, target] : buttons)
        if (*group && (*group)->GetVisible() && !offers(*target)) {
            // Won (or gone) games keep no button: pressed, it would skip a game already over.
            HideSkipGroup(*group);
            hidden = true;
        }
    // Done after the loop, when the outdated buttons are hidden: ShowSkipButton ignores a group
    // that is still visible, so another waiting mini-game could not take it over earlier.
    if (hidden)
        ShowSkip();
}

void TVelmora2GameScreenGame::ShowSkipButton(const std::string& path, const IWidgetPtr& miniGame)
{
    const IWidgetPtr group = GetWidget(path);
    // A visible group is left to the mini-game that has it. When several games offer the same
    // button, the first one found in the scene gets it.
    if (!group || group->GetVisible())
        return;
    group->SetVisible(true);
    group->SetPaused(false);
    const IWidgetPtr button = EndChild(group, "button");
    if (button) {
        // The click must reach the mini-game from the button, so the path goes through the open
        // approach or, without one, the objects group. For a game named "puzzle" in the main
        // scene, the click writes need_skip=0 to objects_group/puzzle, and the second entry writes
        // visible=0 to the button itself.
        const std::string target =
            m_currentApproachWidget
                ? "\\../../../../approaches_group/" + m_currentApproachWidget->GetName() + "/" + miniGame->GetName() + "/"
                : "\\../../../objects_group/" + miniGame->GetName() + "/";
        button->SetPropertyValue("props_to_change", TVariant(target + "need_skip=0;\\visible=0"));
    }
    (group == m_skipLevelButton ? m_skipLevelTarget : m_skipTarget) = miniGame;
    const IWidgetPtr caption = EndChild(button, "text");
    if (!caption)
        return;
    // The layout below is built around the measured text, with the widget's own width as the
    // fallback. Pieces are placed about a centre at 0, so the bar grows evenly to both sides with
    // longer captions.
    const std::int32_t w = WidgetRoutines::IntProperty(caption, "textwidth", caption->GetWidth());
    // Halved as a floating-point number, so an odd width keeps its half pixel: 121 gives 60.5.
    const double half = w / 2.0;
    EndSetWidth(caption, w);
    EndSetAnchor(button, -half);
    for (const char* middle : {"middle_background", "middle_border"})
        if (const IWidgetPtr piece = EndChild(group, middle)) {
            piece->SetAnchorLeft(-half);
            EndSetWidth(piece, w);
            piece->SetPropertyValue("shiftleft", TVariant(-half));
        }
    // The left pieces end where the middle begins. With a text width of 200 and a piece 30 wide,
    // it starts at -130 and the middle at -100.
    if (const IWidgetPtr left = EndChild(group, "left_background"))
        left->SetAnchorLeft(-half - left->GetWidth());
    if (const IWidgetPtr border = EndChild(group, "left_border")) {
        border->SetAnchorLeft(-half - border->GetWidth());
        // An earlier click may have hidden the button through its own visible=0 entry, so it has
        // to be shown again.
        button->SetVisible(true);
        // The button is moved left to cover the border too, and the caption is moved right by the
        // same amount inside it. With a border of 30, the button starts at -130 and the caption at
        // 30 within it, which still puts the text at -100.
        button->SetAnchorLeft(-half - border->GetWidth());
        caption->SetAnchorLeft(border->GetWidth());
    }
    for (const char* right : {"right_background", "right_border"})
        EndSetAnchor(EndChild(group, right), half - 1);
    // The bar and its fin start 21 pixels left of the caption.
    EndSetAnchor(EndChild(group, "bar"), -half - 21);
    if (const IWidgetPtr fin = EndChild(group, "bar_fin")) {
        fin->SetAnchorLeft(-half - 21);
        EndSetWidth(fin, w);
    }
    if (const IWidgetPtr grow = EndChild(group, "akkumulate")) {
        // The width is set before Play, so that the run starts with the value for this caption.
        grow->SetPropertyValue("value", TVariant(w));
        grow->Play();
    }
}

void TVelmora2GameScreenGame::HideSkip()
{
    for (const char* path : {"ui_group/button_skip", "ui_group/button_skip_level"})
        HideSkipGroup(GetWidget(path));
}

// Shared by HideSkip and UpdateSkip. A null group is ignored, so a screen without one of the skip
// groups needs no check by the caller.
void TVelmora2GameScreenGame::HideSkipGroup(const IWidgetPtr& group)
{
    if (!group)
        return;
    group->SetVisible(false);
    // The "reset" child is optional; where the group has one, it is played at every hide,
    // including when the group was already hidden.
    if (const IWidgetPtr reset = EndChild(group, "reset"))
        reset->Play();
}
