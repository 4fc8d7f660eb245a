// The pipe game on the running demo's bench: the shuffled board turned back piece by piece with
// left and right clicks by the turns it reads, the line closed by a right click and the bench's own
// "win" read after it starting the flow, then restarted and skipped (the skip shows the designed
// layout).
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/PipeWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/moves/PipeMoves.h"

namespace {

class PipeBench : public TBenchTest {
protected:
    std::shared_ptr<TPipeWidget> Game() const
    {
        auto bench = Bench();
        return bench ? std::dynamic_pointer_cast<TPipeWidget>(bench->HostedGame()) : nullptr;
    }
    int PassCount(const IWidgetPtr& game) const
    {
        int count = 0;
        for (int i = 0; i < game->GetWidgets()->GetCount(); ++i)
            count += game->GetWidgets()->GetItemsI(i)->GetName().rfind("pass_", 0) == 0;
        return count;
    }
};

TEST_F(PipeBench, PipesAreTurnedBackUntilTheWaterFlowsThenRestartedAndSkipped)
{
    ASSERT_TRUE(StartToMain());
    Diagnostics::TCapture capture;
    ASSERT_TRUE(EnterBenchOn("button_game_pipe"));
    auto game = Game();
    ASSERT_TRUE(game);
    ASSERT_EQ(game->Rules().Elements.size(), 16u);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    Run->Frames(20);

    // The inlet stood upright first, so the line stays broken; then every other piece back to its
    // start by the turns "turns" reads, with left and right clicks.
    const std::string path = game->GetName() + "/desk/p";
    const auto inletTurns = [&] { return ((game->Rules().Elements[0].Turns % 4) + 4) % 4; };
    while (inletTurns() != 1)
        Run->Click(Run->Centre(path + "0"));
    const std::vector<BenchMoves::TPipeClicks> clicks = BenchMoves::PipeClicksBack(*game);
    ASSERT_FALSE(clicks.empty()) << VarToStr(game->GetPropertyValue("turns"));
    int left = 0;
    int right = 0;
    for (const BenchMoves::TPipeClicks& click : clicks) {
        if (click.Piece == 0)
            continue;
        for (int k = 0; k < click.Count; ++k)
            Run->Click(Run->Centre(path + std::to_string(click.Piece)), click.Right ? pb_Right : pb_Left);
        (click.Right ? right : left) += click.Count;
    }
    EXPECT_GT(left + right, 0);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);

    // A right click turns the inlet back and closes the line: the bench takes the win at once.
    Run->Click(Run->Centre(path + "0"), pb_Right);
    for (const PipeRules::TElement& element : game->Rules().Elements)
        EXPECT_EQ(element.Turns % 4, 0) << element.Widget;
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Won);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "status_won")->GetVisible());
    ASSERT_TRUE(Run->FramesUntil([&] { return PassCount(game) == 0; }, 200));

    // Read once more: true, and the flow runs through the seven pieces of the line; the base's
    // state is unchanged.
    EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean());
    EXPECT_EQ(PassCount(game), 7);
    EXPECT_TRUE(game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_FALSE(game->GetWin());
    EXPECT_FALSE(game->GetWidget("win"));
    ASSERT_TRUE(Run->FramesUntil([&] { return PassCount(game) == 0; }, 200));
    Run->Frames(5);
    // On the screen the inlet (its tile's centre at 488, 152) carries water from left to right; a
    // right click turns its channel upright, water and all.
    const auto water = [&](int x, int y) {
        const TRGBQuad p = Run->Pixel(x, y);
        return p.rgbBlue > p.rgbRed + 60;
    };
    EXPECT_TRUE(water(488 - 36, 152));
    EXPECT_FALSE(water(488, 152 - 36));
    Run->Click(Run->Centre(path + "0"), pb_Right);
    Run->Frames(20);
    EXPECT_FALSE(water(488 - 36, 152));
    EXPECT_TRUE(water(488, 152 - 36));

    // Restarted and skipped: the host routes the skip's zeros to the board.
    Run->ClickWidget("button_restart");
    Run->Frames(2);
    game = Game();
    ASSERT_TRUE(game);
    ASSERT_NO_FATAL_FAILURE(SkipWhilePlaying());
    std::string zeros;
    for (int i = 0; i < 16; ++i)
        zeros += "0;";
    EXPECT_EQ(game->GetTurns(), zeros);
    EXPECT_EQ(VarToStr(game->GetWidget("win")->GetPropertyValue("turns")), zeros);

    Run->ClickWidget("button_back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
