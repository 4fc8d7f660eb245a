// TVelmora2GameScreenSelectTask ("Velmora2GameScreenSelectTask", shown as "GS_SelectTask"): the
// campaign map, a second hub over the player's story. The tasks of the current stage stand as
// labels on a map; a click picks a task, a click on the picked one (or "button_start") plays its
// level on top of the map. It takes the story data from the profile at every show, publishes it as
// "user_game_data", settles what comes back by its own progression and writes the story back when
// it hides. A stage whose client still waits for her match is not left: the map closes with the
// diary's request ("show_diary"), and the diary, which holds the category test, settles the stage.
// It plays in the player's stored play mode; a show's "play_mode" replaces that mode in the story.
// A widget, factory or story piece that is missing skips the step that needs it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/GameScreen.h"
#include "model/LevelInterfaces.h"

namespace StoryProgress {
struct THub;
}

class TVelmora2GameScreenSelectTask : public TGameScreen {
public:
    void Init(const IGameScreenOwnerPtr& owner) override;
    void Done() override;
    void BeforeShow(const IParamCollectionPtr& params) override;
    void AfterShow(const IParamCollectionPtr& params) override;
    void Hide() override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    // Story data. Story data another screen published for the same player is saved first, so the
    // map starts from the latest progress.
    void PrepareUserGameDataFromCurrentProfile();
    // The held story data withdrawn from "user_game_data" (when it is still the published one),
    // written into its profile and dropped.
    void ClearUserGameData();

    // Progression (diary/MapProgression.cpp).
    void CurrentStageStart();
    // True when it opened the case choice.
    bool CaseStart(const IUGDCasePtr& storyCase);
    void StageStart(const IUGDStagePtr& stage);
    // True only when a client of the stage still waits for her match: the stage stays current and
    // the map hands the player to the diary, which holds the category test. An end screen never
    // stops the progression.
    bool StageEnd(const IUGDStagePtr& stage);
    void CheckUpdateTask(bool afterReturn);
    bool CompleteTask(const IUGDTaskPtr& task);
    // The default story reloaded and saved; the map closed through the game with no parameters.
    void WinGame();
    bool GetCurrentCaseAndStage(IUGDCasePtr& storyCase, IUGDStagePtr& stage);
    bool GetCurrentGameTasks(IUGDTaskCollectionPtr& tasks, const IParamCollectionPtr& params);

    // Level start and the current task.
    void LevelStart();
    IUGDTaskPtr ChangeCurrentTask(const IUGDTaskCollectionPtr& tasks);

    // Scenes and counts.
    bool ExistSceneInTask(const IUGDTaskPtr& task);
    // The objects left of a task: its own "objects_left_count", else by task type from its scene
    // ("ho_count", "do_count") or the case ("io_count"); -1 for none.
    std::int32_t GetObjectsLeftCount(const IUGDCasePtr& storyCase, const IUGDTaskPtr& task, IUGDScenePtr& scene);

    // Map labels.
    void PrepareStageMap();
    IWidgetPtr CreateMapLabelWidgetForTask(const IUGDTaskPtr& task, std::int32_t offset, bool selected, bool addToGroup);
    // "objects_left_visible", "objects_left_count" and, withWording, "label_objects_left_count".
    static void PrepareObjCountParams(std::int32_t count, const IParamCollectionPtr& params, bool withWording);
    void UpdateMapLabels(const IUGDTaskCollectionPtr& tasks);
    void CheckMapLabelWidgetAsCompleted(const IWidgetPtr& label);

    IUserGameDataPtr GetUserGameData() const { return m_userGameData; }
    TPlayMode GetPlayMode() const { return m_playMode; }
    const std::string& GetCurrentTaskName() const { return m_currentTaskName; }
    void SetCurrentTaskName(const std::string& name) { m_currentTaskName = name; }
    const std::string& GetAwaitedScreenName() const { return m_awaitedScreenName; }
    bool GetStartLevelAfterScreen() const { return m_startLevelAfterScreen; }
    const IParamCollectionPtr& GetLabelParams() const { return m_labelParams; }
    const IWidgetPtr& GetLabelsGroup() const { return m_labelsGroup; }

private:
    // The map as the level start and the returns both hubs share see it.
    StoryProgress::THub Hub();
    // The map hides itself through the game, handing the screen below params (none by default).
    void HideSelf(const IParamCollectionPtr& params = nullptr);
    void ShowScreen(const std::string& name, const IParamCollectionPtr& params);
    void ClearLabels();

    IUserGameDataPtr m_userGameData;
    // The mode of the story the map holds: the player's stored one, or the one the show gave.
    TPlayMode m_playMode = pm_Timed;
    std::optional<TPlayMode> m_givenPlayMode;
    IWidgetPtr m_labelsGroup;
    IWidgetPtr m_selectedLabel;
    std::string m_currentTaskName;
    std::string m_awaitedScreenName;
    bool m_startLevelAfterScreen = false;
    IParamCollectionPtr m_labelParams;
};
