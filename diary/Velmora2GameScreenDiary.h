// TVelmora2GameScreenDiary ("Velmora2GameScreenDiary"): the screen between levels. It holds the
// current player's story data while the story is played (taken from the profile at every show
// with "show_diary" = 1, seeded from the default scenario for a new player, published as the game
// parameter "user_game_data" and written back at fixed points), shows its pages through tab
// buttons and covers changes of screen with its black screen. The pages are reached only through
// their interfaces; a page, widget or factory the window lacks skips the step that uses it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/GameScreen.h"
#include "model/LevelInterfaces.h"

namespace StoryProgress {
struct THub;
}

// The diary's tabs; the ordinal travels as the show parameter "tab".
enum TDiaryPage : std::uint8_t { dp_tasks, dp_participant, dp_voodoo, dp_journal };

// The tab a "tab" show parameter asks for: an integer (or a text of one) from -1 to 3, -1 for
// none; nothing for anything else.
std::optional<std::int32_t> RequestedTabOf(const TVariant& value);

// Open scenes a gift or place task offers at most (its scene buttons and its label's "name…"
// parameters): a player's record may list thousands, and each is a widget made twice.
inline constexpr std::int32_t DiaryMaxSceneChoices = 64;

class TVelmora2GameScreenDiary : public TGameScreen, public virtual IGameScreenSelectTask {
public:
    // Neither plays sounds nor starts or stops music: the music playing goes on.
    void PlayMusic() override {}
    void StopMusic() override {}
    void BeforeShow(const IParamCollectionPtr& params) override;
    void AfterShow(const IParamCollectionPtr& params) override;
    void Init(const IGameScreenOwnerPtr& owner) override;
    // Writes the story data back into its profile, then lets go of every page and widget.
    void Done() override;
    void Hide() override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    // IGameScreenSelectTask.
    void LevelStart() override;
    void CurrentStageStart() override;
    void WinGame() override;
    void CheckUpdateTask(bool flag) override;
    void AddMatchedClient(const std::string& clientName) override;
    // The game parameter "participants" when it holds a participant collection.
    IParticipantCollectionPtr GetParticipantsCollection() override;
    IUserGameDataPtr GetUserGameData() override { return m_userGameData; }

    // Story data.
    // The current profile's story data held and published; a new player's story seeded and saved.
    void PrepareUGDFromCurrentProfile();
    // "user_game_data" set to Null; the held story data written into its profile while it is still
    // the published one, and dropped.
    void ClearUserGameData();
    // The held story's cases loaded from the default scenario in its play mode, the first case
    // and its first stage made current; a file that cannot be read is one warning.
    void LoadDefaultScenario();

    // Pages and tabs.
    void RecreateDiaryPages();
    void PrepareDiary();
    void ClearDiary();
    void UpdateTabButtons();
    void ShowTabDiary(TDiaryPage page);

    // Black screen.
    void ShowBlackScreen();
    void HideBlackScreen();

    // Story progression (diary/DiaryProgression.cpp).
    bool GetCurrentCaseAndStage(IUGDCasePtr& storyCase, IUGDStagePtr& stage);
    // True at once for given tasks; else the current stage's tasks, with "case" and "stage" of
    // params replaced by their names; true when there are tasks.
    bool GetCurrentGameTasks(IUGDTaskCollectionPtr& tasks, const IParamCollectionPtr& params);
    IUGDTaskPtr GetCurrentTask();
    bool CompleteTask(const IUGDTaskPtr& task);
    bool CaseStart(const IUGDCasePtr& storyCase);
    void StageStart(const IUGDStagePtr& stage);
    bool StageEnd(const IUGDStagePtr& stage);
    // The task's "end_screen_name" shown once (awaited) and cleared; false when it has none.
    bool ShowTaskEndScreen(const IUGDTaskPtr& task);
    void MiniGameCategory(const IUGDStagePtr& stage);
    // "out_param:case[/stage[/task]]/parameter" as that parameter's value; the text itself when
    // a named node or the parameter is missing.
    std::string GetOutParamValue(const std::string& text);
    bool ExistSceneInTask(const IUGDTaskPtr& task);
    bool CheckVoodooMiniGame();

    // The task labels, the mouse and the scene choice (diary/DiaryTaskLabels.cpp).
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    void CreateTaskLabels();
    IWidgetPtr CreateLabelWidgetForTask(const IUGDTaskPtr& task, std::int32_t offset, bool selected, bool addToGroup);
    IUGDTaskPtr ChangeCurrentTask(const IUGDTaskCollectionPtr& tasks);
    void ShowSelectSceneButtons(const std::string& list);
    void SelectSceneFromChosen(const IUGDTaskPtr& task, const std::string& kind);

    const std::string& GetCurrentTaskName() const { return m_currentTaskName; }
    // The selected label over the current task's.
    const IWidgetPtr& GetCurrentTaskLabel() const { return m_currentTaskLabel; }
    void SetCurrentTaskName(const std::string& name) { m_currentTaskName = name; }
    const std::string& GetAwaitedScreenName() const { return m_awaitedScreenName; }
    bool GetStartLevelAfterScreen() const { return m_startLevelAfterScreen; }
    const std::string& GetShineValue() const { return m_shineValue; }
    bool GetTaskPicked() const { return m_taskPicked; }

    TDiaryPage GetCurrentTab() const { return m_currentTab; }
    std::int32_t GetRequestedTab() const { return m_requestedTab; }
    bool GetTabsLocked() const { return m_tabsLocked; }
    void SetTabsLocked(bool locked) { m_tabsLocked = locked; }

protected:
    // The scene choice and the participant cards.
    virtual void SelectScene(const std::string& sceneName);
    virtual void VisitParticipant(const IWidgetPtr& sender);
    // Every child of both scene-button groups marked dead and the groups hidden; the start
    // button of the task group shown.
    void HideSelectSceneButtons();
    void AddGiftScene(const std::string& sceneName);
    void RealeseGiftScene(const std::string& sceneName);
    void AddPlaceScene(const std::string& sceneName);
    void RealesePlaceScene(const std::string& sceneName);

private:
    void PlayWidget(const std::string& path);
    void UnloadResources(const std::string& group);
    void DropPage(const IWidgetPtr& page);

    IUserGameDataPtr m_userGameData;
    bool m_startLevelAfterScreen = false;
    IWidgetPtr m_currentTaskLabel;
    TDiaryPage m_currentTab = dp_tasks;
    IWidgetPtr m_taskPage;
    IDiaryPageParticipantPtr m_participantPage;
    IDiaryJournalPtr m_journalPage;
    IDiaryPageVoodooPtr m_voodooPage;
    IWidgetPtr m_taskSceneButtons;
    IWidgetPtr m_participantSceneButtons;
    bool m_tabsLocked = false;
    IWidgetPtr m_labelsGroup;
    bool m_taskPicked = false;
    std::int32_t m_requestedTab = -1;
    std::string m_shineValue = "none";
    std::string m_currentTaskName;
    std::string m_awaitedScreenName;
    // The end screen the diary's show put on top for the level just closed; the settling that follows
    // awaits it rather than showing it again.
    std::string m_endScreenShown;
    std::int32_t m_labelRowOffset = 0;
    bool m_pickedTaskOpen = false;

public:
    // ---- Level start and returning screens (diary/DiaryLevelStart.cpp).
    // The task of that name in the current stage made current (the first open one when it is
    // completed) and, when it names a scene, its level started; false when nothing started.
    virtual bool SelectTask(const std::string& name);
    // Every screen the diary opened comes back here, and a task whose scene cannot be played.
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override;

private:
    // The diary as the level start and the returns both hubs share see it.
    StoryProgress::THub Hub();

    // ---- Settling a level started here.
    // The task whose level the diary last started; completed when the diary comes back, it stays
    // current for the arrival to settle it (a task completed on another hub does not).
    std::string m_startedTaskName;
    // The won task whose end screen is awaited, and that screen: the pages built meanwhile move the
    // current task on, so the screen's return makes it current again before it is settled.
    std::string m_endScreenTaskName;
    std::string m_endScreenOfTask;
};
