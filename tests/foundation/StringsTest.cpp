/*
 * Checks the basic text, number, rounding, random and clock helpers, largely through tables of
 * input and expected output placed inside the tests. The cases gather at the edges where plain C++
 * conversions would be undefined or depend on the platform: overflow, NaN, ties between two
 * integers and a counter that wraps. The random tests compare two equally seeded sources, so both
 * have to be drawn from in step.
 */
#include "foundation/core/Clock.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "foundation/text/Strings.h"

#include <cmath>
#include <gtest/gtest.h>

#include <unordered_map>

TEST(Strings, CaseInsensitiveComparisonIsAsciiOnly)
{
    EXPECT_TRUE(SameText("GS_Main", "gs_main"));
    EXPECT_FALSE(SameText("GS_Main", "GS_Mai"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    EXPECT_FALSE(SameText("\xc3\xa9", "\xc3\x89"));  // é and É are different bytes
    // The hash and the equality have to ignore case together; if only one did, "NAME" could land
    // in another bucket and not be found.
    std::unordered_map<std::string, int, TTextHash, TTextEqual> map{{"Name", 1}};
    EXPECT_EQ(map.count("NAME"), 1u);
}

TEST(Strings, TrimRemovesEveryControlCharacter)
{
    EXPECT_EQ(Trim("\t\r\n \x01 a b \x1f"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
}

TEST(Strings, NumbersAsText)
{
    struct TCase { const char* text; bool ok; std::int32_t value; };
    // The whole text must be a number: blanks at either end, a bare "$" and a decimal point are
    // refused. "$" and "0x" both introduce hex, and 2147483648 is one above the largest 32-bit
    // value.
    for (auto c : {TCase{"0", true, 0}, TCase{"+12", true, 12}, TCase{"-12", true, -12}, TCase{"$1f", true, 31},
                   TCase{"0x10", true, 16}, TCase{"2147483648", false, 0}, TCase{" 1", false, 0},
                   TCase{"1 ", false, 0}, TCase{"$", false, 0}, TCase{"1.0", false, 0}}) {
        std::int32_t v = 0;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(IntToHex(255, 8), "000000FF");
    EXPECT_EQ(FloatToStr(2.0), "2");
    EXPECT_EQ(FloatToStr(-0.5), "-0.5");
    // Fifteen significant digits are kept, and large or very small values change to exponent form:
    // 0.0001 is still written plainly, 0.00001 is not.
    EXPECT_EQ(FloatToStr(123456789012345678.0), "1.23456789012346E17");
    EXPECT_EQ(FloatToStr(0.0001), "0.0001");
    EXPECT_EQ(FloatToStr(0.00001), "1E-5");
    // A number too small for a double counts as zero, but one too large, like "nan", gives the
    // default.
    EXPECT_EQ(StrToFloatDef("1e-400", -1), 0);
    EXPECT_EQ(StrToFloatDef("1e400", -1), -1);
    EXPECT_EQ(StrToFloatDef("nan", -1), -1);
}

TEST(Strings, ByteMappingTurnsWideUnitsAbove255IntoQuestionMarks)
{
    EXPECT_EQ(WideToByteString(u"a\u00ff\u0100"), "a\xff?");
    EXPECT_EQ(ByteStringToWide("\xe9"), std::u16string(1, u'\u00e9'));
}

TEST(Rounding, HalvesGoToEven)
{
    struct TCase { double in; std::int64_t out; };
    // 9223372036854774784 is the largest double below 2 to the power 63, so it must come through
    // exactly, while the next double up already saturates.
    for (auto c : {TCase{0.5, 0}, TCase{1.5, 2}, TCase{2.5, 2}, TCase{-0.5, 0}, TCase{-1.5, -2}, TCase{2.4999, 2},
                   TCase{2.5001, 3}, TCase{1e30, INT64_MAX}, TCase{-1e30, INT64_MIN}, TCase{NAN, 0},
                   TCase{9223372036854775808.0, INT64_MAX}, TCase{-9223372036854775808.0, INT64_MIN},
                   TCase{9223372036854774784.0, 9223372036854774784}})
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    struct TCase32 {
        double in;
        std::int32_t out;
    };
    // 2147483647.5 lies halfway to a value that no longer fits in 32 bits, so it saturates instead
    // of wrapping.
    for (auto c : {TCase32{0.5, 0}, TCase32{2.5, 2}, TCase32{-2.5, -2}, TCase32{-3.5, -4}, TCase32{100.5, 100},
                   TCase32{2147483647.4, INT32_MAX}, TCase32{2147483647.5, INT32_MAX}, TCase32{1e300, INT32_MAX},
                   TCase32{-2147483648.4, INT32_MIN}, TCase32{-2147483648.5, INT32_MIN}, TCase32{-1e300, INT32_MIN},
                   TCase32{std::nan(""), 0}})
        EXPECT_EQ(RoundHalfEven32(c.in), c.out) << c.in;
}

// The 32-bit forms at and beyond their edges, where the fast conversion hands over.
TEST(Rounding, ThirtyTwoBitFormsSaturateAtTheEdges)
{
    struct TCase { double in; std::int32_t round, trunc; };
    // Rounding and truncation part ways at -2147483647.5: the tie goes to the even -2147483648,
    // while cutting off the fraction gives -2147483647.
    for (auto c : {TCase{2147483646.5, 2147483646, 2147483646}, TCase{2147483647.4, INT32_MAX, INT32_MAX},
                   TCase{2147483647.5, INT32_MAX, INT32_MAX}, TCase{2147483648.0, INT32_MAX, INT32_MAX},
                   TCase{-2147483648.5, INT32_MIN, INT32_MIN}, TCase{-2147483647.5, -2147483648, -2147483647},
                   TCase{-2147483648.9, INT32_MIN, INT32_MIN}, TCase{-2147483649.0, INT32_MIN, INT32_MIN},
                   TCase{-2.5, -2, -2}, TCase{-0.7, -1, 0}, TCase{3.5, 4, 3}, TCase{1e300, INT32_MAX, INT32_MAX},
                   TCase{-1e300, INT32_MIN, INT32_MIN}, TCase{NAN, 0, 0}}) {
        EXPECT_EQ(RoundHalfEven32(c.in), c.round) << c.in;
        EXPECT_EQ(TruncSaturate32(c.in), c.trunc) << c.in;
    }
}

TEST(Random, SeededSourceRepeatsAndStaysInRange)
{
    TRandom a(1234), b(1234);
    for (int i = 0; i < 1000; ++i) {
        std::int32_t x = a.Random(10);
        EXPECT_EQ(x, b.Random(10));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 10);
        double f = a.RandomFloat();
        // The result is not needed, but the draw is: without it the two sources would drift apart
        // and the next comparison would fail.
        b.RandomFloat();
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
    }
    EXPECT_EQ(a.Random(0), 0);
    // A negative range gives n + 1 to 0, the same draws mirrored.
    TRandom c(99), d(99);
    // Shows that the lowest value, n + 1 = -4, is really reached and not just permitted by the
    // range checks.
    bool sawLow = false;
    for (int i = 0; i < 1000; ++i) {
        std::int32_t x = c.Random(-5);
        EXPECT_EQ(x, -d.Random(5));
        EXPECT_GE(x, -4);
        EXPECT_LE(x, 0);
        sawLow = sawLow || x == -4;
    }
    EXPECT_TRUE(sawLow);
    // INT32_MIN has no positive counterpart in 32 bits, so mirroring the range by plain negation
    // would overflow here.
    EXPECT_LE(c.Random(INT32_MIN), 0);

    auto scripted = std::make_shared<TRandom>(7);
    SetGlobalRandom(scripted);
    TRandom reference(7);
    EXPECT_EQ(Random(1000), reference.Random(1000));
    SetGlobalRandom(nullptr);
}

TEST(Clock, VirtualClockAndWrap)
{
    // 0xFFFFFFF0 + 0x20 wraps to 0x10, and the unsigned difference 0x10 - 0xFFFFFFF0 is again
    // 0x20, so elapsed time survives the wrap.
    TVirtualClock clock(0xFFFFFFF0u);
    std::uint32_t before = clock.Milliseconds();
    clock.Advance(0x20);
    EXPECT_EQ(clock.Milliseconds(), 0x10u);
    EXPECT_EQ(ElapsedMs(before, clock.Milliseconds()), 0x20u);
}
