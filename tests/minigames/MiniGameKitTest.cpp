// The kit every mini-game uses: guarded random draws and the strict list parsers.
#include <gtest/gtest.h>

#include "foundation/core/Diagnostics.h"
#include "minigames/MiniGameKit.h"
#include "tests/support/StrictRandom.h"

namespace {

TEST(MiniGameKit, RandomBelowDrawsOnlyForABoundOfOneOrMore)
{
    auto random = TStrictRandom::Install();
    // Two results are queued, 2 for the bound 3 and 0 for the bound 1. The calls with 0 and -5
    // must return 0 without taking one, or Left() would not end at 0.
    random->Draw(2, 3).Draw(0, 1);
    EXPECT_EQ(MiniGameKit::RandomBelow(0), 0);
    EXPECT_EQ(MiniGameKit::RandomBelow(-5), 0);
    EXPECT_EQ(MiniGameKit::RandomBelow(3), 2);
    EXPECT_EQ(MiniGameKit::RandomBelow(1), 0);
    EXPECT_EQ(random->Left(), 0u);
    // The random source is global, so it is cleared before another test runs.
    SetGlobalRandom(nullptr);
}

TEST(MiniGameKit, NumbersAreWholeDecimalTextsOnly)
{
    EXPECT_EQ(MiniGameKit::ParseDecimal("0.5"), 0.5);
    EXPECT_EQ(MiniGameKit::ParseDecimal("-2"), -2.0);
    EXPECT_EQ(MiniGameKit::ParseInteger("-17"), -17);
    for (const char* bad : {"", " 1", "1 ", "+1", "1e3", "1,5", "q", "0x10"}) {
        EXPECT_FALSE(MiniGameKit::ParseDecimal(bad)) << bad;
        EXPECT_FALSE(MiniGameKit::ParseInteger(bad)) << bad;
    }
    EXPECT_FALSE(MiniGameKit::ParseInteger("1.5"));
    // One above the largest signed 32-bit value, 2147483647: overflow gives no value, not a
    // wrapped one.
    EXPECT_FALSE(MiniGameKit::ParseInteger("2147483648"));
}

TEST(MiniGameKit, AMalformedIntegerListGivesNothingAndOneWarningNamingWidgetAndAttribute)
{
    using TEntries = std::vector<std::vector<std::int32_t>>;
    EXPECT_EQ(MiniGameKit::ParseIntegerEntries("1-2;3-4", '-', "w", "a"), (TEntries{{1, 2}, {3, 4}}));
    EXPECT_EQ(MiniGameKit::ParseIntegerEntries("", '-', "w", "a"), TEntries{});
    Diagnostics::TCapture capture;
    // Two entries are bad, "3-" and "x", yet the whole list gives one warning, and the good entry
    // 1-2 is dropped with them.
    EXPECT_EQ(MiniGameKit::ParseIntegerEntries("1-2;3-;x", '-', "screen/minigame", "cells"), TEntries{});
    ASSERT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_NE(capture.Text().find("screen/minigame"), std::string::npos);
    EXPECT_NE(capture.Text().find("\"cells\""), std::string::npos);
}

}  // namespace
