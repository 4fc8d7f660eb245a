// The bench's mini-games on the real window, by the moves of their headless tests (BenchMoves).
#include <memory>
#include <string>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Random.h"
#include "minigames/MoverWidget.h"
#include "minigames/SequenceWidget.h"
#include "tests/app/BenchMoves.h"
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

// The bench shown (from the main screen when it is not), then the game of that button made with a
// seeded source and checked playing; null when it is not there.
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
    run.Check(bench->Status() == TBenchStatus::bs_Playing, "the bench is not playing");
    return game;
}

// The game ended as the bench and the play screen see it: "win" true, no skip asked, one "win"
// child, the skip button hidden and the status line of that end shown.
void CheckEnded(TXvfbRun& run, TBenchStatus status)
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
    run.Check(!Shown(run, "button_skip"), std::string("the skip button shows when ") + end);
    run.Check(Shown(run, std::string("status_") + end), std::string("no status line ") + end);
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

// The win settled and shown (its caption's fade-in, "appear", over), then restarted and skipped.
void WonThenSkipped(TXvfbRun& run, const std::string& look)
{
    run.Frames(60);
    CheckEnded(run, TBenchStatus::bs_Won);
    const IWidgetPtr game = Bench(run) ? Bench(run)->HostedGame() : nullptr;
    run.FramesUntil([&] {
        const IWidgetPtr win = game ? game->GetWidget("win") : nullptr;
        return !win || !win->GetWidget("appear");
    }, 500);
    run.Screenshot(look + "_won");
    RestartAndSkip(run);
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
    if (!game || !run.Check(run.FramesUntil([&] { return game->GetReady(); }), "pair-pick never ready"))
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

// Free-drag has no win: its picture is dragged past the frame and pushed back, then it is skipped.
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
    run.Check(key && key->GetAnchorLeft() > 80.0 && key->GetAnchorLeft() + key->GetWidth() <= 680.0 &&
                  key->GetAnchorTop() >= 30.0 && key->GetAnchorTop() + key->GetHeight() <= 370.0,
              "the dragged picture is not moved and kept inside its frame");
    run.Screenshot("move_dragged");
    RestartAndSkip(run);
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
    for (int drags = 0; drags < 40 && !rules.IsComplete(); ++drags) {
        bool dragged = false;
        for (const BenchMoves::TJigsawDrag& drag : BenchMoves::JigsawDrags(rules, anchor)) {
            const TPoint from =
                BenchMoves::JigsawGrabPoint(*game, drag.Piece, run.Centre(game->GetName() + "/" + drag.Piece));
            if (from.X < 0)
                continue;
            run.QueueDrag(from, TPoint{from.X + drag.Offset.X, from.Y + drag.Offset.Y});
            run.Frames(12);
            dragged = true;
            break;
        }
        if (!run.Check(dragged, "no piece to drag"))
            return;
    }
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
    for (int moves = 0; game->GetState() != S::sWIN && moves < 80; ++moves) {
        const auto [a, b] = BenchMoves::XMatchFindSwap(game->Rules());
        if (!run.Check(a >= 0, "no swap after " + std::to_string(moves) + " moves"))
            return;
        run.ClickWidget(path + game->Rules().Cells[a].Piece.Widget);
        run.ClickWidget(path + game->Rules().Cells[b].Piece.Widget);
        if (!run.Check(run.FramesUntil(waiting, 1000), "the board never settles"))
            return;
    }
    WonThenSkipped(run, "xmatch");
}

// The pyramid offers no skip: built to its win.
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
    const std::string path = game->GetName() + "/";
    for (int task = 0; task < game->TaskCount(); ++task) {
        if (!run.Check(run.FramesUntil([&] { return game->State() == TThimbleWidget::sIDLE; }, 2000),
                       "the cups never stop before task " + std::to_string(task)))
            return;
        const std::string cup = BenchMoves::ShellBallCup(*game);
        run.ClickWidget(path + cup);
        run.Frames(2);
        run.Check(game->CurrentTask() == task + 1, "the ball's cup " + cup + " did not win task " + std::to_string(task));
    }
    if (!run.Check(run.FramesUntil([&] { return game->GetWidget("win") != nullptr; }, 2000), "no \"win\" child"))
        return;
    run.ClickWidget(path + "cup0");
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
    run.Frames(30);
    run.Screenshot("gallery_start");
    const std::string path = game->GetName() + "/";
    for (int frames = 0; !game->GetWin() && frames < 3000; ++frames) {
        const std::string target = BenchMoves::GalleryFreshTarget(*game);
        if (!target.empty())
            run.ClickWidget(path + target);
        else
            run.Frame();
    }
    run.Check(game->Rules().Score() >= 8, "the gallery's score is below 8");
    WonThenSkipped(run, "gallery");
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
        const TPoint grab = run.Centre(path + vertex);
        run.QueueDrag(grab, BenchMoves::GraphDropPoint(*game, vertex, grab, target), 6);
        run.Check(run.FramesUntil([&] { return run.InputDone(); }, 50), "the drag of " + vertex + " was not taken");
        run.Frames(3);
        const std::int32_t index = game->Graph().GetVertexByWidget(vertex);
        run.Check(index >= 0 && game->Graph().Vertices()[static_cast<std::size_t>(index)].X == target.X &&
                      game->Graph().Vertices()[static_cast<std::size_t>(index)].Y == target.Y,
                  "the vertex " + vertex + " did not land on its place");
    }
    run.Check(game->Graph().NoneCrossed(), "an edge still crosses another");
    WonThenSkipped(run, "graph");
}

void LookBench(TXvfbRun& run)
{
    for (const TXvfbScript& script : XvfbScripts()) {
        if (script.Name.rfind("bench_", 0) == 0)
            script.Run(run);
    }
}
