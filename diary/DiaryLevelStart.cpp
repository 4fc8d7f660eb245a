// The diary's level start, the choice of a task by name and the returns of every screen the diary
// opened: start, end and comics screens, the case and scene choice, the play screen.
#include <string>

#include "diary/Velmora2GameScreenDiary.h"
#include "diary/StoryProgress.h"
#include "diary/StoryRead.h"
#include "engine/IGame.h"
#include "model/SceneInterfaces.h"
#include "model/StoryLoop.h"
#include "model/UserGameData.h"
#include "widgets/core/GameScreenInterfaces.h"

namespace DiaryLevelStart {

// A story node's or a collection's parameter as text; the default when absent or not text.
std::string NodeParam(const IPersistParamsObjectPtr& node, const std::string& name, const std::string& def)
{
    return StoryParamText(node, name, def);
}

std::string ReturnParam(const IParamCollectionPtr& params, const std::string& name, const std::string& def)
{
    return ParamText(params, name, def);
}

// The screens whose return settles the current task again, each framed by ";".

}  // namespace DiaryLevelStart

using namespace DiaryLevelStart;

void TVelmora2GameScreenDiary::LevelStart()
{
    auto params = TAbstractObject::Create<TParamCollection>();
    IUGDTaskCollectionPtr tasks;
    if (!GetCurrentGameTasks(tasks, params))
        return;
    const IUGDTaskPtr task = tasks->GetItems(TVariant(m_currentTaskName));
    if (!task || NodeParam(task, "scenename", "").empty())
        return;
    const IGameScreenOwnerPtr game = GetGame();
    ShowBlackScreen();
    if (task->GetParams()) {
        IUGDCasePtr storyCase;
        IUGDStagePtr stage;
        if (m_shineValue != "none" && GetCurrentCaseAndStage(storyCase, stage)) {
            stage->SetParam("shine_diary_button", TVariant("none"));
            task->SetParam("shine_diary_button", TVariant(m_shineValue));
            m_shineValue = "none";
        }
        if (NodeParam(task, "show_start_screen", "yes") == "yes") {
            task->SetParam("show_start_screen", TVariant("no"));
            m_awaitedScreenName = NodeParam(task, "start_screen_name", "");
            m_startLevelAfterScreen = !m_awaitedScreenName.empty();
            if (m_startLevelAfterScreen) {
                ShowBlackScreen();
                if (game)
                    game->Show(m_awaitedScreenName, nullptr);
                return;
            }
        } else {
            m_awaitedScreenName.clear();
            m_startLevelAfterScreen = false;
        }
    }
    if (!NodeParam(task, "select_scene_names", "").empty()) {
        ShowBlackScreen();
        if (game)
            game->Show(StoryLoop::SelectSceneScreen, task->GetParams());
        return;
    }
    HideBlackScreen();
    StoryLoop::WriteLevelRequest(
        params, task->GetName(),
        m_participantPage ? m_participantPage->GetParticipantByTask(task->GetName()) : std::string(), 0);
    if (ExistSceneInTask(task)) {
        const std::string note = NodeParam(task, "journal_note_on_start_task", "");
        if (!note.empty() && m_userGameData)
            m_userGameData->AddJournalNote(note);
        ShowBlackScreen();
        m_startedTaskName = task->GetName();
        if (game)
            game->Hide(SelfAs<IGameScreenSlave>(this), params);
        return;
    }
    // A scene that cannot be played: the level counts as played and won.
    if (!StoryProgress::UnplayableTaskCountsAsPlayed(game, task, "diary"))
        return;
    task->SetCompleted(true);
    HideGameScreenEvent(StoryLoop::GameScreen, task->GetParams());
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
        if (!NodeParam(task, "scenename", "").empty()) {
            LevelStart();
            return true;
        }
    }
    return false;
}

void TVelmora2GameScreenDiary::HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params)
{
    TGameScreen::HideGameScreenEvent(name, params);
    ShowBlackScreen();
    HideBlackScreen();
    const IGameScreenOwnerPtr game = GetGame();
    if (params && ReturnParam(params, StoryLoop::UserQuitParam, "no") == "yes") {
        if (game)
            game->Hide(SelfAs<IGameScreenSlave>(this), params);
        return;
    }
    if (name == m_awaitedScreenName) {
        // A task's end screen settles that task, not the one the pages made current meanwhile.
        if (!m_endScreenTaskName.empty() && name == m_endScreenOfTask)
            m_currentTaskName = m_endScreenTaskName;
        m_endScreenTaskName.clear();
        m_endScreenOfTask.clear();
        if (CheckVoodooMiniGame())
            return;
        if (m_startLevelAfterScreen)
            LevelStart();
        else
            CheckUpdateTask(false);
    }
    if (name == StoryLoop::FinalComicsScreen) {
        WinGame();
        return;
    }
    if (params) {
        const std::string scene = ReturnParam(params, StoryLoop::EnableSceneParam, "");
        const IUGDSceneCollectionPtr scenes = m_userGameData ? m_userGameData->GetScenes() : nullptr;
        const bool published = game && VarSupports<ISceneDefRefCollection>(game->GetParam("scene_defs"));
        if (!scene.empty() && scenes && !scenes->GetItems(TVariant(scene)) && published) {
            auto added = TAbstractObject::Create<TUGDScene>();
            added->SetName(scene);
            added->SetParam("scenename", TVariant(scene));
            scenes->Add(added);
        }
        if (ReturnParam(params, StoryLoop::ShowEndScreenParam, "no") == "yes") {
            m_awaitedScreenName = ReturnParam(params, StoryLoop::EndScreenParam, "");
            ShowBlackScreen();
            if (game)
                game->Show(m_awaitedScreenName, params);
            return;
        }
    }
    if (name == StoryLoop::SelectCaseScreen)
        CurrentStageStart();
    else if (StoryLoop::IsHubReturn(name))
        CheckUpdateTask(false);
    const std::shared_ptr<IGame> top = std::dynamic_pointer_cast<IGame>(game);
    if (top && top->GetTopGSName() == GetName()) {
        if (IWidgetPtr black = GetWidget("black_screen"))
            black->SetVisible(false);
        if (IWidgetPtr hide = GetWidget("hide_desktop_screen"))
            hide->Stop();
    }
}
