/*
 * Pins down how values become document text and return: XML escaping, numbers, dates, variants and
 * Base64, then recognition of document strings and comparison of variants. The tests share no
 * state and may run in any order. Refused text shows as EConvertError, while out-of-range dates
 * and odd Base64 have fixed results, so a change to either kind breaks an expectation here.
 */
#include "foundation/xml/XmlValues.h"

#include "foundation/core/Error.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

using namespace Emulate;

TEST(XmlValuesTest, TextToXmlEscapesFourCharacters)
{
    // The apostrophe stays as it is, so escaped text fits attributes in double quotes only.
    EXPECT_EQ(TextToXML(u"<>&\"'"), u"&lt;&gt;&amp;&quot;'");
    EXPECT_EQ(TextToXML(u"plain\ttext\x01"), u"plain\ttext\x01");
    // The narrow overload leaves bytes above 0x7F alone, even 0xFF, which is not valid UTF-8.
    EXPECT_EQ(TextToXML(std::string_view("<>&\"' \xC3\xA9\xFF")), "&lt;&gt;&amp;&quot;' \xC3\xA9\xFF");
}

TEST(XmlValuesTest, FloatTextIgnoresTheLocale)
{
    // Held until the test ends, so each conversion below runs under it.
    TCommaLocale locale;
    EXPECT_DOUBLE_EQ(XStrToFloat(u"1,5"), 1.5);
    EXPECT_DOUBLE_EQ(XStrToFloat(u"1.5"), 1.5);
    // Comma and point each work as the decimal mark, but not together: there are no thousands
    // separators.
    EXPECT_THROW(XStrToFloat(u"1,000.5"), EConvertError);
    EXPECT_THROW(XStrToFloat(u"abc"), EConvertError);
    EXPECT_EQ(FloatToXStr(2.25), u"2.25");
    EXPECT_EQ(FloatToXStr(1e20), u"1E20");
}

TEST(XmlValuesTest, DateTimeTextBothWays)
{
    double moment = EncodeDateTime(2010, 3, 5, 7, 8, 9, 500);
    // The 500 milliseconds are dropped, not rounded up to second 10.
    EXPECT_EQ(DateTimeToXStr(moment), u"2010-03-05T07-08-09");
    EXPECT_DOUBLE_EQ(XStrToDateTime("2010-03-05T07-08-09"), EncodeDateTime(2010, 3, 5, 7, 8, 9, 0));
    EXPECT_DOUBLE_EQ(XStrToDateTime("2010-03-05"), EncodeDateTime(2010, 3, 5, 0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30, 0, 0, 0, 0), 0.0);
    // Days count from 1899-12-30 and the fraction is the time of day, so .5 is noon.
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 12, 0, 0, 0), 36526.5);
    // Below zero the whole part counts days back, but the fraction still runs forward: -1 is 12-29
    // and .25 is 06:00.
    EXPECT_EQ(DateTimeToXStr(-1.25), u"1899-12-29T06-00-00");
    // Dates from damaged binary documents: out of range or not a number (once undefined behaviour).
    EXPECT_EQ(DateTimeToXStr(1.72845e212), u"9999-12-31T23-59-59");
    EXPECT_EQ(DateTimeToXStr(-1e300), u"0001-01-01T23-59-59");
    EXPECT_EQ(DateTimeToXStr(std::numeric_limits<double>::infinity()), u"9999-12-31T23-59-59");
    EXPECT_EQ(DateTimeToXStr(std::numeric_limits<double>::quiet_NaN()), u"1899-12-30T00-00-00");

    // In turn: no day, month 13, a day February lacks, hour 24, empty text, a year too large.
    for (const char* bad : {"2010-03", "2010-13-01", "2010-02-30", "2010-03-05T24-00-00", "", "99999999999-01-01"})
        EXPECT_THROW(XStrToDateTime(bad), EConvertError) << bad;
}

TEST(XmlValuesTest, VarToXStrByType)
{
    EXPECT_EQ(VarToXStr(TVariant()), u"");
    EXPECT_EQ(VarToXStr(TVariant::Null()), u"{{null}}");
    EXPECT_EQ(VarToXStr(TVariant(true)), u"1");
    EXPECT_EQ(VarToXStr(TVariant(false)), u"0");
    EXPECT_EQ(VarToXStr(TVariant(std::int32_t(-42))), u"-42");
    // The float widens to double first, and 15 significant digits then show its rounding error.
    EXPECT_EQ(VarToXStr(TVariant(0.1f)), u"0.100000001490116");
    // Currency holds ten-thousandths: 15000 / 10000 = 1.5.
    EXPECT_EQ(VarToXStr(TVariant::FromCurrency(15000)), u"1.5");
    EXPECT_EQ(VarToXStr(TVariant::FromDate(EncodeDateTime(2010, 3, 5, 7, 8, 9, 0))), u"2010-03-05T07-08-09");
    EXPECT_EQ(VarToXStr(TVariant(std::u16string(u"w\u0416"))), u"w\u0416");
    EXPECT_EQ(VarToXStr(TVariant(std::string("\xE9"))), u"\u00E9");  // byte for unit
    EXPECT_EQ(VarToXStr(TVariant(std::vector<std::uint8_t>{'a', 'b', 'c'})), u"YWJj");
}

TEST(XmlValuesTest, Base64Encoding)
{
    EXPECT_EQ(BinToBase64("abc", 3, 0), "YWJj");
    EXPECT_EQ(BinToBase64("ab", 2, 0), "YWI=");
    EXPECT_EQ(BinToBase64("a", 1, 0), "YQ==");
    EXPECT_EQ(BinToBase64("", 0, 4), "");
    EXPECT_EQ(BinToBase64("abcdef", 6, 4), "YWJj\r\nZGVm");
    // The third argument is the line width, 0 meaning no breaks. Breaks may split a group of four,
    // and none follows the last line.
    EXPECT_EQ(BinToBase64("abcde", 5, 3), "YWJ\r\njZG\r\nU=");
}

TEST(XmlValuesTest, Base64Decoding)
{
    struct Case {
        const char* text;
        // A std::string, because one expected result holds zero bytes that would end a C string.
        std::string bytes;
    } cases[] = {
        {"YW Jj\r\n", "abc"},
        {"YQ==", "a"},
        {"YWI=", "ab"},
        {"YWJ", ""},
        {"YWJjZGVm", "abcdef"},
        {"YQ==YQ==", std::string("a**a")},  // early padding leaves the filler
        {"YWJjYWI", "abcab"},                // a cut-off tail reads as padded
        {"YWJj!!!!", std::string("abc\0\0\0", 6)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64ToBin(c.text), c.bytes) << c.text;

    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // The 76-character lines put CRLFs into the text, which decoding must skip.
    EXPECT_EQ(Base64ToBin(BinToBase64(all.data(), all.size(), 76)), all);
    // Any length of tail: never reads past the end.
    for (std::size_t n = 4; n < 12; ++n)
        EXPECT_EQ(Base64ToBin(std::string(n, 'Q')).size(), 3 * ((n + 3) / 4) - (n % 4 == 1 ? 2 : n % 4 == 2 ? 2 : n % 4 == 3 ? 1 : 0));
}

TEST(XmlValuesTest, DataStringRecognition)
{
    EXPECT_TRUE(IsXmlDataString("\n  <?xml version=\"1.0\"?>"));
    EXPECT_FALSE(IsXmlDataString("<?xml\n?>"));
    EXPECT_TRUE(IsXmlDataString("< binary-xml >"));
    EXPECT_FALSE(IsXmlDataString("<root/>"));
    // The mark has 14 characters and four bytes follow; the explicit length of 18 keeps the zeros.
    EXPECT_TRUE(XmlIsInBinaryFormat(std::string("< binary-xml >\0\0\0\0", 18)));
    EXPECT_FALSE(XmlIsInBinaryFormat("< binary-xml"));
}

TEST(XmlValuesTest, VariantTypesAndSameValue)
{
    EXPECT_TRUE(VarTypeIsOrdinal(varBoolean));
    EXPECT_TRUE(VarTypeIsOrdinal(varInt64));
    EXPECT_FALSE(VarTypeIsOrdinal(varDouble));
    EXPECT_TRUE(VarTypeIsFloat(varCurrency));
    EXPECT_FALSE(VarTypeIsFloat(varDate));
    EXPECT_FALSE(VarIsNumeric(TVariant(std::u16string(u"1"))));

    EXPECT_TRUE(VarSameValue(TVariant(), TVariant()));
    // Null and empty are different values, though each equals itself.
    EXPECT_FALSE(VarSameValue(TVariant::Null(), TVariant()));
    EXPECT_TRUE(VarSameValue(TVariant::Null(), TVariant::Null()));
    EXPECT_FALSE(VarSameValue(TVariant(std::int32_t(0)), TVariant()));
    // A number and a text compare by value across types, but two texts compare with regard to
    // case.
    EXPECT_TRUE(VarSameValue(TVariant(std::int32_t(1)), TVariant(std::u16string(u"1"))));
    EXPECT_TRUE(VarSameValue(TVariant(std::int16_t(7)), TVariant(7.0)));
    EXPECT_TRUE(VarSameValue(TVariant(std::string("ab")), TVariant(std::u16string(u"ab"))));
    EXPECT_FALSE(VarSameValue(TVariant(std::u16string(u"ab")), TVariant(std::u16string(u"AB"))));
}
