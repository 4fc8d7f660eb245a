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

// The diary's tabs; the ordinal travels as the show parameter "tab".
enum TDiaryPage : std::uint8_t { dp_tasks, dp_participant, dp_voodoo, dp_journal };

// The tab a "tab" show parameter asks for: an integer (or a text of one) from -1 to 3, -1 for
// none; nothing for anything else.
std::optional<std::int32_t> RequestedTabOf(const TVariant& value);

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
    // "user_game_data" set to Null; the held story data written into its profile and dropped.
    void ClearUserGameData();

    // Pages and tabs.
    void RecreateDiaryPages();
    void PrepareDiary();
    void ClearDiary();
    void UpdateTabButtons();
    void ShowTabDiary(TDiaryPage page);

    // Black screen.
    void ShowBlackScreen();
    void HideBlackScreen();

    TDiaryPage GetCurrentTab() const { return m_currentTab; }
    std::int32_t GetRequestedTab() const { return m_requestedTab; }
    bool GetTabsLocked() const { return m_tabsLocked; }
    void SetTabsLocked(bool locked) { m_tabsLocked = locked; }

protected:
    // The story data's current case and its current stage; false unless both are found.
    bool GetCurrentCaseAndStage(IUGDCasePtr& storyCase, IUGDStagePtr& stage);

    // The task labels and the scene choice.
    virtual void CreateTaskLabels() {}
    virtual void ChangeCurrentTask(const IUGDTaskCollectionPtr&) {}
    virtual void SelectScene(const std::string&) {}
    virtual void VisitParticipant(const IWidgetPtr&) {}
    virtual void SelectTask(const std::string&) {}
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
};
