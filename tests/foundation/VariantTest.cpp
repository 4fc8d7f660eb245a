/*
 * Checks TVariant, a value that carries its own type code: how each kind prints, which texts
 * parse, how kinds convert and what raises EConvertError. The printing table and the number
 * parsing run a second time under a locale with a decimal comma, since the results must not depend
 * on it. The last test assigns every sample kind over every other, by copy and by move.
 */
#include "foundation/core/Error.h"
#include "foundation/core/Variant.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Expected type code and text for one value. The name labels the failure message, because all rows
// run inside a single test.
struct TToStringCase {
    const char* name;
    TVariant value;
    TVarType type;
    const char* text;
};

std::vector<TToStringCase> ToStringCases()
{
    // Currency is an integer count of ten-thousandths, so 12345 prints as 1.2345. A date counts
    // days from 1899-12-30, so 2.5 is noon on 1900-01-01. A single prints with its own precision:
    // 0.1f gives "0.1", not the longer digits it would show when widened to a double. The smallest
    // Int32 is spelled as a subtraction because 2147483648 does not fit an int.
    return {
        {"Empty", TVariant(), varEmpty, ""},
        {"BooleanTrue", TVariant(true), varBoolean, "True"},
        {"BooleanFalse", TVariant(false), varBoolean, "False"},
        {"Int8", TVariant(std::int8_t(-5)), varInt8, "-5"},
        {"Byte", TVariant(std::uint8_t(200)), varByte, "200"},
        {"Int16", TVariant(std::int16_t(-300)), varInt16, "-300"},
        {"Uint16", TVariant(std::uint16_t(65535)), varUInt16, "65535"},
        {"Int32", TVariant(std::int32_t(-2147483647 - 1)), varInt32, "-2147483648"},
        {"Uint32", TVariant(std::uint32_t(4294967295u)), varUInt32, "4294967295"},
        {"Int64", TVariant(std::int64_t(-9000000000)), varInt64, "-9000000000"},
        {"Single", TVariant(1.5f), varSingle, "1.5"},
        {"SingleTenth", TVariant(0.1f), varSingle, "0.1"},
        {"Double", TVariant(0.1), varDouble, "0.1"},
        {"DoubleFifteenDigits", TVariant(1.0 / 3.0), varDouble, "0.333333333333333"},
        {"DoubleLarge", TVariant(1e20), varDouble, "1E20"},
        {"DoubleSmall", TVariant(-1.5e-7), varDouble, "-1.5E-7"},
        {"DoubleWhole", TVariant(123456.0), varDouble, "123456"},
        {"Currency", TVariant::FromCurrency(12345), varCurrency, "1.2345"},
        {"CurrencyNegative", TVariant::FromCurrency(-15000), varCurrency, "-1.5"},
        {"Date", TVariant::FromDate(2.5), varDate, "1900-01-01 12:00:00"},
        // Dates from damaged data: out of range or not a number (once undefined behaviour).
        {"DateBeyondTheLastDay", TVariant::FromDate(1.72845e212), varDate, "9999-12-31 23:59:59"},
        {"DateBeforeTheFirstDay", TVariant::FromDate(-1e300), varDate, "0001-01-01"},
        {"DateNotANumber", TVariant::FromDate(std::numeric_limits<double>::quiet_NaN()), varDate, "1899-12-30"},
        {"String", TVariant("abc"), varString, "abc"},
        {"WideString", TVariant(std::u16string(u"\u00e9t\u00e9")), varWideString, "\xc3\xa9t\xc3\xa9"},
    };
}

// Kept apart from the test so that the same table can run before and after the locale changes; the
// values are built anew each time.
void CheckToStringTable()
{
    for (const auto& c : ToStringCases()) {
        EXPECT_EQ(c.value.Type(), c.type) << c.name;
        EXPECT_EQ(c.value.AsString(), c.text) << c.name;
    }
}

} // namespace

TEST(Variant, TypeCodesAndTextInEveryLocale)
{
    // The codes are compared as plain numbers, so that a change to the enumeration cannot shift
    // them unnoticed.
    EXPECT_EQ(varByteArray, 8209);
    EXPECT_EQ(varString, 256);
    EXPECT_EQ(TVariant(std::vector<std::uint8_t>{1, 2}).Type(), varByteArray);
    CheckToStringTable();
    // Declared after the first run, so that run happens in the locale the test started with.
    TCommaLocale comma;
    // Without such a locale the second run merely repeats the first, so the test logs this and
    // still passes.
    if (!comma.Active())
        GTEST_LOG_(INFO) << "no comma-decimal locale installed; ran in the C locale only";
    CheckToStringTable();
}

TEST(Variant, ParsesNumbersInEveryLocale)
{
    auto check = [] {
        EXPECT_EQ(TVariant("42").AsInteger(), 42);
        EXPECT_EQ(TVariant("-17").AsInteger(), -17);
        EXPECT_EQ(TVariant("$FF").AsInteger(), 255);
        // Eight hex digits fill all 32 bits, and the pattern is read as signed, which gives -1 and
        // not an overflow error.
        EXPECT_EQ(TVariant("$FFFFFFFF").AsInteger(), -1);
        EXPECT_DOUBLE_EQ(TVariant("1.5").AsDouble(), 1.5);
        // Blanks around a number are accepted here, while TryStrToInt refuses them.
        EXPECT_DOUBLE_EQ(TVariant(" 2.25e2 ").AsDouble(), 225.0);
        // The comma must be refused even while the active locale uses it as the decimal sign.
        EXPECT_THROW(TVariant("1,5").AsDouble(), EConvertError);
        EXPECT_THROW(TVariant("abc").AsInteger(), EConvertError);
        EXPECT_THROW(TVariant("").AsInteger(), EConvertError);
    };
    check();
    TCommaLocale comma;
    check();
}

TEST(Variant, ConversionsFollowTheRuntime)
{
    // True converts to -1, all bits set, and not to the 1 that a C++ bool would give.
    EXPECT_EQ(TVariant(true).AsInteger(), -1);
    EXPECT_EQ(TVariant(2.5).AsInteger(), 2);   // halves to even
    EXPECT_EQ(TVariant(3.5).AsInteger(), 4);
    EXPECT_EQ(TVariant(-2.5).AsInteger(), -2);
    // Text that is not a whole number is still read as a number and then rounded, with the same
    // rule for halves.
    EXPECT_EQ(TVariant("2.5").AsInteger(), 2);
    EXPECT_TRUE(TVariant("true").AsBoolean());
    EXPECT_FALSE(TVariant("False").AsBoolean());
    EXPECT_TRUE(TVariant("7").AsBoolean());
    EXPECT_FALSE(TVariant(0).AsBoolean());
    EXPECT_THROW(TVariant("maybe").AsBoolean(), EConvertError);
    // 1.25 times ten thousand.
    EXPECT_EQ(TVariant(1.25).AsCurrency(), 12500);
    EXPECT_THROW(TVariant(std::nan("")).AsInteger(), EConvertError);
    EXPECT_THROW(TVariant(1e300).AsInteger(), EConvertError);
    EXPECT_EQ(TVariant("5").ChangeType(varByte).Type(), varByte);
    EXPECT_EQ(TVariant(7).ChangeType(varString), TVariant("7"));
}

// Empty converts to "" and 0, while null raises in the same conversions. VarToStr is the way to
// get text from either, as it turns null into "".
TEST(Variant, NullAndEmptyAreDistinct)
{
    TVariant empty, null = TVariant::Null();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(empty == null);
    EXPECT_TRUE(empty.IsUnassigned() && null.IsUnassigned());
    EXPECT_EQ(empty.AsString(), "");
    EXPECT_EQ(empty.AsInteger(), 0);
    EXPECT_THROW(null.AsString(), EConvertError);
    EXPECT_THROW(null.AsInteger(), EConvertError);
    EXPECT_EQ(VarToStr(null), "");
}

TEST(Variant, HoldsAnInterface)
{
    // Two shared pointers compare equal only if they hold the same object, so the later check
    // proves that the variant hands back this very instance.
    auto object = std::make_shared<IInterface>();
    TVariant v(object);
    EXPECT_EQ(v.Type(), varInterface);
    EXPECT_EQ(v.AsInterface(), object);
    EXPECT_THROW(v.AsInteger(), EConvertError);
}

// Every kind shares one storage: assigning, copying and moving across kinds must give
// exactly the assigned value.
TEST(Variant, AssignsAcrossKinds)
{
    auto object = std::make_shared<IInterface>();
    // The texts are too long for the usual short-string buffer, so they own heap memory; assigning
    // over them also exercises the release of the old contents.
    const std::vector<TVariant> values = {
        TVariant(), TVariant::Null(), TVariant(true), TVariant(std::int64_t(-9000000000)), TVariant(0.25),
        TVariant("a string longer than the short buffer"), TVariant(std::u16string(u"wide text over fifteen chars")),
        TVariant(std::vector<std::uint8_t>{1, 2, 3}), TVariant(object), TVariant::FromCurrency(15000),
    };
    // Ten values give a hundred combinations, including each kind over itself. A fresh copy is the
    // target each time, so the list stays unchanged.
    for (const TVariant& from : values)
        for (const TVariant& to : values) {
            TVariant copied = from;
            copied = to;
            EXPECT_EQ(copied, to);
            EXPECT_EQ(copied.Type(), to.Type());
            TVariant moved = from;
            // The move takes from a separate copy, since the elements are const and a moved-from
            // variant may no longer hold its value.
            TVariant source = to;
            moved = std::move(source);
            EXPECT_EQ(moved, to);
            EXPECT_EQ(moved.Type(), to.Type());
        }
    // Reads the contents through their accessors after all the assignments, so the check does not
    // rest on operator== alone.
    EXPECT_EQ(values[7].AsBytes(), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(values[8].AsInterface(), object);
}
