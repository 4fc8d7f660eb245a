/*
 * Moves a player's story forward and runs a hub screen's cycle of opening levels and taking back
 * screens. LevelStart finds the current task and shows its start screen, shows its scene choice or
 * opens its level; HideGameScreenEvent receives the screen that closed and calls the hub's start
 * or settle step. SettleCurrentTask closes task, stage and case in that order, building on the
 * completion tests and the searches for what comes next. Progress is kept in the story data, while
 * the awaited screen's name and its flag, which THub holds by reference, carry a pending start
 * from one event to the next.
 */
#include "diary/StoryProgress.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "diary/StoryRead.h"
#include "engine/IEngine.h"
#include "engine/IGame.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/GameScreen.h"
#include "model/Declarations.h"
#include "model/StoryLoop.h"
#include "model/UserGameData.h"

namespace StoryProgress {

// The outputs are cleared first, so no value from an earlier call survives a failure. On false,
// `storyCase` may still hold a case that has no stage list or no current stage; callers must go by
// the result, not by that pointer.
bool CurrentCaseAndStage(const IUserGameDataPtr& data, IUGDCasePtr& storyCase, IUGDStagePtr& stage)
{
    storyCase.reset();
    stage.reset();
    if (!data || !data->GetCases())
        return false;
    storyCase = data->GetCurrentCase();
    if (!storyCase || !storyCase->GetStages())
        return false;
    stage = storyCase->GetCurrentStage();
    return stage != nullptr;
}

bool CurrentGameTasks(const IUserGameDataPtr& data, IUGDTaskCollectionPtr& tasks, const IParamCollectionPtr& params)
{
    // With tasks given, params is left untouched, so a caller that needs the case and stage names
    // written must pass in a null `tasks`.
    if (tasks)
        return true;
    IUGDCasePtr storyCase;
    IUGDStagePtr stage;
    if (!CurrentCaseAndStage(data, storyCase, stage))
        return false;
    // The names are written before the task list is fetched, so params is changed even when the
    // stage turns out to have no list and the result is false.
    if (params) {
        params->Replace(StoryLoop::CaseParam, TVariant(storyCase->GetName()));
        params->Replace(StoryLoop::StageParam, TVariant(stage->GetName()));
    }
    tasks = stage->GetTasks();
    return tasks != nullptr;
}

bool StageDone(const IUGDStagePtr& stage)
{
    const IUGDTaskCollectionPtr tasks = stage ? stage->GetTasks() : nullptr;
    if (!tasks)
        return false;
    // The mark alone is enough here: a stage marked completed stays done even if one of its tasks
    // is open.
    if (stage->GetCompleted())
        return true;
    // One open task decides. Null entries are passed over, and a list without entries counts as
    // done.
    for (std::int32_t i = 0; i < tasks->GetCount(); ++i)
        if (IUGDTaskPtr task = tasks->GetItems(TVariant(i)); task && !task->GetCompleted())
            return false;
    return true;
}

bool CaseDone(const IUGDCasePtr& storyCase)
{
    const IUGDStageCollectionPtr stages = storyCase ? storyCase->GetStages() : nullptr;
    if (!stages)
        return false;
    if (storyCase->GetCompleted())
        return true;
    // Only the stages' own marks are read, not their tasks. A stage whose tasks are all completed
    // still holds the case open until it is marked, which is why SettleCurrentTask marks the stage
    // before it asks.
    for (std::int32_t i = 0; i < stages->GetCount(); ++i)
        if (IUGDStagePtr stage = stages->GetItems(TVariant(i)); stage && !stage->GetCompleted())
            return false;
    return true;
}

IUGDStagePtr NextStageInCase(const IUGDCasePtr& storyCase)
{
    const IUGDStageCollectionPtr stages = storyCase ? storyCase->GetStages() : nullptr;
    if (!stages)
        return nullptr;
    // An open current stage wins even when an earlier stage of the list is open too; the search
    // from the front starts only after this test fails.
    if (IUGDStagePtr stage = storyCase->GetCurrentStage(); stage && !stage->GetCompleted())
        return stage;
    for (std::int32_t i = 0; i < stages->GetCount(); ++i) {
        IUGDStagePtr stage = stages->GetItems(TVariant(i));
        if (stage && !stage->GetCompleted()) {
            storyCase->SetParam("currentstage", TVariant(stage->GetName()));
            return stage;
        }
    }
    return nullptr;
}

IUGDCasePtr NextCase(const IUserGameDataPtr& data)
{
    const IUGDCaseCollectionPtr cases = data ? data->GetCases() : nullptr;
    if (!cases)
        return nullptr;
    // Null thus means either that the current case is still open or that no case is left.
    // SettleCurrentTask marks its case completed before calling, so that it can take null as the
    // end of the story. Without a current case the search goes ahead.
    if (IUGDCasePtr current = data->GetCurrentCase(); current && !current->GetCompleted())
        return nullptr;
    // The first case is never taken here.
    for (std::int32_t i = 1; i < cases->GetCount(); ++i) {
        IUGDCasePtr storyCase = cases->GetItems(TVariant(i));
        if (!storyCase || storyCase->GetCompleted())
            continue;
        data->SetParam("currentcase", TVariant(storyCase->GetName()));
        const IUGDStageCollectionPtr stages = storyCase->GetStages();
        const IUGDStagePtr first = stages ? stages->GetItems(TVariant(std::int32_t{0})) : nullptr;
        if (!first)
            continue;
        // The new case begins at its first stage, whatever "currentstage" it held before.
        storyCase->SetParam("currentstage", TVariant(first->GetName()));
        // The next multiple of 10 (13 gives 20, 20 gives 30).
        const std::int64_t level = (std::int64_t{data->GetLevel()} / 10 + 1) * 10;
        // The sum is made in 64 bits and then capped: level 2147483645 would give 2147483650,
        // above the int32 maximum of 2147483647, and becomes that maximum.
        data->SetLevel(static_cast<std::int32_t>(std::min<std::int64_t>(level, std::numeric_limits<std::int32_t>::max())));
        return storyCase;
    }
    return nullptr;
}

void LoadDefaultStory(const IUserGameDataPtr& data)
{
    if (!data)
        return;
    const std::string fileName(FS_DefaultScenarioFileName);
    try {
        IHierStoragePtr storage = XMLStorage::CreateStorageFromFile(fileName);
        if (!storage) {
            Diagnostics::Warning(fileName + ": cannot be opened; the new player's story stays empty");
            return;
        }
        data->LoadCasesFromStorage(storage, data->GetPlayMode());
        IUGDCaseCollectionPtr cases = data->GetCases();
        IUGDCasePtr first = cases ? cases->GetItems(TVariant(std::int32_t{0})) : nullptr;
        IUGDStageCollectionPtr stages = first ? first->GetStages() : nullptr;
        IUGDStagePtr firstStage = stages ? stages->GetItems(TVariant(std::int32_t{0})) : nullptr;
        // A stage list can only come from an existing first case, so `first` is not null inside.
        // The case is made current even when its list has no first stage.
        if (stages) {
            if (firstStage)
                first->SetParam("currentstage", TVariant(firstStage->GetName()));
            data->SetParam("currentcase", TVariant(first->GetName()));
        }
        // A story that gives a new player nothing to play is said so, once.
        std::string empty;
        // The tests go from the case inwards, so each branch may use the objects that the branches
        // before it have shown to exist.
        if (!first)
            empty = "holds no case";
        else if (!firstStage)
            empty = "case \"" + first->GetName() + "\" holds no stage";
        else if (!firstStage->GetTasks() || firstStage->GetTasks()->GetCount() == 0)
            empty = "the first stage \"" + firstStage->GetName() + "\" of case \"" + first->GetName() +
                    "\" holds no task";
        if (!empty.empty())
            Diagnostics::Warning(fileName + ": " + empty + "; the new player's diary has nothing to play");
    } catch (const std::exception&) {
        Diagnostics::Warning(XMLStorage::ParseFailureText(fileName) + "; the new player's story stays empty");
    }
}

bool EnsureTaskScenes(const IUserGameDataPtr& data, const IGameScreenOwnerPtr& game, const IUGDTaskPtr& task,
                      bool copyHoCount)
{
    const IUGDSceneCollectionPtr scenes = data ? data->GetScenes() : nullptr;
    const ISceneDefRefCollectionPtr defs = game ? VarSupports<ISceneDefRefCollection>(game->GetParam("scene_defs")) : nullptr;
    if (!task || !task->GetParams() || !scenes || !defs)
        return false;
    // A find-identical level plays two scenes and needs a record of each.
    std::vector<std::string> params{"scenename"};
    if (task->GetTaskType() == tt_FindIdenticalObjects)
        params.push_back("scenename2");
    for (const std::string& param : params) {
        std::string name = StoryParamText(task, param, "");
        if (name.empty())
            return false;
        // The task's value is the key of a player's record, and the record's own "scenename" names
        // the definition to look up. If the task says "a" and record "a" says "b", definition "b"
        // is required.
        if (const IUGDScenePtr scene = scenes->GetItems(TVariant(name))) {
            name = StoryParamText(scene, "scenename", "");
        } else if (StoryParamText(task, "enable_own_scene", "yes") == "yes") {
            // The new record carries the same text as its name and its "scenename", so `name` can
            // go on to the definition test unchanged.
            auto own = TAbstractObject::Create<TUGDScene>();
            own->SetName(name);
            own->SetParam("scenename", TVariant(name));
            if (copyHoCount)
                own->SetParam("ho_count", task->GetParam("ho_count", TVariant(std::int32_t{0})));
            // The record joins the player's data before its definition is tested and stays there
            // when the result is false.
            scenes->Add(own);
        } else {
            return false;
        }
        if (!defs->GetItems(TVariant(name)))
            return false;
    }
    return true;
}

std::string ClientAwaitingMatch(const IParticipantCollectionPtr& people, const std::string& matchedClients,
                                const IUGDCasePtr& storyCase, const IUGDStagePtr& stage)
{
    if (!storyCase || !stage)
        return {};
    const std::string page = StoryParamText(stage, "participant_page", "page1");
    // The people are narrowed in two steps, first to the case's participants and then to those on
    // the page. PageMatch relies on the order that these steps keep.
    const TPageMatch match = PageMatch(PagePeople(CasePeople(people, storyCase), storyCase, stage, page), matchedClients);
    // Due is set only with at least one unmatched client, so front() has an element to return.
    return match.Due ? match.Unmatched.front() : std::string();
}

IUGDTaskPtr PickCurrentTask(const IUGDTaskCollectionPtr& tasks, std::string& currentName, std::int32_t& position,
                            TTaskWalk walk)
{
    // 0 is also what remains when no task is open, so callers must tell the cases apart by the
    // returned pointer.
    position = 0;
    if (!tasks)
        return nullptr;
    // The name is tried first, so an open task stays current even if an earlier one in the list is
    // open as well.
    if (IUGDTaskPtr named = tasks->GetItems(TVariant(currentName)); named && !named->GetCompleted()) {
        position = tasks->IndexByKey(currentName);
        return named;
    }
    for (std::int32_t i = 0; i < tasks->GetCount(); ++i) {
        const IUGDTaskPtr task = tasks->GetItems(TVariant(i));
        if (!task)
            continue;
        // While some task is open both walks end on the same name: with "a" and "b" completed and
        // "c" open, the name is "c" and the position 2. They differ when none is open:
        // NameEveryTask leaves "b" of a completed "a" and "b", NameOpenTask leaves the name as it
        // was.
        if (walk == TTaskWalk::NameEveryTask || !task->GetCompleted())
            currentName = task->GetName();
        if (!task->GetCompleted()) {
            position = i;
            return task;
        }
    }
    return nullptr;
}

TSettled SettleCurrentTask(const IUserGameDataPtr& data, IUGDCasePtr& storyCase, IUGDStagePtr& stage,
                           const IUGDTaskPtr& task, const TSettleSteps& steps)
{
    if (!steps.TaskDone(task))
        return TSettled::Open;
    // Stopping here comes before any stage or case mark, so those marks and the level wait for a
    // later call.
    if (steps.TaskEndScreen && steps.TaskEndScreen(task))
        return TSettled::Stopped;
    if (StageDone(stage)) {
        // The mark is set before StageEnd runs, so it stands even when that step stops the
        // settling. A later call for the same stage passes StageDone by the mark and calls
        // StageEnd again.
        stage->SetCompleted(true);
        if (steps.StageEnd(stage))
            return TSettled::Stopped;
        if (CaseDone(storyCase)) {
            // This must come before NextCase, which returns null while the current case is open.
            storyCase->SetCompleted(true);
            const IUGDCasePtr next = NextCase(data);
            if (!next) {
                steps.StoryEnd();
                return TSettled::Stopped;
            }
            // When the case start stops the settling, the story data already names the new case
            // while the caller's `storyCase` and `stage` still hold the old ones.
            if (steps.CaseStart(next))
                return TSettled::Stopped;
            storyCase = next;
        }
        // `storyCase` is the new case here if the old one ended, else the same case with its
        // finished stage marked, so that the search passes over it.
        const IUGDStagePtr nextStage = NextStageInCase(storyCase);
        if (!nextStage)
            return TSettled::Stopped;
        steps.StageStart(nextStage);
        stage = nextStage;
    }
    if (data) {
        // The level rises only when the settling runs to its end; a stop adds nothing here. If a
        // new case began, this comes on top of NextCase's jump: 13 becomes 20 there and 21 here.
        const std::int64_t level = std::int64_t{data->GetLevel()} + 1;
        constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
        data->SetLevel(static_cast<std::int32_t>(std::min(level, highest)));
    }
    return TSettled::Settled;
}

bool UnplayableTaskCountsAsPlayed(const IGameScreenOwnerPtr& game, const IUGDTaskPtr& task, const std::string& who)
{
    const ISceneDefRefCollectionPtr defs =
        game ? VarSupports<ISceneDefRefCollection>(game->GetParam("scene_defs")) : nullptr;
    // No game and no "scene_defs" list are treated like an empty list: the task is not counted as
    // played.
    if (defs && defs->GetCount() > 0)
        return true;
    Diagnostics::Warning(who + ": task '" + (task ? task->GetName() : std::string()) + "': the scene list \"" +
                         std::string(FS_SceneDefListFileName) + "\" holds no scene; the level is not played");
    return false;
}

namespace {

void Cover(const THub& hub)
{
    if (hub.Cover)
        hub.Cover();
}

void ShowOver(const THub& hub, const std::string& name, const IParamCollectionPtr& params)
{
    if (const IGameScreenOwnerPtr game = hub.Screen.GetGame())
        game->Show(name, params);
}

// The hub closed through the game, handing the screen below params.
void CloseHub(const THub& hub, const IParamCollectionPtr& params)
{
    if (const IGameScreenOwnerPtr game = hub.Screen.GetGame())
        game->Hide(SelfAs<IGameScreenSlave>(&hub.Screen), params);
}

}  // namespace

void LevelStart(const THub& hub, const IParamCollectionPtr& request)
{
    // Starts as null so that CurrentGameTasks looks the stage up and writes the case and stage
    // names into the request.
    IUGDTaskCollectionPtr tasks;
    if (!CurrentGameTasks(hub.Data, tasks, request))
        return;
    const IUGDTaskPtr task = tasks->GetItems(TVariant(hub.CurrentTaskName));
    if (!task || (hub.NeedsSceneName && StoryParamText(task, "scenename", "").empty()))
        return;
    Cover(hub);
    if (task->GetParams()) {
        if (hub.TaskStarting)
            hub.TaskStarting(task);
        if (StoryParamText(task, StoryLoop::ShowStartScreenParam, "yes") == "yes") {
            // The "no" is stored in the task before the screen opens. When the screen returns and
            // LevelStart runs again, it takes the other branch, clears the wait and goes on to the
            // level; without it the start screen would open again each time. A missing value
            // counts as "yes", and an empty screen name goes straight on to the level.
            task->SetParam(StoryLoop::ShowStartScreenParam, TVariant("no"));
            hub.AwaitedScreenName = StoryParamText(task, StoryLoop::StartScreenParam, "");
            hub.StartLevelAfterScreen = !hub.AwaitedScreenName.empty();
            if (hub.StartLevelAfterScreen) {
                Cover(hub);
                ShowOver(hub, hub.AwaitedScreenName, nullptr);
                return;
            }
        } else {
            hub.AwaitedScreenName.clear();
            hub.StartLevelAfterScreen = false;
        }
    }
    if (const IEnginePtr engine = hub.UnloadsComicsAndSpeech ? hub.Screen.GetEngine() : nullptr) {
        engine->UnloadResources("comics");
        engine->UnloadResources("speech");
    }
    // The scene choice gets the task's own parameters, not the request, and the call ends here
    // without opening the level.
    if (!StoryParamText(task, "select_scene_names", "").empty()) {
        Cover(hub);
        ShowOver(hub, StoryLoop::SelectSceneScreen, task->GetParams());
        return;
    }
    if (hub.Uncover)
        hub.Uncover();
    // The request is completed before the scene test, but only the two ways of opening a level
    // below hand it on.
    StoryLoop::WriteLevelRequest(request, task->GetName(), hub.Participant ? hub.Participant(task) : std::nullopt,
                                 hub.PlayMode);
    if (hub.SceneExists(task)) {
        if (hub.LevelOpening)
            hub.LevelOpening(task);
        Cover(hub);
        if (hub.Opening == TLevelOpening::CloseHub)
            CloseHub(hub, request);
        else
            ShowOver(hub, StoryLoop::GameScreen, request);
        return;
    }
    // A task whose scene cannot be played is settled as if its level had been won.
    if (!UnplayableTaskCountsAsPlayed(hub.Screen.GetGame(), task, hub.Who))
        return;
    // The mark comes first because the return below leads to settling, which tests whether the
    // task is done. That return is called directly, so the hub may already have moved on to
    // another stage, or closed, when this call ends.
    task->SetCompleted(true);
    hub.Screen.HideGameScreenEvent(StoryLoop::GameScreen, task->GetParams());
}

void HideGameScreenEvent(const THub& hub, const std::string& name, const IParamCollectionPtr& params)
{
    Cover(hub);
    if (hub.Uncover)
        hub.Uncover();
    const IGameScreenOwnerPtr game = hub.Screen.GetGame();
    // Quitting is tested before all else, so nothing is settled or started. The same params go on
    // to the screen below, which can then see the quit too.
    if (params && ParamText(params, StoryLoop::UserQuitParam, "no") == "yes") {
        CloseHub(hub, params);
        return;
    }
    if (name == hub.AwaitedScreenName) {
        if (hub.AwaitedScreenBack && hub.AwaitedScreenBack(name))
            return;
        // LevelStart sets the flag for a start screen and clears it on its next pass, so an end
        // screen awaited after the level finds it false and leads to settling.
        if (hub.StartLevelAfterScreen)
            hub.LevelStart();
        else
            hub.Settle();
    }
    if (hub.FinalComicsBack && name == StoryLoop::FinalComicsScreen) {
        hub.FinalComicsBack();
        return;
    }
    if (params) {
        const std::string scene = ParamText(params, StoryLoop::EnableSceneParam, "");
        const IUGDSceneCollectionPtr scenes = hub.Data ? hub.Data->GetScenes() : nullptr;
        // The record is added only if the player has none of that name and the game has a
        // definition list; whether that list defines the scene is not asked here.
        if (!scene.empty() && scenes && !scenes->GetItems(TVariant(scene)) && game &&
            VarSupports<ISceneDefRefCollection>(game->GetParam("scene_defs"))) {
            auto added = TAbstractObject::Create<TUGDScene>();
            added->SetName(scene);
            added->SetParam("scenename", TVariant(scene));
            scenes->Add(added);
        }
        if (ParamText(params, StoryLoop::ShowEndScreenParam, "no") == "yes") {
            // The wait for the end screen replaces settling for now: the call ends below, and
            // settling follows when a screen of this name comes back.
            hub.AwaitedScreenName = ParamText(params, StoryLoop::EndScreenParam, "");
            Cover(hub);
            ShowOver(hub, hub.AwaitedScreenName, params);
            return;
        }
    }
    if (name == StoryLoop::SelectCaseScreen)
        hub.CurrentStageStart();
    else if (StoryLoop::IsHubReturn(name))
        hub.Settle();
    // The steps above may have opened another screen over the hub. The black screen is hidden and
    // the other widget stopped only while the hub itself is on top.
    if (const IGamePtr top = Supports<IGame>(game); top && top->GetTopGSName() == hub.Screen.GetName()) {
        if (const IWidgetPtr black = hub.Screen.GetWidget("black_screen"))
            black->SetVisible(false);
        if (const IWidgetPtr hide = hub.Screen.GetWidget("hide_desktop_screen"))
            hide->Stop();
    }
}

}  // namespace StoryProgress
