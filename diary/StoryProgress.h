// The rules of the story progression that the diary and the campaign map share: the current case,
// stage and tasks of a player's story, the completion tests, the next stage and case, the default
// story and the player's scene records of a task. Each works on the story data it is given; a
// missing piece gives the neutral result.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/LevelInterfaces.h"
#include "model/SceneInterfaces.h"
#include "widgets/core/GameScreenInterfaces.h"

namespace StoryProgress {

// The story's current case and that case's current stage; true when both were found.
bool CurrentCaseAndStage(const IUserGameDataPtr& data, IUGDCasePtr& storyCase, IUGDStagePtr& stage);
// True at once for given tasks; else the current stage's tasks, with "case" and "stage" of params
// replaced by their names; true when there are tasks.
bool CurrentGameTasks(const IUserGameDataPtr& data, IUGDTaskCollectionPtr& tasks, const IParamCollectionPtr& params);

// A stage marked completed, or every task of it that exists completed; false without a task list.
bool StageDone(const IUGDStagePtr& stage);
// The same over a case's stages.
bool CaseDone(const IUGDCasePtr& storyCase);
// The case's current stage when open; else the first open stage, made "currentstage".
IUGDStagePtr NextStageInCase(const IUGDCasePtr& storyCase);
// Once the current case is completed: the next open case from the second on with a first stage,
// made current with that stage, and the level raised to the next multiple of 10.
IUGDCasePtr NextCase(const IUserGameDataPtr& data);

// The story's cases loaded from the default scenario in the story's play mode, the first case and
// its first stage made current; a file that cannot be read is one warning.
void LoadDefaultStory(const IUserGameDataPtr& data);

// The player's scene record of the task's "scenename" (and of "scenename2" for a find-identical
// task), made when missing and the task allows its own scene ("enable_own_scene"); a new record
// takes the task's "ho_count" when copyHoCount. True when every scene named has a definition in
// "scene_defs".
bool EnsureTaskScenes(const IUserGameDataPtr& data, const IGameScreenOwnerPtr& game, const IUGDTaskPtr& task,
                      bool copyHoCount);

// ---- The steps the diary and the map share.

// The task to make current: the named one while it is open, else the first open task of the list,
// its position noted. Walking the list, the diary names every task it passes (with none open the
// name ends on the last task), the map only the open task it finds. Nothing when none is open.
enum class TTaskWalk { NameEveryTask, NameOpenTask };
IUGDTaskPtr PickCurrentTask(const IUGDTaskCollectionPtr& tasks, std::string& currentName, std::int32_t& position,
                            TTaskWalk walk);

// A hub's own steps that settling the current task calls. The hubs differ where their stories do:
// the diary alone shows a task's end screen and may push the voodoo mini-game before the story
// ends; the map's stage end never stops the settling.
struct TSettleSteps {
    // The completion test with the hub's bookkeeping (the diary's found dolls, the map's label).
    std::function<bool(const IUGDTaskPtr&)> TaskDone;
    // The task's end screen opened (diary): the settling stops and goes on at its return. Empty: none.
    std::function<bool(const IUGDTaskPtr&)> TaskEndScreen;
    // The stage's end: true stops the settling.
    std::function<bool(const IUGDStagePtr&)> StageEnd;
    // No case is left: the end of the story, or the diary's voodoo push that comes before it.
    std::function<void()> StoryEnd;
    // The next case started: true (its case choice opened) stops the settling.
    std::function<bool(const IUGDCasePtr&)> CaseStart;
    std::function<void(const IUGDStagePtr&)> StageStart;
};

enum class TSettled { Open, Stopped, Settled };

// The current task settled once it is done: its stage and case marked completed when every part is,
// the next case and stage started, the story's level raised by one. Open: the task is not done;
// Stopped: a step opened a screen or the story ended. On Settled, `storyCase` and `stage` are the
// ones now current.
TSettled SettleCurrentTask(const IUserGameDataPtr& data, IUGDCasePtr& storyCase, IUGDStagePtr& stage,
                           const IUGDTaskPtr& task, const TSettleSteps& steps);

// For a task whose scene cannot be played (EnsureTaskScenes false): true when it counts as played
// (its scene has no definition in a list that holds scenes: a story may skip a task so); false,
// with one line, when the scene list holds no scene at all, a damaged installation that must not
// use up the player's story. `who` names the screen in the line.
bool UnplayableTaskCountsAsPlayed(const IGameScreenOwnerPtr& game, const IUGDTaskPtr& task, const std::string& who);

}  // namespace StoryProgress
