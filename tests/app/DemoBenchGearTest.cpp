// The gear train on the running demo's mini-game bench, by mouse input alone: each loose gear
// carried with click, move, click onto the pin that passes the turning on, until the ringed pin
// turns and the game is won; then restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/MiniGameGear.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/moves/GearMoves.h"

namespace {

class DemoBenchGear : public TBenchTest {};

TEST_F(DemoBenchGear, TheTrainIsWonByCarryingTheGearsOntoThePinsThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_gear"));
    auto game = std::dynamic_pointer_cast<TMiniGameGear>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    const std::string path = game->GetName() + "/";
    for (const BenchMoves::TGearMove& move : BenchMoves::GearRoute()) {
        SCOPED_TRACE(move.Gear);
        EXPECT_FALSE(game->GetWin());
        IWidgetPtr gear = game->GetWidget(move.Gear);
        ASSERT_TRUE(gear);
        const TPoint centre = Run->Centre(path + move.Gear);
        const TPoint to = BenchMoves::GearPinPoint(*game, move.Gear, move.Pin, centre);
        Run->Click(centre);
        Run->Frames(5);
        EXPECT_TRUE(game->Carrying());
        Run->MoveTo(to);
        Run->Frames(5);
        Run->Click(to);
        Run->Frames(10);
        EXPECT_EQ(game->GetPinID(game->GetGearId(move.Gear)), move.Pin);
        EXPECT_NE(gear->GetPropertyValue("time_rate").AsDouble(), 0.0);
    }
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);
    // The last gear's "unpick", chained after the win, has run: every gear shows whole again.
    for (const char* name : {"gear_small", "gear_medium", "gear_large"})
        EXPECT_EQ(game->GetWidget(name)->GetPropertyValue("transparentlevel").AsInteger(), 255) << name;

    Restart();
    game = std::dynamic_pointer_cast<TMiniGameGear>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->GetWin());
    EXPECT_EQ(game->GetPinID(game->GetGearId("gear_small")), -1);
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
