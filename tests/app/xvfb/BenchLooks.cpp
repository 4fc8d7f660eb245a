// The bench's mini-games on the real window, by the moves of their headless tests (BenchMoves).
#include <memory>
#include <string>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Random.h"
#include "framework/GameCursors.h"
#include "minigames/MoverWidget.h"
#include "minigames/PuzzleWidget.h"
#include "minigames/RingRules.h"
#include "minigames/ScalesWidget.h"
#include "minigames/FindWordsWidget.h"
#include "minigames/MiniGameCategoryWidget.h"
#include "minigames/SequenceWidget.h"
#include "tests/app/MiniGameSolve.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/SolvedLine.h"
#include "tests/app/moves/CategoryMoves.h"
#include "tests/app/moves/CompareMoves.h"
#include "tests/app/moves/GalleryMoves.h"
#include "tests/app/moves/GatheringMoves.h"
#include "tests/app/moves/GearMoves.h"
#include "tests/app/moves/GraphMoves.h"
#include "tests/app/moves/GraphPathMoves.h"
#include "tests/app/moves/Match3Moves.h"
#include "tests/app/moves/PackageMoves.h"
#include "tests/app/moves/PipeMoves.h"
#include "tests/app/moves/PyramidMoves.h"
#include "tests/app/moves/RhythmMoves.h"
#include "tests/app/moves/RingMoves.h"
#include "tests/app/moves/ScalesMoves.h"
#include "tests/app/moves/ShellMoves.h"
#include "tests/app/moves/TilesMoves.h"
#include "tests/app/moves/TwainPickMoves.h"
#include "tests/app/moves/WordsMoves.h"
#include "tests/app/moves/XMatchMoves.h"
#include "tests/app/xvfb/XvfbScripts.h"

namespace {

const char* const kBench = "GS_MiniGameBench";

std::shared_ptr<TDemoMiniGameBench> Bench(const TXvfbRun& run)
{
    return std::dynamic_pointer_cast<TDemoMiniGameBench>(run.Screen(kBench));
}

bool Shown(const TXvfbRun& run, const std::string& path)
{
    const IWidgetPtr widget = run.Widget(kBench, path);
    return widget && widget->GetVisible();
}

// The hosted game's start text looked at for a player's 1.2 s, shot, then clicked; false (a problem
// told) when it shows none or stays.
bool BeginAtPace(TXvfbRun& run, const std::string& shot)
{
    auto bench = Bench(run);
    const IWidgetPtr text = bench ? bench->StartText() : nullptr;
    if (!run.Check(text != nullptr, "no start text over " + shot))
        return false;
    run.Frames(60);
    run.Screenshot("start_text_" + shot);
    run.Click(WidgetScreenCentre(text->GetWidget("skip")));
    return run.Check(run.FramesUntil([&] { return !bench->StartText(); }, 20), "the start text over " + shot +
                                                                                   " stayed after a click on it");
}

// The bench shown (from the main screen when it is not), then the game of that button made with a
// seeded source, begun at a player's pace by a click on its start text and checked playing; null
// when it is not there.
template <class T>
std::shared_ptr<T> OpenGame(TXvfbRun& run, const std::string& script, const std::string& button)
{
    run.SetScript(script);
    if (run.Top() != kBench) {
        run.ClickWidget("button_bench");
        if (!run.Check(run.FramesUntil([&] { return run.Top() == kBench; }, 50), "no bench, top is " + run.Top()))
            return nullptr;
        run.Frames(30);
    }
    const auto shown = [&](const std::string& path) {
        IWidgetPtr widget = run.Widget(kBench, path);
        return widget && widget->GetVisible();
    };
    // Back to the first page, then forward to the button's.
    for (int turns = 0; turns < 32 && !shown(button) && shown("button_page_previous"); ++turns) {
        run.ClickWidget("button_page_previous");
        run.Frames(2);
    }
    for (int turns = 0; turns < 32 && !shown(button) && shown("button_page_next"); ++turns) {
        run.ClickWidget("button_page_next");
        run.Frames(2);
    }
    if (!run.Check(shown(button), "the button " + button + " is on no page"))
        return nullptr;
    SetGlobalRandom(std::make_shared<TRandom>(20261215u));
    run.ClickWidget(button);
    run.Frames(2);
    auto bench = Bench(run);
    auto game = bench ? std::dynamic_pointer_cast<T>(bench->HostedGame()) : nullptr;
    if (!run.Check(game != nullptr, "no game made by " + button))
        return nullptr;
    if (!BeginAtPace(run, button.substr(std::string("button_game_").size())))
        return nullptr;
    run.Check(bench->Status() == TBenchStatus::bs_Playing, "the bench is not playing");
    return game;
}

// The game ended as the bench and the play screen see it: "win" true, no skip asked, one "win"
// child whose line says solved (the game's own won line, a language reference) or skipped, the skip
// button hidden and the status line of that end shown.
void CheckEnded(TXvfbRun& run, TBenchStatus status, const std::string& wonLine = "%bench_solved%")
{
    auto bench = Bench(run);
    const IWidgetPtr game = bench ? bench->HostedGame() : nullptr;
    if (!run.Check(game != nullptr, "no hosted game"))
        return;
    const char* end = status == TBenchStatus::bs_Won ? "won" : "skipped";
    run.Check(bench->Status() == status, std::string("the bench's status is not ") + end);
    run.Check(game->GetPropertyValue("win").AsBoolean(), std::string("\"win\" reads false when ") + end);
    run.Check(!game->GetPropertyValue("need_skip").AsBoolean(), std::string("\"need_skip\" reads true when ") + end);
    int wins = 0;
    for (int i = 0; i < game->GetWidgets()->GetCount(); ++i)
        wins += game->GetWidgets()->GetItemsI(i)->GetName() == "win";
    run.Check(wins == 1, std::to_string(wins) + " \"win\" children when " + end);
    const std::string line = ML_ExpandString(status == TBenchStatus::bs_Won ? wonLine : "%bench_skipped%");
    run.Check(SolvedLineText(game) == line, "the solved line says \"" + SolvedLineText(game) + "\", not \"" + line +
                                                "\", when " + end);
    run.Check(!Shown(run, "button_skip"), std::string("the skip button shows when ") + end);
    run.Check(Shown(run, std::string("status_") + end), std::string("no status line ") + end);
}

// The game made afresh by the restart button; null (a problem told) when none of that kind is hosted.
template <class T>
std::shared_ptr<T> Restarted(TXvfbRun& run, const std::string& what)
{
    run.ClickWidget("button_restart");
    run.Frames(10);
    auto game = std::dynamic_pointer_cast<T>(Bench(run) ? Bench(run)->HostedGame() : nullptr);
    if (!run.Check(game != nullptr, "no " + what + " after the restart") || !BeginAtPace(run, what + "_restarted"))
        return nullptr;
    return game;
}

// The game made afresh, then skipped while playing.
void RestartAndSkip(TXvfbRun& run)
{
    run.ClickWidget("button_restart");
    run.Frames(2);
    auto bench = Bench(run);
    if (!run.Check(bench && bench->Status() == TBenchStatus::bs_Playing, "not playing after the restart"))
        return;
    run.Check(!bench->HostedGame()->GetPropertyValue("win").AsBoolean(), "\"win\" reads true after the restart");
    if (!run.Check(Shown(run, "button_skip"), "no skip button after the restart"))
        return;
    run.ClickWidget("button_skip");
    run.Frames(40);
    CheckEnded(run, TBenchStatus::bs_Skipped);
}

// Frames until the hosted game's solved line has faded in (its "appear" over).
void LineShown(TXvfbRun& run)
{
    const IWidgetPtr game = Bench(run) ? Bench(run)->HostedGame() : nullptr;
    run.FramesUntil([&] {
        const IWidgetPtr win = game ? game->GetWidget("win") : nullptr;
        return !win || !win->GetWidget("appear");
    }, 500);
}

// The win settled and shown, then restarted and skipped, its line shown too.
void WonThenSkipped(TXvfbRun& run, const std::string& look, const std::string& wonLine = "%bench_solved%")
{
    run.Frames(60);
    CheckEnded(run, TBenchStatus::bs_Won, wonLine);
    LineShown(run);
    run.Screenshot(look + "_won");
    RestartAndSkip(run);
    LineShown(run);
    run.Screenshot(look + "_skipped");
}

}  // namespace

void LookFindThePairs(TXvfbRun& run)
{
    auto game = OpenGame<TCompareWidget>(run, "bench_compare", "button_game_compare");
    if (!game)
        return;
    run.Frames(10);
    run.Screenshot("compare_start");
    const std::string path = game->GetName() + "/";
    for (int moves = 0; game->Rules().GroupCount() > 0 && moves < 10; ++moves) {
        const std::int32_t before = game->Rules().GroupCount();
        const std::string member = BenchMoves::CompareNext(*game);
        run.ClickWidget(path + member);
        run.Frames(5);
        run.Check(game->Rules().GroupCount() == before - 1, "a click on " + member + " took no group");
    }
    WonThenSkipped(run, "compare");
}

void LookPairPick(TXvfbRun& run)
{
    auto game = OpenGame<TTwainPickWidget>(run, "bench_twainpick", "button_game_twainpick");
    if (!game)
        return;
    // The intro line over the board, as a player reads it after the click.
    run.Frames(10);
    run.Screenshot("twainpick_intro");
    if (!run.Check(run.FramesUntil([&] { return game->GetReady(); }), "pair-pick never ready"))
        return;
    run.Screenshot("twainpick_start");
    const std::string path = game->GetName() + "/";
    for (int moves = 0; game->Rules().HaveTwain() && moves < 10; ++moves) {
        const std::size_t before = game->Rules().Groups().size();
        const auto [first, second] = BenchMoves::TwainPickNext(*game);
        run.ClickWidget(path + first);
        run.Frames(5);
        run.ClickWidget(path + second);
        run.Frames(30);
        run.Check(game->Rules().Groups().size() == before - 1, "the pair " + first + "-" + second + " was not taken");
    }
    WonThenSkipped(run, "twainpick");
}

// Free-drag: a picture dragged past the board's edge is pushed back; restarted, each picture is
// dragged into the frame, which wins it; then it is skipped.
void LookFreeDrag(TXvfbRun& run)
{
    auto game = OpenGame<TMoverWidget>(run, "bench_move", "button_game_move");
    if (!game)
        return;
    run.Frames(10);
    run.Screenshot("move_start");
    const TPoint from = run.Centre(game->GetName() + "/key");
    run.QueueDrag(from, TPoint{from.X + 500, from.Y + 300}, 10);
    run.Check(run.FramesUntil([&] { return run.InputDone(); }), "the drag was not taken");
    run.Frames(5);
    run.Check(game->Rules().Dragged() == "null_widget", "the picture is still dragged");
    const IWidgetPtr key = game->GetWidget("key");
    run.Check(key && key->GetAnchorLeft() > 80.0 && key->GetAnchorLeft() + key->GetWidth() <= 712.0 &&
                  key->GetAnchorTop() >= 44.0 && key->GetAnchorTop() + key->GetHeight() <= 392.0,
              "the dragged picture is not moved and kept inside the board");
    run.Screenshot("move_dragged");
    game = Restarted<TMoverWidget>(run, "free-drag");
    if (!game)
        return;
    MiniGameSolve(run, game);
    WonThenSkipped(run, "move");
}

void LookJigsaw(TXvfbRun& run)
{
    auto game = OpenGame<TPuzzleWidget>(run, "bench_jigsaw", "button_game_jigsaw");
    if (!game)
        return;
    run.Frames(10);
    run.Screenshot("jigsaw_start");
    const PuzzleRules::TBoard& rules = game->Rules();
    const std::int32_t anchor = rules.GetElementNo("piece_0");
    if (!run.Check(anchor >= 0, "no piece_0"))
        return;
    MiniGameSolve(run, game);
    run.Check(rules.IsComplete(), "the jigsaw is not complete");
    WonThenSkipped(run, "jigsaw");
}

void LookSlidingTiles(TXvfbRun& run)
{
    using S = TMiniGame15PuzzleState;
    auto game = OpenGame<T15PuzzleWidget>(run, "bench_tiles", "button_game_tiles");
    if (!game)
        return;
    run.Frames(10);
    run.Screenshot("tiles_start");
    const std::vector<int> clicks = BenchMoves::SolveTiles(BenchMoves::TilesState(game->Rules()));
    if (!run.Check(!clicks.empty(), "no solution for the tiles"))
        return;
    for (const int tile : clicks) {
        run.ClickWidget(game->GetName() + "/tile_" + std::to_string(tile));
        if (!run.Check(run.FramesUntil([&] { return game->GetState() != S::sMOVE; }, 100),
                       "tile " + std::to_string(tile) + " never stopped"))
            return;
    }
    run.Check(game->GetState() == S::sFIN, "the tiles are not finished");
    WonThenSkipped(run, "tiles");
}

// Match-three also keeps a look at its first cascade.
void LookMatchThree(TXvfbRun& run)
{
    auto game = OpenGame<T3MatchWidget>(run, "bench_match3", "button_game_match3");
    if (!game || !run.Check(run.FramesUntil([&] { return game->GetState() == sIDLE; }), "the board never idles"))
        return;
    // The board fades in once its first deal stands.
    run.Frames(20);
    run.Screenshot("match3_start");
    bool cascadeShot = false;
    for (int moves = 0; game->GetState() != sFIN && moves < 150; ++moves) {
        const BenchMoves::TMatch3Swap swap = BenchMoves::BestMatch3Swap(*game, 3);
        if (!run.Check(swap.Gain >= 0, "no move on an idle board"))
            return;
        const TPoint board = run.Centre(game->GetName() + "/board");
        run.Click(BenchMoves::Match3CellCentre(*game, board, swap.First));
        run.Click(BenchMoves::Match3CellCentre(*game, board, swap.Second));
        if (!cascadeShot &&
            run.FramesUntil([&] { return game->GetState() == sFALL || game->GetState() == sFILL; }, 200)) {
            run.Frames(3);
            cascadeShot = run.Screenshot("match3_cascade");
        }
        if (!run.Check(run.FramesUntil([&] { return game->GetState() == sIDLE || game->GetState() == sFIN; }, 1000),
                       "the board never settles"))
            return;
    }
    run.Check(game->GetState() == sFIN, "the targets are not met");
    WonThenSkipped(run, "match3");
}

void LookLinkedCells(TXvfbRun& run)
{
    using S = TMiniGameXMatchState;
    auto game = OpenGame<TXMatchWidget>(run, "bench_xmatch", "button_game_xmatch");
    const auto waiting = [&] { return game->GetState() == S::sIDLE || game->GetState() == S::sWIN; };
    if (!game || !run.Check(run.FramesUntil(waiting, 200), "the board never idles"))
        return;
    run.Screenshot("xmatch_start");
    const std::string path = game->GetName() + "/";
    // A selected piece rings its neighbours; a swap that makes no row is crossed out.
    const auto& cells = game->Rules().Cells;
    for (std::int32_t i = 0; i < game->Rules().CellCount(); ++i) {
        std::int32_t refused = -1;
        for (const XMatchRules::TLink& link : cells[i].Links) {
            XMatchRules::TBoard trial = game->Rules();
            trial.SwitchBlip(i, link.Cell);
            if (!cells[i].Respawn && !cells[link.Cell].Respawn && !trial.MarkLine())
                refused = link.Cell;
        }
        if (refused < 0)
            continue;
        run.ClickWidget(path + cells[i].Piece.Widget);
        run.Frames(40);
        run.Screenshot("xmatch_selected");
        run.ClickWidget(path + cells[refused].Piece.Widget);
        run.Check(run.FramesUntil([&] { return ChildrenNamed(*game, "refused_") > 0; }, 100), "no refused mark");
        run.Frames(12);
        run.Screenshot("xmatch_refused");
        run.Check(run.FramesUntil(waiting, 200), "the refused swap never settles");
        break;
    }
    for (int moves = 0; game->GetState() != S::sWIN && moves < 80; ++moves) {
        const auto [a, b] = BenchMoves::XMatchFindSwap(game->Rules());
        if (!run.Check(a >= 0, "no swap after " + std::to_string(moves) + " moves"))
            return;
        run.ClickWidget(path + game->Rules().Cells[a].Piece.Widget);
        run.ClickWidget(path + game->Rules().Cells[b].Piece.Widget);
        if (!run.Check(run.FramesUntil(waiting, 1000), "the board never settles"))
            return;
        // The selection's mark ends itself: no cell stays darkened.
        run.Check(run.FramesUntil([&] { return ChildrenNamed(*game, "select_") == 0; }, 50),
                  "a selection mark outlives its move");
        if (moves == 5)
            run.Screenshot("xmatch_midgame");
    }
    WonThenSkipped(run, "xmatch");
}

// The pyramid offers no skip: built to its win, each later stage shot as it comes up.
void LookPyramid(TXvfbRun& run)
{
    auto board = OpenGame<TPyramidWidget>(run, "bench_pyramid", "button_game_pyramid");
    if (!board)
        return;
    run.Frames(10);
    run.Screenshot("pyramid_start");
    const std::string path = board->GetName() + "/";
    for (int stage = 0; stage < board->StageCount(); ++stage) {
        const std::vector<std::string> kinds = BenchMoves::PyramidShownKinds(*board);
        if (!run.Check(static_cast<std::int32_t>(kinds.size()) == static_cast<std::int32_t>(board->Target(stage).size()),
                       "the displayed target is not stage " + std::to_string(stage) + "'s"))
            return;
        for (const std::string& kind : kinds) {
            run.ClickWidget(path + "menu/" + kind);
            run.Frames(3);
        }
        run.Check(board->CurrentStage() == stage + 1, "stage " + std::to_string(stage) + " not built");
        // The next stage said over the board.
        if (stage + 1 < board->StageCount()) {
            run.Frames(10);
            run.Screenshot("pyramid_stage_" + std::to_string(stage + 2));
        }
    }
    run.Frames(40);
    run.Check(Bench(run)->Status() == TBenchStatus::bs_Won, "the pyramid is not won");
    run.Check(board->GetWidget("win") != nullptr, "no \"win\" child");
    run.Check(!Shown(run, "button_skip"), "the pyramid offers skip");
    run.Screenshot("pyramid_won");
}

void LookShell(TXvfbRun& run)
{
    auto game = OpenGame<TThimbleWidget>(run, "bench_shell", "button_game_shell");
    if (!game)
        return;
    run.Frames(10);
    run.Screenshot("shell_start");
    // A wrong pick first: the ball's cup is lifted and the board says so.
    if (!run.Check(run.FramesUntil([&] { return game->State() == TThimbleWidget::sIDLE; }, 3000),
                   "the cups never stop"))
        return;
    run.ClickWidget(game->GetName() + "/" + (BenchMoves::ShellBallCup(*game) == "cup0" ? "cup1" : "cup0"));
    run.Frames(25);
    run.Screenshot("shell_wrong");
    // Played by following the cups on the drawn frame; a look at the first round's exchange and at
    // each verdict.
    int exchanges = 0, verdicts = 0;
    const int lost = MiniGameShellWatch(run, game, [&](const std::string& moment) {
        if (moment == "exchange" && exchanges++ == 0)
            run.Screenshot("shell_exchange");
        else if (moment == "verdict")
            run.Screenshot("shell_verdict_" + std::to_string(++verdicts));
    });
    run.Check(lost == 0, std::to_string(lost) + " rounds lost following the drawn cups");
    if (!run.Check(run.FramesUntil([&] { return game->GetWidget("win") != nullptr; }, 2000), "no \"win\" child"))
        return;
    run.ClickWidget(game->GetName() + "/cup0");
    WonThenSkipped(run, "shell");
}

void LookSequence(TXvfbRun& run)
{
    using S = TSequenceWidget::TState;
    auto game = OpenGame<TSequenceWidget>(run, "bench_sequence", "button_game_sequence");
    if (!game)
        return;
    run.Frames(10);
    run.Screenshot("sequence_start");
    const std::string path = game->GetName() + "/";
    for (int stage = 0; stage < 3; ++stage) {
        if (!run.Check(run.FramesUntil([&] { return game->State() == S::Idle && !game->Rules().Complete(); }),
                       "no stage " + std::to_string(stage)))
            return;
        if (stage == 0) {
            // A wrong press first: the board says so, then shows a new sequence of the round.
            const std::string first = game->Rules().SequenceNames().front();
            run.ClickWidget(path + (first == "pad_red" ? "pad_green" : "pad_red"));
            run.Frames(10);
            run.Check(game->GetWidget("wrong") != nullptr, "a wrong press says nothing");
            run.Screenshot("sequence_wrong");
            if (!run.Check(run.FramesUntil([&] { return game->State() == S::Idle; }, 500), "no new sequence"))
                return;
        }
        for (const std::string& name : game->Rules().SequenceNames())
            run.ClickWidget(path + name);
        run.FramesUntil([&] { return game->State() != S::Idle; });
    }
    run.Frames(60);
    run.Check(game->State() == S::Win, "the sequence is not won");
    WonThenSkipped(run, "sequence");
}

void LookShootingGallery(TXvfbRun& run)
{
    auto game = OpenGame<TShootingGalleryWidget>(run, "bench_gallery", "button_game_gallery");
    if (!game)
        return;
    // Begun by the click on its start text, the mouse still there: the crosshair alone is the pointer.
    const ICursorPtr cursor = run.Game()->GetCursors()->GetCurrentCursor();
    const IWidgetPtr crosshair = game->GetWidget("crosshair");
    run.Check(!(cursor && cursor->GetWidget()) && crosshair && crosshair->GetVisible(),
              "the gallery's start text clicked: no crosshair, or a pointer beside it");
    run.Frames(30);
    run.Screenshot("gallery_start");
    // Aimed: the crosshair at the pointer over the board, the pointer hidden.
    const TPoint board = run.Centre(game->GetName() + "/board");
    run.MoveTo(TPoint{board.X + 40, board.Y + 20});
    run.Frames(3);
    run.Screenshot("gallery_aim");
    const std::string path = game->GetName() + "/";
    for (int frames = 0; !game->GetWin() && frames < 3000; ++frames) {
        const std::string target = BenchMoves::GalleryFreshTarget(*game);
        if (!target.empty())
            run.ClickWidget(path + target);
        else
            run.Frame();
    }
    run.Check(game->Rules().Score() == 8, "the gallery's score is not 8");
    WonThenSkipped(run, "gallery", "%mg_gallery_closed%");
}

// The packing game: each item carried onto its cells with click, move, click (after the corner, the
// stick dropped onto it and refused: it goes back to where it waited); the pick, marker and full-group
// effects end themselves.
void LookPacking(TXvfbRun& run)
{
    auto game = OpenGame<TPackageWidget>(run, "bench_package", "button_game_package");
    if (!game)
        return;
    run.Frames(10);
    run.Screenshot("package_start");
    const TPoint board = run.Centre(game->GetName() + "/board");
    for (const BenchMoves::TPackageMove& move : BenchMoves::PackageMoves()) {
        const IWidgetPtr item = game->GetWidget(move.Item);
        if (!run.Check(item != nullptr, "no item " + move.Item))
            return;
        run.Click(BenchMoves::PackageGrabPoint(*item, board));
        if (!run.Check(game->Rules().Holding() && game->Rules().HeldName() == move.Item, move.Item + " not taken up"))
            return;
        const TPoint to = BenchMoves::PackageDropPoint(move, board);
        run.QueueMove(to);
        run.Frames(3);
        run.Click(to);
        run.Frames(20);
        if (move.Item == "square")
            run.Screenshot("package_group_full");
        if (move.Item == "corner") {
            // The stick dropped onto the corner: refused, it flies back to where it waited.
            const IWidgetPtr stick = game->GetWidget("stick");
            if (!run.Check(stick != nullptr, "no stick"))
                return;
            const double left = stick->GetAnchorLeft(), top = stick->GetAnchorTop();
            run.Click(BenchMoves::PackageGrabPoint(*stick, board));
            const TPoint onto = BenchMoves::PackageDropPoint(BenchMoves::TPackageMove{"stick", move.Target, 0}, board);
            run.QueueMove(onto);
            run.Frames(3);
            run.Click(onto);
            run.Frames(4);
            run.Screenshot("package_refused");
            run.Check(run.FramesUntil([&] { return stick->GetAnchorLeft() == left && stick->GetAnchorTop() == top; }, 200),
                      "the refused stick did not go back");
            run.Frames(20);
            run.Screenshot("package_refused_back");
        }
        run.Check(!game->Rules().Holding() && game->Rules().Occupants()[move.Cell] == move.Item &&
                      item->GetAnchorLeft() == move.Target.X && item->GetAnchorTop() == move.Target.Y,
                  move.Item + " not laid on its cells");
    }
    // The queued effects play one after another, then end themselves.
    const auto effects = [&] {
        return ChildrenNamed(*game, "pick_") + ChildrenNamed(*game, "mark_") + ChildrenNamed(*game, "full_");
    };
    run.Check(run.FramesUntil([&] { return effects() == 0; }, 1500), "the packing's effects outlived the win");
    WonThenSkipped(run, "package");
}

// The bench counts the pipes won at the first "win" read true (after a left click) and the flow
// runs; the board's own data then ends it won, and a cover over the joined line takes the presses.
// The inlet's neighbour is turned away first so that the line joins only once every other piece is
// back at its start. The water stays drawn in the line after the flow. Skipped, the pieces stay as
// they were dealt.
void LookPipes(TXvfbRun& run)
{
    auto game = OpenGame<TPipeWidget>(run, "bench_pipe", "button_game_pipe");
    if (!game)
        return;
    run.Frames(20);
    run.Screenshot("pipe_start");
    const std::string path = game->GetName() + "/desk/p";
    for (int k = 0; k < 4 && ((game->Rules().Elements[1].Turns % 4) + 4) % 4 != 1; ++k)
        run.Click(run.Centre(path + "1"));
    const std::vector<BenchMoves::TPipeClicks> clicks = BenchMoves::PipeClicksBack(*game);
    if (!run.Check(!clicks.empty(), "no turns to take back"))
        return;
    for (const BenchMoves::TPipeClicks& click : clicks) {
        for (int k = 0; click.Piece != 1 && k < click.Count; ++k)
            run.Click(run.Centre(path + std::to_string(click.Piece)), click.Right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
    }
    run.Click(run.Centre(path + "1"), SDL_BUTTON_RIGHT);
    for (const PipeRules::TElement& element : game->Rules().Elements)
        run.Check(element.Turns % 4 == 0, element.Widget + " is not back at its start");
    // The bench reads "win" after a left click on the game; a click beside the pieces when the
    // last click was a right one.
    auto bench = Bench(run);
    TPoint beside = run.Centre(game->GetName() + "/board");
    beside.X -= 300;
    if (bench->Status() == TBenchStatus::bs_Playing)
        run.Click(beside);
    run.Check(bench->Status() == TBenchStatus::bs_Won, "the bench did not count the pipes won");
    run.Check(Shown(run, "status_won"), "no status line won");
    run.Check(game->GetPropertyValue("win").AsBoolean(), "\"win\" reads false on the line");
    run.Check(run.FramesUntil([&] { return game->GetWin() && game->GetWidget("win"); }, 600),
              "the joined pipes did not end won");
    run.Check(!game->GetPropertyValue("need_skip").AsBoolean(), "the won pipes still offer their skip");
    const auto still = [&] { return ChildrenNamed(*game, "pass_") == 0 && ChildrenNamed(*game, "shuffle_") == 0; };
    run.Check(run.FramesUntil(still, 200), "the flow or the skip's turns never end");
    run.Frames(5);
    run.Screenshot("pipe_won");
    run.ClickWidget("button_restart");
    run.Frames(20);
    auto skipped = std::dynamic_pointer_cast<TPipeWidget>(Bench(run)->HostedGame());
    if (!run.Check(skipped && Shown(run, "button_skip"), "no skip button after the restart"))
        return;
    const std::string dealt = skipped->GetTurns();
    run.ClickWidget("button_skip");
    run.Frames(40);
    LineShown(run);
    run.Check(Bench(run)->Status() == TBenchStatus::bs_Skipped && skipped->GetWin(), "the pipes did not end skipped");
    run.Check(SolvedLineText(skipped) == ML_ExpandString("%bench_skipped%"), "the skipped pipes' line is wrong");
    run.Check(skipped->GetTurns() == dealt, "the skip turned the pieces");
    run.Screenshot("pipe_skipped");
}

// The gathering game: each task's elements taken by clicks on their source pictures.
void LookGathering(TXvfbRun& run)
{
    auto game = OpenGame<TMiniGameGathering>(run, "bench_gathering", "button_game_gathering");
    if (!game)
        return;
    run.Frames(10);
    run.Screenshot("gathering_start");
    const std::string path = game->GetName() + "/";
    const std::int32_t tasks = game->Rules().TaskCount();
    for (std::int32_t task = 0; task < tasks; ++task) {
        const std::string which = "task " + std::to_string(task);
        if (!run.Check(run.FramesUntil([&] { return !game->GetWidget("remove") && !game->IsAnimate(); }),
                       "the tray never empties before " + which) ||
            !run.Check(game->Rules().CurrentTask() == task, "not at " + which))
            return;
        const std::vector<GatheringRules::TElement> elements = BenchMoves::GatheringTask(*game);
        if (!run.Check(!elements.empty(), "no elements for " + which))
            return;
        for (std::size_t k = 0; k < elements.size(); ++k) {
            run.ClickWidget(path + elements[k].PushWidget);
            run.Frames(2);
            if (k + 1 == elements.size())
                break;
            const IWidgetPtr got = game->GetWidget("sequence/" + elements[k].PopWidget);
            run.Check(got && got->GetVisible(), elements[k].PopWidget + " is not shown in the tray");
            if (task == 1 && k + 2 == elements.size()) {
                run.Frames(20);
                run.Screenshot("gathering_tray");
            }
        }
    }
    run.Frames(60);
    run.Check(game->Rules().CurrentTask() == tasks, "the tasks are not all gathered");
    WonThenSkipped(run, "gathering");
}

// The gear train: each loose gear carried onto its pin with click, move, click until the ringed
// pin turns (after the first, the next dropped onto its pin and refused: it goes back to where it
// waited); after the win every gear shows whole, the last one put down too.
void LookGearTrain(TXvfbRun& run)
{
    auto game = OpenGame<TMiniGameGear>(run, "bench_gear", "button_game_gear");
    if (!game)
        return;
    run.Frames(10);
    run.Screenshot("gear_start");
    const std::string path = game->GetName() + "/";
    for (const BenchMoves::TGearMove& move : BenchMoves::GearRoute()) {
        const IWidgetPtr gear = game->GetWidget(move.Gear);
        if (!run.Check(gear && !game->GetWin(), "no loose " + move.Gear + " before the win"))
            return;
        const TPoint centre = run.Centre(path + move.Gear);
        const TPoint to = BenchMoves::GearPinPoint(*game, move.Gear, move.Pin, centre);
        run.Click(centre);
        run.Frames(5);
        if (!run.Check(game->Carrying(), move.Gear + " not picked up"))
            return;
        run.QueueMove(to);
        run.Frames(5);
        run.Click(to);
        run.Frames(10);
        run.Check(game->GetPinID(game->GetGearId(move.Gear)) == move.Pin, move.Gear + " not on pin " + std::to_string(move.Pin));
        run.Check(gear->GetPropertyValue("time_rate").AsDouble() != 0.0, move.Gear + " does not turn");
        if (move.Pin != BenchMoves::GearRoute().front().Pin)
            continue;
        // The next gear dropped onto this one's pin: refused, it goes back to where it waited.
        const std::string next = BenchMoves::GearRoute()[1].Gear;
        const IWidgetPtr loose = game->GetWidget(next);
        if (!run.Check(loose != nullptr, "no " + next))
            return;
        const double left = loose->GetAnchorLeft(), top = loose->GetAnchorTop();
        const TPoint from = run.Centre(path + next);
        const TPoint onto = BenchMoves::GearPinPoint(*game, next, move.Pin, from);
        run.Click(from);
        run.Frames(5);
        run.QueueMove(TPoint{onto.X + 3, onto.Y - 2});
        run.Frames(5);
        run.Click(TPoint{onto.X + 3, onto.Y - 2});
        run.Frames(12);
        run.Screenshot("gear_refused");
        run.Check(run.FramesUntil([&] { return loose->GetAnchorLeft() == left && loose->GetAnchorTop() == top; }, 200),
                  "the refused " + next + " did not go back");
        run.Screenshot("gear_refused_back");
        // Taken up again and carried over the placed gear at once: it shows above that gear from its
        // first frame; put down there, it goes back again.
        run.Click(from);
        run.QueueMove(onto);
        run.Frames(1);
        run.Screenshot("gear_carried_over");
        run.Check(game->Carrying(), next + " not carried over the placed gear");
        run.Click(onto);
        run.Check(run.FramesUntil([&] { return loose->GetAnchorLeft() == left && loose->GetAnchorTop() == top; }, 200),
                  "the refused " + next + " did not go back a second time");
    }
    run.Frames(60);
    for (const char* name : {"gear_small", "gear_medium", "gear_large"}) {
        const IWidgetPtr gear = game->GetWidget(name);
        run.Check(gear && gear->GetPropertyValue("transparentlevel").AsInteger() == 255,
                  std::string(name) + " does not show whole after the win");
    }
    WonThenSkipped(run, "gear");
}

// The ring puzzle: the inner disc dragged back by its scramble, then the bands to its angle, in
// Rhythm lanes: the collision game won by watching, then the program game by pressing each pad
// while a note is on it (BenchMoves); a screenshot of each during play and after its win.
void LookRhythmLanes(TXvfbRun& run)
{
    for (const std::string name : {"rhythm", "rhythm_program"}) {
        auto game = OpenGame<TRhythmLanesWidget>(run, "bench_rhythm", "button_game_" + name);
        if (!game)
            return;
        const std::string path = game->GetName() + "/";
        // Notes fall, but none scores by itself.
        run.Frames(150);
        run.Check(game->Rules().Total == 0 && !game->GetWin(), name + ": scored without a press");
        bool shot = false;
        for (int frames = 0; !game->GetWin() && frames < 4000; ++frames) {
            const std::string control = BenchMoves::RhythmControlToPress(*game);
            if (!shot && game->Rules().Total >= 4) {
                run.Screenshot(name + "_start");
                shot = true;
            }
            if (!control.empty())
                run.ClickWidget(path + control);
            else
                run.Frame();
        }
        run.Check(game->GetWin(), name + ": not won by pressing in time");
        WonThenSkipped(run, name);
    }
}

// small drags around the centre.
void LookRingPuzzle(TXvfbRun& run)
{
    auto game = OpenGame<TRingPuzzleWidget>(run, "bench_rings", "button_game_rings");
    if (!game)
        return;
    run.Frames(10);
    run.Check(!game->Rules().Check(game->GetTolerance()), "the rings start lined up");
    run.Screenshot("rings_start");
    for (int step = 0; step < BenchMoves::RingSteps && !game->GetWin(); ++step) {
        const std::vector<TPoint> path = BenchMoves::RingDragPath(*game, BenchMoves::RingStep(game->Rules(), step));
        for (std::size_t i = 1; i < path.size(); ++i) {
            run.QueueDrag(path[i - 1], path[i], 2);
            if (!run.Check(run.FramesUntil([&] { return run.InputDone(); }, 20), "a drag was not taken"))
                return;
            run.Frame();
        }
    }
    if (!run.Check(game->GetWin(), "the rings are not lined up"))
        return;
    WonThenSkipped(run, "rings");
}

// The scattered vertices dragged one by one onto the planar layout until the game is won.
void LookGraph(TXvfbRun& run)
{
    auto game = OpenGame<TGraphWidget>(run, "bench_graph", "button_game_graph");
    if (!game)
        return;
    run.Frames(10);
    run.Check(!game->Graph().NoneCrossed(), "the scattered graph is not tangled");
    run.Screenshot("graph_start");
    const std::string path = game->GetName() + "/";
    for (const auto& [vertex, target] : BenchMoves::GraphPlanarLayout()) {
        if (game->GetWin())
            break;
        const TPoint grab = BenchMoves::GraphGrabPoint(*game, vertex, run.Centre(path + vertex));
        if (!run.Check(grab.X >= 0, "no point of " + vertex + " to grab"))
            return;
        run.QueueDrag(grab, BenchMoves::GraphDropPoint(*game, vertex, grab, target), 6);
        run.Check(run.FramesUntil([&] { return run.InputDone() && !game->Dragging(); }, 300),
                  "the drag of " + vertex + " was not taken");
        const std::int32_t index = game->Graph().GetVertexByWidget(vertex);
        run.Check(index >= 0 && game->Graph().Vertices()[static_cast<std::size_t>(index)].X == target.X &&
                      game->Graph().Vertices()[static_cast<std::size_t>(index)].Y == target.Y,
                  "the vertex " + vertex + " did not land on its place");
    }
    run.Check(game->Graph().NoneCrossed(), "an edge still crosses another");
    WonThenSkipped(run, "graph");
}

// The path-finding graph's stored route clicked a step at a time, once the animations have ended:
// a refusal and the home button's walk back on the way, then through both flags to the star.
void LookGraphPath(TXvfbRun& run)
{
    auto game = OpenGame<TGraphWidget>(run, "bench_graph_path", "button_game_graph_path");
    if (!game)
        return;
    run.Frames(10);
    run.Screenshot("graph_path_start");
    const std::string path = game->GetName() + "/";
    for (const BenchMoves::TGraphPathClick& click : BenchMoves::GraphPathRoute()) {
        run.Check(run.FramesUntil([&] { return !game->IsAnimate(); }, 300), "still moving before " + click.Child);
        run.ClickWidget(path + click.Child);
        run.Frames(1);
        run.Check(game->Path() == click.Path, "the path after " + click.Child + " is not the stored one");
    }
    if (!run.Check(game->GetWin(), "the token did not win on the goal"))
        return;
    WonThenSkipped(run, "graph_path");
}

void LookBench(TXvfbRun& run)
{
    for (const TXvfbScript& script : XvfbScripts()) {
        if (script.Name.rfind("bench_", 0) == 0)
            script.Run(run);
    }
}

void LookScales(TXvfbRun& run)
{
    auto game = OpenGame<TScalesWidget>(run, "bench_scales", "button_game_scales");
    if (!game)
        return;
    run.Frames(10);
    run.Screenshot("scales_start");
    const std::string path = game->GetName() + "/";
    // Three apples against an empty plummet bowl: the cargo side down; then made afresh.
    for (int i = 0; i < 3; ++i) {
        run.ClickWidget(path + "apples");
        run.Frames(5);
    }
    run.FramesUntil([&] { return !game->IsAnimate(); }, 300);
    run.Frames(10);
    run.Screenshot("scales_tilted");
    // The plummets in their pan, against the apples.
    for (const char* plummet : {"p5", "p10", "p20"}) {
        run.ClickWidget(path + plummet);
        run.Frames(5);
    }
    run.FramesUntil([&] { return !game->IsAnimate(); }, 300);
    run.Frames(10);
    run.Screenshot("scales_plummets");
    game = Restarted<TScalesWidget>(run, "scales");
    if (!game)
        return;
    for (int weighing = 1; weighing <= game->Rules().PatternCount() && !game->GetWin(); ++weighing) {
        const std::vector<std::string> clicks = BenchMoves::ScalesWeighing(game->Rules());
        if (!run.Check(!clicks.empty(), "no weighing left to make"))
            return;
        for (const std::string& name : clicks) {
            run.ClickWidget(path + name);
            run.Frames(5);
        }
        run.Check(game->Rules().DoneCount() == weighing, "weighing " + std::to_string(weighing) + " was not accepted");
        if (weighing == 1) {
            run.Frames(30);
            run.Screenshot("scales_ticked");
        }
    }
    WonThenSkipped(run, "scales");
}

void LookWordSearch(TXvfbRun& run)
{
    auto game = OpenGame<TFindWordsWidget>(run, "bench_words", "button_game_words");
    if (!game)
        return;
    run.Frames(10);
    run.Screenshot("words_start");
    const std::string path = game->GetName() + "/";
    for (std::size_t found = 1; found <= game->Rules().Words().size() && !game->GetWin(); ++found) {
        const auto [first, last] = BenchMoves::WordsNextDrag(game->Rules());
        if (!run.Check(!first.empty(), "no word left to drag"))
            return;
        run.QueueDrag(run.Centre(path + first), run.Centre(path + last), 6);
        run.Check(run.FramesUntil([&] { return run.InputDone(); }), "the drag was not taken");
        run.Frames(5);
        run.Check(game->Rules().Found().size() == found, "the drag from " + first + " to " + last + " found no word");
    }
    WonThenSkipped(run, "words");
}

void LookCategoryTest(TXvfbRun& run)
{
    auto game = OpenGame<TMiniGameCategoryWidget>(run, "bench_category", "button_game_category");
    if (!game)
        return;
    run.FramesUntil([&] { return !game->IsAnimate(); }, 200);
    run.Frames(10);
    run.Screenshot("category_start");
    const std::string path = game->GetName() + "/";
    const std::string wrong = BenchMoves::CategoryWrongPick(*game);
    if (run.Check(!wrong.empty(), "no wrong line to pick")) {
        run.ClickWidget(path + wrong);
        run.Frames(5);
    }
    // A line of the client's own card, clicked where it is drawn, counts nothing.
    const TPoint own = SceneShownPoint(run.Engine(), game->GetWidget("Cleo/category/music"));
    if (run.Check(own.X >= 0, "the client's line is not drawn")) {
        run.Click(own);
        run.Frames(5);
        bool grown = false;
        for (const auto& group : game->Rules().Groups())
            grown = grown || !group.List.empty() || group.Name == "Cleo";
        run.Check(!grown && game->Rules().Groups().size() == 3, "a pick on the client's card counted");
    }
    const std::vector<std::string> picks = BenchMoves::CategoryPicks(*game);
    if (!run.Check(!picks.empty(), "no card lists all of the client's categories"))
        return;
    for (const std::string& pick : picks) {
        run.ClickWidget(path + pick);
        run.Frames(5);
    }
    run.Check(game->Rules().IdealMatch() == "Bob", "the ideal match is not Bob but " + game->Rules().IdealMatch());
    WonThenSkipped(run, "category");
}
