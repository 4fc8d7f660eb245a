// The story's games rooms on the real window, started from the diary: a close-up view with its
// mini-game and the skip button, match three and the pyramid as first drawn, the gallery's crosshair
// at the first move onto its board, the magnifying glass's screen over its room and the untangle of
// that room.
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Variant.h"
#include "framework/GameCursors.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneClicks.h"
#include "tests/app/SolvedLine.h"
#include "tests/app/xvfb/XvfbScripts.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// From the main menu, the diary opened and the task started from it as the story starts one; true
// once its level runs past its start.
bool StoryLookStart(TXvfbRun& run, const std::string& task)
{
    if (!run.Check(run.Top() == "GS_Main", "not on the main menu"))
        return false;
    return LooksStartFromDiary(run, task);
}

// The drawer of that game clicked; true once its view is open, its start text ended.
bool StoryLookOpenView(TXvfbRun& run, const std::string& game)
{
    if (!LooksClickIn(run, "objects_group", "drawer_" + game + "_l1") ||
        !run.Check(run.FramesUntil([&] { return PlayStartScreen(run)->GetCurrentApproachWidget() != nullptr; }, 200),
                   "the view of " + game + " did not open"))
        return false;
    run.Frames(40);
    LooksDismissQuest(run);
    return true;
}

// The open view closed by a click below it.
void StoryLookCloseView(TXvfbRun& run)
{
    run.Click(TPoint{512, 585});
    run.FramesUntil([&] { return PlayStartScreen(run)->GetCurrentApproachWidget() == nullptr; }, 200);
    run.Frames(20);
}

}  // namespace

void LooksDismissQuest(TXvfbRun& run)
{
    const auto shown = [&] {
        const IWidgetPtr quest = run.Widget("GS_Game", "animation_group/task_quest");
        return quest && !quest->GetDead();
    };
    if (shown())
        run.Click(TPoint{512, 200});
    run.FramesUntil([&] { return !shown(); }, 400);
    run.Frames(5);
}

bool LooksStartFromDiary(TXvfbRun& run, const std::string& task)
{
    run.ClickWidget("button_start");
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Diary"; }, 200), "no diary"))
        return false;
    run.Frames(30);
    if (!run.Check(PlayStartFromDiary(run, task), "the level of " + task + " did not start") ||
        !run.Check(run.FramesUntil([&] {
                       const auto play = PlayStartScreen(run);
                       return play && !play->GetPaused() && !run.Widget("GS_Game", "animation_group/start_level_anim");
                   }, 1500),
                   "the level of " + task + " did not start"))
        return false;
    run.Frames(20);
    LooksDismissQuest(run);
    return true;
}

bool LooksClickIn(TXvfbRun& run, const std::string& group, const std::string& name)
{
    const IWidgetPtr owner = run.Widget("GS_Game", group);
    const IWidgetPtr widget = owner ? owner->GetWidget(name) : nullptr;
    const TPoint at = widget ? SceneClickPoint(owner, widget, 600) : TPoint{-1, -1};
    if (!run.Check(at.X >= 0, "no point to click on " + name))
        return false;
    run.Click(at);
    return true;
}

void LookStoryGames(TXvfbRun& run)
{
    run.SetScript("story_games");
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Main"; }, 200), "no main menu"))
        return;
    run.Frames(30);
    // Room A's find-the-pairs: its view open and the skip button shown.
    if (!StoryLookStart(run, "games_room_a") || !LooksClickIn(run, "objects_group", "drawer_compare_l1"))
        return;
    if (!run.Check(run.FramesUntil([&] { return PlayStartScreen(run)->GetCurrentApproachWidget() != nullptr; }, 200),
                   "the view did not open"))
        return;
    run.Frames(40);
    LooksDismissQuest(run);
    const IWidgetPtr skip = run.Widget("GS_Game", "ui_group/button_skip");
    run.Check(skip && skip->GetVisible(), "no skip button");
    run.Screenshot("story_games_view");
    // Skipped by the button: the game ends with its line (the win's own: the button writes nothing more).
    run.ClickWidget("ui_group/button_skip/button/text");
    const IWidgetPtr game = run.Widget("GS_Game", "approaches_group/view_compare/minigame_compare");
    run.Check(run.FramesUntil([&] { return game && game->GetWidget("win") && !game->GetWidget("win/appear"); }, 200),
              "no solved line after the skip");
    run.Check(SolvedLineText(game) == ML_ExpandString("%bench_solved%"),
              "the skipped game's line says \"" + SolvedLineText(game) + "\"");
    run.Screenshot("story_games_skipped");
    // Room A's match three as first drawn: its board stands without a line.
    StoryLookCloseView(run);
    if (!StoryLookOpenView(run, "match3"))
        return;
    // The board is dealt once the start text is gone, then fades in.
    run.Frames(40);
    run.Screenshot("story_games_match3");
    run.Game()->Hide(PlayStartScreen(run), nullptr);
    run.FramesUntil([&] { return run.Top() == "GS_Main"; }, 200);
    run.Frames(30);
    // Room B's jigsaw as dealt, its goal drawn small beside the board; then its pyramid: one target
    // column.
    if (!StoryLookStart(run, "games_room_b") || !StoryLookOpenView(run, "jigsaw"))
        return;
    run.Frames(10);
    run.Screenshot("story_games_jigsaw");
    StoryLookCloseView(run);
    if (!StoryLookOpenView(run, "pyramid"))
        return;
    run.Screenshot("story_games_pyramid");
    run.Game()->Hide(PlayStartScreen(run), nullptr);
    run.FramesUntil([&] { return run.Top() == "GS_Main"; }, 200);
    run.Frames(30);
    // Room C's gallery: the first move onto its board shows the crosshair alone.
    if (!StoryLookStart(run, "games_room_c") || !StoryLookOpenView(run, "gallery"))
        return;
    const TPoint board = run.Centre("approaches_group/view_gallery/minigame_gallery/board");
    run.MoveTo(TPoint{board.X + 40, board.Y + 20});
    const ICursorPtr cursor = run.Game()->GetCursors()->GetCurrentCursor();
    const IWidgetPtr crosshair = run.Widget("GS_Game", "approaches_group/view_gallery/minigame_gallery/crosshair");
    run.Check(!(cursor && cursor->GetWidget()) && crosshair && crosshair->GetVisible(),
              "the first move onto the gallery's board: no crosshair, or a pointer beside it");
    run.Screenshot("story_games_gallery_aim");
    // Room C's pipes skipped: the board turns back to its joined line, and the hint flies to the leaf.
    StoryLookCloseView(run);
    if (!StoryLookOpenView(run, "pipe"))
        return;
    run.Screenshot("story_games_pipe");
    run.ClickWidget("ui_group/button_skip/button/text");
    const IWidgetPtr pipe = run.Widget("GS_Game", "approaches_group/view_pipe/minigame_pipe");
    run.Check(run.FramesUntil([&] { return pipe && pipe->GetWidget("win") && !pipe->GetWidget("win/appear"); }, 200),
              "no solved line after the pipes' skip");
    run.Frames(40);
    run.Check(WidgetRoutines::BoolProperty(pipe, "win", false), "the skipped pipes are not joined");
    run.Screenshot("story_games_pipe_skipped");
    LooksHintFlight(run, "story_games_pipe_hint");
    run.Game()->Hide(PlayStartScreen(run), nullptr);
    run.FramesUntil([&] { return run.Top() == "GS_Main"; }, 200);
    run.Frames(30);
    // Room D's spectacles: the magnifying glass over the level.
    if (!StoryLookStart(run, "games_room_d") || !LooksClickIn(run, "objects_group", "magnifier_l1"))
        return;
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Magnifier"; }, 200), "no magnifying glass"))
        return;
    run.Frames(40);
    run.Screenshot("story_games_magnifier");
    run.ClickWidget("button_close");
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Game"; }, 200), "the magnifying glass stayed"))
        return;
    run.Frames(20);
    // Room D's untangle, dealt tangled, under its skip button.
    if (!StoryLookOpenView(run, "graph"))
        return;
    run.Frames(40);
    run.Screenshot("story_games_graph");
}
