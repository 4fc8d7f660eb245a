/*
 * Checks the conversions between UTF-16 and UTF-8 and the case mapping of single units. Encoding
 * works unit by unit, so a surrogate pair becomes two three-byte sequences, and decoding accepts
 * those as well as the standard four-byte form. Malformed input never fails: it gives replacement
 * characters and the text around it stays.
 */
#include "foundation/text/Utf8.h"

#include <gtest/gtest.h>

namespace {

// Takes ints so that values above 127 can stand in a braced list, where a signed char would be a
// narrowing error.
std::string Utf8Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

} // namespace

TEST(Utf8, EncodesUnitByUnit)
{
    EXPECT_EQ(UTF8Encode(u"abc"), "abc");
    EXPECT_EQ(UTF8Encode(u"\u00e9"), Utf8Bytes({0xC3, 0xA9}));
    EXPECT_EQ(UTF8Encode(u"\u20ac"), Utf8Bytes({0xE2, 0x82, 0xAC}));
    std::u16string pair = {0xD83D, 0xDE00};
    EXPECT_EQ(UTF8Encode(pair), Utf8Bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}));
    // Encoding carries a zero unit through, whereas decoding ends at the first zero byte, so such
    // text does not make the round trip.
    std::u16string withZero = {u'a', 0, u'b'};
    EXPECT_EQ(UTF8Encode(withZero), std::string("a\0b", 3));
    EXPECT_EQ(UTF8Encode(u""), "");
}

TEST(Utf8, DecodesAndKeepsTextAroundMalformedBytes)
{
    struct TCase { const char* name; std::string in; std::u16string out; };
    // In the cut-off case the two bytes 0xE2 and 0x82 give one U+FFFD each, not one for the whole
    // broken sequence.
    const TCase cases[] = {
        {"Ascii", "abc", u"abc"},
        {"TwoByte", Utf8Bytes({0xC3, 0xA9}), u"\u00e9"},
        {"EncodedSurrogatesReadBack", Utf8Bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}), {0xD83D, 0xDE00}},
        {"FourByteIsASurrogatePair", Utf8Bytes({0xF0, 0x9F, 0x98, 0x80, 'a'}), {0xD83D, 0xDE00, u'a'}},
        {"CutOffLeadByte", Utf8Bytes({'a', 'b', 0xE2, 0x82}), {u'a', u'b', 0xFFFD, 0xFFFD}},
        {"LoneContinuation", Utf8Bytes({0x80, 'a'}), {0xFFFD, u'a'}},
        {"BadLeadInMiddle", Utf8Bytes({'x', 0xFF, 'y'}), {u'x', 0xFFFD, u'y'}},
        {"OverlongZero", Utf8Bytes({0xC0, 0x80}), std::u16string(1, u'\0')},
        {"StopsAtZeroByte", std::string("a\0b", 3), u"a"},
        {"Empty", "", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UTF8Decode(c.in), c.out) << c.name;
}

TEST(Utf8, CapacityLimitsAreRespected)
{
    char out[4];
    // "é€" needs 5 bytes; only "é" fits in 3 bytes plus the closing zero.
    EXPECT_EQ(UnicodeToUtf8(out, sizeof out, u"\u00e9\u20ac", 2), 3u);
    EXPECT_EQ(std::string(out), Utf8Bytes({0xC3, 0xA9}));
    EXPECT_EQ(UnicodeToUtf8(out, sizeof out, nullptr, 0), 0u);
    char16_t units[2];
    // One of the two units is kept for the zero, so "abc" is cut to "a" and the result is 2.
    EXPECT_EQ(Utf8ToUnicode(units, 2, "abc", 3), 2u);
    EXPECT_EQ(units[0], u'a');
    EXPECT_EQ(units[1], 0);
}

TEST(Utf8, CaseMappingTable)
{
    struct TCase { char16_t in, upper, lower; };
    // The mapping treats 0xD7 and 0xF7 as a case pair although they are the multiplication and
    // division signs, while 0xDF and 0xFF map to themselves.
    const TCase cases[] = {
        {u'a', u'A', u'a'}, {u'Z', u'Z', u'z'}, {0xE9, 0xC9, 0xE9}, {0xC9, 0xC9, 0xE9},
        {0xD7, 0xD7, 0xF7}, {0xF7, 0xD7, 0xF7}, {0xDF, 0xDF, 0xDF}, {0xFF, 0xFF, 0xFF},
        {0x100, 0x100, 0x101}, {0x101, 0x100, 0x101}, {0x139, 0x139, 0x13A}, {0x13A, 0x139, 0x13A},
        {0x17E, 0x17D, 0x17E}, {0x1A1, 0x1A0, 0x1A1}, {0x401, 0x401, 0x451}, {0x451, 0x401, 0x451},
        {0x410, 0x410, 0x430}, {0x44F, 0x42F, 0x44F}, {0x4E00, 0x4E00, 0x4E00},
    };
    for (const auto& c : cases) {
        std::u16string in(1, c.in);
        EXPECT_EQ(UpperCaseUnicode(in), std::u16string(1, c.upper)) << std::hex << int(c.in);
        EXPECT_EQ(LowerCaseUnicode(in), std::u16string(1, c.lower)) << std::hex << int(c.in);
    }
    EXPECT_EQ(LowerCaseUnicode(u""), u"");
}
