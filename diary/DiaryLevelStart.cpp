// The diary's level start and the returns of every screen it opened (start, end and comics
// screens, the case and scene choice, the play screen), run by the course both hubs share with the
// diary's own steps, and the choice of a task by name.
#include "diary/Velmora2GameScreenDiary.h"

#include <optional>
#include <string>

#include "diary/StoryProgress.h"
#include "diary/StoryRead.h"

StoryProgress::THub TVelmora2GameScreenDiary::Hub()
{
    return {
        .Screen = *this,
        .Data = m_userGameData,
        .CurrentTaskName = m_currentTaskName,
        .AwaitedScreenName = m_awaitedScreenName,
        .StartLevelAfterScreen = m_startLevelAfterScreen,
        .Opening = StoryProgress::TLevelOpening::CloseHub,
        .NeedsSceneName = true,
        .UnloadsComicsAndSpeech = false,
        // The diary's levels always start in mode 0, whatever the player's mode.
        .PlayMode = 0,
        .Who = "diary",
        .Cover = [this] { ShowBlackScreen(); },
        .Uncover = [this] { HideBlackScreen(); },
        .TaskStarting =
            [this](const IUGDTaskPtr& task) {
                IUGDCasePtr storyCase;
                IUGDStagePtr stage;
                if (m_shineValue != "none" && GetCurrentCaseAndStage(storyCase, stage)) {
                    stage->SetParam("shine_diary_button", TVariant("none"));
                    task->SetParam("shine_diary_button", TVariant(m_shineValue));
                    m_shineValue = "none";
                }
            },
        .Participant = [this](const IUGDTaskPtr& task) -> std::optional<std::string> {
            return m_participantPage ? m_participantPage->GetParticipantByTask(task->GetName()) : std::string();
        },
        .LevelOpening =
            [this](const IUGDTaskPtr& task) {
                const std::string note = StoryParamText(task, "journal_note_on_start_task", "");
                if (!note.empty() && m_userGameData)
                    m_userGameData->AddJournalNote(note);
                m_startedTaskName = task->GetName();
            },
        .AwaitedScreenBack =
            [this](const std::string& name) {
                // A task's end screen settles that task, not the one the pages made current meanwhile.
                if (!m_endScreenTaskName.empty() && name == m_endScreenOfTask)
                    m_currentTaskName = m_endScreenTaskName;
                m_endScreenTaskName.clear();
                m_endScreenOfTask.clear();
                return CheckVoodooMiniGame();
            },
        .FinalComicsBack = [this] { WinGame(); },
        .SceneExists = [this](const IUGDTaskPtr& task) { return ExistSceneInTask(task); },
        .LevelStart = [this] { LevelStart(); },
        .Settle = [this] { CheckUpdateTask(false); },
        .CurrentStageStart = [this] { CurrentStageStart(); },
    };
}

void TVelmora2GameScreenDiary::LevelStart()
{
    StoryProgress::LevelStart(Hub(), TAbstractObject::Create<TParamCollection>());
}

bool TVelmora2GameScreenDiary::SelectTask(const std::string& name)
{
    IUGDCasePtr storyCase;
    IUGDStagePtr stage;
    if (!GetCurrentCaseAndStage(storyCase, stage) || !stage->GetTasks())
        return false;
    const IUGDTaskCollectionPtr tasks = stage->GetTasks();
    for (std::int32_t i = 0; i < tasks->GetCount(); ++i) {
        const IUGDTaskPtr task = tasks->GetItems(TVariant(i));
        if (!task || task->GetName() != name)
            continue;
        m_currentTaskName = name;
        ChangeCurrentTask(nullptr);
        if (!StoryParamText(task, "scenename", "").empty()) {
            LevelStart();
            return true;
        }
    }
    return false;
}

void TVelmora2GameScreenDiary::HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params)
{
    TGameScreen::HideGameScreenEvent(name, params);
    StoryProgress::HideGameScreenEvent(Hub(), name, params);
}
