// The ring puzzle on the running demo's mini-game bench with a seeded source, by mouse input
// alone: the inner disc dragged back by the turn its scramble gave (taking the middle band half
// along), then the two bands dragged to the disc's angle in small steps around the centre; the
// game is won, then restarted and skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/RingPuzzleWidget.h"
#include "tests/app/BenchSupport.h"

namespace {

// An angle difference in degrees taken the short way round: (−180, 180].
double ShortTurn(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d > 180)
        d -= 360;
    else if (d <= -180)
        d += 360;
    return d;
}

class DemoBenchRings : public TBenchTest {
protected:
    // Turns a ring by about `degrees` (counter-clockwise positive): drags of at most 10° each on a
    // circle of `radius` around its centre, starting right of it.
    void DragRing(TRingPuzzleWidget& game, std::int32_t ring, double degrees, int radius)
    {
        // The screen's origin where the game's children (and the rings' centres) are anchored.
        const TPoint origin = game.ScreenToWidgetOwner(TPoint{0, 0});
        const TPoint centre = game.Rules().At(ring).Centre;
        const TPoint c{centre.X - origin.X, centre.Y - origin.Y};
        auto at = [&](double deg) {
            const double a = deg * std::numbers::pi / 180;
            return TPoint{c.X + static_cast<int>(std::lround(radius * std::cos(a))),
                          c.Y - static_cast<int>(std::lround(radius * std::sin(a)))};
        };
        const int pieces = static_cast<int>(std::ceil(std::abs(degrees) / 10));
        TPoint from = at(0);
        for (int i = 1; i <= pieces; ++i) {
            const TPoint to = at(degrees * i / pieces);
            Run->QueueDrag(from, to, 2);
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 20));
            Run->Frames(1);
            from = to;
        }
    }
    std::string Angles(const TRingPuzzleWidget& game)
    {
        std::ostringstream text;
        for (std::int32_t i = 0; i < game.Rules().Count(); ++i)
            text << game.Rules().At(i).Angle << " ";
        return text.str();
    }
};

TEST_F(DemoBenchRings, RingsAreDraggedIntoLineThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_rings"));
    auto game = std::dynamic_pointer_cast<TRingPuzzleWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    const RingRules::TBoard& rules = game->Rules();
    ASSERT_EQ(rules.Count(), 3);
    // The scramble turned each ring by whole steps of 36° (the inner disc's half carried to the band).
    const double inner = rules.At(0).Angle;
    EXPECT_NEAR(std::remainder(inner, 36.0), 0, 1e-9);
    EXPECT_NEAR(std::remainder(rules.At(2).Angle, 36.0), 0, 1e-9);
    EXPECT_NEAR(std::remainder(rules.At(1).Angle, 18.0), 0, 1e-9);
    EXPECT_FALSE(rules.Check(game->GetTolerance())) << "the seed scrambles the picture: " << Angles(*game);

    // The disc back by its scramble's turn; the middle band turns half along.
    const double middle = rules.At(1).Angle;
    const double asked = -ShortTurn(inner);
    DragRing(*game, 0, asked, 48);
    EXPECT_NEAR(ShortTurn(rules.At(0).Angle), 0, 2.0) << Angles(*game);
    const double turned = asked + ShortTurn(rules.At(0).Angle - inner - asked);
    EXPECT_NEAR(ShortTurn(rules.At(1).Angle - middle - turned / 2), 0, 1e-6) << Angles(*game);
    // Then the bands to the disc's angle, in fine steps on their wider circles.
    if (!game->GetWin())
        DragRing(*game, 2, ShortTurn(rules.At(0).Angle - rules.At(2).Angle), 148);
    if (!game->GetWin())
        DragRing(*game, 1, ShortTurn(rules.At(0).Angle - rules.At(1).Angle), 88);
    ASSERT_TRUE(game->GetWin()) << Angles(*game);
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);

    Run->ClickWidget("button_restart");
    Run->Frames(2);
    game = std::dynamic_pointer_cast<TRingPuzzleWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->GetWin());
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
