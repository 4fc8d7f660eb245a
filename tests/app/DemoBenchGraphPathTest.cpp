// The path-finding graph on the running demo's mini-game bench, by mouse input alone: the stored
// route clicked one step at a time, each click once the animations have ended, with a refusal and
// the home button's walk back on the way, to the goal and the win; then restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/GraphWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/moves/GraphPathMoves.h"

namespace {

using DemoBenchGraphPath = TBenchTest;

TEST_F(DemoBenchGraphPath, TheStoredRouteWithARefusalAndAResetReachesTheGoalThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_graph_path"));
    auto game = std::dynamic_pointer_cast<TGraphWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    ASSERT_EQ(game->Graph().Vertices().size(), 8u);
    EXPECT_EQ(game->Path(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(game->MustVisit(), (std::vector<std::int32_t>{3, 5}));
    const std::string path = game->GetName() + "/";
    const std::vector<BenchMoves::TGraphPathClick> route = BenchMoves::GraphPathRoute();
    for (std::size_t step = 0; step < route.size(); ++step) {
        SCOPED_TRACE(route[step].Child);
        ASSERT_TRUE(Run->FramesUntil([&] { return !game->IsAnimate(); }, 300));
        Run->QueueClick(Run->Centre(path + route[step].Child));
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 50));
        Run->Frames(1);
        EXPECT_EQ(game->Path(), route[step].Path);
        if (step == 0) {
            EXPECT_EQ(ChildrenNamed(*game, "wrong_"), 1);
        }
        if (step == 1) {
            // The places in reach of the new one ring up once its move has ended.
            ASSERT_TRUE(Run->FramesUntil([&] { return !game->IsAnimate(); }, 300));
            Run->Frames(5);
            EXPECT_GE(ChildrenNamed(*game, "near_"), 2);
        }
        if (route[step].Child == "button_reset") {
            EXPECT_EQ(ChildrenNamed(*game, "unmove_"), 1);
        }
    }
    EXPECT_TRUE(game->GetWin());
    Run->Frames(90);
    ExpectEnded(TBenchStatus::bs_Won);
    // The token stands on the goal, turned as its last step.
    IWidgetPtr token = game->GetWidget("token");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->GetAnchorLeft(), 620.0);
    EXPECT_EQ(token->GetAnchorTop(), 220.0);
    EXPECT_NEAR(game->GetWidget("token/arrow")->GetPropertyValue("angle").AsDouble(), game->LastAngle(), 0.01);

    Restart();
    game = std::dynamic_pointer_cast<TGraphWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->GetWin());
    EXPECT_EQ(game->Path(), (std::vector<std::int32_t>{0}));
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
