/*
 * Exercises the text helpers of namespace Routines: splitting delimited text into tokens and
 * name/value pairs, matching braces, hex conversion, integer lists, length-prefixed records and
 * GUID text. The two splitters run from tables in which a row holds the input and the expected
 * result; the other tests use literal values. Helpers that fill a caller's list or string also
 * return a count or a flag, so the tests check both, and what becomes of old contents when nothing
 * is found. The GUID test replaces the global random source and takes its replacement off again
 * before it asserts.
 */
#include "foundation/core/Random.h"
#include "foundation/text/Routines.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <memory>

using namespace Routines;

namespace {

// One row of the token table. The name becomes part of the test's name, so it has to be unique in
// the table and made of letters and digits.
struct TTokenCase {
    const char* name;
    const char* text;
    TOneArrayOfString want;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing row would show up as a dump of the struct's raw bytes.
void PrintTo(const TTokenCase& c, std::ostream* os)
{
    *os << c.name;
}

// "\\" in these literals is one backslash. In the first row the blanks before a token go, those
// after it stay, and the empty piece between two adjacent delimiters yields no token. A brace
// group shields its delimiters when it is the first in a token and is closed: "x={a}{b\\c}" still
// splits inside the second group.
const TTokenCase kTokenCases[] = {
    {"BlanksKeptBeforeDelimiterEmptySkipped", " a \\ b \\\\ c", {"a ", "b ", "c"}},
    {"BraceGroupProtectsDelimiter", "x={a\\b}\\y=2", {"x={a\\b}", "y=2"}},
    {"NestedBraces", "t={p={q\\r}\\s=1}\\u=2", {"t={p={q\\r}\\s=1}", "u=2"}},
    {"OnlyFirstBraceGroupProtects", "x={a}{b\\c}", {"x={a}{b", "c}"}},
    {"UnclosedBraceSplits", "x={a\\b", {"x={a", "b"}},
    {"TrailingDelimiters", "a\\b\\\\\\", {"a", "b"}},
    {"LeadingDelimiter", "\\a", {"a"}},
};

class LFToken : public testing::TestWithParam<TTokenCase> {};

// Runs once for each row, starting from an empty list, so the list must equal the expected tokens
// and the return value their number.
TEST_P(LFToken, SplitsIntoTokens)
{
    const TTokenCase& c = GetParam();
    TOneArrayOfString list;
    EXPECT_EQ(LF_Token(c.text, list, '\\'), static_cast<int>(c.want.size())) << c.text;
    EXPECT_EQ(list, c.want) << c.text;
}

// The lambda names each run after its row, as in Tokens/LFToken.SplitsIntoTokens/NestedBraces,
// instead of by index.
INSTANTIATE_TEST_SUITE_P(Tokens, LFToken, testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may share the suite name with the TEST_P above because the parameterized runs are
// registered under the prefixed name Tokens/LFToken.
TEST(LFToken, NoTokensLeavesListAsItWas)
{
    // The entry already there shows that a text without tokens neither clears the list nor adds an
    // empty string to it.
    TOneArrayOfString list{"kept"};
    EXPECT_EQ(LF_Token(" \\ \\  ", list, '\\'), 0);
    EXPECT_EQ(list, TOneArrayOfString{"kept"});
    EXPECT_EQ(LF_Token("", list, '\\'), 0);
    EXPECT_EQ(list, TOneArrayOfString{"kept"});
}

// Positions count from 1: in "a{b{c}d}e" the outer brace at 2 closes at 8 and the inner one at 4
// closes at 6. Zero stands for an unclosed brace and also for a start outside the text.
TEST(ClosingBracketPos, FindsMatchingBraceOrZero)
{
    EXPECT_EQ(ClosingBracketPos("a{b{c}d}e", 2), 8);
    EXPECT_EQ(ClosingBracketPos("a{b{c}d}e", 4), 6);
    EXPECT_EQ(ClosingBracketPos("a{b", 2), 0);
    EXPECT_EQ(ClosingBracketPos("abc", 2), 2);  // not a brace: the start itself
    EXPECT_EQ(ClosingBracketPos("abc", 4), 0);
    EXPECT_EQ(ClosingBracketPos("abc", 0), 0);
}

// The expected count equals the number of pairs, including the empty pairs that stand for tokens
// without a separator.
struct TFormatCase {
    const char* name;
    const char* text;
    int count;
    TTwoArrayOfString want;
};

void PrintTo(const TFormatCase& c, std::ostream* os)
{
    *os << c.name;
}

// In "x={a}{b\\c}" the split leaves the tokens "x={a}{b" and "c}". The first value does not end in
// a brace, so it keeps its opening one; the second token has no '=', so it gives no name but still
// takes a slot, as an empty pair at the end. Only the first '=' separates: "a=b=c" gives the value
// "b=c".
const TFormatCase kFormatCases[] = {
    {"BracedValueLosesOuterBraces", "x={a\\b}\\y=2", 2, {{"x", "a\\b"}, {"y", "2"}}},
    {"NestedPairsStayInValue", "p={a={1}\\b=2}", 1, {{"p", "a={1}\\b=2"}}},
    {"SecondBraceGroupSplits", "x={a}{b\\c}", 2, {{"x", "{a}{b"}, {"", ""}}},
    {"TokenWithoutSeparatorLeavesEmptyPairAtEnd", "a\\b=1", 2, {{"b", "1"}, {"", ""}}},
    {"UnclosedBrace", "x={a\\b", 2, {{"x", "{a"}, {"", ""}}},
    {"BlanksAroundSeparator", "a = 1 \\ b= 2 ", 2, {{"a", "1 "}, {"b", "2"}}},
    {"ValueMayHoldSeparator", "a=b=c", 1, {{"a", "b=c"}}},
    {"EmptyNameAndValue", "=\\a=", 2, {{"", ""}, {"a", ""}}},
    // One character off each end, without checking that the two braces match each other.
    {"OuterBracesStrippedOnce", "a={x}{y}\\b={}", 2, {{"a", "x}{y"}, {"b", ""}}},
};

class LFFormatToken : public testing::TestWithParam<TFormatCase> {};

TEST_P(LFFormatToken, SplitsIntoPairs)
{
    const TFormatCase& c = GetParam();
    TTwoArrayOfString pairs;
    EXPECT_EQ(LF_FormatToken(c.text, pairs, '\\', '='), c.count) << c.text;
    EXPECT_EQ(pairs, c.want) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Pairs, LFFormatToken, testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Blank text yields no token, and the pairs the caller passed in stay, just as LF_Token leaves its
// list.
TEST(LFFormatToken, EmptyTextLeavesPairsAsTheyWere)
{
    TTwoArrayOfString pairs{{"n", "v"}};
    EXPECT_EQ(LF_FormatToken("  ", pairs, '\\', '='), 0);
    EXPECT_EQ(pairs, (TTwoArrayOfString{{"n", "v"}}));
}

// The two lookups differ on a miss: LF_GetToken empties the value, while LF_GetTokenFromArray
// leaves the caller's value alone. Code that relies on a default set beforehand can do so only
// with the second.
TEST(LFGetToken, FindsNameIgnoringCase)
{
    std::string value = "old";
    EXPECT_TRUE(LF_GetToken("Name=Hero;speed={10}", "NAME", ';', '=', value));
    EXPECT_EQ(value, "Hero");
    EXPECT_TRUE(LF_GetToken("Name=Hero;speed={10}", "Speed", ';', '=', value));
    EXPECT_EQ(value, "10");
    value = "old";
    EXPECT_FALSE(LF_GetToken("Name=Hero", "missing", ';', '=', value));
    EXPECT_EQ(value, "");

    // Both names match when case is ignored, so this also fixes that the first match in the array
    // wins.
    TTwoArrayOfString pairs{{"a", "1"}, {"A", "2"}};
    EXPECT_TRUE(LF_GetTokenFromArray(pairs, "a", value));
    EXPECT_EQ(value, "1");
    value = "untouched";
    EXPECT_FALSE(LF_GetTokenFromArray(pairs, "b", value));
    EXPECT_EQ(value, "untouched");
}

TEST(TokenStrings, JoinTrimAndEmptiness)
{
    // The backslash inside the second value is written as it is, with no braces put around it.
    EXPECT_EQ(TokensToStr({{"a", "1"}, {"b", "x\\y"}}, '\\', '='), "a=1\\b=x\\y");
    EXPECT_EQ(TokensToStr(EmptyTokens, '\\', '='), "");

    // One brace comes off each end, and only if both are there: a lone "{" or an unclosed "{a"
    // stays whole.
    EXPECT_EQ(TrimAllBrackets("{a{b}}"), "a{b}");
    EXPECT_EQ(TrimAllBrackets("{}"), "");
    EXPECT_EQ(TrimAllBrackets("{a"), "{a");
    EXPECT_EQ(TrimAllBrackets("{"), "{");

    // The string is passed by reference and changed: text made of nothing but blanks and the given
    // character is emptied, while text with anything else keeps even its outer blanks.
    std::string blank = " ; ;  ";
    EXPECT_TRUE(IsEmptyString(blank, ';'));
    EXPECT_EQ(blank, "");
    std::string full = " ;a; ";
    EXPECT_FALSE(IsEmptyString(full, ';'));
    EXPECT_EQ(full, " ;a; ");

    EXPECT_EQ(CharCount('a', "banana"), 3);
    TCharSet vowels;
    vowels.set('a').set('e');
    EXPECT_EQ(CharCount(vowels, "beans"), 2);
}

TEST(Hex, EncodesAndDecodes)
{
    // The explicit length is needed because the text holds a zero byte, at which a plain literal
    // would end.
    EXPECT_EQ(StrToHex(std::string("A\0\xff", 3)), "4100FF");
    EXPECT_EQ(StrToHex(""), "");
    EXPECT_EQ(WideStrToHex(u"A\u20AC"), "4100AC20");  // low byte first

    EXPECT_EQ(HexToStr("41aF"), std::string("A\xaf", 2));
    // The result has one byte for each digit pair from the start. "41" gives 'A', "4G" stops the
    // decoding, and the two remaining bytes stay zero although "42" would be valid.
    EXPECT_EQ(HexToStr("414G42"), std::string("A\0\0", 3));  // stops at the bad pair
    EXPECT_EQ(HexToStr("414"), "A");                        // odd last digit ignored
    EXPECT_EQ(HexToStr(""), "");

    EXPECT_EQ(HexToWideStr("4100AC20"), u"A\u20AC");
    // A unit takes four digits, so the two left over at the end are dropped.
    EXPECT_EQ(HexToWideStr("4100AC2041"), u"A\u20AC");
    EXPECT_EQ(HexToWideStr("41zzAC20"), std::u16string(u"A\0", 2));
}

// Index -1 means the end: AddInteger appends there and DeleteInteger removes the last element. Any
// other index has to name an existing element, so inserting at index n does nothing, and deleting
// from an empty list does nothing either.
TEST(IntegerList, AddDeleteAndFind)
{
    TIntegers list;
    AddInteger(list, 7, 0);  // index n on an empty list: nothing
    EXPECT_TRUE(list.empty());
    AddInteger(list, 7, -1);
    AddInteger(list, 9, -1);
    AddInteger(list, 8, 1);
    AddInteger(list, 5, 3);  // index n: nothing
    EXPECT_EQ(list, (TIntegers{7, 8, 9}));
    EXPECT_EQ(GetIntegerIndex(list, 9), 2);
    EXPECT_EQ(GetIntegerIndex(list, 4), -1);

    DeleteInteger(list, 3);
    EXPECT_EQ(list, (TIntegers{7, 8, 9}));
    DeleteInteger(list, -1);
    EXPECT_EQ(list, (TIntegers{7, 8}));
    DeleteInteger(list, 0);
    EXPECT_EQ(list, TIntegers{8});
    DeleteInteger(list, 0);
    DeleteInteger(list, -1);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(MakeArrayOfIntegers({1, 2}), (TIntegers{1, 2}));
    EXPECT_EQ(MakeArrayOfStrings({"a"}), TOneArrayOfString{"a"});
}

TEST(LengthPrefixedRecords, RoundTripAndStopAtTruncatedRecord)
{
    std::string first = BF_NewToken("name", "value");
    // A record is a length and a name followed by a length and a value, each length taking four
    // bytes with the low byte first: 4 + 4 + 4 + 5 = 17 bytes.
    EXPECT_EQ(first, std::string("\x04\0\0\0name\x05\0\0\0value", 17));
    // The three bytes at the end are too few for a length, so reading stops there and the two
    // whole records before them still count.
    std::string text = first + BF_NewToken("", "x") + "\x01\x02\x03";

    TTwoArrayOfString pairs;
    EXPECT_EQ(BF_FormatToken(text, pairs), 2);
    EXPECT_EQ(pairs, (TTwoArrayOfString{{"name", "value"}, {"", "x"}}));
    // Unlike LF_Token, BF_Token discards what the list held before.
    TOneArrayOfString names{"stale"};
    EXPECT_EQ(BF_Token(text, names), 2);
    EXPECT_EQ(names, (TOneArrayOfString{"name", ""}));

    std::string name, value;
    // Positions count from 1 and the result is where the next record starts: 1 + 17 = 18.
    EXPECT_EQ(BF_UnpackToken(text, 1, name, value), 18);

    // Cut inside the value: -1, the name already read is kept.
    std::string cut = first.substr(0, first.size() - 1);
    EXPECT_EQ(BF_UnpackToken(cut, 1, name, value), -1);
    EXPECT_EQ(name, "name");
    EXPECT_EQ(value, "");
    EXPECT_EQ(BF_FormatToken(first + cut, pairs), 1);

    // A negative or oversized length ends the records.
    std::string negative("\xff\xff\xff\xff", 4);
    EXPECT_EQ(BF_UnpackToken(negative, 1, name, value), -1);
    // The length reads as the largest signed 32-bit value while two bytes follow, so a check that
    // adds it to the position must not overflow.
    std::string huge = std::string("\xff\xff\xff\x7f", 4) + "ab";
    EXPECT_EQ(BF_UnpackToken(huge, 1, name, value), -1);
    EXPECT_EQ(BF_UnpackToken(first, 0, name, value), -1);
    EXPECT_EQ(BF_UnpackToken(first, 100, name, value), -1);
}

TEST(CreateGUIDString, FormatsSixteenRandomBytes)
{
    // A fixed seed makes the GUID reproducible, so its digits can be compared with the same draws
    // made below.
    auto source = std::make_shared<TRandom>(12345);
    SetGlobalRandom(source);
    std::string guid = CreateGUIDString();
    // Done before the first assertion, since a failing ASSERT_EQ leaves the function at once and
    // would otherwise keep the seeded source installed for later tests.
    SetGlobalRandom(nullptr);

    ASSERT_EQ(guid.size(), 36u);
    for (std::size_t i = 0; i < guid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(guid[i], '-') << guid;
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(guid[i])) && !std::islower(guid[i])) << guid;
    }
    // Four draws below 256 from an equally seeded source must give the first eight digits, in the
    // order drawn.
    TRandom replay(12345);
    std::string first;
    for (int i = 0; i < 4; ++i)
        first += StrToHex(std::string(1, static_cast<char>(replay.Random(256))));
    EXPECT_EQ(guid.substr(0, 8), first);
}

} // namespace
