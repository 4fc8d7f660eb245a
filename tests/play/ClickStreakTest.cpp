/*
 * Checks the counting of successive good clicks and of the heat that wrong clicks build up. A
 * table of small scripts is played into a fresh TClickStreak for each case; bonuses and penalties
 * are collected on the way and the counters compared at the end. The test keeps the play time
 * itself and hands it in with each click and tick. Two further tests call the object directly for
 * cooling, stored times, saturation and clearing.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "play/ClickStreak.h"

namespace {

struct TStreakCase {
    const char* Name;
    // "S" a successful click, "W" a wrong click, "+n" n ms of click time passing in one tick.
    std::string Script;
    // Applies to each wrong click of the script; successful clicks take no terms.
    TWrongClickTerms Terms;
    std::vector<std::int32_t> Bonuses;  // the non-zero bonuses, in order
    int Penalties;
    std::int32_t Streak;
    std::int32_t Heat;
    std::int32_t WrongClicks;
};

// The space after each token lets scripts be joined: without it "+400" and a following "W" would
// read as one token and the click would be lost.
std::string Repeated(const std::string& token, int count)
{
    std::string script;
    for (int i = 0; i < count; ++i)
        script += token + " ";
    return script;
}

const TWrongClickTerms TimedShapes{false, true, tt_HiddenShapes};

TEST(ClickStreak, StreaksAndHeat)
{
    // A wrong click adds 2000 heat. Five reach 10000 without a penalty; the sixth makes 12000,
    // which costs one penalty and empties the heat. With 400 ms between them the sixth only
    // reaches 5 × 1600 + 2000 = 10000. Untimed play heats up without a penalty, and a quest or no
    // task counts clicks without heat.
    const TStreakCase cases[] = {
        {"three", Repeated("S", 3), TimedShapes, {300}, 0, 3, 0, 0},
        {"twelve", Repeated("S", 12), TimedShapes, {300, 700, 1200, 2000}, 0, 12, 0, 0},
        {"fifteen then three", Repeated("S", 18), TimedShapes, {300, 700, 1200, 2000, 300}, 0, 3, 0, 0},
        {"broken by a wrong click", "S S W S S", TimedShapes, {}, 0, 2, 2000, 1},
        {"window closes at 4000", "S S +4000 S", TimedShapes, {}, 0, 1, 0, 0},
        {"window open at 3999", "S S +3999 S", TimedShapes, {300}, 0, 3, 0, 0},
        {"five wrong clicks", Repeated("W", 5), TimedShapes, {}, 0, 0, 10000, 5},
        {"six wrong clicks", Repeated("W", 6), TimedShapes, {}, 1, 0, 0, 6},
        {"seven wrong clicks", Repeated("W", 7), TimedShapes, {}, 1, 0, 2000, 7},
        {"six 400 ms apart", Repeated("W +400", 5) + "W", TimedShapes, {}, 0, 0, 10000, 6},
        {"untimed", Repeated("W", 6), {false, false, tt_HiddenShapes}, {}, 0, 0, 12000, 6},
        {"quest", Repeated("W", 6), {false, true, tt_Quest}, {}, 0, 0, 0, 6},
        {"no task", Repeated("W", 6), {false, true, std::nullopt}, {}, 0, 0, 0, 6},
        {"pause locked", "S S " + Repeated("W", 6), {true, true, tt_HiddenShapes}, {}, 0, 2, 0, 0},
    };
    for (const TStreakCase& c : cases) {
        TClickStreak streak;
        std::int32_t playTime = 0;
        std::vector<std::int32_t> bonuses;
        int penalties = 0;
        std::istringstream tokens(c.Script);
        std::string token;
        while (tokens >> token) {
            if (token == "S") {
                if (std::int32_t bonus = streak.SuccessClick(playTime).Bonus)
                    bonuses.push_back(bonus);
            } else if (token == "W") {
                const TWrongClickResult result = streak.WrongClick(playTime, c.Terms);
                EXPECT_EQ(result.Counted, !c.Terms.PauseLocked) << c.Name;
                penalties += result.Penalty;
            } else {
                const std::int32_t elapsed = std::stoi(token.substr(1));
                // The play time moves first, so the tick is given the time at its end.
                playTime += elapsed;
                streak.ProcessClickCounts(elapsed, playTime);
            }
        }
        EXPECT_EQ(bonuses, c.Bonuses) << c.Name;
        EXPECT_EQ(penalties, c.Penalties) << c.Name;
        EXPECT_EQ(streak.SuccessStreak(), c.Streak) << c.Name;
        EXPECT_EQ(streak.WrongClickHeat(), c.Heat) << c.Name;
        EXPECT_EQ(streak.WrongClicks(), c.WrongClicks) << c.Name;
    }
}

// 2000 - 1500 leaves 500, and 500 - 800 gives -300, which stays visible until the next tick sets
// it to 0, even a tick of 0 ms.
TEST(ClickStreak, HeatCoolsOneAMillisecondAndDipsBelowZeroForOneTick)
{
    TClickStreak streak;
    streak.WrongClick(0, TimedShapes);
    streak.ProcessClickCounts(1500, 1500);
    EXPECT_EQ(streak.WrongClickHeat(), 500);
    streak.ProcessClickCounts(800, 2300);
    EXPECT_EQ(streak.WrongClickHeat(), -300);
    streak.ProcessClickCounts(0, 2300);
    EXPECT_EQ(streak.WrongClickHeat(), 0);
}

TEST(ClickStreak, CountersAndTimesOfALevel)
{
    TClickStreak streak;
    streak.SetWrongClicks(7);
    // Before the first success the stored time is -1, hence 1200 - (-1) = 1201.
    EXPECT_EQ(streak.LastSuccessClickPastTime(1200), 1201);
    streak.SuccessClick(1200);
    EXPECT_EQ(streak.LastSuccessClickPastTime(1200), 0);
    EXPECT_EQ(streak.LastSuccessClickPastTime(1500), 300);
    // A wrong click moves the streak's click time to 1600 but leaves the time of the last success
    // at 1200.
    streak.WrongClick(1600, TimedShapes);
    EXPECT_EQ(streak.WrongClicks(), 8);
    EXPECT_EQ(streak.StreakClickTime(), 1600);
    EXPECT_EQ(streak.LastSuccessClickTime(), 1200);

    // A damaged stored count does not wrap round.
    streak.SetWrongClicks(std::numeric_limits<std::int32_t>::max());
    streak.WrongClick(1700, TimedShapes);
    EXPECT_EQ(streak.WrongClicks(), std::numeric_limits<std::int32_t>::max());

    streak.Clear();
    EXPECT_EQ(streak.SuccessStreak(), 0);
    EXPECT_EQ(streak.WrongClickHeat(), 0);
    EXPECT_EQ(streak.StreakClickTime(), -1);
    EXPECT_EQ(streak.LastSuccessClickTime(), -1);
    EXPECT_EQ(streak.WrongClicks(), 0);
}

}  // namespace
