/*
 * Checks the typed attribute readers and writers, and ReplaceBoolParam, against small in-memory
 * elements. Read checks build an element holding one attribute "a" and compare the result with the
 * stored meaning or with the default passed in. Write checks start from an element with or without
 * "a", then look at the stored text or the whole serialized element. The rounding step for
 * decimals is state outside the tests, so the test that changes it also resets it.
 */
#include "foundation/objects/Attributes.h"

#include "foundation/objects/ClassRegistry.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/objects/Params.h"
#include "tests/support/MemoryHierStorage.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace EngineGeneralClasses;

namespace {

// An element with the one attribute "a" set to `text`; no attribute at all for nullptr.
TMemoryHierStoragePtr WithA(const char* text)
{
    auto element = TMemoryHierStorage::Create("e");
    // Null and "" differ here: "" creates an attribute with empty text, null creates none.
    if (text)
        element->Attr("a", text);
    return element;
}

// Reading each text with both defaults shows whether it is recognised: equal results mean the text
// decided, differing results mean the default came back.
struct TBoolCase {
    const char* text;  // nullptr: attribute missing
    bool withFalse;    // read with default False
    bool withTrue;     // read with default True
};

TEST(AttrRoutines, BooleanWordsInExactCase)
{
    // Matching is exact: "True" counts as true, while "TRUE", "Yes" and "1" fall back to the
    // default, as do empty and missing attributes.
    const TBoolCase cases[] = {
        {"yes", true, true},   {"-1", true, true},    {"True", true, true},   {"no", false, false},
        {"0", false, false},   {"TRUE", false, true}, {"Yes", false, true},   {"1", false, true},
        {"NO", false, true},   {"", false, true},     {nullptr, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        EXPECT_EQ(GetBoolAttr(WithA(c.text), "a", false), c.withFalse);
        EXPECT_EQ(GetBoolAttr(WithA(c.text), "a", true), c.withTrue);
    }
}

TEST(AttrRoutines, WriteFalseOnlyCorrectsAnAttributeThatIsThere)
{
    auto missing = WithA(nullptr);
    PutBoolAttr(missing, "a", false, false);
    EXPECT_EQ(missing->GetAttrCount(), 0);

    auto holdingYes = WithA("yes");
    PutBoolAttr(holdingYes, "a", false, false);
    EXPECT_EQ(holdingYes->ToString(), R"(<e a="no"/>)");

    // With the last argument false, "a" already holds 7 and stays as it is, and the absent "b" is
    // not created.
    auto equal = WithA("7");
    PutIntAttr(equal, "a", 7, false);
    PutIntAttr(equal, "b", 7, false);
    EXPECT_EQ(equal->ToString(), R"(<e a="7"/>)");

    // With the last argument true even an empty string is written. Enumeration positions count
    // from 0, so 1 in "/png/jpeg" is jpeg and 2 is past the end.
    auto forced = WithA(nullptr);
    PutStrAttr(forced, "a", "", true);
    PutEnumAttr(forced, "b", "/png/jpeg", 1, true);
    PutEnumAttr(forced, "c", "/png/jpeg", 2, true);  // no such position: nothing
    EXPECT_EQ(forced->ToString(), R"(<e a="" b="jpeg"/>)");

    // Missing storages are ignored.
    PutStrAttr(nullptr, "a", "x", true);
    EXPECT_EQ(GetStrAttr(nullptr, "a", "d"), "d");
}

TEST(AttrRoutines, DecimalsRoundToTheMinimumStepAndReadEitherSeparator)
{
    // With a step of 0.01, 0.126 is 12.6 steps and becomes 13, written "0.13"; 0.004 is under half
    // a step and becomes "0".
    DV_MinFloatValue = 0.01;
    struct TCase {
        double value;
        const char* written;
    } const writes[] = {{0.126, "0.13"}, {2.0, "2"}, {-1.5, "-1.5"}, {0.004, "0"}, {1234.5678, "1234.57"}};
    for (const auto& c : writes) {
        auto element = WithA(nullptr);
        PutFloatAttr(element, "a", c.value, true);
        EXPECT_EQ(VarToStr(element->GetAttr("a", TVariant())), c.written) << c.value;
    }
    {
        // The block bounds the lifetime of the comma locale; the written text must keep its point
        // meanwhile.
        TCommaLocale comma;
        auto element = WithA(nullptr);
        PutFloatAttr(element, "a", 1.25, true);
        EXPECT_EQ(VarToStr(element->GetAttr("a", TVariant())), "1.25");
    }
    ResetEngineConstants();

    EXPECT_DOUBLE_EQ(GetFloatAttr(WithA("1,5"), "a", 0), 1.5);
    EXPECT_DOUBLE_EQ(GetFloatAttr(WithA("-0.25"), "a", 0), -0.25);
    EXPECT_DOUBLE_EQ(GetFloatAttr(WithA("abc"), "a", 3.5), 3.5);
    EXPECT_DOUBLE_EQ(GetFloatAttr(WithA(""), "a", 3.5), 3.5);
    EXPECT_DOUBLE_EQ(GetFloatAttr(WithA(nullptr), "a", 0.75), 0.75);
}

TEST(AttrRoutines, IntegersColoursAndEnumerations)
{
    EXPECT_EQ(GetIntAttr(WithA("-12"), "a", 0), -12);
    EXPECT_EQ(GetIntAttr(WithA("$1F"), "a", 0), 31);
    // Trailing text rejects the whole value: the result is the default 5, not 12.
    EXPECT_EQ(GetIntAttr(WithA("12px"), "a", 5), 5);
    EXPECT_EQ(GetIntAttr(WithA(nullptr), "a", -3), -3);

    auto element = WithA(nullptr);
    PutColorAttr(element, "a", ColorFromARGB(0xFFFF0000), true);
    EXPECT_EQ(VarToStr(element->GetAttr("a", TVariant())), "$FFFF0000");
    EXPECT_EQ(GetColorAttr(WithA("$80FFFFFF"), "a", 0), ColorFromARGB(0x80FFFFFF));
    // Decimal text is taken as the whole ARGB number, so 255 gives blue with alpha 0.
    EXPECT_EQ(GetColorAttr(WithA("255"), "a", 0), ColorFromARGB(0x000000FF));
    EXPECT_EQ(GetColorAttr(WithA("red"), "a", 0x12345678), ColorFromARGB(0x12345678));
    EXPECT_EQ(GetColorAttr(WithA(nullptr), "a", 0xFF00FF00), ColorFromARGB(0xFF00FF00));

    const std::string kinds = "/png/jpeg/jpng/unknown";
    EXPECT_EQ(GetEnumAttr(WithA("jpng"), "a", kinds, 0), 2);
    EXPECT_EQ(GetEnumAttr(WithA("JPNG"), "a", kinds, 3), 3);
    EXPECT_EQ(GetEnumAttr(WithA(nullptr), "a", kinds, 1), 1);
    // A default outside the list is returned without reading.
    EXPECT_EQ(GetEnumAttr(WithA("png"), "a", kinds, 7), 7);
    // Spaces around the names in the list are ignored when matching.
    EXPECT_EQ(GetEnumAttr(WithA("jpeg"), "a", " / png / jpeg ", 0), 1);
}

TEST(AttrRoutines, LanguageTextIsDecodedToWide)
{
    // The bytes C3 A9 are UTF-8 for the single character U+00E9.
    EXPECT_EQ(GetMLStrAttr(WithA("caf\xC3\xA9"), "a", ""), u"caf\u00E9");
    EXPECT_EQ(GetMLStrAttr(WithA(nullptr), "a", "d"), u"d");
}

TEST(AttrRoutines, ReplaceBoolParamWritesWordsOnlyWhenApplied)
{
    // "a" starts as 1 to show replacement; "Flag" is read back as "flag", so lookup ignores case.
    auto params = Params::CreateParamsByString("a=1");
    ReplaceBoolParam(params, "Flag", true, true);
    ReplaceBoolParam(params, "a", false, true);
    ReplaceBoolParam(params, "b", true, false);
    EXPECT_EQ(VarToStr(params->GetParamValue("flag", TVariant())), "yes");
    EXPECT_EQ(VarToStr(params->GetParamValue("a", TVariant())), "no");
    EXPECT_FALSE(params->KeyExist("b"));
}

} // namespace
