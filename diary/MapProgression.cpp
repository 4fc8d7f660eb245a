// The campaign map's own story progression: the case and stage start, settling the current task,
// moving on to the next stage and case, and the end of the story. The lookups and the completion
// tests are the diary's (diary/StoryProgress.h).

#include "diary/StoryProgress.h"
#include "diary/StoryRead.h"
#include "diary/Velmora2GameScreenSelectTask.h"
#include "model/StoryLoop.h"

// ---- lookups and tests shared with the diary

bool TVelmora2GameScreenSelectTask::GetCurrentCaseAndStage(IUGDCasePtr& storyCase, IUGDStagePtr& stage)
{
    return StoryProgress::CurrentCaseAndStage(m_userGameData, storyCase, stage);
}

bool TVelmora2GameScreenSelectTask::GetCurrentGameTasks(IUGDTaskCollectionPtr& tasks, const IParamCollectionPtr& params)
{
    return StoryProgress::CurrentGameTasks(m_userGameData, tasks, params);
}

// ---- the map's own rules

bool TVelmora2GameScreenSelectTask::CompleteTask(const IUGDTaskPtr& task)
{
    const IWidgetCollectionPtr labels = m_labelsGroup ? m_labelsGroup->GetWidgets() : nullptr;
    if (!labels || !task || !task->GetCompleted())
        return false;
    for (int i = 0; i < labels->GetCount(); ++i) {
        const IWidgetPtr label = labels->GetItemsI(i);
        if (label && VarToStr(label->GetPropertyValue("task")) == task->GetName()) {
            CheckMapLabelWidgetAsCompleted(label);
            break;
        }
    }
    return true;
}

void TVelmora2GameScreenSelectTask::CurrentStageStart()
{
    IUGDCasePtr storyCase;
    IUGDStagePtr stage;
    GetCurrentCaseAndStage(storyCase, stage);
    if (CaseStart(storyCase))
        return;
    StageStart(stage);
    CheckUpdateTask(false);
}

bool TVelmora2GameScreenSelectTask::CaseStart(const IUGDCasePtr& storyCase)
{
    const std::string names = StoryParamText(storyCase, "select_case_names", "");
    if (names.empty())
        return false;
    if (m_userGameData)
        m_userGameData->SetParam("select_case_names", TVariant(names));
    ShowScreen(StoryLoop::SelectCaseScreen, nullptr);
    // The choice is offered once per case.
    storyCase->SetParam("select_case_names", TVariant(""));
    return true;
}

void TVelmora2GameScreenSelectTask::StageStart(const IUGDStagePtr& stage)
{
    if (!stage || !stage->GetParams()) {
        PrepareStageMap();
        return;
    }
    if (StoryParamText(stage, StoryLoop::ShowStartScreenParam, "yes") == "yes") {
        m_awaitedScreenName = StoryParamText(stage, StoryLoop::StartScreenParam, "");
        if (!m_awaitedScreenName.empty()) {
            m_startLevelAfterScreen = StoryParamText(stage, "no_map_after_screen", "no") == "yes";
            ShowScreen(m_awaitedScreenName, nullptr);
        }
        stage->SetParam(StoryLoop::ShowStartScreenParam, TVariant("no"));
    }
    if (!m_awaitedScreenName.empty()) {
        PrepareStageMap();
        return;
    }
    // Left set: the level starts at every show of the map during this stage.
    if (StoryParamText(stage, "no_map_on_stage", "no") == "yes") {
        PrepareStageMap();
        LevelStart();
        return;
    }
    PrepareStageMap();
}

bool TVelmora2GameScreenSelectTask::StageEnd(const IUGDStagePtr& stage)
{
    if (const IWidgetCollectionPtr labels = m_labelsGroup ? m_labelsGroup->GetWidgets() : nullptr)
        labels->Clear();
    // The map has no category test: a client of the stage still to be matched would never be, once
    // the story left her stage. The stage stays current and the diary, which holds her test, is shown.
    const IGameScreenOwnerPtr game = GetGame();
    const IUGDCasePtr storyCase = m_userGameData && m_userGameData->GetCases() ? m_userGameData->GetCurrentCase() : nullptr;
    if (game && storyCase &&
        !StoryProgress::ClientAwaitingMatch(VarSupports<IParticipantCollection>(game->GetParam("participants")),
                                            m_userGameData->GetMatchedClients(), storyCase, stage)
             .empty()) {
        HideSelf(StoryLoop::DiaryRequest());
        return true;
    }
    if (stage && stage->GetParams() && StoryParamText(stage, StoryLoop::ShowEndScreenParam, "no") == "yes") {
        ShowScreen(StoryParamText(stage, StoryLoop::EndScreenParam, ""), nullptr);
        stage->SetParam(StoryLoop::ShowEndScreenParam, TVariant("no"));
    }
    return false;
}

void TVelmora2GameScreenSelectTask::CheckUpdateTask(bool afterReturn)
{
    IUGDCasePtr storyCase;
    IUGDStagePtr stage;
    if (!GetCurrentCaseAndStage(storyCase, stage))
        return;
    const IUGDTaskPtr task = stage->GetTasks() ? stage->GetTasks()->GetItems(TVariant(m_currentTaskName)) : nullptr;
    StoryProgress::TSettleSteps steps;
    steps.TaskDone = [this](const IUGDTaskPtr& t) { return CompleteTask(t); };
    steps.StageEnd = [this](const IUGDStagePtr& s) { return StageEnd(s); };
    steps.StoryEnd = [this] { WinGame(); };
    steps.CaseStart = [this](const IUGDCasePtr& c) { return CaseStart(c); };
    steps.StageStart = [this](const IUGDStagePtr& s) { StageStart(s); };
    switch (StoryProgress::SettleCurrentTask(m_userGameData, storyCase, stage, task, steps)) {
    case StoryProgress::TSettled::Stopped:
        return;
    case StoryProgress::TSettled::Settled:
        ChangeCurrentTask(stage->GetTasks());
        break;
    case StoryProgress::TSettled::Open:
        // A level of a "no_map_on_stage" stage came back unfinished: through the game with no
        // parameters, so the screen below gets none of an earlier request's.
        if (afterReturn && StoryParamText(stage, "no_map_on_stage", "no") == "yes")
            HideSelf();
        break;
    }
    PrepareStageMap();
}

void TVelmora2GameScreenSelectTask::WinGame()
{
    if (!m_userGameData || !m_userGameData->GetCases())
        return;
    // The lists and the player's scenes stay.
    StoryProgress::LoadDefaultStory(m_userGameData);
    m_userGameData->SaveUserDataToUserProfile(GetGame());
    HideSelf();
}
