// The match-three board on the mini-game bench in the running demo: played to its targets by
// clicks whose moves a small solver finds with the game's rule core, then restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "minigames/Match3Widget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/moves/Match3Moves.h"

namespace {

class DemoMatch3Bench : public TBenchTest {
protected:
    // The screen point of a visible cell's centre.
    TPoint CellCentre(T3MatchWidget& game, Match3Rules::TCellPos cell) const
    {
        return BenchMoves::Match3CellCentre(game, Run->Centre(game.GetName() + "/board"), cell);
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
    Run->Frames(2);
    ASSERT_TRUE(BeginGame());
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
        const BenchMoves::TMatch3Swap swap = BenchMoves::BestMatch3Swap(*game, 3);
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

    Restart();
    game = std::dynamic_pointer_cast<T3MatchWidget>(bench->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetScore(), 0);
    ASSERT_NO_FATAL_FAILURE(SkipWhilePlaying());

    Run->ClickWidget("button_back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
