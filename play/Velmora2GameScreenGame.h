// TVelmora2GameScreenGame ("Velmora2GameScreenGame"): the play screen on which one task of the
// story is played as a level. A thin coordinator: it holds the task's story objects, the level's
// two managers and the widgets the level code addresses, runs the level's life cycle
// (Velmora2GameScreenGame.cpp) and its start (PlayScreenStart.cpp), and reaches the shared
// scene-widget services (play/SceneWidgetServices.h) that the lab calls too. The level managers,
// the fall manager, the scene generator and the level scenarios reach it only through
// IGameManagersOwner, found through its window (the screen itself).
//
// The level's parts are grouped below by the file that holds them: the frame, clock and score
// (PlayScreenFrame.cpp), ending a level (PlayScreenEnd.cpp), mouse input and hints
// (PlayScreenInput.cpp), close-up views, voodoo mode and dragging (PlayScreenApproach.cpp). Tests
// reach the level's state through TPlayScreenTestAccess (tests/play/PlayScreenTestAccess.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/core/RepeatedWarnings.h"
#include "framework/GameScreen.h"
#include "model/LevelInterfaces.h"
#include "play/ClickStreak.h"
#include "play/LevelClock.h"
#include "play/ScoreRoller.h"
#include "play/DelayedShowList.h"
#include "play/HintTimer.h"

class ITextWidget;

class TVelmora2GameScreenGame : public TGameScreen, public virtual IGameManagersOwner {
public:
    // ---- Life cycle (Velmora2GameScreenGame.cpp).
    // The base's Init, then the screen's paths bound once; a missing path leaves its field empty.
    void Init(const IGameScreenOwnerPtr& owner) override;
    // ClearGameScreen, the screen's own Hide, every reference released, then the base's Done.
    void Done() override;
    // The task's counters written back into the task, the default cursor, ClearGameScreen, then
    // the base's Hide.
    void Hide() override;
    // PrepareLevelData when "show_diary" is 0; the amulet button disabled. With no task found the
    // screen asks the game to hide it, so the screen below takes over.
    void AfterShow(const IParamCollectionPtr& params) override;
    void Deactivate() override;
    void Update(std::int32_t elapsed) override;
    void ProcessFocus(bool focused) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // Escape pressed (not taken by a widget) opens the in-game menu.
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override;
    // "GS_LevelLoading" (exact name) closing starts the level.
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    // ---- Starting a level (PlayScreenStart.cpp).
    // "show_diary" = 1 opens "GS_Diary" and prepares nothing; otherwise the screen is cleared and
    // the task's parameters, interface and loading picture prepared.
    void BeforeShow(const IParamCollectionPtr& params) override;

    // Every child of the widget marked dead and removed; nothing for none or no children.
    static void ClearGroupWidget(const IWidgetPtr& widget);
    // The reset of one level.
    void ClearGameScreen();

    // ---- IGameManagersOwner: the story and the managers.
    IGameScreenOwnerPtr GetGame() override { return TGameScreen::GetGame(); }
    // The game parameter "scene_defs", read at every call; nothing when it holds something else.
    ISceneDefRefCollectionPtr GetSceneDefRefs() override;
    IUserGameDataPtr GetUserGameData() override { return m_userGameData; }
    IUGDCasePtr GetUGDCase() override { return m_case; }
    IUGDStagePtr GetUGDStage() override { return m_stage; }
    IUGDTaskPtr GetUGDTask() override { return m_task; }
    IUGDScenePtr GetUGDScene() override { return m_scene; }
    ILevelManagerPtr GetLevelManager() override { return m_levelManager; }
    IItemListPanelWidgetPtr GetPanelGroup() override { return m_panelGroup; }
    IWidgetPtr GetGroupWidget(TGroupType group) override;

    // ---- IGameManagersOwner: the shared scene-widget services.
    IWidgetPtr CreateWidgetForObjectAndLocation(const ISceneObjectDefPtr& object, const ISceneObjectLocationPtr& location,
                                                TGroupType group, std::int32_t shiftLeft) override;
    bool GenerateScene(const IUGDScenePtr& scene) override;
    void AddWidgetToGroup(const IWidgetPtr& widget, TGroupType group, const std::string& approachName) override;
    std::string FindUniqueAnimName(const std::string& name) override;
    void CreateNamedScenario(const std::string& name, const IParamCollectionPtr& params) override;
    void AfterStartLevelAnimation() override;
    IWidgetPtr GetWidgetByObjectDefAndLocation(const ISceneObjectDefPtr& object, const ISceneObjectLocationPtr& location,
                                               TGroupType group) override;
    IWidgetPtr GetOneOfObjectWidgets(const ISceneObjectDefPtr& object, TGroupType group,
                                     const ISceneObjectLocationPtr& location) override;
    // The animation group's child of that name marked dead and removed.
    void FindAndSetDeadAnimation(const std::string& name);

    // ---- IGameManagersOwner: the frame, the clock and the score (PlayScreenFrame.cpp).
    // The objects-count text's "text" and "Count" from the level manager's count still to find.
    void UpdateObjectsCount() override;
    // Points join the pending score and one roll-up step runs.
    void UpdateScores(std::int32_t points) override;
    // One clock tick (a frame, or a penalty), worked off at most 1000 ms per tick.
    void UpdateLevelTime(std::int32_t elapsed) override;
    // Nothing while the pause is locked; the pause veil shows while paused when the level wants it,
    // and the hint's recharge sweep stands while paused.
    void SetPaused(bool paused) override;
    bool GetPaused() override { return m_paused; }
    // A block shows the black screen from transparent when it is hidden.
    void SetBlockGameField(bool blocked) override;
    bool GetBlockGameField() override { return m_blockGameField; }

    // ---- IGameManagersOwner: ending a level, and the screen's ways out (PlayScreenEnd.cpp).
    // The clock ran out: the earlier attempts' points taken back, the losing animation. Once per start.
    void LooseTask() override;
    // The task and its scenes completed, the winning animation (or the close at once). Once per start.
    void WinTask() override;
    // The level's result to "GS_LevelStat"; a refused show closes the level instead.
    void ShowLevelStat(bool complete) override;
    // The close animation while pending, else the screen hidden with the result.
    void CloseGameScreen(const IParamCollectionPtr& params) override;
    void GoMainMenu();
    void RegenerateTaskData();
    void RestartGame();
    void ShowGameMenu();
    void ShowDiary();
    // Every scene object of the group marked found through the level manager.
    void SetAsDiscoveredWidgetsByGroup(const IWidgetPtr& group);
    // A skip button for each mini-game of the open view (else the main scene) that asks for one.
    void ShowSkip();
    void HideSkip();
    // Per frame: a shown skip button goes once the game it is aimed at no longer offers to be skipped
    // (won, gone or out of the open view); another game of the view that still offers one gets it.
    void UpdateSkip();

    // ---- IGameManagersOwner: voodoo mode (PlayScreenApproach.cpp).
    // The doll set (nothing for none): the amulet button enabled and taking the mouse.
    void SetVoodoo(const IWidgetPtr& widget) override;
    // The mode is on and a doll is set.
    bool IsVoodooMode() override;
    // On: the amulet cursor current (the screen's cursor name kept), the darkness and the help
    // shown, "sound_voodoo_crystal" played, the feedback given at once. Nothing without a doll.
    void VoodooModeOn() override;
    // Off: the default cursor, the doll invisible again, the sound stopped. Nothing without a doll.
    void VoodooModeOff() override;
    // The doll found: the amulet button disabled and no longer taking the mouse.
    void FindVoodoo() override;

    // ---- IGameManagersOwner: lookups, dragging and mouse stops (Velmora2GameScreenGame.cpp,
    // PlayScreenInput.cpp, PlayScreenApproach.cpp, PlayScreenFrame.cpp).
    bool GetObjectDefAndLocationFromWidget(const IWidgetPtr& widget, ISceneObjectDefPtr& object,
                                           ISceneObjectLocationPtr& location) override;
    ISceneObjectDefPtr GetObjectDefFromWidget(const IWidgetPtr& widget) override;
    // The shared four-step lookup (SceneWidgetServices::FindNearWidgetByName) with the open view.
    IWidgetPtr FindNearWidgetByName(const IWidgetPtr& nearWidget, const std::string& name,
                                    const std::string& approachName) override;
    // A widget of the current view a hint may point at: the first candidate, or one drawn by Random.
    void GetActiveObjectWidget(std::string& groupPath, IWidgetPtr& widget, bool atRandom) override;
    // A drag of the widget's object taken from `source` (PlayScreenApproach.cpp): a copy in progress
    // dies, a scene source puts the carried object back first; the copy centred on the point.
    bool TryDragWidget(const IWidgetPtr& widget, const IWidgetPtr& source, TPoint point, TPoint offset,
                       bool force) override;
    IWidgetPtr GetMovingWidget() override { return m_movingWidget; }
    ISceneObjectDefPtr GetMovingObjDef() override { return m_movingObjDef; }
    // The shared mouse-stop rule (SceneWidgetServices::CheckMouseStopForObjectWidgets).
    void CheckMouseStopForObjectWidgets(const ISceneObjectDefPtr& object, bool force) override;
    std::int32_t GetLastSuccessClickPastTime() override;

    // ---- IGameManagersOwner: close-up views and delayed showing (PlayScreenApproach.cpp).
    // Shows or hides an existing widget; nothing for none.
    void WidgetVisible(const IWidgetPtr& widget, bool visible) override;
    // The widget FindNearWidgetByName finds shown or hidden: faded over `time` ms when smooth, else
    // after `time` ms (at once for none).
    void ProcessSceneObjectNearWidgetShowing(const IWidgetPtr& nearWidget, const std::string& name,
                                             const std::string& approachName, std::int32_t time, bool visible,
                                             bool smooth) override;
    // A delayed entry; nothing for no widget.
    void AddDelayedShowObject(const IWidgetPtr& widget, bool visible, std::int32_t delay, bool isApproach) override;
    // The named view opened (after `delay` ms through a delayed entry), or closed when it shows
    // already. A name that names no view changes nothing.
    void ShowApproach(const std::string& approachName, std::int32_t delay) override;
    IWidgetPtr GetCurrentApproachWidget() override { return m_currentApproachWidget; }
    IWidgetPtr GetApproachWidget(const std::string& approachName) override;
    void SoundPlay(const std::string& soundName) override;

    // ---- Mouse input and hints (PlayScreenInput.cpp).
    // A hint: a mini-game's own, else a flight to the target, else the instant hint that none is left.
    void StartHintScenario();
    // The unfinished mini-games' own hints shown; true when one was.
    bool ShowMiniGameHint();
    // The parameters of a hint flight to the target; nothing for none.
    IParamCollectionPtr PrepareHint(const IWidgetPtr& target);
    // A child of the view marked "hint" (or its "hint_target"), else the level manager's target.
    IWidgetPtr GetHintTarget();
    // The button's readiness and arrows, once a frame.
    void UpdateHintButton();
    void StartHintActivation();
    void EndHintActivation();
    void PauseHintActivation(bool paused);
    // The name of the hint flight to a widget, for its creation, its kill and its exclusion.
    static std::string HintScenarioName(const IWidgetPtr& target);
    bool GetMissPending() const { return m_missPending; }
    bool GetPanelClick() const { return m_panelClick; }
    const THintTimer& GetHintTimer() const { return m_hintTimer; }

    // ---- State, for the level's parts.
    IUGDScenePtr GetPreviousScene() const { return m_previousScene; }
    bool GetLevelStarted() const { return m_levelStarted; }
    bool GetPauseLocked() const { return m_pauseLocked; }
    bool GetTimed() const { return m_timed; }
    bool GetCloseAnimationPending() const { return m_closeAnimationPending; }
    std::int32_t GetLevelTime() const { return m_clock.LevelTime(); }
    std::int32_t GetTotalScore() const { return m_scoreRoller.Total(); }
    std::int32_t GetHintsUsed() const { return m_hintTimer.HintsUsed(); }
    std::int32_t GetSuccessClicks() const { return m_successClicks; }
    std::int32_t GetWrongClicks() const { return m_clickStreak.WrongClicks(); }
    std::int32_t GetHintPeriod() const { return m_hintTimer.Period(); }
    std::int32_t GetHintElapsed() const { return m_hintTimer.Elapsed(); }
    const std::string& GetStartFactoryName() const { return m_startFactoryName; }
    const std::string& GetParticipantName() const { return m_participantName; }

private:
    friend struct TPlayScreenTestAccess;
    // The open close-up view, else the main scene's objects group: where the player plays now.
    const IWidgetPtr& OpenSceneGroup() const
    {
        return m_currentApproachWidget ? m_currentApproachWidget : m_objectsGroup;
    }
    // ---- Start steps (PlayScreenStart.cpp).
    void PrepareTaskParams(const IParamCollectionPtr& params);
    void PrepareTaskInterface();
    void PrepareLoading(const IParamCollectionPtr& params);
    // Whether a level was prepared (managers made and "GS_LevelLoading" asked for).
    bool PrepareLevelData();
    void StartGameLevel();
    // The cursor collection's default cursor made current and the screen's cursor name set to it.
    void SwitchToDefaultCursor();
    // The child of the UI group of that name shown or hidden, when it exists.
    void ShowWidget(const std::string& path, bool visible);
    // A task parameter as a whole number; `def` when missing or not a number (one warning then).
    std::int32_t TaskInt(const std::string& name, std::int32_t def);
    std::string TaskText(const std::string& name, const std::string& def);

    // ---- Frame, clock and score (PlayScreenFrame.cpp).
public:
    // The judged clicks (called by the click judging): a success feeds the streak, bursts the stars
    // at the point and restarts the idle shine; a wrong click breaks the streak and heats the meter,
    // which in a timed level costs 30000 ms once it runs over. Nothing while the pause is locked.
    void SuccessClick(TPoint point);
    void WrongClick(TPoint point);
    // Once per clock tick with its click time: the streak window closes, the meter cools.
    void ProcessClickCounts(std::int32_t elapsed);
    const TLevelClock& GetClock() const { return m_clock; }
    const TScoreRoller& GetScoreRoller() const { return m_scoreRoller; }
    const TClickStreak& GetClickStreak() const { return m_clickStreak; }
    std::int32_t GetPlayTime() const { return m_playTime; }
    bool GetQuestShown() const { return m_questShown; }
    const std::string& GetQuestWidgetName() const { return m_questWidgetName; }
    IWidgetPtr GetLastShineObject() const { return m_lastShineObject; }
    IWidgetPtr GetShineEffect() const { return m_shineEffect; }

private:
    friend class TPlayScreenClockView;
    // Steps 2 to 10 of a frame while the level runs.
    void UpdateFrame(std::int32_t elapsed);
    // Step 9: a found-out level becomes a win once "complete_scene" has died.
    void UpdateCompletion();
    // ---- Ending a level and screen events (PlayScreenEnd.cpp).
    // The screens closing over the play screen, and its buttons.
    void ScreenClosed(const std::string& name, const IParamCollectionPtr& params);
    void ButtonClicked(const IWidgetPtr& sender);
    // The diary has closed over the screen: another task (or none current) hides the screen with the
    // diary's parameters; the same task's running level goes on.
    void DiaryClosed(const IParamCollectionPtr& params);
    void LevelStatClosed();
    void PlayCompletionSound();
    // The template's widget added to the level-animation group; whether one was made.
    IWidgetPtr AddEndAnimation(const std::string& templateName, const IParamCollectionPtr& params, bool required);
    // The skip group at the path fitted to its caption and pointed at the mini-game.
    void ShowSkipButton(const std::string& path, const IWidgetPtr& miniGame);
    // The skip group hidden and its "reset" played.
    void HideSkipGroup(const IWidgetPtr& group);
    // ---- Mouse input, clicks, dragging (PlayScreenInput.cpp).
    // ProcessMouse after the base's routing: nothing while paused, else by message.
    bool InputMouse(std::uint32_t message, TPoint point, std::int32_t buttons);
    bool OnMouseDown(TPoint point, std::int32_t buttons, std::int32_t button);
    bool OnMouseUp(TPoint point, std::int32_t buttons, std::int32_t button);
    bool OnMouseMove(TPoint point, std::int32_t buttons);
    // A widget of the animation group under the cursor takes the mouse from the level.
    bool AnimationLock();
    bool IsPairsLevel() const;
    // The point in the open view's coordinates: its anchors cut toward zero, or rounded.
    TPoint ApproachPoint(TPoint point, bool rounded) const;
    // A press on the objects panel; true when it hit an item.
    bool PanelPress(TPoint point);
    void ChangeCursorByWidgetProps(const IWidgetPtr& widget);
    void CursorMouseDown() { CursorPress(true); }
    void CursorMouseUp() { CursorPress(false); }
    void CursorPress(bool pressed);
    void CloseApproachFromInput();
    // The widget's path from the screen; empty when it is not in the tree.
    std::string WidgetPathOf(const IWidgetPtr& widget);
    // ---- Quest texts and idle shine (PlayScreenFrame.cpp).
public:
    // The open view's (else the main scene's) unfinished mini-games show their hint text once per
    // player; an empty key shows nothing.
    void ShowMiniGameHintTaskQuest();
    // One interactive object glitters; never the same one twice in a row.
    void ShineObject();

private:
    // "diary_shine" replaces its namesake in the UI group; the task's "shine_diary_button" becomes "none".
    void ShineDiaryButton();
    // The task's "task_quest" unless the task has an in-game start factory.
    void ShowQuest();
    // "task_quest" made with the key's text; the scene groups freeze until it has gone.
    void ShowQuestText(const std::string& key);
    void UpdateTaskQuestClose();
    // Held: the main scene and the views paused without mouse stop; let go (the text has gone): both
    // resumed, taking the mouse again.
    void HoldSceneForQuest(bool held);
    // ---- The loading picture's fade (Velmora2GameScreenGame.cpp).
    // The loading picture fades by 30 a frame once the level runs, then hides; nothing while paused.
    void UpdateGameFieldHide();

    // ---- Fields.
    IUserGameDataPtr m_userGameData;
    IUGDCasePtr m_case;
    IUGDStagePtr m_stage;
    IUGDTaskPtr m_task;
    IUGDScenePtr m_scene;
    IUGDScenePtr m_previousScene;
    ILevelManagerPtr m_levelManager;
    IItemListPanelWidgetPtr m_panelGroup;
    IWidgetPtr m_backgroundGroup;
    IWidgetPtr m_objectsGroup;
    IWidgetPtr m_approachesGroup;
    IWidgetPtr m_approachObscuringWidget;
    IWidgetPtr m_leftObjectsGroup;
    IWidgetPtr m_rightObjectsGroup;
    IWidgetPtr m_leftPart;
    IWidgetPtr m_rightPart;
    IWidgetPtr m_uiGroup;
    IWidgetPtr m_animationGroup;
    IWidgetPtr m_obscuringWidget;
    IWidgetPtr m_blackScreen;
    IWidgetPtr m_loadingScreen;
    bool m_showPauseVeil = false;
    bool m_blockGameField = false;
    bool m_timed = false;
    bool m_levelStarted = false;
    bool m_notLost = true;
    IWidgetPtr m_clockMinuteArrow;
    IWidgetPtr m_clockSecondArrow;
    IWidgetPtr m_timerText;
    IWidgetPtr m_objectsCountText;
    std::int32_t m_playTime = 0;
    IWidgetPtr m_scoresText;
    ISceneObjectDefPtr m_movingObjDef;
    IWidgetPtr m_movingWidget;
    IWidgetPtr m_dragSourceWidget;
    std::int32_t m_dragLastX = 0;
    std::int32_t m_dragLastY = 0;
    bool m_panelClick = false;
    IWidgetPtr m_hintButton;
    IWidgetPtr m_hintGroup;
    IWidgetPtr m_hintImageFront;
    IWidgetPtr m_hintImageBack;
    IWidgetPtr m_hintImageAfter;
    IWidgetPtr m_skipButton;
    IWidgetPtr m_skipLevelButton;
    // The mini-game each skip button is aimed at.
    std::weak_ptr<IWidget> m_skipTarget;
    std::weak_ptr<IWidget> m_skipLevelTarget;
    IWidgetPtr m_hintTarget;
    std::string m_participantName;
    IWidgetPtr m_menuButton;
    IWidgetPtr m_hintScenarioWidget;
    bool m_dragging = false;
    bool m_paused = true;
    bool m_pauseLocked = true;
    bool m_voodooMode = false;
    IWidgetPtr m_voodooWidget;
    bool m_hasVoodoo = false;
    IWidgetPtr m_completeSceneWidget;
    bool m_completeScenePending = false;
    bool m_levelEnded = false;
    bool m_closeAnimationPending = false;
    bool m_missPending = false;
    std::int32_t m_shineTimer = 0;
    IWidgetPtr m_lastShineObject;
    IWidgetPtr m_shineEffect;
    std::int32_t m_successClicks = 0;
    std::string m_startFactoryName;
    std::string m_questWidgetName = "none";
    bool m_questShown = false;
    IWidgetPtr m_currentApproachWidget;
    // No task was found for a level start: AfterShow closes the screen.
    bool m_noTask = false;
    // The task's scene could not be built into a level: the close asks for the diary.
    bool m_levelNotBuilt = false;
    // ---- Fields of the frame, clock, score, streaks and quest texts.
    TLevelClock m_clock;
    TScoreRoller m_scoreRoller;
    TClickStreak m_clickStreak;
    // How often the frame asked for the loss and for the win since the screen was made.
    std::int32_t m_lossRequests = 0;
    std::int32_t m_winRequests = 0;
    // ---- Fields of ending a level.
    // The level's win and loss were reported (reset at each level start).
    bool m_winReported = false;
    bool m_lossReported = false;

public:
    // ---- Close-up views, delayed showing, voodoo mode and dragging (PlayScreenApproach.cpp).
    // The open view hidden, paused and its "hide_effect" played; the first still visible view
    // becomes the open one, else the main scene returns. The skip buttons hidden in any case.
    void CloseCurrentApproach();
    // Every view not shown paused: a view and its games stand still until it is opened.
    void PauseClosedViews();
    // Each pending entry counts down; a due one opens its view or goes to ProcessSceneObjectShowing.
    void UpdateDelayedShowObjects(std::int32_t elapsed);
    // Shown or hidden, then paused when hidden; an invisible place switches its mouse stop instead.
    void ProcessSceneObjectShowing(const IWidgetPtr& widget, bool visible);
    // A "smooth_action" flash scenario animating the widget's property to the value in the
    // animation group (replacing its namesake); nothing for no widget or no template.
    IWidgetPtr StartSmoothAction(const IWidgetPtr& widget, const std::string& properties, const TVariant& value,
                                 std::int32_t duration, bool hideAtEnd);
    // The child named by the widget's property resumed; false for none.
    static bool PlayEffectFromExtraParams(const IWidgetPtr& widget, const std::string& property);
    // The child the widget's property names; nothing when it names none.
    static IWidgetPtr EffectFromExtraParams(const IWidgetPtr& widget, const std::string& property);
    // The doll's fade, the amulet's shine and the darkness for a cursor at `point` (in the open
    // view's coordinates when one is open); a view holding a mini-game ends the mode.
    void VoodooModeMouseMove(TPoint point);
    // VoodooModeMouseMove at the cursor, less the open view's anchors.
    void VoodooModeCursorMove();
    // The common start of a drag: a "moving_object" copy in the animation group, the cursor "none",
    // the panel item flying. False without object or copy.
    bool TryDragWidgetByObject(const ISceneObjectDefPtr& object, TPoint point, TPoint offset, bool centred);
    // The carried object put back where it came from, then the drag ended.
    void PlaceBackMovingWidget();
    // The drag ended without putting anything back; nothing without an objects panel.
    void FreeMovingObjectPointers();
    bool GetDragging() const { return m_dragging; }
    bool GetHasVoodoo() const { return m_hasVoodoo; }
    IWidgetPtr GetVoodooWidget() const { return m_voodooWidget; }
    std::size_t GetDelayedShowsPending() const { return m_delayedShows.Pending(); }

private:
    // ---- Fields of close-up views, delayed showing, voodoo mode and dragging.
    TDelayedShowList m_delayedShows;
    // ---- Fields of mouse input and hints.
    THintTimer m_hintTimer;
    // Templates the level misses, each said once; the counts are said when the level is cleared.
    Diagnostics::TWarningsByKey m_templateWarnings;
};
