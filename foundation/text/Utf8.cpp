/*
 * Converts between UTF-8 and 16-bit units, and maps letter case one unit at a time. The two buffer
 * functions do the work within a given capacity, and UTF8Encode and UTF8Decode size a buffer for
 * the worst case, call them and drop the closing zero. The encoder treats each unit separately, so
 * a surrogate pair becomes two three-byte sequences; the decoder accepts those as well as
 * four-byte sequences.
 */
#include "foundation/text/Utf8.h"

#include <cstring>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

// Returns the units of output written including the closing zero, so the smallest result for a
// non-null source is 1, even at capacity 0, where nothing is written. A null source returns 0 and
// leaves `dest` untouched.
std::size_t UnicodeToUtf8(char* dest, std::size_t destCapacity, const char16_t* source, std::size_t sourceCount)
{
    if (!source)
        return 0;
    if (destCapacity == 0)
        return 1;
    std::size_t limit = destCapacity - 1;  // room for the closing zero
    std::size_t written = 0;
    for (std::size_t i = 0; i < sourceCount && written < limit; ++i) {
        unsigned c = source[i];
        if (c <= 0x7F) {
            dest[written++] = static_cast<char>(c);
        } else if (c <= 0x7FF) {
            // Stops before a sequence that does not fit whole, so truncated output never ends in a
            // partial character.
            if (limit - written < 2)
                break;
            dest[written++] = static_cast<char>(0xC0 | (c >> 6));
            dest[written++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            if (limit - written < 3)
                break;
            dest[written++] = static_cast<char>(0xE0 | (c >> 12));
            dest[written++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            dest[written++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    dest[written] = 0;
    return written + 1;
}

std::size_t Utf8ToUnicode(char16_t* dest, std::size_t destCapacity, const char* source, std::size_t sourceCount)
{
    if (!source)
        return 0;
    if (destCapacity == 0)
        return 1;
    auto src = reinterpret_cast<const unsigned char*>(source);
    std::size_t limit = destCapacity - 1;
    std::size_t count = 0;
    std::size_t i = 0;
    // Tests the bound before reading, so a sequence cut off at the end of the source is not read
    // past it.
    auto cont = [&](std::size_t k) { return i + k < sourceCount && IsContinuation(src[i + k]); };
    while (i < sourceCount && count < limit) {
        unsigned b = src[i];
        if (b < 0x80) {
            dest[count++] = static_cast<char16_t>(b);
            i += 1;
        } else if (b >= 0xC0 && b <= 0xDF && cont(1)) {
            // No overlong check: C0 80 is a zero unit.
            dest[count++] = static_cast<char16_t>(((b & 0x1F) << 6) | (src[i + 1] & 0x3F));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) {
            // Encoded surrogates pass through as units, so the encoder's output reads back.
            dest[count++] = static_cast<char16_t>(((b & 0x0F) << 12) | ((src[i + 1] & 0x3F) << 6) | (src[i + 2] & 0x3F));
            i += 3;
        } else if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            unsigned cp = ((b & 0x07) << 18) | ((src[i + 1] & 0x3F) << 12) | ((src[i + 2] & 0x3F) << 6) |
                          (src[i + 3] & 0x3F);
            // Skips just the lead byte, so the bytes after it are examined again: F0 80 80 80
            // gives four replacement units.
            if (cp < 0x10000 || cp > 0x10FFFF) {
                dest[count++] = kReplacement;
                i += 1;
                continue;
            }
            // A pair is written whole or not at all.
            if (limit - count < 2)
                break;
            // U+1F600 leaves 0xF600 here; its upper ten bits give D83D and its lower ten DE00.
            cp -= 0x10000;
            dest[count++] = static_cast<char16_t>(0xD800 | (cp >> 10));
            dest[count++] = static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
            i += 4;
        } else {
            // A stray continuation byte, a cut-off sequence or a byte that never starts one.
            dest[count++] = kReplacement;
            i += 1;
        }
    }
    dest[count] = 0;
    return count + 1;
}

std::string UTF8Encode(std::u16string_view text)
{
    // An empty view may have a null data pointer, for which the converter returns 0 and n - 1
    // would wrap.
    if (text.empty())
        return {};
    // A unit takes at most three bytes, plus one for the closing zero.
    std::string out(text.size() * 3 + 1, '\0');
    std::size_t n = UnicodeToUtf8(out.data(), out.size(), text.data(), text.size());
    out.resize(n - 1);
    return out;
}

std::u16string UTF8Decode(std::string_view text)
{
    // Decoding ends at the first zero byte. The pair C0 80 contains none, so it comes through as a
    // zero unit.
    std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    if (text.empty())
        return {};
    // Each unit written consumes at least one byte, and a surrogate pair consumes four, so one
    // unit per byte is enough.
    std::u16string out(text.size() + 1, u'\0');
    std::size_t n = Utf8ToUnicode(out.data(), out.size(), text.data(), text.size());
    out.resize(n - 1);
    return out;
}

std::u16string UTF8Decode(const char* text)
{
    return text ? UTF8Decode(std::string_view(text, std::strlen(text))) : std::u16string();
}

namespace {

char16_t UpperUnit(char16_t c)
{
    if (c >= 0x61 && c <= 0x7A) return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE) return c - 0x20;
    // Here the even value of a pair is treated as upper case: 0x101 becomes 0x100. In the next
    // ranges it is the odd one: 0x13A becomes 0x139.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x1A0 && c <= 0x1FF))
        return (c & 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : c - 1;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c == 0x451) return 0x401;
    return c;
}

char16_t LowerUnit(char16_t c)
{
    if (c >= 0x41 && c <= 0x5A) return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE) return c + 0x20;
    // Mirrors the parity rules of UpperUnit: 0x100 becomes 0x101, and below, 0x139 becomes 0x13A.
    // A range changed in one function needs the same change in the other.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x1A0 && c <= 0x1FF))
        return (c & 1) ? c : c + 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;
    if (c == 0x401) return 0x451;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    return c;
}

} // namespace

// Works unit by unit, so the length never changes, and surrogates pass through because no mapped
// range includes them.
std::u16string UpperCaseUnicode(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = UpperUnit(c);
    return out;
}

std::u16string LowerCaseUnicode(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = LowerUnit(c);
    return out;
}
