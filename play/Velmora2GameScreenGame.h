// TVelmora2GameScreenGame ("Velmora2GameScreenGame"): the play screen on which one task of the
// story is played as a level. A thin coordinator: it holds the task's story objects, the level's
// two managers and the widgets the level code addresses, runs the level's life cycle
// (Velmora2GameScreenGame.cpp) and its start (PlayScreenStart.cpp), and reaches the shared
// scene-widget services (play/SceneWidgetServices.h) that the lab calls too. The level managers,
// the fall manager, the scene generator and the level scenarios reach it only through
// IGameManagersOwner, found through its window (the screen itself).
//
// Operations of later parts of the level (the frame, ending, mouse input, helps) start here as
// private no-ops grouped by their part, each filled where that part is built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/GameScreen.h"
#include "model/LevelInterfaces.h"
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

    // ---- IGameManagersOwner: the frame, the clock and the score (no-ops until built).
    void UpdateObjectsCount() override {}
    void UpdateScores(std::int32_t) override {}
    void UpdateLevelTime(std::int32_t) override {}
    // Nothing while the pause is locked; the pause veil shows while paused when the level wants it.
    void SetPaused(bool paused) override;
    bool GetPaused() override { return m_paused; }
    void SetBlockGameField(bool blocked) override { m_blockGameField = blocked; }
    bool GetBlockGameField() override { return m_blockGameField; }

    // ---- IGameManagersOwner: ending a level (no-ops until built).
    void LooseTask() override {}
    void WinTask() override {}
    void ShowLevelStat(bool) override {}
    void CloseGameScreen(const IParamCollectionPtr&) override {}

    // ---- IGameManagersOwner: voodoo mode (no-ops until built).
    void SetVoodoo(const IWidgetPtr& widget) override { m_voodooWidget = widget; }
    bool IsVoodooMode() override { return m_voodooMode; }
    void VoodooModeOn() override {}
    void VoodooModeOff() override;
    void FindVoodoo() override {}

    // ---- IGameManagersOwner: mouse input, dragging and lookups (no-ops until built).
    bool GetObjectDefAndLocationFromWidget(const IWidgetPtr& widget, ISceneObjectDefPtr& object,
                                           ISceneObjectLocationPtr& location) override;
    ISceneObjectDefPtr GetObjectDefFromWidget(const IWidgetPtr& widget) override;
    IWidgetPtr FindNearWidgetByName(const IWidgetPtr&, const std::string&, const std::string&) override { return nullptr; }
    // A widget of the current view a hint may point at: the first candidate, or one drawn by Random.
    void GetActiveObjectWidget(std::string& groupPath, IWidgetPtr& widget, bool atRandom) override;
    bool TryDragWidget(const IWidgetPtr&, const IWidgetPtr&, TPoint, TPoint, bool) override { return false; }
    IWidgetPtr GetMovingWidget() override { return m_movingWidget; }
    ISceneObjectDefPtr GetMovingObjDef() override { return m_movingObjDef; }
    void CheckMouseStopForObjectWidgets(const ISceneObjectDefPtr&, bool) override {}
    std::int32_t GetLastSuccessClickPastTime() override { return 0; }

    // ---- IGameManagersOwner: close-up views and delayed showing (no-ops until built).
    void WidgetVisible(const IWidgetPtr&, bool) override {}
    void ProcessSceneObjectNearWidgetShowing(const IWidgetPtr&, const std::string&, const std::string&, std::int32_t,
                                             bool, bool) override {}
    void AddDelayedShowObject(const IWidgetPtr&, bool, std::int32_t, bool) override {}
    void ShowApproach(const std::string&, std::int32_t) override {}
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

    // ---- State, for the level's parts and tests.
    IUGDScenePtr GetPreviousScene() const { return m_previousScene; }
    bool GetLevelStarted() const { return m_levelStarted; }
    bool GetPauseLocked() const { return m_pauseLocked; }
    bool GetTimed() const { return m_timed; }
    bool GetCloseAnimationPending() const { return m_closeAnimationPending; }
    std::int32_t GetLevelTime() const { return m_levelTime; }
    std::int32_t GetTotalScore() const { return m_totalScore; }
    std::int32_t GetHintsUsed() const { return m_hintTimer.HintsUsed(); }
    std::int32_t GetSuccessClicks() const { return m_successClicks; }
    std::int32_t GetWrongClicks() const { return m_wrongClicks; }
    std::int32_t GetHintPeriod() const { return m_hintTimer.Period(); }
    std::int32_t GetHintElapsed() const { return m_hintTimer.Elapsed(); }
    const std::string& GetStartFactoryName() const { return m_startFactoryName; }
    const std::string& GetParticipantName() const { return m_participantName; }

    // The level-state values ClearGameScreen resets, by their field names ("FPaused" …), for tests.
    struct TLevelState {
        bool blockGameField, pauseLocked, paused, firstClockTick;
        std::int32_t successStreak, wrongClickHeat, hintPeriod;
        bool hintActivation;
        std::int32_t hintElapsed, streakClickTime, lastSuccessClickTime, timerBlinkStep;
        std::int32_t hintsUsed, wrongClicks, successClicks, timeBacklog, pendingScore;
        double hintAngle;
        std::int32_t delayedShowCount;
        bool completeScenePending, levelEnded, notLost;
    };
    TLevelState GetLevelState() const;
    // Test hooks for the counters Hide writes back.
    void SetCounters(std::int32_t totalScore, std::int32_t pendingScore, std::int32_t hintsUsed,
                     std::int32_t successClicks, std::int32_t wrongClicks);
    void SetLevelTime(std::int32_t value) { m_levelTime = value; }

private:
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

    // ---- Frame, clock and score (later part).
    // ---- Ending a level and screen events (later part).
    // The diary has closed over the screen: another task (or none current) hides the screen with the
    // diary's parameters; the same task's running level goes on.
    void DiaryClosed(const IParamCollectionPtr& params);
    // ---- Mini-game skip buttons (later part).
    void ShowSkip() {}
    void HideSkip() {}
    // ---- Mouse input, clicks, dragging (later part).
    void FreeMovingObjectPointers();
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
    // ---- Successful and wrong clicks (bodies with the frame's part).
    void SuccessClick(TPoint) {}
    void WrongClick(TPoint) {}
    // ---- Hints (later part).
    // ---- Quest texts and idle shine (later part).
    void ShineDiaryButton() {}
    void ShowQuest() {}
    // ---- Close-up views and delayed showing (later part).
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
    std::int32_t m_levelTime = 0;
    std::int32_t m_playTime = 0;
    std::int32_t m_timeBacklog = 0;
    std::int32_t m_timerBlinkStep = 0;
    IWidgetPtr m_scoresText;
    std::int32_t m_totalScore = 0;
    std::int32_t m_pendingScore = 0;
    std::int32_t m_scoreStep = 0;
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
    IWidgetPtr m_hintTarget;
    std::string m_participantName;
    IWidgetPtr m_menuButton;
    IWidgetPtr m_hintScenarioWidget;
    bool m_dragging = false;
    bool m_paused = true;
    bool m_pauseLocked = true;
    bool m_firstClockTick = false;
    bool m_voodooMode = false;
    IWidgetPtr m_voodooWidget;
    bool m_hasVoodoo = false;
    IWidgetPtr m_completeSceneWidget;
    bool m_completeScenePending = false;
    bool m_levelEnded = false;
    bool m_closeAnimationPending = false;
    std::int32_t m_wrongClickHeat = 0;
    bool m_missPending = false;
    std::int32_t m_successStreak = 0;
    std::int32_t m_streakClickTime = -1;
    std::int32_t m_lastSuccessClickTime = -1;
    std::int32_t m_shineTimer = 0;
    IWidgetPtr m_lastShineObject;
    IWidgetPtr m_shineEffect;
    std::int32_t m_wrongClicks = 0;
    std::int32_t m_successClicks = 0;
    std::string m_startFactoryName;
    std::string m_questWidgetName = "none";
    bool m_questShown = false;
    IWidgetPtr m_currentApproachWidget;
    // Pending delayed showings (the list itself comes with its part).
    std::int32_t m_delayedShowCount = 0;
    // No task was found for a level start: AfterShow closes the screen.
    bool m_noTask = false;
    // ---- Fields of mouse input and hints.
    THintTimer m_hintTimer;
};
