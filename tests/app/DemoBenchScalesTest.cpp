// The scales on the running demo's mini-game bench, by mouse input alone: each weighing's pieces
// and plummets clicked until both patterns are done and the game is won; then restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/ScalesWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/moves/ScalesMoves.h"

namespace {

class DemoBenchScales : public TBenchTest {};

TEST_F(DemoBenchScales, TwoWeighingsWinTheScalesThenTheyAreRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_scales"));
    auto game = std::dynamic_pointer_cast<TScalesWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    const std::string path = game->GetName() + "/";
    for (int weighing = 1; weighing <= 2; ++weighing) {
        SCOPED_TRACE(weighing);
        const std::vector<std::string> clicks = BenchMoves::ScalesWeighing(game->Rules());
        ASSERT_FALSE(clicks.empty());
        for (const std::string& name : clicks) {
            Run->ClickWidget(path + name);
            Run->Frames(5);
        }
        EXPECT_EQ(game->Rules().DoneCount(), weighing);
        EXPECT_EQ(game->Rules().CargoBowl.Count, 0);
        EXPECT_EQ(game->Rules().PlummetBowl.Count, 0);
    }
    // The beam's updates queue one after another: the queue played out.
    EXPECT_TRUE(Run->FramesUntil([&] { return !game->IsAnimate(); }));
    Run->Frames(5);
    ExpectEnded(TBenchStatus::bs_Won);
    // The beam level again and both baskets marked done.
    EXPECT_EQ(game->GetWidget("beam")->GetPropertyValue("angle").AsDouble(), 0.0);
    for (const char* mark : {"apples_done", "pears_done"})
        EXPECT_EQ(game->GetWidget(mark)->GetPropertyValue("transparentlevel").AsInteger(), 255) << mark;

    Run->ClickWidget("button_restart");
    Run->Frames(2);
    game = std::dynamic_pointer_cast<TScalesWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().DoneCount(), 0);
    Run->ClickWidget(path + "apples");
    Run->Frames(20);
    EXPECT_EQ(VarToStr(game->GetWidget("apples_in")->GetPropertyValue("resourcename")), "img_scales_apples_1");
    EXPECT_LT(game->GetWidget("beam")->GetPropertyValue("angle").AsDouble(), 0.0);
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
