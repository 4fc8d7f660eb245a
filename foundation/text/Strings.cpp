/*
 * Compares, trims and converts text by byte value, without consulting the locale. Case folding
 * touches only the ASCII letters, and comparison and hashing share it so that they agree on which
 * keys are equal. Integer text passes through ParseInteger, which reports the value and whether it
 * was hexadecimal; the Try functions apply the range rules, and the Def and throwing forms wrap
 * them. Floating-point output is laid out by FloatToStrPrec from scientific digits, and input goes
 * through TryStrToFloat. A failed Try call leaves its output argument unchanged.
 */
#include "foundation/text/Strings.h"

#include "foundation/core/Error.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = UpCaseChar(c);
    return out;
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowCaseChar(c);
    return out;
}

// Bytes are compared as unsigned after upper-casing, so UTF-8 bytes above 127 sort after ASCII,
// and '_' (95) sorts after letters: "a_" follows "ab". When one text is a prefix of the other, the
// shorter comes first.
int CompareText(std::string_view a, std::string_view b)
{
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(UpCaseChar(a[i]));
        auto cb = static_cast<unsigned char>(UpCaseChar(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Must fold case exactly as CompareText does: keys equal under TTextEqual need equal hashes, or
// lookups in unordered containers would miss them.
std::size_t TTextHash::operator()(std::string_view text) const
{
    // FNV-1a over upper-cased bytes.
    std::uint64_t h = 1469598103934665603ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(UpCaseChar(c));
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}

namespace {

bool IsSpace(char c)
{
    // Without the cast, bytes above 127 would be negative where char is signed, and trimming would
    // eat UTF-8 characters at the ends.
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

std::string TrimLeft(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && IsSpace(text[n - 1]))
        --n;
    return std::string(text.substr(0, n));
}

std::string Trim(std::string_view text)
{
    std::size_t i = 0, n = text.size();
    while (i < n && IsSpace(text[i]))
        ++i;
    // Stopping at `i` handles text that is all blanks: the first loop has already reached the end,
    // and the result is "".
    while (n > i && IsSpace(text[n - 1]))
        --n;
    return std::string(text.substr(i, n - i));
}

// An empty prefix matches any text.
bool StartsText(std::string_view prefix, std::string_view text)
{
    return text.size() >= prefix.size() && SameText(prefix, text.substr(0, prefix.size()));
}

// Maps bytes, not UTF-8 characters: a two-byte sequence becomes two units. The unsigned cast keeps
// 0xE9 as 0x00E9 instead of 0xFFE9.
std::u16string ByteStringToWide(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

std::string WideToByteString(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out.push_back(c > 255 ? '?' : static_cast<char>(c));
    return out;
}

std::string IntToStr(std::int64_t value)
{
    // The longest result, -9223372036854775808, has 20 characters. to_chars writes no closing
    // zero, hence the construction from a pointer range.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// `digits` is a minimum, so longer numbers are not cut: 255 with 4 gives "00FF", but 0x12345 with
// 4 gives "12345".
std::string IntToHex(std::uint64_t value, int digits)
{
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value, 16);
    std::string hex(buf, res.ptr);
    for (char& c : hex)
        c = UpCaseChar(c);
    if (static_cast<int>(hex.size()) < digits)
        hex.insert(0, static_cast<std::size_t>(digits) - hex.size(), '0');
    return hex;
}

namespace {

// Decimal or hexadecimal ("$" or "0x") text; `hex` says which form it was.
bool ParseInteger(std::string_view text, std::int64_t& value, bool& hex)
{
    if (text.empty())
        return false;
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Rejects a sign or prefix with nothing after it, such as "-", "$" or "0x".
    if (i >= text.size())
        return false;
    // Parsed unsigned because the magnitude of the lowest 64-bit value, 9223372036854775808, does
    // not fit the signed type. It also makes from_chars refuse a second sign, as in "--5".
    std::uint64_t magnitude = 0;
    auto res = std::from_chars(text.data() + i, text.data() + text.size(), magnitude, base);
    // The end-pointer test rejects trailing characters, including a blank: "12 " fails.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return false;
    hex = base == 16;
    if (hex) {
        // Hexadecimal spells the bit pattern: "$FFFFFFFFFFFFFFFF" is -1.
        std::int64_t v = static_cast<std::int64_t>(magnitude);
        value = negative ? -v : v;
        return true;
    }
    if (negative) {
        if (magnitude > 9223372036854775808ull)
            return false;
        // Negating in unsigned arithmetic is well defined even for 9223372036854775808, which maps
        // onto the lowest signed value.
        value = static_cast<std::int64_t>(0 - magnitude);
    } else {
        if (magnitude > 9223372036854775807ull)
            return false;
        value = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

} // namespace

bool TryStrToInt64(std::string_view text, std::int64_t& value)
{
    bool hex;
    return ParseInteger(text, value, hex);
}

// Parses to 64 bits, then narrows. The form decides what fits: "$80000000" gives -2147483648,
// while decimal "2147483648" is out of range and fails.
bool TryStrToInt(std::string_view text, std::int32_t& value)
{
    std::int64_t v;
    bool hex;
    if (!ParseInteger(text, v, hex))
        return false;
    // Eight hexadecimal digits are a 32-bit pattern: "$FFFFFFFF" is -1.
    if (hex && v >= 0 && v <= 0xFFFFFFFFll) {
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return true;
    }
    // Also reached by signed or full-width hexadecimal: "-$1" and "$FFFFFFFFFFFFFFFF" both arrive
    // as -1 and pass.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t def)
{
    std::int32_t v;
    return TryStrToInt(text, v) ? v : def;
}

std::int32_t StrToInt(std::string_view text)
{
    std::int32_t v;
    if (!TryStrToInt(text, v))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

std::int64_t StrToInt64(std::string_view text)
{
    std::int64_t v;
    if (!TryStrToInt64(text, v))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

// Obtains rounded digits and an exponent, then places the point itself. 1500 gives digits "15" and
// exponent 3, so four integer digits are needed and two zeros are appended.
std::string FloatToStrPrec(double value, int precision)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Catches negative zero too, which therefore prints without a sign.
    if (value == 0)
        return "0";
    // Shortest digits at the given precision, in scientific form, then laid out.
    char buf[64];
    // One digit precedes the point, hence precision - 1. Rounding happens here, before the
    // exponent is read, so a carry is already counted: 999.96 at precision 4 becomes 1.000e+03 and
    // prints as "1000".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
    std::string sci(buf, res.ptr);
    std::size_t e = sci.find('e');
    int exponent = std::atoi(sci.c_str() + e + 1);
    std::string mantissa = sci.substr(0, e);
    bool negative = mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    // At precision 15, 1e14 is written out in full and 1e15 becomes "1E15"; at the small end
    // 0.0001 stays plain and 0.00001 becomes "1E-5".
    if (exponent >= precision || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
    } else if (exponent < 0) {
        out += "0.";
        // The exponent -4 needs three zeros after the point: digits "15" become "0.00015".
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        auto intDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out += digits;
            out.append(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits);
            out += '.';
            out += digits.substr(intDigits);
        }
    }
    return out;
}

std::string FloatToStr(double value)
{
    // Fifteen digits hide binary rounding, so 0.1 + 0.2 prints "0.3"; a double that needs 17
    // digits does not read back exactly.
    return FloatToStrPrec(value, 15);
}

bool TryStrToFloat(std::string_view text, double& value)
{
    std::string t = Trim(text);
    if (t.empty())
        return false;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // from_chars accepts no leading '+', so it is skipped here, and "+-1" has to be refused by
    // hand.
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-')
            return false;
    }
    // from_chars would take "inf"/"nan" spelled many ways; accept only digits here.
    if (!((*first >= '0' && *first <= '9') || *first == '.' || *first == '-'))
        return false;
    double v;
    auto res = std::from_chars(first, last, v, std::chars_format::general);
    // from_chars leaves `v` unset in this case, so the exponent sign decides: "1e-400" yields 0
    // and "1e400" fails.
    if (res.ec == std::errc::result_out_of_range && res.ptr == last) {
        // A tiny value underflows to zero; a huge one fails.
        std::size_t e = t.find_first_of("eE");
        if (e != std::string::npos && e + 1 < t.size() && t[e + 1] == '-') {
            value = 0;
            return true;
        }
        return false;
    }
    if (res.ec != std::errc() || res.ptr != last)
        return false;
    // Needed for "-inf" and "-nan", which pass the first-character test through their '-'.
    if (std::isnan(v) || std::isinf(v))
        return false;
    value = v;
    return true;
}

double StrToFloatDef(std::string_view text, double def)
{
    double v;
    return TryStrToFloat(text, v) ? v : def;
}

double StrToFloat(std::string_view text)
{
    double v;
    if (!TryStrToFloat(text, v))
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return v;
}
