/*
 * Checks a cipher that works on blocks of 8 bytes and treats the shorter rest separately. Fixed
 * vectors pin the exact output, and the other tests state properties: length, independence of
 * blocks, key padding and tolerance of untidy hex. Text passes through the helpers, which build a
 * new cipher for each call, so nothing carries over between calls. Encoding ends with the
 * conversion to hex or raw bytes, and decoding starts by undoing it, so both need the same format.
 */
#include "foundation/files/Cipher.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

const std::string kKey = "TestKey-0123456789x";

std::string Encode(const std::string& key, std::string_view text, int format = SF_Hex)
{
    return TCipher_Xtea(key).CodeString(text, paEncode, format);
}

std::string Decode(const std::string& key, std::string_view text, int format = SF_Hex)
{
    return TCipher_Xtea(key).CodeString(text, paDecode, format);
}

// Some bytes of every value, so the round trips cover high bytes and zeros.
std::string Sample(std::size_t length)
{
    std::string s;
    // The cast wraps the value modulo 256: 200, 237, 18 and so on. As 37 is odd, no byte repeats
    // within the first 256.
    for (std::size_t i = 0; i < length; ++i)
        s.push_back(static_cast<char>(i * 37 + 200));
    return s;
}

}  // namespace

// The hex is used in both directions, as expected output and as input, so it must be in upper
// case.
struct TCipherVector {
    const char* name;
    std::string key, plain, hex;
};

class CipherGolden : public testing::TestWithParam<TCipherVector> {};

TEST_P(CipherGolden, EncodesAndDecodesExactly)
{
    const TCipherVector& v = GetParam();
    EXPECT_EQ(Encode(v.key, v.plain), v.hex);
    EXPECT_EQ(Decode(v.key, v.hex), v.plain);
}

// The last argument names each case after its vector; GoogleTest needs these names unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Vectors, CipherGolden,
    testing::Values(TCipherVector{"EmptyKeyTailOnly", "", "abc", "D81B54"},
                    TCipherVector{"EmptyKeyOneBlock", "", "ABCDEFGH", "B18FE97CB2BD0187"},
                    TCipherVector{"KeyTailOnly", kKey, "abc", "BC4F15"},
                    TCipherVector{"KeyOneBlock", kKey, "ABCDEFGH", "6FA40407449819CD"},
                    TCipherVector{"KeyBlockAndTail", kKey, "ABCDEFGHI", "6FA40407449819CD26"},
                    TCipherVector{"EmptyText", kKey, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cipher, RoundTripsEveryLengthInBothFormats)
{
    // 0 to 40 covers every tail length from 0 to 7, after none and after up to four whole blocks,
    // and five blocks exactly.
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string plain = Sample(length);
        for (int format : {SF_Hex, SF_Copy}) {
            std::string coded = Encode(kKey, plain, format);
            EXPECT_EQ(coded.size(), format == SF_Hex ? 2 * length : length);
            EXPECT_EQ(Decode(kKey, coded, format), plain) << "length " << length << " format " << format;
        }
    }
}

TEST(Cipher, BlockStructure)
{
    // Blocks are independent: equal aligned blocks give equal cipher blocks.
    std::string twice = Encode(kKey, "ABCDEFGHABCDEFGH");
    EXPECT_EQ(twice, "6FA40407449819CD6FA40407449819CD");
    // Without a whole block the tail is XORed with a key mask, so coding is its own inverse.
    std::string shortText = "hello!!";
    std::string once = XTEACryptStr(shortText, kKey);
    EXPECT_NE(once, shortText);
    EXPECT_EQ(XTEACryptStr(once, kKey), shortText);
    EXPECT_EQ(XTEADecryptStr(shortText, kKey), once);
    // A 9th byte is XORed with the lowest byte of the cipher block's first word (0x6F).
    EXPECT_EQ(static_cast<std::uint8_t>(XTEACryptStr("ABCDEFGHI", kKey)[8]), 'I' ^ 0x6F);
}

TEST(Cipher, KeyUsesFirstSixteenBytesPaddedWithZeros)
{
    std::string text = "The quick brown fox jumps";
    std::string key16 = kKey.substr(0, 16);
    // kKey has 19 characters, so its last three take no part.
    EXPECT_EQ(Encode(kKey, text), Encode(key16, text));
    EXPECT_EQ(Encode(key16 + "something else entirely", text), Encode(key16, text));
    // The explicit length keeps the eleven zeros, which would otherwise end the string.
    EXPECT_EQ(Encode("short", text), Encode(std::string("short\0\0\0\0\0\0\0\0\0\0\0", 16), text));
    EXPECT_EQ(Encode("", text), Encode(std::string(16, '\0'), text));
    EXPECT_NE(Encode("short", text), Encode("shorT", text));
}

TEST(Cipher, HexInputIsTolerant)
{
    const TStringFormat_HEX hex;
    struct TCase {
        const char* name;
        std::string text, bytes;
    };
    // "6$62" gives "b": the restart also discards the half byte 6. In "0x61x62" the first x
    // discards the 0, and the second is merely skipped.
    const TCase cases[] = {
        {"Clean", "616263", "abc"},
        {"SpacesAndLineBreaks", "61 62\r\n63\n", "abc"},
        {"LowerCase", "6a6B", "jk"},
        {"ForeignCharactersSkipped", "6g1(6)2zz", "ab"},
        {"OddDigitDropped", "6162A", "ab"},
        {"DollarRestarts", "FFFF$6162", "ab"},
        {"XRestartsOnlyOnce", "0x61x62", "ab"},
        {"SecondDollarSkipped", "$61$62", "ab"},
        {"RestartMidByte", "6$62", "b"},
        {"Empty", "", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(hex.ToStr(c.text), c.bytes) << c.name;

    EXPECT_EQ(hex.StrTo("abc"), "616263");
    EXPECT_EQ(hex.StrTo(std::string("\x00\xff\x7f", 3)), "00FF7F");
    // The strict check allows digits, white space and "$"; with false, even "zz" passes.
    EXPECT_TRUE(hex.IsValid("61 ab\r\n$", true));
    EXPECT_FALSE(hex.IsValid("61 zz", true));
    EXPECT_TRUE(hex.IsValid("zz", false));
}

TEST(Cipher, DecodesFormattedCipherText)
{
    std::string plain = "<xml a=\"1\">text of some length</xml>";
    std::string hex = Encode(kKey, plain);
    std::string messy;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        messy.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(hex[i]))));
        if (i % 16 == 15)
            messy += "\r\n";
    }
    EXPECT_EQ(Decode(kKey, messy + "\n"), plain);
    // A foreign restart in the middle loses what came before; earlier blocks are unaffected.
    std::string cut = hex.substr(0, 32) + "$" + hex.substr(32);
    // The 32 digits before the "$" are 16 bytes, two whole blocks, so the rest still starts on a
    // block boundary.
    EXPECT_EQ(Decode(kKey, cut).size(), plain.size() - 16);
    // A dropped last digit shortens the text by one byte; whole blocks before it stay intact.
    EXPECT_EQ(Decode(kKey, hex + "A"), plain);
    // The plain text has 36 characters, four blocks and a tail of four, so the lost byte comes out
    // of the tail.
    EXPECT_EQ(Decode(kKey, hex.substr(0, hex.size() - 1)).substr(0, 32), plain.substr(0, 32));
}

TEST(Cipher, UnknownFormatOrActionGivesEmpty)
{
    for (int format : {0, 2, 15, 17, 64})
        EXPECT_EQ(Encode(kKey, "abc", format), "") << format;
    // The value 2 is neither encoding nor decoding; like an unknown format, it gives an empty
    // string and no exception.
    EXPECT_EQ(TCipher_Xtea(kKey).CodeString("abc", static_cast<TPAction>(2), SF_Hex), "");
    EXPECT_EQ(Encode(kKey, "abc", SF_Copy).size(), 3u);
}
