// The demo story played on the real window by the story driver (StoryPlay.h), as a player plays it:
// SDL key and text events type the new player's name, SDL mouse events press what the story needs.
// The whole story and the games rooms go at a player's pace (a look of a second or more at each new
// screen, start text and board before the first act on it). A screenshot at every change of screen,
// every start text, every view's game begun and every mini-game's end, numbered in order.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "minigames/RhythmLanesWidget.h"
#include "minigames/SequenceWidget.h"
#include "minigames/ThimbleWidget.h"
#include "tests/app/StoryPlay.h"
#include "tests/app/moves/ShellMoves.h"
#include "tests/app/xvfb/XvfbScripts.h"

namespace {

// A view's mini-game just begun: frames until what it plays first shows (the shell game's ball, a
// lit pad, a note), at most two seconds; the others at once. The ball stays up for some frames
// more, so the solver still sees it.
void PlaythroughGameShows(TXvfbRun& run, const std::string& name)
{
    const auto play = std::dynamic_pointer_cast<TVelmora2GameScreenGame>(run.Screen("GS_Game"));
    const IWidgetPtr view = play ? play->GetCurrentApproachWidget() : nullptr;
    const IWidgetPtr game = view ? view->GetWidget(name) : nullptr;
    if (const auto shell = std::dynamic_pointer_cast<TThimbleWidget>(game)) {
        run.FramesUntil([&] { return !BenchMoves::ShellBallShown(run.Engine(), *shell).empty(); }, 100);
    } else if (const auto sequence = std::dynamic_pointer_cast<TSequenceWidget>(game)) {
        run.FramesUntil([&] {
            for (const std::string& pad : sequence->Rules().Elements())
                if (StoryPlayVisible(sequence->GetWidget("glow_" + pad)))
                    return true;
            return false;
        }, 100);
    } else if (const auto rhythm = std::dynamic_pointer_cast<TRhythmLanesWidget>(game)) {
        run.FramesUntil([&] {
            for (const RhythmRules::TLane& lane : rhythm->Rules().Lanes)
                if (!lane.Blips.empty())
                    return true;
            return false;
        }, 100);
    }
}

// The driver's events written as screenshots <prefix>_<number>_<event>.png, each checked not blank
// (a blank window shows one colour; the plainest of the demo's screens, the case choice on its
// paper, shows fifteen on the sampling grid); a game begun is shot once it
// shows what it plays first.
void PlaythroughShots(TXvfbRun& run, TStoryPlay& story, const std::string& prefix, int& count)
{
    story.OnEvent = [&run, prefix, &count](const std::string& what) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", ++count);
        const std::string name = prefix + "_" + number + "_" + what;
        if (what.rfind("begun_", 0) == 0)
            PlaythroughGameShows(run, what.substr(6));
        run.Frames(2);
        const int colours = run.ShownColours();
        run.Check(colours >= 8, name + " shows " + std::to_string(colours) + " colours");
        run.Screenshot(name);
    };
}

// The driver's problem, the first failing step's one line, as the run's failure; true when there was none.
bool PlaythroughNoProblem(TXvfbRun& run, const TStoryPlay& story)
{
    std::string problem = story.Problems;
    while (!problem.empty() && problem.back() == '\n')
        problem.pop_back();
    return run.Check(problem.empty(), problem);
}

// The runner's folder holds a player already: a new one is made on the players' screen, whose
// name the driver types.
void PlaythroughNewPlayer(TXvfbRun& run, TStoryPlay& story)
{
    story.Before = [&run, &story](const std::string& top) {
        const bool named = std::find(story.Tops.begin(), story.Tops.end(), "GS_NewUser") != story.Tops.end();
        if (named || (top != "GS_Main" && top != "GS_Users"))
            return false;
        StoryPlayClick(run, run.Widget(top, top == "GS_Main" ? "button_players" : "button_create"));
        return true;
    };
}

}  // namespace

void LookPlaythroughStart(TXvfbRun& run)
{
    run.SetScript("playthrough_start");
    TStoryPlay story;
    int count = 0;
    PlaythroughShots(run, story, "playthrough_start", count);
    PlaythroughNewPlayer(run, story);
    for (int steps = 0; steps < 40 && story.Tops.end() == std::find(story.Tops.begin(), story.Tops.end(), "GS_Diary");
         ++steps)
        if (!StoryPlayStep(run, story))
            break;
    if (!PlaythroughNoProblem(run, story))
        return;
    std::string met;
    for (const std::string& top : story.Tops)
        met += top + " ";
    run.Check(std::find(story.Tops.begin(), story.Tops.end(), "GS_NewUser") != story.Tops.end() &&
                  std::find(story.Tops.begin(), story.Tops.end(), "GS_Dificult") != story.Tops.end() &&
                  story.Tops.back() == "GS_Diary",
              "the screens met: " + met);
}

// A player's pace: a little more than a second of frames before the first act on what appeared.
constexpr std::int32_t PlaythroughLookPaceMs = 1200;

void LookPlaythrough(TXvfbRun& run)
{
    run.SetScript("playthrough");
    TStoryPlay story;
    story.LookPaceMs = PlaythroughLookPaceMs;
    int count = 0;
    PlaythroughShots(run, story, "playthrough", count);
    PlaythroughNewPlayer(run, story);
    int steps = 0;
    for (; steps < 2000; ++steps)
        if (!StoryPlayStep(run, story))
            break;
    std::printf("xvfb run: playthrough: %d steps, %d screenshots\n", steps, count);
    if (!PlaythroughNoProblem(run, story) ||
        !run.Check(story.Ended, "the story did not end after " + std::to_string(steps) + " steps, on " + run.Top()))
        return;
    // The map after the story's end, opened from the menu.
    if (LooksSettled(run, "GS_Main")) {
        StoryPlayClick(run, run.Widget("GS_Main", "button_map"));
        if (run.Check(LooksSettled(run, "GS_SelectTask"), "the map does not open after the story"))
            run.Screenshot("playthrough_after_story_map");
    }
}

void LookPlaythroughGames(TXvfbRun& run)
{
    run.SetScript("playthrough_games");
    TStoryPlay story;
    story.LookPaceMs = PlaythroughLookPaceMs;
    int count = 0;
    PlaythroughShots(run, story, "playthrough_games", count);
    // The runner's player's story moved on to the games case at its first diary, written back
    // through the menu's Back.
    bool moved = false;
    story.Before = [&](const std::string& top) {
        if (top != "GS_Diary" || moved)
            return false;
        moved = true;
        const IUserGameDataPtr data = VarSupports<IUserGameData>(run.Game()->GetParam("user_game_data"));
        if (!run.Check(data != nullptr, "no story data in the diary"))
            return false;
        data->SetParam("currentcase", TVariant("games_case"));
        StoryPlayClick(run, run.Widget(top, "button_back"));
        return true;
    };
    const auto roomsDone = [&] {
        const TPlayStartTask last = PlayStartFind(run.Game(), "games_room_d");
        return last.Case && last.Case->GetCompleted();
    };
    int steps = 0;
    for (; steps < 400 && !(moved && roomsDone()); ++steps)
        if (!StoryPlayStep(run, story))
            break;
    std::printf("xvfb run: playthrough_games: %d steps, %d screenshots, %zu mini-games\n", steps, count,
                story.Games.size());
    if (PlaythroughNoProblem(run, story))
        run.Check(roomsDone(), "the games rooms were not finished after " + std::to_string(steps) + " steps");
}
