// The level tests' lab ("DemoLevelLab", never shipped; its screen file is GS_Lab.xml beside it): a
// screen that answers the play screen's interface to the level managers, so level code runs on it
// without the play screen. Its window holds the
// play screen's groups at their paths; the story context and the managers are set by code. The
// widget operations work as the play screen's; every other operation is written to a call log
// (one plain line per call, such as "UpdateScores 224") and the last line shows in "lab_log".
// It reads the scene list the main menu publishes ("scene_defs"). At its first show it prepares the
// current player's story record and makes a button per scene and per task:
// a scene shows every object at all its locations; a task whose level kind is registered is played
// through its level manager and panel manager as the play screen plays it, framed as the play screen
// frames it (a start animation, a winning animation before the level ends, a hint, a penalty and a
// closing animation on leaving); another task generates the player's scene(s) and shows exactly the
// chosen objects. The lab works on story data already published and, when a play screen shown over it
// closes, writes it into the profile.
// The widget operations are the shared scene-widget services (play/SceneWidgetServices.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/GameScreen.h"
#include "model/LevelInterfaces.h"

class TDemoLevelLab : public TGameScreen, public virtual IGameManagersOwner {
public:
    // The story record and the buttons at the first show.
    void BeforeShow(const IParamCollectionPtr& params) override;
    // Leaves the scene shown.
    void Hide() override;
    // "GS_Game" closing: the published story data written into the profile; the play screen shown
    // again when the result holds "task", else the buttons made anew.
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override;
    // Leaves the scene shown.
    void Done() override;
    // An ended level is left first, then a pending press runs; then the delayed shows, the level
    // manager's step and the level's completion ("complete_scene" of the manager, then once it has
    // died the winning animation, whose first ShowLevelStat logs "complete" and ends the level).
    void Update(std::int32_t elapsed) override;
    // During a level, a left press that no control takes goes to the level manager at the next
    // Update: over a scene object that takes the mouse as a click on it (PressSceneObject), over an
    // open close-up view's background as closing it, elsewhere as a click on nothing. Ignored while
    // the lab is paused or the field blocked, and under an animation that takes the mouse (the start
    // animation, which a click ends).
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // A press of one of the lab's buttons acts at the next Update; "button_amulet" switches voodoo
    // mode on and a press on "voodoo_dialog" ends the dialog. During a level "Hint" starts a hint,
    // "Penalty" a wrong-clicks penalty and "Leave" the closing animation.
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    // What the buttons do. A scene of the list: its definition read, initialised and its resources
    // loaded, its background and close-up views made, and one widget per location of every
    // object; false for a name the list does not hold.
    bool ShowScene(const std::string& name);
    // The (first) task of that name in the story record: the case, stage, task and scene set; a
    // level kind registered by the task type's name is played (StartLevel); otherwise (a line in
    // the log) the task's scene(s) are generated through GenerateScene and a widget made per stored
    // entry. False without such a task.
    bool ChooseTask(const std::string& name);
    // The shown task's scene(s) generated anew with the task's type, not saved; nothing while no
    // task is shown.
    void Again();
    // Stops the music and finishes the level manager, clears the scene groups and the view
    // buttons, frees the definitions shown and unloads the group "scene".
    void LeaveScene();
    // Shows the close-up view of that name and hides the others; the view shown hides.
    void ToggleView(const std::string& approachName);
    // The shown scene object whose picture is under a point of the screen (the open close-up view's
    // first, then the field's, topmost first; a half's only inside its window), with `takingMouse` only one that takes the mouse;
    // nothing where none is.
    IWidgetPtr SceneObjectAt(TPoint point, bool takingMouse = false);
    // A click on a scene object's widget judged by the level manager: ClickActiveAreaWidget for an
    // active area, ClickSceneObjectWidget otherwise; false without a level or for a widget that is
    // no live scene object.
    bool PressSceneObject(const IWidgetPtr& widget, TPoint point = TPoint{-1, -1});
    // A level is played (its kind was registered) and it has reported "complete" (its winning
    // animation asked for the statistics).
    bool LevelPlayed() const { return m_levelPlayed; }
    bool LevelComplete() const { return m_completeReported; }
    // Scenes and tasks in button order.
    const std::vector<std::string>& GetSceneNames() const { return m_sceneNames; }
    const std::vector<std::string>& GetTaskNames() const { return m_taskNames; }
    IUGDScenePtr GetPreviousScene() const { return m_previousScene; }

    // The story context and the managers, as the play screen would hold them.
    void SetUserGameData(const IUserGameDataPtr& value) { m_userGameData = value; }
    void SetUGDCase(const IUGDCasePtr& value) { m_case = value; }
    void SetUGDStage(const IUGDStagePtr& value) { m_stage = value; }
    void SetUGDTask(const IUGDTaskPtr& value) { m_task = value; }
    void SetUGDScene(const IUGDScenePtr& value) { m_scene = value; }
    void SetLevelManager(const ILevelManagerPtr& value) { m_levelManager = value; }
    // Takes the place of the panel found at "ui_group/panel_scrollarea/ui_obj_list_panel".
    void SetPanelGroup(const IItemListPanelWidgetPtr& value) { m_panelGroup = value; }
    void SetLastSuccessClickPastTime(std::int32_t value) { m_lastSuccessClickPastTime = value; }
    // What the drag and close-up lookups answer (still logged): nothing unless set.
    void SetMovingWidget(const IWidgetPtr& value) { m_movingWidget = value; }
    void SetMovingObjDef(const ISceneObjectDefPtr& value) { m_movingObjDef = value; }
    void SetCurrentApproachWidget(const IWidgetPtr& value) { m_currentApproach = value; }
    IWidgetPtr GetVoodooWidget() const { return m_voodooWidget; }

    // The recorded calls, oldest first.
    const std::vector<std::string>& GetCallLog() const { return m_callLog; }
    void ClearCallLog() { m_callLog.clear(); }
    // Adds a line to the call log.
    void RecordCall(const std::string& line) { Record(line); }

    // IGameManagersOwner.
    IGameScreenOwnerPtr GetGame() override { return TGameScreen::GetGame(); }
    // The game parameter "scene_defs", read at every call; nothing when it holds something else.
    ISceneDefRefCollectionPtr GetSceneDefRefs() override;
    IUserGameDataPtr GetUserGameData() override { return m_userGameData; }
    IUGDCasePtr GetUGDCase() override { return m_case; }
    IUGDStagePtr GetUGDStage() override { return m_stage; }
    IUGDTaskPtr GetUGDTask() override { return m_task; }
    IUGDScenePtr GetUGDScene() override { return m_scene; }
    ILevelManagerPtr GetLevelManager() override { return m_levelManager; }
    IItemListPanelWidgetPtr GetPanelGroup() override;
    IWidgetPtr GetGroupWidget(TGroupType group) override;
    IWidgetPtr CreateWidgetForObjectAndLocation(const ISceneObjectDefPtr& object, const ISceneObjectLocationPtr& location,
                                                TGroupType group, std::int32_t shiftLeft) override;
    void SetVoodoo(const IWidgetPtr& widget) override;
    bool IsVoodooMode() override { return m_voodooMode; }
    void VoodooModeOn() override;
    void VoodooModeOff() override;
    void FindVoodoo() override;
    bool GenerateScene(const IUGDScenePtr& scene) override;
    bool GetObjectDefAndLocationFromWidget(const IWidgetPtr& widget, ISceneObjectDefPtr& object,
                                           ISceneObjectLocationPtr& location) override;
    ISceneObjectDefPtr GetObjectDefFromWidget(const IWidgetPtr& widget) override;
    IWidgetPtr GetWidgetByObjectDefAndLocation(const ISceneObjectDefPtr& object, const ISceneObjectLocationPtr& location,
                                               TGroupType group) override;
    IWidgetPtr GetOneOfObjectWidgets(const ISceneObjectDefPtr& object, TGroupType group,
                                     const ISceneObjectLocationPtr& location) override;
    IWidgetPtr FindNearWidgetByName(const IWidgetPtr& nearWidget, const std::string& name,
                                    const std::string& approachName) override;
    void GetActiveObjectWidget(std::string& groupPath, IWidgetPtr& widget, bool atRandom) override;
    bool TryDragWidget(const IWidgetPtr& widget, const IWidgetPtr& source, TPoint point, TPoint offset,
                       bool force) override;
    IWidgetPtr GetMovingWidget() override;
    ISceneObjectDefPtr GetMovingObjDef() override;
    void AddWidgetToGroup(const IWidgetPtr& widget, TGroupType group, const std::string& approachName) override;
    void UpdateObjectsCount() override;
    void UpdateScores(std::int32_t points) override;
    void UpdateLevelTime(std::int32_t elapsed) override;
    void SetPaused(bool paused) override;
    bool GetPaused() override { return m_paused; }
    void SetBlockGameField(bool blocked) override;
    bool GetBlockGameField() override { return m_blockGameField; }
    std::string FindUniqueAnimName(const std::string& name) override;
    // Logged; the widget of the template `name` made with the parameters (a new collection when none)
    // whose "name" is FindUniqueAnimName(name), added to the animation group; a missing template is
    // one warning.
    void CreateNamedScenario(const std::string& name, const IParamCollectionPtr& params) override;
    void LooseTask() override;
    void WinTask() override;
    // Logged; the first request of the winning animation ends the level.
    void ShowLevelStat(bool completed) override;
    // Logged; during a level it ends the level (at the next Update).
    void CloseGameScreen(const IParamCollectionPtr& params) override;
    void AfterStartLevelAnimation() override;
    void CheckMouseStopForObjectWidgets(const ISceneObjectDefPtr& object, bool flag) override;
    std::int32_t GetLastSuccessClickPastTime() override { return m_lastSuccessClickPastTime; }
    void WidgetVisible(const IWidgetPtr& widget, bool visible) override;
    void ProcessSceneObjectNearWidgetShowing(const IWidgetPtr& nearWidget, const std::string& name,
                                             const std::string& approachName, std::int32_t delay, bool show,
                                             bool smooth) override;
    void AddDelayedShowObject(const IWidgetPtr& widget, bool show, std::int32_t delay, bool isApproach) override;
    void ShowApproach(const std::string& approachName, std::int32_t delay) override;
    IWidgetPtr GetCurrentApproachWidget() override;
    // The approaches group's child of that name.
    IWidgetPtr GetApproachWidget(const std::string& approachName) override;
    void SoundPlay(const std::string& soundName) override;

private:
    // Adds a line to the call log and shows it in "lab_log".
    void Record(const std::string& line);

    struct TLabTask {
        IUGDCasePtr taskCase;
        IUGDStagePtr stage;
        IUGDTaskPtr task;
    };

    // The task of that place in button order (tasks of different stages may share a name).
    void ChooseTaskAt(std::size_t index);
    // The published story data's play mode.
    void SetPlayMode(TPlayMode mode);
    // The play-mode buttons, which stand on the field, shown while the lab
    // shows no scene.
    void ShowPlayMenu(bool shown);
    // The chosen task played through the managers of its type: false (a line in the log) when its
    // level kind is not registered. The panel manager gets the panel and Init(lab, -1), the level
    // manager Init(lab), LoadLevel (the resources loaded at once), BuildLevel and PlayMusic.
    bool StartLevel();
    // The level manager finished and let go.
    void FinishLevel();
    // The backdrop under the hidden-parts outline ("ui_group/panel_complete_part_back") shown or hidden.
    void ShowPartsBackdrop(bool shown);
    // A view button per close-up view the level made.
    void MakeLevelViewButtons();
    // Shows the close-up view of that name (none for an empty name) and hides the others.
    void ShowView(const std::string& approachName);
    void StepDelayedShows(std::int32_t elapsed);
    void StepCompletion();
    void PrepareStory();
    void AddTaskScenes();
    bool LabScenesDefined(const IUGDTaskPtr& task);
    void MakeButtons();
    // A button from "lab_button" in the group at "lab_menu/<group>", placed left to right from
    // `left` and wrapped below at `right`.
    void AddButton(const std::string& group, const std::string& name, const std::string& caption,
                   std::int32_t left, std::int32_t right, std::int32_t& x, std::int32_t& y,
                   std::int32_t narrowTo = 0);
    // The definition of a listed scene, initialised with its resources loaded and kept until leaving.
    ISceneDefPtr OpenSceneDef(const std::string& name);
    // Clears the panel, the scene and animation groups and the view buttons.
    void ClearSceneGroups();
    void MakeViews(const ISceneDefPtr& sceneDef);
    // A widget per entry of the scene record's nine lists, and the lists in the call log.
    void BuildStoredEntries(const IUGDScenePtr& scene, const ISceneDefPtr& sceneDef, TGroupType group,
                            std::int32_t shiftLeft);
    // The panel's layout finished and taken away, its items and labels cleared.
    void ClearPanel();
    // The point lies in the window of the half whose objects group that is.
    bool PointInHalf(TGroupType group, TPoint point);
    // "interface_middle_line" shown for a level of identical pairs only.
    void ShowPairsInterface(bool pairs);
    // The chosen task's scene records (the second for a find-identical task).
    std::vector<IUGDScenePtr> TaskScenes();
    void ShowTaskScenes(const std::vector<IUGDScenePtr>& scenes);

    // ---- The level's frame, as the play screen frames it.
    // "start_level_anim" made with the task's parameters in the animation group; the level paused
    // until it hands over (a missing template: a warning and the level un-paused).
    void StartLevelAnimation();
    // Once "complete_scene" has died: paused, "win_level_anim" ("win_first_date_level_anim" for a
    // quest) in the animation group (a missing template: a warning and the level ended).
    void PlayWinAnimation();
    // "complete" logged once, the level ended at the next Update.
    void ReportLevelWon();
    // "hint_scenario" for the level manager's hint target, hiding "lab_menu/button_hint" meanwhile.
    void StartHint();
    // "wrong_clicks_penalty" through CreateNamedScenario.
    void StartPenalty();
    // Paused, "close_gamescreen_anim" in the animation group; its CloseGameScreen ends the level.
    // Without a level it leaves at once.
    void PlayCloseAnimation();
    // A press at the point is the field's: no pause, no block and no animation taking the mouse there.
    bool FieldTakesPress(TPoint point);
    // The path at which the screen's GetWidget finds the widget; empty when there is none.
    std::string PathOf(const IWidgetPtr& widget);
    bool m_winPlaying = false;
    bool m_closing = false;
    bool m_levelEnding = false;

    bool m_prepared = false;
    // The field shows the chosen task's scenes (not a scene of the list).
    bool m_taskShown = false;
    std::vector<std::string> m_sceneNames;
    std::vector<std::string> m_taskNames;
    std::vector<TLabTask> m_tasks;
    std::vector<std::string> m_viewNames;
    std::string m_shownView;
    std::vector<ISceneDefPtr> m_shownDefs;
    std::function<void()> m_pendingPress;
    IUGDScenePtr m_previousScene;

    IUserGameDataPtr m_userGameData;
    IUGDCasePtr m_case;
    IUGDStagePtr m_stage;
    IUGDTaskPtr m_task;
    IUGDScenePtr m_scene;
    ILevelManagerPtr m_levelManager;
    // A pending show or hide of a widget (a scripted action's, after its delay).
    struct TDelayedShow {
        IWidgetPtr widget;
        bool show = true;
        std::int32_t left = 0;
    };
    std::vector<TDelayedShow> m_delayedShows;
    bool m_levelPlayed = false;
    IWidgetPtr m_completeWidget;
    bool m_completeShown = false;
    bool m_completeReported = false;
    IItemListPanelWidgetPtr m_panelGroup;
    IWidgetPtr m_voodooWidget;
    bool m_voodooMode = false;
    bool m_paused = false;
    bool m_blockGameField = false;
    std::int32_t m_lastSuccessClickPastTime = 1000;
    IWidgetPtr m_movingWidget;
    ISceneObjectDefPtr m_movingObjDef;
    IWidgetPtr m_currentApproach;
    std::vector<std::string> m_callLog;

    // Places levels, a simple form of the play screen's dragging (DemoLevelLabPlaces.cpp): a press
    // on an inventory item or a scripted take starts a drag of a "moving_object" copy that follows
    // the mouse; its release over the scene is judged as a drop on a place, elsewhere it puts the
    // item back. Mouse moves reach the panel manager; the arrow buttons scroll the inventory.
public:
    bool IsDragging() const { return m_dragging; }

private:
    // True when the message was taken (a press or release of a drag).
    bool PlacesMouse(std::uint32_t message, TPoint point);
    // The arrow buttons; true when the sender was one.
    bool PlacesEvent(const IWidgetPtr& sender);
    // The inventory item under a point of the screen (the panel's own child), else nothing.
    IWidgetPtr InventoryItemAt(TPoint point);
    bool StartDrag(const ISceneObjectDefPtr& object, TPoint point);
    void PressInventory(TPoint point);
    void DropAt(TPoint point);
    // During a level, the mouse stop back to the object's widgets whose places are still open (all
    // of them for a disposable object); a paused one only when forced.
    void GiveMouseStopBack(const ISceneObjectDefPtr& object, bool force);
    // Ends the drag; with `putBack` the panel item is shown again and the row laid out.
    void EndDrag(bool putBack);

    bool m_dragging = false;
    bool m_dragPending = false;
    TPoint m_dragLast{};
    // The lab's mouse steps of a places level, run in order at the next Update.
    std::vector<std::function<void()>> m_placesSteps;
};
