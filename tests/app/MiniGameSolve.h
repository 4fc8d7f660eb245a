// A mini-game of the running demo played to its win by mouse input, with the moves its bench test
// plays (tests/app/moves/; the shell game by watching the drawn frame): shared by the story's tests,
// the playthrough driver and the real-window runner, which all answer Engine, Click, MoveTo,
// QueueDrag, Frame, Frames, FramesUntil and InputDone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "minigames/FindWordsWidget.h"
#include "minigames/MoverWidget.h"
#include "minigames/PipeWidget.h"
#include "minigames/ScalesWidget.h"
#include "minigames/SequenceWidget.h"
#include "minigames/ThimbleWidget.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/moves/CompareMoves.h"
#include "tests/app/moves/GalleryMoves.h"
#include "tests/app/moves/GearMoves.h"
#include "tests/app/moves/GraphMoves.h"
#include "tests/app/moves/JigsawMoves.h"
#include "tests/app/moves/MoveMoves.h"
#include "tests/app/moves/PackageMoves.h"
#include "tests/app/moves/PipeMoves.h"
#include "tests/app/moves/PyramidMoves.h"
#include "tests/app/moves/ScalesMoves.h"
#include "tests/app/moves/ShellMoves.h"
#include "tests/app/moves/TilesMoves.h"
#include "tests/app/moves/TwainPickMoves.h"
#include "tests/app/moves/WordsMoves.h"
#include "tests/app/moves/XMatchMoves.h"

// The centre of a part of the game, by its path below the game.
inline TPoint MiniGameSolveAt(const IWidgetPtr& game, const std::string& path)
{
    return WidgetScreenCentre(game ? game->GetWidget(path) : nullptr);
}

// A widget's box on the screen; empty without one.
inline TRect MiniGameScreenBox(const IWidgetPtr& widget)
{
    TRect rect{0, 0, 0, 0};
    if (!widget)
        return rect;
    widget->GetBoundRect(rect);
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    return TRect{rect.Left - origin.X, rect.Top - origin.Y, rect.Right - origin.X, rect.Bottom - origin.Y};
}

// The shell game played by watching, as a player plays it: the cups are found on the drawn frame by
// their colour and followed from frame to frame by where they are drawn (never by the game's record
// of them); the cup followed is the one the ball last showed under before the board waits for a
// guess, and the click goes where that cup is drawn. The pick is judged by the frame too: the ball
// must show under the cup clicked. The last verdict is watched to its end. `look`, when given, hears "exchange" once a round (two cups
// drawn far apart in height) and "verdict" when the ball shows after a pick. The rounds lost,
// guessed blind or never judged.
template <class TRun>
int MiniGameShellWatch(TRun& run, const std::shared_ptr<TThimbleWidget>& shell,
                       const std::function<void(const std::string&)>& look = nullptr)
{
    const IWidgetPtr table = shell->GetWidget("board");
    BenchMoves::TShellEye eye(MiniGameScreenBox(table ? table : IWidgetPtr(shell)));
    int lost = 0;
    for (int clicks = 0; !shell->GetWin() && clicks < 3 * shell->TaskCount() + 3; ++clicks) {
        int followed = -1;
        bool exchangeSeen = false;
        const bool waiting = run.FramesUntil([&] {
            if (const int under = eye.Look(run.Engine()); under >= 0)
                followed = under;
            if (look && !exchangeSeen && eye.Spread() >= 150) {
                exchangeSeen = true;
                look("exchange");
            }
            return shell->State() == TThimbleWidget::sIDLE;
        }, 3000);
        if (!waiting || eye.CupCount() == 0)
            break;
        if (followed < 0) {
            ++lost;
            followed = 0;
        }
        run.Click(eye.Cup(followed));
        int shown = -1;
        const bool judged = run.FramesUntil([&] { return (shown = eye.Look(run.Engine())) >= 0; }, 200);
        if (!judged || shown != followed)
            ++lost;
        if (judged && look) {
            run.Frames(10);
            look("verdict");
        }
    }
    // The last verdict watched to its end, as a player does before leaving the board.
    run.FramesUntil([&] { return ChildrenNamed(*shell, "success_") == 0; }, 300);
    return lost;
}

// The game played by its solver; false (nothing played) for a game without one (the rhythm lanes,
// the linked rings, the gathering and the category test are left to their skip). Whether
// the game was won is for the caller to read.
template <class TRun>
bool MiniGameSolve(TRun& run, const IWidgetPtr& game)
{
    const auto click = [&](const std::string& path) { run.Click(MiniGameSolveAt(game, path)); };
    if (const auto compare = std::dynamic_pointer_cast<TCompareWidget>(game)) {
        for (int moves = 0; compare->Rules().GroupCount() > 0 && moves < 12; ++moves) {
            click(BenchMoves::CompareNext(*compare));
            run.Frames(5);
        }
    } else if (const auto pick = std::dynamic_pointer_cast<TTwainPickWidget>(game)) {
        run.FramesUntil([&] { return pick->GetReady(); });
        for (int moves = 0; pick->Rules().HaveTwain() && moves < 12; ++moves) {
            const auto [first, second] = BenchMoves::TwainPickNext(*pick);
            click(first);
            run.Frames(5);
            click(second);
            run.Frames(30);
        }
    } else if (const auto tiles = std::dynamic_pointer_cast<T15PuzzleWidget>(game)) {
        using S = TMiniGame15PuzzleState;
        run.FramesUntil([&] { return tiles->GetState() == S::sIDLE; }, 200);
        for (const int tile : BenchMoves::SolveTiles(BenchMoves::TilesState(tiles->Rules()))) {
            click("tile_" + std::to_string(tile));
            run.FramesUntil([&] { return tiles->GetState() != S::sMOVE; }, 100);
        }
    } else if (const auto board = std::dynamic_pointer_cast<TPyramidWidget>(game)) {
        for (int stage = 0; stage < board->StageCount() && board->CurrentStage() < board->StageCount(); ++stage)
            for (const std::string& kind : BenchMoves::PyramidShownKinds(*board)) {
                click("menu/" + kind);
                run.Frames(3);
            }
    } else if (const auto xmatch = std::dynamic_pointer_cast<TXMatchWidget>(game)) {
        using S = TMiniGameXMatchState;
        const auto waiting = [&] { return xmatch->GetState() == S::sIDLE || xmatch->GetState() == S::sWIN; };
        run.FramesUntil(waiting, 300);
        for (int moves = 0; xmatch->GetState() != S::sWIN && moves < 80; ++moves) {
            const auto [a, b] = BenchMoves::XMatchFindSwap(xmatch->Rules());
            if (a < 0)
                break;
            click(xmatch->Rules().Cells[a].Piece.Widget);
            click(xmatch->Rules().Cells[b].Piece.Widget);
            run.FramesUntil(waiting, 1000);
        }
    } else if (const auto scales = std::dynamic_pointer_cast<TScalesWidget>(game)) {
        for (int weighing = 0; weighing < 2 && !scales->GetWin(); ++weighing)
            for (const std::string& name : BenchMoves::ScalesWeighing(scales->Rules())) {
                click(name);
                run.Frames(5);
            }
    } else if (const auto words = std::dynamic_pointer_cast<TFindWordsWidget>(game)) {
        for (std::size_t found = 0; found < words->Rules().Words().size(); ++found) {
            const auto [first, last] = BenchMoves::WordsNextDrag(words->Rules());
            if (first.empty())
                break;
            run.QueueDrag(MiniGameSolveAt(game, first), MiniGameSolveAt(game, last), 6);
            run.FramesUntil([&] { return run.InputDone(); });
            run.Frames(5);
        }
    } else if (const auto shell = std::dynamic_pointer_cast<TThimbleWidget>(game)) {
        MiniGameShellWatch(run, shell);
    } else if (const auto sequence = std::dynamic_pointer_cast<TSequenceWidget>(game)) {
        using S = TSequenceWidget::TState;
        for (int stage = 0; stage < 3 && !sequence->GetWin(); ++stage) {
            run.FramesUntil([&] { return sequence->State() == S::Idle && !sequence->Rules().Complete(); });
            for (const std::string& name : sequence->Rules().SequenceNames())
                click(name);
            run.FramesUntil([&] { return sequence->State() != S::Idle; });
        }
    } else if (const auto gallery = std::dynamic_pointer_cast<TShootingGalleryWidget>(game)) {
        for (int frames = 0; !gallery->GetWin() && frames < 3000; ++frames) {
            const std::string target = BenchMoves::GalleryFreshTarget(*gallery);
            if (!target.empty())
                click(target);
            else
                run.Frame();
        }
    } else if (const auto gears = std::dynamic_pointer_cast<TMiniGameGear>(game)) {
        for (const BenchMoves::TGearMove& move : BenchMoves::GearRoute())
            BenchMoves::GearCarriedOnto(run, *gears, move, MiniGameSolveAt(game, move.Gear));
    } else if (const auto jigsaw = std::dynamic_pointer_cast<TPuzzleWidget>(game)) {
        const PuzzleRules::TBoard& rules = jigsaw->Rules();
        const std::int32_t anchor = rules.GetElementNo("piece_0");
        for (int drags = 0; drags < 40 && !rules.IsComplete(); ++drags) {
            bool dragged = false;
            for (const BenchMoves::TJigsawDrag& drag : BenchMoves::JigsawDrags(*jigsaw, anchor)) {
                const TPoint from = BenchMoves::JigsawGrabPoint(*jigsaw, drag.Piece, MiniGameSolveAt(game, drag.Piece));
                if (from.X < 0)
                    continue;
                run.QueueDrag(from, TPoint{from.X + drag.Offset.X, from.Y + drag.Offset.Y});
                run.Frames(12);
                dragged = true;
                break;
            }
            if (!dragged)
                break;
        }
    } else if (const auto graph = std::dynamic_pointer_cast<TGraphWidget>(game)) {
        // The scatter is random: a vertex is grabbed where no other lies over it, each drop is
        // waited for, and a vertex that did not land on its place is dragged again on a later pass.
        for (int pass = 0; pass < 3 && !graph->GetWin(); ++pass)
            for (const auto& [vertex, target] : BenchMoves::GraphPlanarLayout()) {
                if (graph->GetWin())
                    break;
                if (BenchMoves::GraphOnPlace(*graph, vertex, target))
                    continue;
                const TPoint grab = BenchMoves::GraphGrabPoint(*graph, vertex, MiniGameSolveAt(game, vertex));
                if (grab.X < 0)
                    continue;
                run.QueueDrag(grab, BenchMoves::GraphDropPoint(*graph, vertex, grab, target), 6);
                run.FramesUntil([&] { return run.InputDone() && !graph->Dragging(); }, 300);
            }
    } else if (const auto package = std::dynamic_pointer_cast<TPackageWidget>(game)) {
        const TPoint board = MiniGameSolveAt(game, "board");
        for (const BenchMoves::TPackageMove& move : BenchMoves::PackageMoves()) {
            const IWidgetPtr item = game->GetWidget(move.Item);
            if (!item)
                break;
            run.Click(BenchMoves::PackageGrabPoint(*item, board));
            run.Frames(3);
            const TPoint to = BenchMoves::PackageDropPoint(move, board);
            run.MoveTo(to);
            run.Frames(3);
            run.Click(to);
            run.Frames(20);
        }
    } else if (const auto pipe = std::dynamic_pointer_cast<TPipeWidget>(game)) {
        // Each piece turned back to its start by left presses (a quarter each, by the turns the board
        // reads), again while the board is not won: the board ends itself once its line joins.
        for (int pass = 0; pass < 3 && !pipe->GetWin(); ++pass) {
            for (const BenchMoves::TPipeClicks& turn : BenchMoves::PipeClicksBack(*pipe)) {
                const int presses = turn.Right ? 4 - turn.Count : turn.Count;
                for (int k = 0; k < presses && !pipe->GetWin(); ++k) {
                    click("desk/p" + std::to_string(turn.Piece));
                    run.Frames(2);
                }
            }
            run.FramesUntil([&] { return pipe->GetWin(); }, 300);
        }
    } else if (std::dynamic_pointer_cast<TMoverWidget>(game)) {
        const TPoint board = MiniGameSolveAt(game, "board");
        for (const BenchMoves::TMovePlace& place : BenchMoves::MovePlaces()) {
            const IWidgetPtr item = game->GetWidget(place.Name);
            if (!item)
                break;
            const auto [from, to] = BenchMoves::MoveDrag(*item, place.To, board);
            run.QueueDrag(from, to, 8);
            run.FramesUntil([&] { return run.InputDone(); });
            run.Frames(5);
        }
    } else {
        return false;
    }
    return true;
}
