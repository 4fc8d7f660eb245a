// A demo task started on the play screen as the story starts one, without the lab's "Play" buttons:
// "GS_Game" shown through the game with the task's "case", "stage", "task" and "participant", then
// frames until the play screen is on top with its level started. Shared by the headless runs
// (TDemoRun) and the real-window runner (TXvfbRun), which both answer Game, Top and FramesUntil.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diary/StoryProgress.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "framework/Game.h"
#include "model/LevelInterfaces.h"
#include "model/SceneInterfaces.h"
#include "play/Velmora2GameScreenGame.h"

// A task of the published story data with its case and stage; all empty when there is none.
struct TPlayStartTask {
    IUGDCasePtr Case;
    IUGDStagePtr Stage;
    IUGDTaskPtr Task;
};

// The non-empty pieces of a ";"-list.
inline std::vector<std::string> PlayStartEntries(const std::string& list)
{
    std::vector<std::string> entries;
    std::string piece;
    for (const char c : list + ";") {
        if (c != ';') {
            piece += c;
        } else if (!piece.empty()) {
            entries.push_back(piece);
            piece.clear();
        }
    }
    return entries;
}

// The participant whom the case's "participant_list" pairs, by position, with the task in its
// "participant_tasks"; empty when none does.
inline std::string PlayStartParticipant(const IUGDCasePtr& storyCase, const std::string& task)
{
    if (!storyCase)
        return {};
    const std::vector<std::string> names =
        PlayStartEntries(VarToStr(storyCase->GetParam("participant_list", TVariant(std::string()))));
    const std::vector<std::string> tasks =
        PlayStartEntries(VarToStr(storyCase->GetParam("participant_tasks", TVariant(std::string()))));
    for (std::size_t i = 0; i < tasks.size() && i < names.size(); ++i)
        if (tasks[i] == task)
            return names[i];
    return {};
}

// The task of that name in the story data the game publishes ("user_game_data"): the first match
// over its cases and stages.
inline TPlayStartTask PlayStartFind(const std::shared_ptr<TGame>& game, const std::string& name)
{
    const IUserGameDataPtr story = game ? VarSupports<IUserGameData>(game->GetParam("user_game_data")) : nullptr;
    const IUGDCaseCollectionPtr cases = story ? story->GetCases() : nullptr;
    for (int c = 0; cases && c < cases->GetCount(); ++c) {
        const IUGDCasePtr storyCase = cases->GetItems(TVariant(std::int32_t(c)));
        const IUGDStageCollectionPtr stages = storyCase ? storyCase->GetStages() : nullptr;
        for (int s = 0; stages && s < stages->GetCount(); ++s) {
            const IUGDStagePtr stage = stages->GetItems(TVariant(std::int32_t(s)));
            const IUGDTaskCollectionPtr tasks = stage ? stage->GetTasks() : nullptr;
            const IUGDTaskPtr task = tasks ? tasks->GetItems(TVariant(name)) : nullptr;
            if (task)
                return {storyCase, stage, task};
        }
    }
    return {};
}

// The room a scene of the game's scene list ("scene_defs") draws: the stem of its definition file
// ("data\\scenes\\parlour.xml": "parlour"), which several scene names may share; empty when unlisted.
inline std::string PlayStartRoom(const std::shared_ptr<TGame>& game, const std::string& sceneName)
{
    const ISceneDefRefCollectionPtr refs = game ? VarSupports<ISceneDefRefCollection>(game->GetParam("scene_defs")) : nullptr;
    const ISceneDefRefPtr ref = refs && !sceneName.empty() ? refs->GetItems(TVariant(sceneName)) : nullptr;
    if (!ref)
        return {};
    const std::string file = ref->GetFileName();
    const std::size_t from = file.find_last_of("\\/") == std::string::npos ? 0 : file.find_last_of("\\/") + 1;
    const std::size_t dot = file.rfind('.');
    return file.substr(from, dot == std::string::npos || dot < from ? std::string::npos : dot - from);
}

// The names of the published story's tasks of a type, in story order.
inline std::vector<std::string> PlayStartTasksOfType(const std::shared_ptr<TGame>& game, TUGDTaskType type)
{
    std::vector<std::string> names;
    const IUserGameDataPtr story = game ? VarSupports<IUserGameData>(game->GetParam("user_game_data")) : nullptr;
    const IUGDCaseCollectionPtr cases = story ? story->GetCases() : nullptr;
    for (int c = 0; cases && c < cases->GetCount(); ++c) {
        const IUGDCasePtr storyCase = cases->GetItems(TVariant(std::int32_t(c)));
        const IUGDStageCollectionPtr stages = storyCase ? storyCase->GetStages() : nullptr;
        for (int s = 0; stages && s < stages->GetCount(); ++s) {
            const IUGDStagePtr stage = stages->GetItems(TVariant(std::int32_t(s)));
            const IUGDTaskCollectionPtr tasks = stage ? stage->GetTasks() : nullptr;
            for (int t = 0; tasks && t < tasks->GetCount(); ++t) {
                const IUGDTaskPtr task = tasks->GetItems(TVariant(std::int32_t(t)));
                if (task && task->GetTaskType() == type)
                    names.push_back(task->GetName());
            }
        }
    }
    return names;
}

// The show parameters of the play screen for the task: "case", "stage", "task" and "participant".
inline IParamCollectionPtr PlayStartParams(const TPlayStartTask& found)
{
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("case", TVariant(found.Case->GetName()));
    params->Replace("stage", TVariant(found.Stage->GetName()));
    params->Replace("task", TVariant(found.Task->GetName()));
    params->Replace("participant", TVariant(PlayStartParticipant(found.Case, found.Task->GetName())));
    return params;
}

// The play screen of a run; empty when the game has none.
template <class TRun>
std::shared_ptr<TVelmora2GameScreenGame> PlayStartScreen(const TRun& run)
{
    return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(run.Screen("GS_Game"));
}

// Frames until the play screen is on top with its level started (its loading screen closed), at
// most `limit` of them, `eachFrame` (when given) called at every one; whether it started.
template <class TRun>
bool PlayStartWaitLevel(TRun& run, int limit, const std::function<void()>& eachFrame = {})
{
    return run.FramesUntil(
        [&] {
            if (eachFrame)
                eachFrame();
            const auto play = PlayStartScreen(run);
            return run.Top() == "GS_Game" && play && play->GetLevelStarted();
        },
        limit);
}

// "GS_Game" shown through the game for the named task of the published story data, then frames
// until it is on top with its level started (its loading screen closed), at most `limit` of them,
// `eachFrame` (when given) called at every one; false when there is no such task, the game refused
// the screen or the level did not start.
template <class TRun>
bool PlayStartTask(TRun& run, const std::string& task, int limit = 1500, const std::function<void()>& eachFrame = {})
{
    const std::shared_ptr<TGame> game = run.Game();
    const TPlayStartTask found = PlayStartFind(game, task);
    if (!found.Task || !game->Show("GS_Game", PlayStartParams(found)))
        return false;
    return PlayStartWaitLevel(run, limit, eachFrame);
}

// The player's current task started as a player starts it, from the main menu: its start button (the
// play screen with the diary over it, which publishes the player's story data), the published story's
// play mode set to `mode`, and the diary's Start; then frames until the play screen is on top with its
// level started, at most `limit` of them, `eachFrame` (when given) called at every one. The name of
// the task started; empty when the diary did not come or no level started.
template <class TRun>
std::string PlayStartCurrentTask(TRun& run, TPlayMode mode, int limit = 1500, const std::function<void()>& eachFrame = {})
{
    run.ClickWidget("button_start");
    if (!run.FramesUntil([&] { return run.Top() == "GS_Diary"; }, 500))
        return {};
    run.Frames(30);
    const IUserGameDataPtr story = VarSupports<IUserGameData>(run.Game()->GetParam("user_game_data"));
    if (!story)
        return {};
    story->SetPlayMode(mode);
    run.ClickWidget("page_tasks/button_start");
    const bool started = PlayStartWaitLevel(run, limit, eachFrame);
    const auto play = PlayStartScreen(run);
    return started && play->GetUGDTask() ? play->GetUGDTask()->GetName() : std::string();
}

// The named task of the story data the diary publishes started as the diary starts one: its scene's
// record made where the story has none yet (as a stage's start makes them), then the diary, on top,
// hidden with the task's show parameters (the play screen beneath it hands them to the main menu,
// which shows it again for the task); then frames as `PlayStartTask`. False when the diary is not on
// top, there is no such task or the level did not start.
template <class TRun>
bool PlayStartFromDiary(TRun& run, const std::string& task, int limit = 1500)
{
    const std::shared_ptr<TGame> game = run.Game();
    const TPlayStartTask found = PlayStartFind(game, task);
    const IGameScreenSlavePtr diary = run.Screen("GS_Diary");
    if (!found.Task || !diary || run.Top() != "GS_Diary")
        return false;
    const IUserGameDataPtr story = VarSupports<IUserGameData>(game->GetParam("user_game_data"));
    if (!StoryProgress::EnsureTaskScenes(story, game, found.Task, true) || !game->Hide(diary, PlayStartParams(found)))
        return false;
    return PlayStartWaitLevel(run, limit);
}

// The scene's hidden objects still to find that can be clicked now (their items shown in the panel),
// by widget.
inline std::vector<IWidgetPtr> PlayFindableObjects(TVelmora2GameScreenGame& play)
{
    std::vector<IWidgetPtr> widgets;
    const IWidgetPtr objects = play.GetWidget("objects_group");
    const ILevelManagerPtr level = play.GetLevelManager();
    const IPanelManagerPtr panel = play.GetPanelGroup() ? play.GetPanelGroup()->GetManager() : nullptr;
    const IWidgetCollectionPtr children = objects ? objects->GetWidgets() : nullptr;
    for (int i = 0; children && level && panel && i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        const ISceneObjectDefPtr object = play.GetObjectDefFromWidget(child);
        if (object && object->GetObjectType() == sot_HiddenObject && child->GetMouseStop() &&
            level->IsFocusObj(object) && panel->IsObjActive(object))
            widgets.push_back(child);
    }
    return widgets;
}
