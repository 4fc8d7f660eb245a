// The match-three board on the mini-game bench in the running demo: played to its targets by
// clicks whose moves a small solver finds with the game's rule core, then restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "minigames/Match3Widget.h"
#include "tests/app/BenchSupport.h"

namespace {

struct TMatch3Swap {
    Match3Rules::TCellPos First;
    Match3Rules::TCellPos Second;
    int Gain = -1;
};

// The swap that bursts the most pieces whose kind still has a target to meet (then the most pieces).
TMatch3Swap BestMatch3Swap(const T3MatchWidget& game, std::int32_t minsize)
{
    Match3Rules::TBoard board = game.Board();
    const auto& targets = game.Targets();
    TMatch3Swap best;
    for (std::int32_t x = 0; x < board.DeskX(); ++x) {
        for (std::int32_t y = board.DeskY(); y < 2 * board.DeskY(); ++y) {
            for (const Match3Rules::TCellPos other : {Match3Rules::TCellPos{x + 1, y}, Match3Rules::TCellPos{x, y + 1}}) {
                if (!board.IsVisible(other.X, other.Y))
                    continue;
                const Match3Rules::TCellPos cell{x, y};
                board.Swap(cell, other);
                if (board.Check(minsize)) {
                    int gain = 0;
                    for (std::int32_t cx = 0; cx < board.DeskX(); ++cx) {
                        for (std::int32_t cy = board.DeskY(); cy < 2 * board.DeskY(); ++cy) {
                            if (!board.Mark(cx, cy))
                                continue;
                            const auto kind = static_cast<std::size_t>(board.Kind(cx, cy));
                            gain += kind < targets.size() && targets[kind].Count > 0 ? 100 : 1;
                        }
                    }
                    if (gain > best.Gain)
                        best = TMatch3Swap{cell, other, gain};
                }
                board.Swap(cell, other);
            }
        }
    }
    return best;
}

class DemoMatch3Bench : public TBenchTest {
protected:
    // The screen point of a visible cell's centre, from the centre of the board (its cells square).
    TPoint CellCentre(T3MatchWidget& game, Match3Rules::TCellPos cell) const
    {
        const std::int32_t pitch = game.GetPitch();
        const std::int32_t deskx = game.Board().DeskX();
        const TPoint centre = Run->Centre(game.GetName() + "/board");
        return TPoint{centre.X - pitch * deskx / 2 + pitch * cell.X + pitch / 2,
                      centre.Y - pitch * game.Board().DeskY() / 2 + pitch * (cell.Y - game.Board().DeskY()) + pitch / 2};
    }
};

TEST_F(DemoMatch3Bench, PlayedToItsTargetsByClicksThenRestartedAndSkipped)
{
    ASSERT_TRUE(StartToMain());
    Diagnostics::TCapture capture;
    SetGlobalRandom(std::make_shared<TRandom>(20261215u));
    Run->ClickWidget("button_bench");
    ASSERT_EQ(Run->Top(), "GS_MiniGameBench");
    Run->Frames(30);
    Run->ClickWidget("button_game_match3");
    auto bench = Bench();
    ASSERT_TRUE(bench);
    auto game = std::dynamic_pointer_cast<T3MatchWidget>(bench->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(bench->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    ASSERT_TRUE(Run->FramesUntil([&] { return game->GetState() == sIDLE; }));
    // The first board stands without a line.
    Match3Rules::TBoard first = game->Board();
    EXPECT_FALSE(first.Check(3));
    EXPECT_EQ(VarToStr(game->GetWidget("t0")->GetPropertyValue("text")), "10");

    int moves = 0;
    for (; game->GetState() != sFIN && moves < 150; ++moves) {
        const TMatch3Swap swap = BestMatch3Swap(*game, 3);
        ASSERT_GE(swap.Gain, 0) << "no move on an idle board";
        const std::int32_t score = game->GetScore();
        Run->Click(CellCentre(*game, swap.First));
        Run->Click(CellCentre(*game, swap.Second));
        ASSERT_TRUE(Run->FramesUntil([&] { return game->GetState() == sIDLE || game->GetState() == sFIN; }, 1000));
        EXPECT_GE(game->GetScore(), score + 3);
    }
    EXPECT_EQ(game->GetState(), sFIN) << moves << " moves";
    EXPECT_EQ(game->Targets()[0].Count, 0);
    EXPECT_EQ(game->Targets()[1].Count, 0);
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);

    Run->ClickWidget("button_restart");
    Run->Frames(2);
    game = std::dynamic_pointer_cast<T3MatchWidget>(bench->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetScore(), 0);
    ASSERT_NO_FATAL_FAILURE(SkipWhilePlaying());

    Run->ClickWidget("button_back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
