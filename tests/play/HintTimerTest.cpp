/*
 * Checks when the hint button becomes ready, how long each recharge lasts, and how the hint's
 * flight and the button's arrows are aimed. THintButtonRun plays the part of the screen: it passes
 * time to the timer, starts a recharge after a use and copies the reported readiness into its own
 * flag. The other tests drive a THintTimer directly, and the arrow test depends on the angle that
 * AimAt leaves in the timer.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "play/HintTimer.h"

namespace {

// The screen's frames for the hint button: click time passes, a used hint starts the recharge on
// the next frame, the button follows the readiness. Answers the play time until it is ready.
struct THintButtonRun {
    THintTimer Timer;
    bool Enabled = false;
    bool AfterImage = false;
    int ReadySounds = 0;
    std::int32_t SweepDuration = 0;

    void Frame(std::int32_t clickTime)
    {
        Timer.AddPlayTime(clickTime);
        if (AfterImage) {
            AfterImage = false;
            SweepDuration = Timer.StartActivation();
        }
        // An empty answer means no change, so the flag is touched only when the readiness differs
        // from what was passed in.
        if (std::optional<bool> change = Timer.UpdateReadiness(Enabled)) {
            Enabled = *change;
            // EndActivation is asked only on turning ready, and its answer decides whether the
            // sound is due.
            if (Enabled && Timer.EndActivation())
                ++ReadySounds;
        }
    }

    std::int32_t PlayUntilReady()
    {
        std::int32_t played = 0;
        // Steps of 10 ms set the precision of the result; the limit ends the loop if the button
        // does not become ready.
        while (!Enabled && played < 100000) {
            Frame(10);
            played += 10;
        }
        return played;
    }

    void PressHint()
    {
        Timer.Use();
        AfterImage = true;
    }
};

TEST(HintTimer, ReadyHalfASecondAfterTheStartThenAfterAGrowingRecharge)
{
    THintButtonRun run;
    run.Timer.Clear();
    run.Timer.Start();
    EXPECT_EQ(run.PlayUntilReady(), 500);
    EXPECT_EQ(run.ReadySounds, 0);  // the first readiness bursts without the sound

    std::vector<std::int32_t> recharges;
    for (int i = 0; i < 3; ++i) {
        run.PressHint();
        // This frame starts the recharge and disables the button. Without it the button would
        // still be enabled and PlayUntilReady would return 0 at once.
        run.Frame(0);
        EXPECT_FALSE(run.Enabled);
        recharges.push_back(run.PlayUntilReady());
    }
    // Each used hint lengthens the next recharge by 7000 ms.
    EXPECT_EQ(recharges, (std::vector<std::int32_t>{30000, 37000, 44000}));
    EXPECT_EQ(run.SweepDuration, 44000);
    EXPECT_EQ(run.ReadySounds, 3);
    EXPECT_EQ(run.Timer.HintsUsed(), 3);
}

TEST(HintTimer, ReadyButtonIsNotMadeReadyAgainWhileTheTimeStandsAtThePeriod)
{
    THintTimer timer;
    timer.Start();
    timer.AddPlayTime(THintTimer::ReadyAfterStart);
    EXPECT_EQ(timer.UpdateReadiness(false), std::optional<bool>(true));
    EXPECT_EQ(timer.UpdateReadiness(true), std::nullopt);
    timer.AddPlayTime(0);
    EXPECT_EQ(timer.UpdateReadiness(true), std::nullopt);

    // A cleared screen is never ready and disables a ready button.
    timer.Clear();
    EXPECT_FALSE(timer.Ready());
    EXPECT_EQ(timer.UpdateReadiness(true), std::optional<bool>(false));
    EXPECT_EQ(timer.Period(), THintTimer::ClearedPeriod);
}

TEST(HintTimer, FlightAimsFromTheButton)
{
    struct TCase {
        std::int32_t X;
        std::int32_t Y;
        double Angle;
        std::int32_t Duration;
    };
    // The expected values fit a start at (55, 728), angles counted anticlockwise from the right
    // and 0.6 pixels per ms. For (355, 328) that is 300 right and 400 up: distance 500, 53.13
    // degrees, 500 / 0.6 = 833 ms.
    for (const TCase& c : {TCase{55, 428, 90.0, 500}, TCase{655, 728, 0.0, 1000}, TCase{355, 328, 53.1301, 833},
                           TCase{-545, 728, 180.0, 1000}}) {
        THintTimer timer;
        const THintFlight flight = timer.AimAt(c.X, c.Y);
        EXPECT_NEAR(flight.Angle, c.Angle, 1e-4) << c.X << "," << c.Y;
        EXPECT_EQ(flight.Duration, c.Duration) << c.X << "," << c.Y;
        EXPECT_EQ(timer.Angle(), flight.Angle);
    }
    // A target far beyond the screen gives a finite, positive flight.
    THintTimer timer;
    // The vertical distance alone does not fit in 32 bits, and at the usual speed the flight would
    // last some 5 billion ms, so a wrapped result could turn negative.
    const THintFlight far = timer.AimAt(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min());
    EXPECT_GT(far.Duration, 0);
}

TEST(HintTimer, ArrowsTurnOnHoverStopOnTheTargetAndResetOnLeave)
{
    THintTimer timer;
    EXPECT_EQ(timer.ArrowsStep(false, false, 0.0), THintArrows::Keep);
    EXPECT_EQ(timer.ArrowsStep(true, false, 0.0), THintArrows::StartTurning);
    timer.AimAt(355, 328);
    EXPECT_EQ(timer.ArrowsStep(true, true, 20.0), THintArrows::Keep);
    // Just past the 53.13 degrees aimed at, so the stop does not need an exact hit.
    EXPECT_EQ(timer.ArrowsStep(true, true, 53.2), THintArrows::StopOnTarget);
    // Arrows already standing on the target are not started again while the hover lasts.
    EXPECT_EQ(timer.ArrowsStep(true, false, timer.Angle()), THintArrows::StopOnTarget);
    // Leaving also drops the aimed angle; the next hover therefore turns the arrows again instead
    // of stopping them.
    EXPECT_EQ(timer.ArrowsStep(false, false, timer.Angle()), THintArrows::Reset);
    EXPECT_EQ(timer.Angle(), 0.0);
    EXPECT_EQ(timer.ArrowsStep(true, false, 0.0), THintArrows::StartTurning);

    // Without a target the angle stays 0 and the arrows keep turning.
    EXPECT_EQ(timer.ArrowsStep(true, true, 120.0), THintArrows::Keep);
}

}  // namespace
