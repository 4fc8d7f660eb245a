// The bench's jigsaw and sliding tiles in the running demo, each with a seeded random source:
// the jigsaw solved by drags a few pixels off the solved offsets read from the data, ending in its
// frame, where no two of its pieces look alike, the tiles by clicks found
// by a breadth-first search over the seeded board; then each restarted and skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "minigames/Puzzle15Widget.h"
#include "minigames/PuzzleWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/moves/JigsawMoves.h"
#include "tests/app/moves/TilesMoves.h"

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
        ASSERT_TRUE(BeginGame());
        EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
        EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    }
    // Restart, then skip: ended as skipped, then back to the main screen.
    void RestartAndSkip()
    {
        Restart();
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
    // neighbour there; the first a few pixels off as a hand drops it (within the join's tolerance),
    // which moves the locked piece, and the picture with it, off the frame.
    for (int drags = 0; drags < 40 && !rules.IsComplete(); ++drags) {
        bool dragged = false;
        for (const BenchMoves::TJigsawDrag& drag : BenchMoves::JigsawDrags(rules, anchor)) {
            const TPoint from =
                BenchMoves::JigsawGrabPoint(*game, drag.Piece, Run->Centre(game->GetName() + "/" + drag.Piece));
            if (from.X < 0)
                continue;
            const TPoint off = drags == 0 ? TPoint{6, -4} : TPoint{0, 0};
            Run->QueueDrag(from, TPoint{from.X + drag.Offset.X + off.X, from.Y + drag.Offset.Y + off.Y});
            Run->Frames(12);
            dragged = true;
            break;
        }
        ASSERT_TRUE(dragged) << "no piece to drag";
    }
    EXPECT_TRUE(rules.IsComplete());
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);
    // The finished picture stands in its frame: the frame's 4 px border shows on every side.
    const TPoint frame = Run->Centre(game->GetName() + "/picture_frame");
    const auto border = [&](std::int32_t x, std::int32_t y) {
        const TRGBQuad p = Run->Pixel(x, y);
        return std::abs(p.rgbRed - 0x1A) < 8 && std::abs(p.rgbGreen - 0x24) < 8 && std::abs(p.rgbBlue - 0x20) < 8;
    };
    for (const std::int32_t d : {-100, 100}) {
        EXPECT_TRUE(border(frame.X - 146, frame.Y + d)) << "left " << d;
        EXPECT_TRUE(border(frame.X + 145, frame.Y + d)) << "right " << d;
        EXPECT_TRUE(border(frame.X + d, frame.Y - 146)) << "top " << d;
        EXPECT_TRUE(border(frame.X + d, frame.Y + 145)) << "bottom " << d;
        EXPECT_FALSE(border(frame.X - 140, frame.Y + d)) << "the picture's left " << d;
        EXPECT_FALSE(border(frame.X + 139, frame.Y + d)) << "the picture's right " << d;
    }
    // No two pieces draw alike, so a picture that looks whole is the won one: every two ninths of the
    // finished picture on the frame differ strongly in at least a quarter of their pixels.
    const TPoint picture{frame.X - 144, frame.Y - 144};
    std::vector<std::vector<TRGBQuad>> ninths(9);
    for (int k = 0; k < 9; ++k)
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                ninths[k].push_back(Run->Pixel(picture.X + 96 * (k % 3) + x, picture.Y + 96 * (k / 3) + y));
    for (int a = 0; a < 9; ++a)
        for (int b = a + 1; b < 9; ++b) {
            int apart = 0;
            for (std::size_t i = 0; i < ninths[a].size(); ++i) {
                const TRGBQuad p = ninths[a][i], q = ninths[b][i];
                apart += std::abs(p.rgbRed - q.rgbRed) + std::abs(p.rgbGreen - q.rgbGreen) +
                             std::abs(p.rgbBlue - q.rgbBlue) > 60;
            }
            EXPECT_GE(apart * 4, static_cast<int>(ninths[a].size())) << "pieces " << a << " and " << b << " look alike";
        }
    RestartAndSkip();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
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
    const std::vector<int> clicks = BenchMoves::SolveTiles(BenchMoves::TilesState(game->Rules()));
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
