// The rules of the story progression that the diary and the campaign map share: the current case,
// stage and tasks of a player's story, the completion tests, the next stage and case, the default
// story and the player's scene records of a task. Each works on the story data it is given; a
// missing piece gives the neutral result.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/LevelInterfaces.h"
#include "model/SceneInterfaces.h"
#include "widgets/core/GameScreenInterfaces.h"

class TGameScreen;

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

// The client whom the diary's category test still has to match before the story leaves the stage:
// the page's test (`PageMatch`) over the people of the stage's page ("participant_page", "page1"
// when absent) as the diary's page takes them (`PagePeople`). Empty when none waits.
std::string ClientAwaitingMatch(const IParticipantCollectionPtr& people, const std::string& matchedClients,
                                const IUGDCasePtr& storyCase, const IUGDStagePtr& stage);

// ---- The steps the diary and the map share.

// The task to make current: the named one while it is open, else the first open task of the list,
// its position noted. Walking the list, the diary names every task it passes (with none open the
// name ends on the last task), the map only the open task it finds. Nothing when none is open.
enum class TTaskWalk { NameEveryTask, NameOpenTask };
IUGDTaskPtr PickCurrentTask(const IUGDTaskCollectionPtr& tasks, std::string& currentName, std::int32_t& position,
                            TTaskWalk walk);

// A hub's own steps that settling the current task calls. The hubs differ where their stories do:
// the diary alone shows a task's end screen and may push the voodoo mini-game before the story
// ends; the map's stage end stops the settling only to hand a client still to be matched to the
// diary's category test.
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

// ---- Starting a level and taking back the screens a hub opened: one course for both hubs.

// How a hub opens the level of a playable task.
enum class TLevelOpening {
    // The diary closes itself with the level request; the play screen under it plays the level.
    CloseHub,
    // The map shows the play screen over itself with the level request.
    ShowPlayScreenOverHub,
};

// A hub as its level start and its returns see it: its screen, its story and the state they share,
// the options in which the hubs differ and the steps that are the hub's own. The diary covers each
// change of screen with its black screen, starts nothing for a task without "scenename", hands the
// stage's shine on, writes the task's journal note, asks its participant page, waits on its voodoo
// push and ends the story when the final comics close; the map unloads the story's comics and
// speech before a level.
struct THub {
    TGameScreen& Screen;
    // Read at each use: a step may let the story go (the map's end of the story hides the map).
    const IUserGameDataPtr& Data;
    std::string& CurrentTaskName;
    // The start or end screen the hub waits for, and whether its return starts the level.
    std::string& AwaitedScreenName;
    bool& StartLevelAfterScreen;

    TLevelOpening Opening;
    // A task without "scenename" starts nothing; otherwise it counts as one whose scene cannot be
    // played.
    bool NeedsSceneName;
    // The engine's resource groups "comics" and "speech" unloaded before a scene choice or a level.
    bool UnloadsComicsAndSpeech;
    // The "play_mode" of the level request.
    std::int32_t PlayMode;
    // Names the hub in the line of a task whose scene list is empty.
    std::string Who;

    // The hub's own steps; an empty one is a step the hub does not have.
    // Covering and uncovering the hub (the diary's black screen).
    std::function<void()> Cover = {};
    std::function<void()> Uncover = {};
    // A task with a parameter list about to start (the diary hands the stage's shine to it).
    std::function<void(const IUGDTaskPtr&)> TaskStarting = {};
    // The level request's "participant"; without the step the request names none.
    std::function<std::optional<std::string>(const IUGDTaskPtr&)> Participant = {};
    // A playable task's level about to open (the diary's journal note and its started task).
    std::function<void(const IUGDTaskPtr&)> LevelOpening = {};
    // The awaited screen came back: true stops the return there (the diary's voodoo push).
    std::function<bool(const std::string&)> AwaitedScreenBack = {};
    // The final comics came back: the end of the story, and the return stops.
    std::function<void()> FinalComicsBack = {};

    // Steps every hub has.
    std::function<bool(const IUGDTaskPtr&)> SceneExists;
    std::function<void()> LevelStart;
    // Settling the current task after a return.
    std::function<void()> Settle;
    std::function<void()> CurrentStageStart;
};

// The current task's level started: its start screen shown once (its return starts the level), its
// scene choice shown, or the level opened with the request ("case" and "stage" written into
// `request` first). A task whose scene cannot be played is completed and comes back to the hub as
// the play screen's return.
void LevelStart(const THub& hub, const IParamCollectionPtr& request);

// A screen the hub opened came back (after the base's handling): a player who quit takes the hub
// along, the awaited screen starts the level or settles, "enable_scene_name" adds a scene record,
// "show_end_screen" opens the end screen, the case choice starts its stage and the hub's returns
// settle; the hub's cover goes once it is the top screen again.
void HideGameScreenEvent(const THub& hub, const std::string& name, const IParamCollectionPtr& params);

}  // namespace StoryProgress
