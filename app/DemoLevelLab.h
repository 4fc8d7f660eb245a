// The demo's level lab ("DemoLevelLab"): a screen that answers the play screen's interface to the
// level managers, so level code runs on it before there is a play screen. Its window holds the
// play screen's groups at their paths; the story context and the managers are set by code. The
// widget operations work as the play screen's; every other operation is written to a call log
// (one plain line per call, such as "UpdateScores 224") and the last line shows in "lab_log".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/GameScreen.h"
#include "model/LevelInterfaces.h"

class TDemoLevelLab : public TGameScreen, public virtual IGameManagersOwner {
public:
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
    IWidgetPtr GetVoodooWidget() const { return m_voodooWidget; }

    // The recorded calls, oldest first.
    const std::vector<std::string>& GetCallLog() const { return m_callLog; }
    void ClearCallLog() { m_callLog.clear(); }
    // Adds a line to the call log, as the lab's stand-ins do (app/DemoLabLevelManager.h).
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
    // The lab opens no close-up view, so the search starts as with none open.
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
    void CreateNamedScenario(const std::string& name, const IParamCollectionPtr& params) override;
    void LooseTask() override;
    void WinTask() override;
    void ShowLevelStat(bool completed) override;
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

    IUserGameDataPtr m_userGameData;
    IUGDCasePtr m_case;
    IUGDStagePtr m_stage;
    IUGDTaskPtr m_task;
    IUGDScenePtr m_scene;
    ILevelManagerPtr m_levelManager;
    IItemListPanelWidgetPtr m_panelGroup;
    IWidgetPtr m_voodooWidget;
    bool m_voodooMode = false;
    bool m_paused = false;
    bool m_blockGameField = false;
    std::int32_t m_lastSuccessClickPastTime = 1000;
    std::vector<std::string> m_callLog;
};
