/*
 * Enciphers and deciphers byte strings in 8-byte blocks and converts between bytes and hexadecimal
 * text. CodeString picks a text format and an action: encoding enciphers first and then writes the
 * text form, decoding reads the text form back to bytes and then deciphers. Both directions share
 * CodeStr, which must treat blocks, mask and tail alike in each for a round trip to work. The
 * block routines work on two 32-bit words, and byte order is fixed in the word helpers, so results
 * do not depend on the machine.
 */
#include "foundation/files/Cipher.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;

// Little-endian: "abcd" gives 0x64636261. Bytes past the end count as 0, so a short key can be
// read too. The cast to uint8_t keeps a negative char from spreading its sign bits over the higher
// bytes.
std::uint32_t Str4ToLong(std::string_view text, std::size_t pos)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        if (pos + i < text.size())
            value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[pos + i])) << (8 * i);
    return value;
}

// Inverse of Str4ToLong; it stops at the end of the text and never lengthens it.
void LongToStr4(std::uint32_t value, std::string& text, std::size_t pos)
{
    for (std::size_t i = 0; i < 4 && pos + i < text.size(); ++i)
        text[pos + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string CodeStr(std::string_view text, std::string_view key, bool encode)
{
    TTeaKeyBlock k = XTEAKeyFromStr(key);
    std::string out(text);
    // Used as it stands only when the text is shorter than 8 bytes. It depends on the key alone,
    // so both directions start from the same value.
    std::uint32_t mask[2] = {k.k[0] ^ k.k[2] ^ kDelta, k.k[1] ^ k.k[3] ^ kDelta};
    std::size_t whole = out.size() / 8 * 8;
    for (std::size_t pos = 0; pos < whole; pos += 8) {
        TTeaMsgBlock block{Str4ToLong(out, pos), Str4ToLong(out, pos + 4)};
        if (encode) {
            XTEACrypt(block, k);
            mask[0] = block.y;
            mask[1] = block.z;
        } else {
            // The mask must be the enciphered block in both directions, so it is taken before
            // deciphering here but after enciphering above.
            mask[0] = block.y;
            mask[1] = block.z;
            XTEADecrypt(block, k);
        }
        LongToStr4(block.y, out, pos);
        LongToStr4(block.z, out, pos + 4);
    }
    // The tail has at most 7 bytes, so i / 4 stays 0 or 1. For 13 bytes, whole is 8: four tail
    // bytes use mask[0] from its low byte up, and the fifth uses the low byte of mask[1]. XOR
    // undoes itself, so one loop serves both actions.
    for (std::size_t i = 0; whole + i < out.size(); ++i) {
        std::uint8_t m = static_cast<std::uint8_t>(mask[i / 4] >> (8 * (i % 4)));
        out[whole + i] = static_cast<char>(static_cast<std::uint8_t>(out[whole + i]) ^ m);
    }
    return out;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

TTeaKeyBlock XTEAKeyFromStr(std::string_view key)
{
    return {{Str4ToLong(key, 0), Str4ToLong(key, 4), Str4ToLong(key, 8), Str4ToLong(key, 12)}};
}

// NOTE: the three terms are added, unlike the published XTEA (which XORs with sum + key);
// stored files depend on this grouping.
void XTEACrypt(TTeaMsgBlock& block, const TTeaKeyBlock& key)
{
    std::uint32_t y = block.y, z = block.z, sum = 0;
    for (int i = 0; i < 32; ++i) {
        // The order matters: y is changed with the old sum, then z with the new y and the advanced
        // sum. Unsigned arithmetic wraps modulo 2^32, which deciphering relies on.
        y += ((z << 4) ^ (z >> 5)) + (z ^ sum) + key.k[sum & 3];
        sum += kDelta;
        z += ((y << 4) ^ (y >> 5)) + (y ^ sum) + key.k[(sum >> 11) & 3];
    }
    block.y = y;
    block.z = z;
}

void XTEADecrypt(TTeaMsgBlock& block, const TTeaKeyBlock& key)
{
    // The product wraps to 0xC6EF3720, the sum that enciphering reaches after its 32 rounds.
    std::uint32_t y = block.y, z = block.z, sum = kDelta * 32;
    for (int i = 0; i < 32; ++i) {
        // Each round is undone backwards: z first, while y and sum still have the values used to
        // change it, then sum, then y.
        z -= ((y << 4) ^ (y >> 5)) + (y ^ sum) + key.k[(sum >> 11) & 3];
        sum -= kDelta;
        y -= ((z << 4) ^ (z >> 5)) + (z ^ sum) + key.k[sum & 3];
    }
    block.y = y;
    block.z = z;
}

std::string XTEACryptStr(std::string_view text, std::string_view key)
{
    return CodeStr(text, key, true);
}

std::string XTEADecryptStr(std::string_view text, std::string_view key)
{
    return CodeStr(text, key, false);
}

std::string TStringFormat::ToStr(std::string_view text) const
{
    return std::string(text);
}

std::string TStringFormat::StrTo(std::string_view bytes) const
{
    return std::string(bytes);
}

bool TStringFormat::IsValid(std::string_view, bool) const
{
    return true;
}

std::string TStringFormat_HEX::ToStr(std::string_view text) const
{
    std::string out;
    out.reserve(text.size() / 2 + 1);
    std::size_t halves = 0;
    bool restarted = false;
    for (char raw : text) {
        // Upper-casing also lets a lower-case "x" act as the restart mark.
        char c = raw >= 'a' && raw <= 'z' ? static_cast<char>(raw - 32) : raw;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit >= 0) {
            // An even count opens a new byte with the high half and an odd one fills in the low
            // half, so skipped characters may even stand between the two digits of a byte.
            if (halves % 2 == 0)
                out.push_back(static_cast<char>(digit << 4));
            else
                out.back() = static_cast<char>(static_cast<std::uint8_t>(out.back()) | digit);
            ++halves;
        } else if ((c == '$' || c == 'X') && !restarted) {
            // Drops the digit of a prefix: in "0x1F" the 0 has already opened a byte, which is
            // cleared here, leaving the single byte 0x1F. Later marks are skipped like separators.
            restarted = true;
            out.clear();
            halves = 0;
        }
    }
    // A last unpaired half-byte is dropped.
    if (halves % 2 == 1)
        out.pop_back();
    return out;
}

std::string TStringFormat_HEX::StrTo(std::string_view bytes) const
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes) {
        // Unsigned, so that the shift yields an index from 0 to 15 for bytes of 0x80 and above as
        // well.
        auto v = static_cast<std::uint8_t>(b);
        out.push_back(kHexDigits[v >> 4]);
        out.push_back(kHexDigits[v & 15]);
    }
    return out;
}

// Any bytes can be encoded, so only text to be decoded is checked, character by character; digit
// pairing is not examined.
bool TStringFormat_HEX::IsValid(std::string_view text, bool decoding) const
{
    if (!decoding)
        return true;
    std::string_view table = CharTable();
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return table.find(c) != std::string_view::npos; });
}

std::string_view TStringFormat_HEX::CharTable() const
{
    // Holds the digits, the restart marks and the accepted separators. The size leaves out the
    // terminating zero, so a zero byte in a text does not count as valid.
    static constexpr char kTable[] = "0123456789ABCDEFX$ abcdefhHx()[]{},;:-_/\\*+\"'\t\n\r";
    return {kTable, sizeof kTable - 1};
}

std::string TCipher_Xtea::CodeString(std::string_view text, TPAction action, int format)
{
    static const TStringFormat copyFormat;
    static const TStringFormat_HEX hexFormat;
    const TStringFormat* fmt = format == SF_Copy ? &copyFormat : format == SF_Hex ? &hexFormat : nullptr;
    if (!fmt)
        return {};
    // An action value that matches neither case falls out of the switch to the empty result.
    switch (action) {
    case paEncode:
        return fmt->StrTo(XTEACryptStr(text, m_key));
    case paDecode:
        return XTEADecryptStr(fmt->ToStr(text), m_key);
    }
    return {};
}
