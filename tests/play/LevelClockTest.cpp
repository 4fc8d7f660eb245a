/*
 * Checks the level clock: counting down or up, working off long frames, running out, and driving
 * the timer's text, blink and hands. The clock gets its view with each Tick and acts on it through
 * ILevelClockView; TClockViewRecord stores what was set, gives it back when asked and counts the
 * writes. The first tick after Start leaves the level time alone, so most tests begin with
 * RunningTimedClock, which spends that tick and wipes its traces from the view.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/files/EngineRoutines.h"
#include "play/LevelClock.h"

namespace {

// The timer's widgets as plain values; a missing widget is an empty optional.
class TClockViewRecord : public ILevelClockView {
public:
    void TimeOut() override { ++TimeOuts; }
    void ClickTimePassed(std::int32_t clickTime) override { ClickTimes.push_back(clickTime); }
    void SetTimerText(const std::string& text) override
    {
        Text = text;
        ++TextWrites;
    }
    std::optional<std::int32_t> TimerTransparency() override { return Transparency; }
    void SetTimerTransparency(std::int32_t level) override
    {
        // Kept as well as logged, because the clock reads the level back to work out the next
        // blink step.
        Transparency = level;
        Levels.push_back(level);
    }
    void PlayAccentSound() override { ++AccentSounds; }
    std::optional<double> HandAngle(TClockHand hand) override
    {
        return hand == TClockHand::Second ? SecondHand : MinuteHand;
    }
    void SetHandAngle(TClockHand hand, double angle) override
    {
        (hand == TClockHand::Second ? SecondHand : MinuteHand) = angle;
        // Writes are counted apart from the angles, since writing an unchanged angle would not
        // show in the value.
        ++(hand == TClockHand::Second ? SecondWrites : MinuteWrites);
    }

    int TimeOuts = 0;
    std::vector<std::int32_t> ClickTimes;
    std::string Text;
    int TextWrites = 0;
    std::optional<std::int32_t> Transparency = 255;
    std::vector<std::int32_t> Levels;
    int AccentSounds = 0;
    std::optional<double> SecondHand = 180.0;
    std::optional<double> MinuteHand = 180.0;
    int SecondWrites = 0;
    int MinuteWrites = 0;
};

// A timed clock started at `levelTime` whose skipped first tick has passed; the view keeps only
// the text that tick showed.
TLevelClock RunningTimedClock(std::int32_t levelTime, TClockViewRecord& view)
{
    TLevelClock clock;
    clock.SetTimed(true);
    clock.Start(levelTime);
    clock.Tick(0, false, view);
    const std::string shown = view.Text;
    // This also puts the transparency back to 255 and both hands to 180, so a test that needs
    // other values must set them after the call.
    view = TClockViewRecord{};
    view.Text = shown;
    return clock;
}

TEST(LevelClock, FirstTickAfterStartLeavesTheClockButPassesClickTime)
{
    for (bool timed : {true, false}) {
        TClockViewRecord view;
        TLevelClock clock;
        clock.SetTimed(timed);
        clock.Start(60000);
        clock.Tick(16, false, view);
        EXPECT_EQ(clock.LevelTime(), 60000) << timed;
        EXPECT_EQ(view.ClickTimes, std::vector<std::int32_t>{16}) << timed;
        clock.Tick(16, false, view);
        // The second tick is the first to count: down by 16 when timed, up by 16 when not.
        EXPECT_EQ(clock.LevelTime(), timed ? 59984 : 60016) << timed;
    }
}

TEST(LevelClock, LongFrameIsWorkedOffThroughTheBacklogWhileClickTimeStandsStill)
{
    TClockViewRecord view;
    TLevelClock clock = RunningTimedClock(60000, view);
    std::vector<std::int32_t> taken;
    for (std::int32_t elapsed : {2500, 16, 16, 16, 16}) {
        const std::int32_t before = clock.LevelTime();
        clock.Tick(elapsed, false, view);
        taken.push_back(before - clock.LevelTime());
    }
    // The 2500 ms frame takes 1000 and leaves 1500. The next adds its 16 and takes 1000, leaving
    // 516; the third takes 516 + 16 = 532 and empties the backlog. Click time is reported as 0
    // until then.
    EXPECT_EQ(taken, (std::vector<std::int32_t>{1000, 1000, 532, 16, 16}));
    EXPECT_EQ(view.ClickTimes, (std::vector<std::int32_t>{0, 0, 0, 16, 16}));
    EXPECT_EQ(clock.Backlog(), 0);

    // A frame of exactly 1000 ms also goes through the backlog.
    clock.Tick(1000, false, view);
    EXPECT_EQ(view.ClickTimes.back(), 0);
    EXPECT_EQ(clock.Backlog(), 0);
}

TEST(LevelClock, TimedClockGoesBelowZeroThenLosesOnce)
{
    TClockViewRecord view;
    TLevelClock clock = RunningTimedClock(300, view);
    clock.Tick(500, false, view);
    // 300 - 500 overshoots to -200, and the loss is reported only by the following tick. The text
    // shows 0 rather than a negative time.
    EXPECT_EQ(clock.LevelTime(), -200);
    EXPECT_EQ(view.TimeOuts, 0);
    EXPECT_EQ(view.Text, EngineRoutines::FormatTime(0, false, ""));
    clock.Tick(16, false, view);
    clock.Tick(16, false, view);
    EXPECT_EQ(view.TimeOuts, 1);
    // Once the time is out, further ticks neither lower it nor report the loss again.
    EXPECT_EQ(clock.LevelTime(), -200);

    // A new start can run out again.
    clock.Start(0);
    clock.Tick(16, false, view);
    clock.Tick(16, false, view);
    EXPECT_EQ(view.TimeOuts, 2);
}

TEST(LevelClock, StandingStillChangesNothing)
{
    TClockViewRecord view;
    TLevelClock clock = RunningTimedClock(5000, view);
    // A long frame while standing still is dropped, not saved in the backlog, and no click time is
    // reported, not even 0.
    clock.Tick(2500, true, view);
    clock.Tick(16, true, view);
    EXPECT_EQ(clock.LevelTime(), 5000);
    EXPECT_EQ(clock.Backlog(), 0);
    EXPECT_TRUE(view.ClickTimes.empty());
    EXPECT_EQ(view.TextWrites, 0);
}

TEST(LevelClock, TimerTextIsWrittenWhenTheShownSecondChangesAndAfterAStart)
{
    TClockViewRecord view;
    TLevelClock clock = RunningTimedClock(5900, view);
    // 60 ticks take 960 ms. The time falls below 5000 on the 57th (5900 - 912 = 4988), which is
    // the one write; the 5 was written by the helper's tick.
    for (int i = 0; i < 60; ++i)
        clock.Tick(16, false, view);
    EXPECT_EQ(view.TextWrites, 1) << "5 s, then 4 s";
    EXPECT_EQ(view.Text, EngineRoutines::FormatTime(4, false, ""));
    clock.Start(4500);
    clock.Tick(16, false, view);
    EXPECT_EQ(view.TextWrites, 2) << "the same second after a new start";
    // Setting the time makes the clock forget the shown second, so 4 is written again although
    // 4384 ms still reads as 4.
    clock.SetLevelTime(4400);
    clock.Tick(16, false, view);
    EXPECT_EQ(view.TextWrites, 3) << "the same second after the time was set";
}

TEST(LevelClock, UntimedClockCountsUpAndShowsNothing)
{
    TClockViewRecord view;
    TLevelClock clock;
    clock.Start(0);
    for (int i = 0; i < 3; ++i)
        clock.Tick(500, false, view);
    // Three ticks of 500 ms give 1000 because the first one does not count.
    EXPECT_EQ(clock.LevelTime(), 1000);
    EXPECT_TRUE(view.Text.empty());
    EXPECT_TRUE(view.Levels.empty());
    EXPECT_EQ(view.SecondWrites + view.MinuteWrites + view.TimeOuts, 0);
}

TEST(LevelClock, BlinkStartsBelowTenSecondsAndSwingsBetween3And255)
{
    TClockViewRecord view;
    TLevelClock clock = RunningTimedClock(10032, view);
    // Leaves 10016 ms, still above the ten seconds at which the blink begins.
    clock.Tick(16, false, view);
    EXPECT_EQ(clock.TimerBlinkStep(), 0);
    EXPECT_EQ(view.AccentSounds, 0);
    EXPECT_EQ(view.Text, EngineRoutines::FormatTime(10, false, ""));

    for (int i = 0; i < 80; ++i)
        clock.Tick(16, false, view);
    EXPECT_EQ(view.AccentSounds, 1);
    ASSERT_GE(view.Levels.size(), 40u);
    std::vector<std::int32_t> expected;
    // Steps of 7 meet both ends exactly, as 255 - 36 × 7 = 3. Each end appears once before the
    // direction turns.
    for (std::int32_t level = 248; level >= 3; level -= 7)
        expected.push_back(level);
    for (std::int32_t level = 10; level <= 255; level += 7)
        expected.push_back(level);
    expected.push_back(248);
    // Guards the range below, which would otherwise reach past the end of the recorded levels.
    ASSERT_LE(expected.size(), view.Levels.size());
    EXPECT_EQ(std::vector<std::int32_t>(view.Levels.begin(), view.Levels.begin() + expected.size()), expected);
    EXPECT_EQ(view.Text, EngineRoutines::FormatTime(8, false, ""));
}

TEST(LevelClock, BlinkKeepsTheLevelInRangeWhateverTheTextStartsAt)
{
    for (std::int32_t start : {0, 3, 6, 249, 255}) {
        TClockViewRecord view;
        view.Transparency = start;
        TLevelClock clock = RunningTimedClock(5000, view);
        // Set again because the helper has put 255 back. Starts such as 0, 6 and 249 lie off the
        // steps of 7 that lead from 255 to 3, so a turn that waited for an exact 3 or 255 would
        // run out of range.
        view.Transparency = start;
        // More than one full swing of 72 steps, so both ends are passed.
        for (int i = 0; i < 100; ++i)
            clock.Tick(16, false, view);
        for (std::int32_t level : view.Levels) {
            EXPECT_GE(level, 0) << start;
            EXPECT_LE(level, 255) << start;
        }
    }
    // Without a timer text the blink still starts and asks for its sound once.
    TClockViewRecord view;
    view.Transparency.reset();
    // Built by hand, since the helper would give the view its transparency back.
    TLevelClock clock;
    clock.SetTimed(true);
    clock.Start(5000);
    clock.Tick(16, false, view);
    clock.Tick(16, false, view);
    EXPECT_EQ(view.AccentSounds, 1);
    EXPECT_TRUE(view.Levels.empty());
}

TEST(LevelClock, HandsAreWrittenOnlyWhenTheyChange)
{
    struct TCase {
        std::int32_t Seconds;
        double Second;
        double Minute;
    };
    // The second hand stands at 180 plus 6 degrees a second, the minute hand at 180 plus one whole
    // degree per 10 seconds, both within 360. For 3599 s: 180 + 59 × 6 = 534, or 174, and 180 +
    // 359 = 539, or 179.
    for (const TCase& c : {TCase{0, 180, 180}, TCase{59, 174, 185}, TCase{600, 180, 240}, TCase{3599, 174, 179}}) {
        TClockViewRecord view;
        view.SecondHand = 0.5;
        view.MinuteHand = 0.5;
        TLevelClock clock = RunningTimedClock(c.Seconds * 1000 + 500, view);
        // An angle none of the cases expects, so that both hands must be written, also where the
        // target is the default 180.
        view.SecondHand = 0.5;
        view.MinuteHand = 0.5;
        clock.Tick(16, false, view);
        EXPECT_EQ(view.SecondHand, c.Second) << c.Seconds;
        EXPECT_EQ(view.MinuteHand, c.Minute) << c.Seconds;
        // Within the same second nothing is written again.
        clock.Tick(16, false, view);
        EXPECT_EQ(view.SecondWrites, 1) << c.Seconds;
        EXPECT_EQ(view.MinuteWrites, 1) << c.Seconds;
    }

    // The minute hand is considered only when the second hand turned.
    TClockViewRecord view;
    TLevelClock clock = RunningTimedClock(600500, view);
    view.SecondHand = 180.0;
    // Wrong for 600 s, which would need 240, yet it stays because the second hand already stands
    // right at 180.
    view.MinuteHand = 0.0;
    clock.Tick(16, false, view);
    EXPECT_EQ(view.MinuteWrites, 0);
    view.SecondHand.reset();
    // Reaches 599884 ms, a new second; without a second hand to turn, the minute hand is left
    // alone too.
    clock.Tick(600, false, view);
    EXPECT_EQ(view.MinuteWrites, 0);
}

}  // namespace
