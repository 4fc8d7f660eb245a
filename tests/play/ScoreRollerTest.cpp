/*
 * Feeds gains to a score roller frame by frame and checks how they pass from the pending score
 * into the total. Each Update adds its argument to the pending score, then moves one chunk across
 * if the result is positive, so the tests read Total and Pending together.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "play/ScoreRoller.h"

namespace {

// Each frame gains 0, so the chunks come only from what was already pending.
std::vector<std::int32_t> RollChunks(TScoreRoller& roller, int frames)
{
    std::vector<std::int32_t> chunks;
    for (int i = 0; i < frames; ++i)
        chunks.push_back(roller.Update(0).Chunk);
    return chunks;
}

TEST(ScoreRoller, StepClimbsToAboutTheRootOfWhatIsPendingAndFallsAsItRunsOut)
{
    TScoreRoller roller;
    roller.SetTotal(1000);
    const TScoreRoll first = roller.Update(10);
    EXPECT_TRUE(first.Ran);
    EXPECT_EQ(first.Chunk, 1);
    // With the first chunk of 1 these add up to 10: pending goes 9, 7, 4, 2, 1, 1, 0.
    EXPECT_EQ(RollChunks(roller, 6), (std::vector<std::int32_t>{2, 3, 2, 1, 0, 1}));
    EXPECT_EQ(roller.Total(), 1010);
    EXPECT_EQ(roller.Pending(), 0);

    // Nothing pending: no roll, so no sound and no text.
    EXPECT_FALSE(roller.Update(0).Ran);
    // The step is never reset: the next gain starts from the step the last one left.
    const std::int32_t step = roller.Step();
    roller.ClearPending();
    EXPECT_EQ(roller.Step(), step);
    EXPECT_EQ(roller.Update(100).Chunk, step + 1);
}

TEST(ScoreRoller, LargeGainRollsInQuickly)
{
    TScoreRoller roller;
    roller.Update(10000);
    int frames = 1;
    while (roller.Pending() > 0 && frames < 1000) {
        roller.Update(0);
        ++frames;
    }
    EXPECT_EQ(roller.Total(), 10000);
    EXPECT_LT(frames, 250);
}

TEST(ScoreRoller, NegativePendingScoreAbsorbsLaterGains)
{
    TScoreRoller roller;
    roller.SetTotal(500);
    EXPECT_FALSE(roller.Update(-300).Ran);
    EXPECT_FALSE(roller.Update(200).Ran);
    EXPECT_EQ(roller.Pending(), -100);
    EXPECT_EQ(roller.Total(), 500);
    // -100 + 150 leaves 50 to roll, which takes the total from 500 to 550.
    EXPECT_TRUE(roller.Update(150).Ran);
    RollChunks(roller, 20);
    EXPECT_EQ(roller.Total(), 550);

    // Taken at once (the screen hiding), a negative pending score lowers the total.
    roller.Update(-80);
    roller.TakePending();
    EXPECT_EQ(roller.Total(), 470);
    EXPECT_EQ(roller.Pending(), 0);
}

TEST(ScoreRoller, SumsNeverWrapRound)
{
    TScoreRoller roller;
    roller.SetTotal(std::numeric_limits<std::int32_t>::max() - 5);
    roller.Update(std::numeric_limits<std::int32_t>::max());
    roller.Update(std::numeric_limits<std::int32_t>::max());
    // The first update leaves the maximum less 1; the second gain is held at the maximum, and a
    // chunk of 2 then comes off.
    EXPECT_EQ(roller.Pending(), std::numeric_limits<std::int32_t>::max() - 2);
    roller.TakePending();
    EXPECT_EQ(roller.Total(), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
