/*
 * Converts between values and the text or bytes that XML carries: escaped markup, numbers,
 * date-times, Variants and Base64. VarToXStr is the hub of the writing side and picks a converter
 * by the Variant's type, while XStrToFloat and XStrToDateTime read single values back. Date-times
 * pass through the encode and decode pair in Emulate, which share one form: whole days before the
 * decimal point, time of day after it. Base64 is built on four-character groups, with one pair of
 * functions for a single group and another for the whole run. Nothing is remembered between calls.
 */
#include "foundation/xml/XmlValues.h"

#include "foundation/core/CivilDate.h"
#include "foundation/core/Error.h"
#include "foundation/text/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double MSecsPerDay = 86400000.0;

// A century year has to divide by 400: 1900 is no leap year, 2000 is one.
bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The month indexes the table, so it has to be 1 to 12 already; EncodeDateTime tests that first.
int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The loose comparison treats these as numbers.
bool IsNumberLike(const TVariant& v)
{
    // VarIsNumeric leaves dates out, so they are added here and compare with numbers by their day
    // value.
    return Emulate::VarIsNumeric(v) || v.Type() == varDate;
}

} // namespace

namespace {

// One escaping for wide XML text and UTF-8 bytes (the markup characters are ASCII in both).
template <class Char>
void AppendEscaped(std::basic_string<Char>& out, std::basic_string_view<Char> text)
{
    const auto append = [&out](std::string_view entity) { out.append(entity.begin(), entity.end()); };
    for (Char c : text) {
        switch (c) {
        case '<': append("&lt;"); break;
        case '>': append("&gt;"); break;
        case '&': append("&amp;"); break;
        case '"': append("&quot;"); break;
        // An apostrophe passes unchanged, so the result suits attribute values in double quotes,
        // not in single ones.
        default: out += c; break;
        }
    }
}

} // namespace

void AppendXmlEscaped(std::u16string& out, std::u16string_view text)
{
    AppendEscaped(out, text);
}

std::string TextToXML(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::u16string TextToXML(const std::u16string& text)
{
    std::u16string out;
    out.reserve(text.size());
    // Goes through the view overload because AppendEscaped cannot deduce its character type from a
    // std::u16string argument.
    AppendXmlEscaped(out, text);
    return out;
}

double XStrToFloat(std::u16string_view text)
{
    // Our number text always uses ".", so only a "," needs replacing.
    std::string bytes = WideToByteString(text);
    std::size_t comma = bytes.find(',');
    if (comma != std::string::npos)
        bytes[comma] = '.';
    return StrToFloat(bytes);
}

std::u16string FloatToXStr(double value)
{
    return ByteStringToWide(FloatToStr(value));
}

std::u16string DateTimeToXStr(double dateTime)
{
    int y, m, d, h, n, s, ms;
    Emulate::DecodeDateTime(dateTime, y, m, d, h, n, s, ms);
    char buf[64];
    // The decoded year stays within 1 to 9999, so the text has 19 characters. The time parts are
    // joined by "-", as XStrToDateTime expects.
    std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2dT%.2d-%.2d-%.2d", y, m, d, h, n, s);
    return ByteStringToWide(buf);
}

// Reads digit runs in order and gives up at the first delimiter that differs, leaving the later
// fields 0. "2024-03-05" gives midnight of that day; "2024-03-05T10:20" gives 10 o'clock, because
// ":" ends the reading; "2024-03" leaves the day 0, which EncodeDateTime refuses.
double XStrToDateTime(std::string_view text)
{
    static const char delimiters[6] = {'-', '-', 'T', '-', '-', '-'};
    int fields[6] = {};
    std::size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
            ++pos;
        if (pos > start)
            fields[i] = StrToInt(text.substr(start, pos - start));
        if (pos < text.size() && text[pos] == delimiters[i])
            ++pos;
        else
            pos = text.size();
    }
    return Emulate::EncodeDateTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], 0);
}

std::u16string VarToXStr(const TVariant& value)
{
    switch (value.Type()) {
    case varEmpty: return std::u16string();
    case varNull: return u"{{null}}";
    case varInt16: case varInt32: case varByte:
        return ByteStringToWide(IntToStr(value.AsInt64()));
    case varSingle: case varDouble: case varCurrency:
        return FloatToXStr(value.AsDouble());
    case varDate: return DateTimeToXStr(value.AsDate());
    case varWideString: return value.AsWideString();
    case varString: return ByteStringToWide(value.AsString());
    case varBoolean: return value.AsBoolean() ? u"1" : u"0";
    case varByteArray: {
        const auto& bytes = value.AsBytes();
        // Line length 0 keeps the Base64 in one piece, without CR LF.
        return ByteStringToWide(BinToBase64(bytes.data(), bytes.size(), 0));
    }
    // Types without a case above, varInt64 among them, use the Variant's own text.
    default: return value.AsWideString();
    }
}

bool IsXmlDataString(std::string_view text)
{
    if (XmlIsInBinaryFormat(text))
        return true;
    // Blanks are skipped for the text form alone; the binary signature has to be at the very
    // start. The index stops at the size at the latest, so substr cannot throw.
    std::size_t i = 0;
    while (i < text.size() && IsWhite(text[i]))
        ++i;
    return text.substr(i, 6) == "<?xml ";
}

bool XmlIsInBinaryFormat(std::string_view text)
{
    return text.substr(0, BinXmlSignature.size()) == BinXmlSignature;
}

// Packs up to three bytes into 24 bits and cuts them into four 6-bit indexes. The single byte 0x4D
// gives 0x4D0000, indexes 19 and 16, and so "TQ==". The count must be at least 1, and no
// terminator is written.
void OctetToChars(const std::uint8_t* bytes, int count, char* chars)
{
    std::uint32_t group = static_cast<std::uint32_t>(bytes[0]) << 16;
    if (count > 1)
        group |= static_cast<std::uint32_t>(bytes[1]) << 8;
    if (count > 2)
        group |= bytes[2];
    chars[0] = Base64Map[(group >> 18) & 63];
    chars[1] = Base64Map[(group >> 12) & 63];
    chars[2] = count > 1 ? Base64Map[(group >> 6) & 63] : '=';
    chars[3] = count > 2 ? Base64Map[group & 63] : '=';
}

int CharTo6Bit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // "=" lands here too, so padding adds no bits to a group.
    return 0;
}

// The reverse of OctetToChars: "TQ==" gives 0x4D0000 and returns 1. Bytes beyond the returned
// count are left unwritten, so callers must not read them.
int CharsToOctet(const char* chars, std::uint8_t* bytes)
{
    std::uint32_t group = (static_cast<std::uint32_t>(CharTo6Bit(chars[0])) << 18) |
                          (static_cast<std::uint32_t>(CharTo6Bit(chars[1])) << 12) |
                          (static_cast<std::uint32_t>(CharTo6Bit(chars[2])) << 6) |
                          static_cast<std::uint32_t>(CharTo6Bit(chars[3]));
    bytes[0] = static_cast<std::uint8_t>(group >> 16);
    // Tested before the last character: a "=" here means one byte, whatever follows it.
    if (chars[2] == '=')
        return 1;
    bytes[1] = static_cast<std::uint8_t>(group >> 8);
    if (chars[3] == '=')
        return 2;
    bytes[2] = static_cast<std::uint8_t>(group);
    return 3;
}

std::string BinToBase64(const void* bytes, std::size_t count, int lineLength)
{
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    // Every started group of three bytes takes four characters: 4 bytes give 8, and none give an
    // empty text.
    std::string text(4 * ((count + 2) / 3), '\0');
    for (std::size_t i = 0, o = 0; i < count; i += 3, o += 4)
        OctetToChars(in + i, static_cast<int>(count - i < 3 ? count - i : 3), &text[o]);
    if (lineLength <= 0 || text.size() <= static_cast<std::size_t>(lineLength))
        return text;
    std::string lines;
    std::size_t line = static_cast<std::size_t>(lineLength);
    lines.reserve(text.size() + 2 * (text.size() / line));
    for (std::size_t i = 0; i < text.size(); i += line) {
        if (i > 0)
            lines += "\r\n";
        // append stops at the end of the text, so the last line may be short: 100 characters at
        // length 76 give lines of 76 and 24.
        lines.append(text, i, line);
    }
    return lines;
}

std::string Base64ToBin(std::string_view text)
{
    std::string chars;
    chars.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) > 32)
            chars += c;
    if (chars.size() < 4)
        return std::string();
    // A cut-off last group reads as padded.
    while (chars.size() % 4 != 0)
        chars += '=';
    // Three bytes per group, less the padding of the last one. "TWFuTQ" is padded to "TWFuTQ==", 8
    // characters, so 6 - 2 = 4 bytes: "ManM".
    std::size_t n = 3 * (chars.size() / 4);
    if (chars[chars.size() - 2] == '=')
        n -= 2;
    else if (chars.back() == '=')
        n -= 1;
    // Only the last group shortens the result. An earlier group with padding writes fewer than
    // three bytes and the fill remains: "TQ==TWFu" gives "M**Man".
    std::string result(n, '*');
    std::size_t out = 0;
    for (std::size_t i = 0; out < n; i += 4, out += 3) {
        std::uint8_t group[3];
        int got = CharsToOctet(&chars[i], group);
        for (int k = 0; k < got && out + k < n; ++k)
            result[out + k] = static_cast<char>(group[k]);
    }
    return result;
}

namespace Emulate {

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    // The month test has to come before DaysInMonth, which would otherwise index outside its
    // table.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError("Invalid argument to date encode");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    double date = static_cast<double>(DaysFromCivil(year, month, day));
    double time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / MSecsPerDay;
    // The time of day always moves the value away from zero, so 06:00 on day -1 is -1.25, not
    // -0.75. DecodeDateTime relies on this when it takes the fraction without its sign.
    return date >= 0 ? date + time : date - time;
}

void DecodeDateTime(double dateTime, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond)
{
    // Damaged data can hold any double: keep to 0001-01-01 .. 9999-12-31 23:59:59.999, NaN as 0.
    constexpr double LastMsOfDay = (MSecsPerDay - 1) / MSecsPerDay;
    // Both limits end at the last millisecond of a day, so the rounding below cannot lead to a day
    // outside the range.
    dateTime = std::isnan(dateTime) ? 0.0 : std::clamp(dateTime, -693593.0 - LastMsOfDay, 2958465.0 + LastMsOfDay);
    double whole = std::trunc(dateTime);
    // Rounded, not truncated, because most times have no exact binary fraction and could come out
    // a millisecond short.
    auto ms = static_cast<std::int64_t>(std::llround(std::fabs(dateTime - whole) * MSecsPerDay));
    if (ms >= static_cast<std::int64_t>(MSecsPerDay)) {
        ms -= static_cast<std::int64_t>(MSecsPerDay);
        whole += dateTime < 0 ? -1 : 1;
    }
    CivilFromDays(static_cast<std::int64_t>(whole), year, month, day);
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    millisecond = static_cast<int>(ms % 1000);
}

bool VarTypeIsOrdinal(int varType)
{
    // Booleans count as ordinal, and so as numeric: VarSameValue compares them with other types as
    // numbers. The range test relies on the type codes from varInt8 to varInt64 being consecutive.
    return varType == varInt16 || varType == varInt32 || varType == varBoolean ||
           (varType >= varInt8 && varType <= varInt64);
}

bool VarTypeIsFloat(int varType)
{
    return varType == varSingle || varType == varDouble || varType == varCurrency;
}

bool VarTypeIsNumeric(int varType)
{
    return VarTypeIsOrdinal(varType) || VarTypeIsFloat(varType);
}

bool VarIsOrdinal(const TVariant& value) { return VarTypeIsOrdinal(value.Type()); }
bool VarIsFloat(const TVariant& value) { return VarTypeIsFloat(value.Type()); }
bool VarIsNumeric(const TVariant& value) { return VarTypeIsNumeric(value.Type()); }

const TVariant& FindVarData(const TVariant& value)
{
    return value;
}

// The order of the tests decides the kind of comparison. Two texts compare as text, so "5" and
// "5.0" differ, while the number 5 against the text "5.0" compares as numbers and is equal.
bool VarSameValue(const TVariant& a, const TVariant& b)
{
    const TVariant& x = FindVarData(a);
    const TVariant& y = FindVarData(b);
    if (x.IsEmpty())
        return y.IsEmpty();
    if (x.IsNull())
        return y.IsNull();
    // x holds a value from here on, so an unassigned y differs and is never converted.
    if (y.IsUnassigned())
        return false;
    if (x.Type() == y.Type())
        return x == y;
    if (x.IsString() && y.IsString())
        return x.AsWideString() == y.AsWideString();
    if (IsNumberLike(x) || IsNumberLike(y))
        return x.AsDouble() == y.AsDouble();
    return x.AsWideString() == y.AsWideString();
}

} // namespace Emulate
