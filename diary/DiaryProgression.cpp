// The diary's story progression: settling the current task, moving on to the next stage and
// case, the screens the story data attach to them, the voodoo push and the end of the story.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diary/ParseString.h"
#include "diary/StoryRead.h"
#include "diary/StoryProgress.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "model/SceneInterfaces.h"
#include "model/StoryLoop.h"
#include "model/UserGameData.h"
#include "widgets/core/GameScreenInterfaces.h"

namespace DiaryProgress {

// Moves the story on from the task named in m_currentTaskName. CheckUpdateTask passes that task to
// the shared settling code with this class's own steps, and those steps show end and start
// screens, open tabs or finish the story. A screen being waited for is kept in
// m_awaitedScreenName, and while it is set StageStart does not start a level. Screens meant to
// appear once are switched off by writing the story's own parameters, so the story data also
// record what was shown. Steps that return a bool use true to say that something has taken over
// and the caller must stop.
TVariant StoryIndex(std::int32_t index)
{
    return TVariant(index);
}

// The text up to the first "/" taken off the front of rest; false when rest holds none.
bool TakeComponent(std::string& rest, std::string& component)
{
    // For "a/b/c" the component becomes "a" and rest "b/c". Without a slash both strings stay as
    // they were, so the caller can still use rest as a parameter name.
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return false;
    component = rest.substr(0, slash);
    rest.erase(0, slash + 1);
    return true;
}

}  // namespace DiaryProgress

using namespace DiaryProgress;

// ---- current case, stage and task

bool TVelmora2GameScreenDiary::GetCurrentGameTasks(IUGDTaskCollectionPtr& tasks, const IParamCollectionPtr& params)
{
    return StoryProgress::CurrentGameTasks(m_userGameData, tasks, params);
}

// Looked up by name in the current stage at each call, so the answer follows both
// m_currentTaskName and a change of stage. Null when there is no current case and stage, or the
// stage has no tasks.
IUGDTaskPtr TVelmora2GameScreenDiary::GetCurrentTask()
{
    IUGDCasePtr storyCase;
    IUGDStagePtr stage;
    if (!GetCurrentCaseAndStage(storyCase, stage) || !stage->GetTasks())
        return nullptr;
    return stage->GetTasks()->GetItems(TVariant(m_currentTaskName));
}

// ---- completion

bool TVelmora2GameScreenDiary::CompleteTask(const IUGDTaskPtr& task)
{
    // Without the labels group the task counts as not done, whatever its own flag says, and no
    // voodoo is recorded.
    if (!m_labelsGroup || !m_labelsGroup->GetWidgets())
        return false;
    const bool result = task && task->GetCompleted();
    // This runs for an open task too, not only for a completed one. The voodoo text is added first
    // because the check below counts the list it goes into.
    if (m_userGameData && task) {
        m_userGameData->AddFindedVoodoo(StoryParamText(task, "finded_voodoo", ""));
        CheckVoodooMiniGame();
    }
    return result;
}

// ---- settling

bool TVelmora2GameScreenDiary::ShowTaskEndScreen(const IUGDTaskPtr& task)
{
    // An empty name means there is no end screen to wait for. The name is emptied further down, so
    // a second settling of the same task gets false here and can go on.
    const std::string end = StoryParamText(task, StoryLoop::EndScreenParam, "");
    if (end.empty())
        return false;
    ShowBlackScreen();
    // The level's close handed the same name to the diary's show, which shows it already.
    if (IGameScreenOwnerPtr game = GetGame(); game && end != m_endScreenShown)
        game->Show(end, nullptr);
    m_endScreenShown.clear();
    // Set even when the Show above was skipped, because the screen is then already up and its
    // return must still be recognised.
    m_awaitedScreenName = end;
    // Its return settles this task again, whatever the stage's start made current meanwhile.
    m_endScreenTaskName = task->GetName();
    m_endScreenOfTask = end;
    task->SetParam(StoryLoop::EndScreenParam, TVariant(""));
    return true;
}

// Settles the current task and, if that succeeded, makes a task of the stage that is now current
// the new one. It may end by starting a level, so callers must look up case and stage again
// afterwards.
void TVelmora2GameScreenDiary::CheckUpdateTask(bool)
{
    IUGDCasePtr storyCase;
    IUGDStagePtr stage;
    if (!GetCurrentCaseAndStage(storyCase, stage) || !stage->GetTasks())
        return;
    const IUGDTaskPtr task = stage->GetTasks()->GetItems(TVariant(m_currentTaskName));
    StoryProgress::TSettleSteps steps;
    steps.TaskDone = [this](const IUGDTaskPtr& t) { return CompleteTask(t); };
    steps.TaskEndScreen = [this](const IUGDTaskPtr& t) { return ShowTaskEndScreen(t); };
    steps.StageEnd = [this](const IUGDStagePtr& s) { return StageEnd(s); };
    // The voodoo mini-game, when due, comes before the end of the story.
    steps.StoryEnd = [this] {
        if (!CheckVoodooMiniGame())
            WinGame();
    };
    steps.CaseStart = [this](const IUGDCasePtr& c) { return CaseStart(c); };
    steps.StageStart = [this](const IUGDStagePtr& s) { StageStart(s); };
    // Any other outcome, such as a task still open or a step that stopped the run, leaves the
    // current task and its label alone.
    if (StoryProgress::SettleCurrentTask(m_userGameData, storyCase, stage, task, steps) !=
        StoryProgress::TSettled::Settled)
        return;
    // Settling can move the story to another stage or case, so both are read afresh before their
    // tasks are used.
    if (!GetCurrentCaseAndStage(storyCase, stage))
        return;
    ChangeCurrentTask(stage->GetTasks());
    // Any value but "no" on the new current task keeps the player in the diary, even if it is the
    // last open one.
    if (StoryParamText(GetCurrentTask(), "forsed_show_diary", "no") != "no")
        return;
    // The last open task of a stage starts without waiting for the player.
    const IUGDTaskCollectionPtr tasks = stage->GetTasks();
    // With three tasks of which two are completed, open is 1 and the level starts. With none open
    // it is 0 and nothing starts.
    std::int32_t open = 0;
    for (std::int32_t i = 0; tasks && i < tasks->GetCount(); ++i)
        if (IUGDTaskPtr item = tasks->GetItems(StoryIndex(i)); item && !item->GetCompleted())
            ++open;
    if (open == 1)
        LevelStart();
}

// ---- arrival, cases and stages

void TVelmora2GameScreenDiary::CurrentStageStart()
{
    // Settling comes first because it can change the current stage; the lookup below must see the
    // result.
    CheckUpdateTask(false);
    ClearDiary();
    IUGDCasePtr storyCase;
    IUGDStagePtr stage;
    if (!GetCurrentCaseAndStage(storyCase, stage))
        return;
    if (const IUGDTaskCollectionPtr tasks = stage->GetTasks()) {
        // Positions count from 1: with two tasks completed, the open task whose "pos_in_stage" is
        // 3 is the one to start.
        std::int64_t done = 0;
        for (std::int32_t i = 0; i < tasks->GetCount(); ++i)
            if (IUGDTaskPtr task = tasks->GetItems(StoryIndex(i)); task && task->GetCompleted())
                ++done;
        // A task whose turn has come starts by itself, once.
        for (std::int32_t i = 0; i < tasks->GetCount(); ++i) {
            const IUGDTaskPtr task = tasks->GetItems(StoryIndex(i));
            // The default of -1 never equals done + 1, which is at least 1, and a value that is no
            // whole number compares unequal as well, so both are passed over.
            if (!task || task->GetCompleted() || StoryWhole(task->GetParam("pos_in_stage", TVariant(-1))) != done + 1)
                continue;
            // Overwriting the position is what makes this happen once; otherwise each return to
            // the diary with the task still open would start it again.
            task->SetParam("pos_in_stage", TVariant(std::int32_t{-1}));
            m_currentTaskName = task->GetName();
            // Null is enough here, as ChangeCurrentTask looks up the current stage's tasks itself.
            // The name must be set before the call.
            ChangeCurrentTask(nullptr);
            LevelStart();
            return;
        }
    }
    if (CaseStart(storyCase))
        return;
    StageStart(stage);
    m_taskPicked = false;
}

// Returns true when the case selection screen was requested; CurrentStageStart then leaves the
// stage start undone. The participant page is prepared for the case either way.
bool TVelmora2GameScreenDiary::CaseStart(const IUGDCasePtr& storyCase)
{
    if (!storyCase)
        return false;
    const std::string names = StoryParamText(storyCase, "select_case_names", "");
    if (m_participantPage)
        m_participantPage->Prepare(storyCase);
    if (names.empty())
        return false;
    if (m_userGameData)
        m_userGameData->SetParam("select_case_names", TVariant(names));
    ShowBlackScreen();
    if (IGameScreenOwnerPtr game = GetGame())
        game->Show(StoryLoop::SelectCaseScreen, nullptr);
    return true;
}

// Sets up page and tab first, then decides between three endings: wait for a screen, start a level
// at once, or simply prepare the diary. A stage without parameters goes straight to the last.
void TVelmora2GameScreenDiary::StageStart(const IUGDStagePtr& stage)
{
    if (!stage || !stage->GetParams()) {
        PrepareDiary();
        return;
    }
    if (m_participantPage) {
        if (IWidgetPtr hideAll = m_participantPage->GetWidget("hide_all"))
            hideAll->Play();
        m_participantPage->SetCurrentPage(StoryParamText(stage, "participant_page", "page1"));
        if (IWidgetPtr page = m_participantPage->GetWidget(m_participantPage->GetCurrentPage()))
            page->SetVisible(true);
    }
    m_shineValue = StoryParamText(stage, "shine_diary_button", "none");
    const std::string tab = StoryParamText(stage, "show_tab", "");
    if (tab == "participant")
        ShowTabDiary(dp_participant);
    else if (tab == "tasks")
        ShowTabDiary(dp_tasks);
    // Comes after "show_tab" so that a requested tab, such as the one MiniGameCategory leaves,
    // wins over the stage's own. -1 stands for no request.
    if (m_requestedTab != -1) {
        ShowTabDiary(static_cast<TDiaryPage>(m_requestedTab));
        // 0, not -1: a later stage start in the same show opens the task tab.
        m_requestedTab = 0;
    } else if (GetWidget("page_participants/show_mached_twain")) {
        ShowTabDiary(dp_participant);
    }
    // A stage that lacks the parameter counts as "yes". Writing "no" below keeps the start screen
    // from being shown at the next start of the same stage.
    if (StoryParamText(stage, StoryLoop::ShowStartScreenParam, "yes") == "yes") {
        m_awaitedScreenName = StoryParamText(stage, StoryLoop::StartScreenParam, "");
        if (!m_awaitedScreenName.empty()) {
            // The stage may point to a parameter elsewhere in the story instead of naming the
            // screen itself.
            if (m_awaitedScreenName.find("out_param:") != std::string::npos)
                m_awaitedScreenName = GetOutParamValue(m_awaitedScreenName);
            m_startLevelAfterScreen = StoryParamText(stage, "no_map_after_screen", "no") == "yes";
            ShowBlackScreen();
            if (IGameScreenOwnerPtr game = GetGame())
                game->Show(m_awaitedScreenName, nullptr);
        }
        stage->SetParam(StoryLoop::ShowStartScreenParam, TVariant("no"));
    }
    // The name may also be left from a screen requested earlier, not just from the block above; in
    // both cases no level may start yet.
    if (!m_awaitedScreenName.empty()) {
        PrepareDiary();
        return;
    }
    if (StoryParamText(stage, "no_map_on_stage", "no") == "yes" && StoryParamText(stage, "forsed_show_diary", "no") == "no") {
        // The stage is new: the current task is still the previous stage's, so its first open task
        // is named here for the level start.
        const IUGDTaskCollectionPtr tasks = stage->GetTasks();
        for (std::int32_t i = 0; tasks && i < tasks->GetCount(); ++i) {
            if (const IUGDTaskPtr task = tasks->GetItems(StoryIndex(i)); task && !task->GetCompleted()) {
                m_currentTaskName = task->GetName();
                break;
            }
        }
        LevelStart();
        // Cleared so that the next start of this stage prepares the diary instead of going into a
        // level again.
        stage->SetParam("no_map_on_stage", TVariant("no"));
        return;
    }
    PrepareDiary();
}

// True holds the story at this stage because a match or a screen is pending. Matching is tested
// before the end screen, so that screen waits until no client is left to match.
bool TVelmora2GameScreenDiary::StageEnd(const IUGDStagePtr& stage)
{
    if (!stage || !stage->GetParams())
        return false;
    if (m_participantPage &&
        m_participantPage->NeedMatchClient(m_userGameData ? m_userGameData->GetMatchedClients() : std::string())) {
        MiniGameCategory(stage);
        return true;
    }
    if (StoryParamText(stage, StoryLoop::ShowEndScreenParam, "yes") != "yes")
        return false;
    m_awaitedScreenName = StoryParamText(stage, StoryLoop::EndScreenParam, "");
    if (m_awaitedScreenName.empty())
        return false;
    ShowBlackScreen();
    if (IGameScreenOwnerPtr game = GetGame())
        game->Show(m_awaitedScreenName, nullptr);
    // With the name emptied, the next call finds no screen and returns false, which lets the stage
    // end.
    stage->SetParam(StoryLoop::EndScreenParam, TVariant(""));
    return true;
}

void TVelmora2GameScreenDiary::MiniGameCategory(const IUGDStagePtr&)
{
    ShowTabDiary(dp_participant);
    // Kept for the next StageStart, which opens this tab in place of the stage's own choice.
    m_requestedTab = 2;
    m_tabsLocked = true;
    if (m_participantPage)
        m_participantPage->PrepareMiniGame();
}

// Resolves "out_param:case/stage/task/param"; shorter paths read from the stage or the case, so
// "out_param:c1/intro" gives parameter "intro" of case c1. Wherever the path leads nowhere, the
// given text comes back unchanged, prefix included.
std::string TVelmora2GameScreenDiary::GetOutParamValue(const std::string& text)
{
    static const std::string prefix = "out_param:";
    std::string rest = text;
    if (const std::size_t at = rest.find(prefix); at != std::string::npos)
        rest.erase(at, prefix.size());
    const IUGDCaseCollectionPtr cases = m_userGameData ? m_userGameData->GetCases() : nullptr;
    std::string name;
    if (!cases || !TakeComponent(rest, name))
        return text;
    const IUGDCasePtr storyCase = cases->GetItems(TVariant(name));
    if (!storyCase)
        return text;
    if (!TakeComponent(rest, name))
        return StoryParamText(storyCase, rest, text);
    const IUGDStagePtr stage = storyCase->GetStages() ? storyCase->GetStages()->GetItems(TVariant(name)) : nullptr;
    if (!stage)
        return text;
    if (!TakeComponent(rest, name))
        return StoryParamText(stage, rest, text);
    const IUGDTaskPtr task = stage->GetTasks() ? stage->GetTasks()->GetItems(TVariant(name)) : nullptr;
    return task ? StoryParamText(task, rest, text) : text;
}

// ---- scenes

bool TVelmora2GameScreenDiary::ExistSceneInTask(const IUGDTaskPtr& task)
{
    return StoryProgress::EnsureTaskScenes(m_userGameData, GetGame(), task, true);
}

// ---- the voodoo mini-game, matched clients, the end of the story

bool TVelmora2GameScreenDiary::CheckVoodooMiniGame()
{
    const IParamCollectionPtr found = ParseString(m_userGameData ? m_userGameData->GetFindedVoodoo() : std::string());
    if (!m_voodooPage)
        return false;
    const IUGDTaskPtr task = GetCurrentTask();
    const std::string push = task ? StoryParamText(task, "push_minigame_voodoo", "no") : std::string();
    // A missing or negative need never pushes by count.
    const std::int64_t need = StoryWhole(m_voodooPage->GetPropertyValueDef("voodoo_count_need", TVariant(-1))).value_or(-1);
    const std::int64_t pieces = found ? found->GetCount() : 0;
    // The list's closing ";" yields an extra empty piece, so a need of 3 is met by "a;b;c;", which
    // parses to 4. The test is for equality: a longer list no longer pushes by count.
    if (push != "yes" && !(need >= 0 && pieces == need + 1))
        return false;
    ShowTabDiary(dp_voodoo);
    // The tab is already switched at this point, but only a started mini-game returns true; on
    // false the story end step goes on to WinGame.
    if (IWidgetPtr start = m_voodooPage->GetWidget("start_minigame")) {
        start->Play();
        return true;
    }
    return false;
}

void TVelmora2GameScreenDiary::AddMatchedClient(const std::string& clientName)
{
    const IParamCollectionPtr pieces = ParseString(clientName);
    const IParamPtr first = pieces && pieces->GetCount() > 0 ? pieces->GetItems(StoryIndex(0)) : nullptr;
    // An empty first piece names no client.
    if (m_userGameData && first && !VarToStr(first->GetValue()).empty())
        m_userGameData->AddMatchedClients(VarToStr(first->GetValue()));
    // A stage end may have been held back by this client, so the current task is settled again now
    // that the match is recorded.
    CheckUpdateTask(false);
}

void TVelmora2GameScreenDiary::WinGame()
{
    IGameScreenOwnerPtr game = GetGame();
    if (m_userGameData && m_userGameData->GetCases()) {
        // The lists are emptied before the save so that the profile does not keep the finished
        // story's entries.
        m_userGameData->SetJournalNotes("");
        m_userGameData->SetMatchedClients("");
        m_userGameData->SetFindedVoodoo("");
        m_userGameData->SetOpenGiftList("");
        m_userGameData->SetChosenGiftList("");
        m_userGameData->SetOpenPlaceList("");
        m_userGameData->SetChosenPlaceList("");
        m_userGameData->SetShowedMiniGameHintTaskQuests("");
        m_userGameData->SaveUserDataToUserProfile(game);
        m_userGameData->ResetScenes();
        // Not saved after the reload: the next save point writes it.
        LoadDefaultScenario();
    }
    // Closed through the game with no parameters, so that the screen below gets none of an
    // earlier hide request's parameters.
    if (game)
        game->Hide(SelfAs<IGameScreenSlave>(this), nullptr);
}
