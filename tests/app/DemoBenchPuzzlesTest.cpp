// The bench's jigsaw and sliding tiles in the running demo, each with a seeded random source:
// the jigsaw solved by drags to the solved offsets read from the data, the tiles by clicks found
// by a breadth-first search over the seeded board; then each restarted and skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "minigames/Puzzle15Widget.h"
#include "minigames/PuzzleWidget.h"
#include "tests/app/BenchSupport.h"

namespace {

using S = TMiniGame15PuzzleState;

class DemoBenchPuzzles : public TBenchTest {
protected:
    // The bench shown, then the game of that button made with a seeded source.
    void OpenGame(const std::string& button)
    {
        ASSERT_TRUE(StartToMain());
        Run->ClickWidget("button_bench");
        ASSERT_EQ(Run->Top(), "GS_MiniGameBench");
        Run->Frames(30);
        SetGlobalRandom(std::make_shared<TRandom>(20261215u));
        Run->ClickWidget(button);
        Run->Frames(2);
        ASSERT_TRUE(Bench());
        EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
        EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    }
    // Restart, then skip: ended as skipped, then back to the main screen.
    void RestartAndSkip()
    {
        Run->ClickWidget("button_restart");
        Run->Frames(2);
        EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
        EXPECT_FALSE(Bench()->HostedGame()->GetPropertyValue("win").AsBoolean());
        ASSERT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
        Run->ClickWidget("button_skip");
        Run->Frames(40);
        ExpectEnded(TBenchStatus::bs_Skipped);
        Run->ClickWidget("button_back");
        EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    }
};

// A point of the piece that the game's hit test gives to the piece itself (others may lie over
// parts of it); {-1, -1} when none of the tried points does.
TPoint GrabPoint(TDemoRun& run, TPuzzleWidget& game, const std::string& piece)
{
    const TPoint centre = run.Centre(game.GetName() + "/" + piece);
    for (const TPoint d : {TPoint{0, 0}, TPoint{-36, -36}, TPoint{36, -36}, TPoint{-36, 36}, TPoint{36, 36},
                           TPoint{0, -36}, TPoint{0, 36}, TPoint{-36, 0}, TPoint{36, 0}}) {
        const TPoint at{centre.X + d.X, centre.Y + d.Y};
        game.GetWidgetByPos(game.ScreenToWidget(at));
        if (game.GetPickedWidget() && game.GetPickedWidget()->GetName() == piece)
            return at;
    }
    return TPoint{-1, -1};
}

TEST_F(DemoBenchPuzzles, JigsawIsSolvedByDragsThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    OpenGame("button_game_jigsaw");
    auto game = std::dynamic_pointer_cast<TPuzzleWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    const PuzzleRules::TBoard& rules = game->Rules();
    ASSERT_EQ(rules.Count(), 9);
    const std::int32_t anchor = rules.GetElementNo("piece_0");
    ASSERT_TRUE(rules.At(anchor).Locked);

    // Each drag takes a free piece beside the locked piece's group to its solved offset from its
    // neighbour there.
    for (int drags = 0; drags < 40 && !rules.IsComplete(); ++drags) {
        bool dragged = false;
        for (std::int32_t i = 0; i < rules.Count() && !dragged; ++i) {
            const PuzzleRules::TElement& piece = rules.At(i);
            if (piece.Group == rules.At(anchor).Group)
                continue;
            for (const PuzzleRules::TNeighbour& n : piece.Neighbours) {
                const PuzzleRules::TElement& placed = rules.At(n.Index);
                if (placed.Group != rules.At(anchor).Group)
                    continue;
                const TPoint from = GrabPoint(*Run, *game, piece.Name);
                if (from.X < 0)
                    break;
                const TPoint to{from.X + placed.X + n.Offset.X - piece.X, from.Y + placed.Y + n.Offset.Y - piece.Y};
                Run->QueueDrag(from, to);
                Run->Frames(12);
                dragged = true;
                break;
            }
        }
        ASSERT_TRUE(dragged) << "no piece to drag";
    }
    EXPECT_TRUE(rules.IsComplete());
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);
    RestartAndSkip();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The home numbers of the board, row by row.
std::string TilesState(const TilesRules::TBoard& board)
{
    std::string state;
    for (std::int32_t y = 0; y < board.Rows(); ++y) {
        for (std::int32_t x = 0; x < board.Columns(); ++x)
            state += static_cast<char>('0' + board.At(TPoint{x, y}).Home);
    }
    return state;
}

// The tiles (by home number) to click, in order, to take a 3 × 3 board with the hole '8' home;
// a tile beside the hole clicked twice when the board is solved already.
std::vector<int> SolveTiles(const std::string& start)
{
    const std::string goal = "012345678";
    std::unordered_map<std::string, std::pair<std::string, int>> from{{start, {"", -1}}};
    std::deque<std::string> queue{start};
    while (!queue.empty() && !from.count(goal)) {
        const std::string state = queue.front();
        queue.pop_front();
        const int hole = static_cast<int>(state.find('8'));
        for (const int d : {-1, 1, -3, 3}) {
            const int cell = hole + d;
            if (cell < 0 || cell > 8 || ((d == -1 || d == 1) && cell / 3 != hole / 3))
                continue;
            std::string next = state;
            std::swap(next[static_cast<std::size_t>(hole)], next[static_cast<std::size_t>(cell)]);
            if (from.emplace(next, std::make_pair(state, state[static_cast<std::size_t>(cell)] - '0')).second)
                queue.push_back(next);
        }
    }
    std::vector<int> clicks;
    for (std::string at = goal; at != start; at = from.at(at).first)
        clicks.push_back(from.at(at).second);
    std::reverse(clicks.begin(), clicks.end());
    if (clicks.empty())
        clicks = {7, 7};
    return clicks;
}

TEST_F(DemoBenchPuzzles, SlidingTilesAreSolvedByClicksThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    OpenGame("button_game_tiles");
    auto game = std::dynamic_pointer_cast<T15PuzzleWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetState(), S::sIDLE);
    // Every tile widget stands in its cell: the shuffle's exchanges have placed them.
    auto ExpectTilesInTheirCells = [&] {
        for (std::int32_t x = 0; x < 3; ++x) {
            for (std::int32_t y = 0; y < 3; ++y) {
                IWidgetPtr tile = game->GetWidget(game->Rules().At(TPoint{x, y}).Name);
                ASSERT_TRUE(tile);
                EXPECT_EQ((TPoint{RoundHalfEven32(tile->GetAnchorLeft()), RoundHalfEven32(tile->GetAnchorTop())}),
                          game->CellPos(TPoint{x, y})) << tile->GetName();
            }
        }
    };
    Run->Frames(2);
    ExpectTilesInTheirCells();
    const std::vector<int> clicks = SolveTiles(TilesState(game->Rules()));
    ASSERT_LT(clicks.size(), 40u);
    for (const int tile : clicks) {
        ASSERT_FALSE(game->GetWin());
        Run->ClickWidget(game->GetName() + "/tile_" + std::to_string(tile));
        EXPECT_EQ(game->GetState(), S::sMOVE) << tile;
        ASSERT_TRUE(Run->FramesUntil([&] { return game->GetState() != S::sMOVE; }, 100)) << tile;
    }
    EXPECT_EQ(game->GetState(), S::sFIN);
    EXPECT_GT(clicks.size(), 1u);
    ExpectTilesInTheirCells();
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);
    RestartAndSkip();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
