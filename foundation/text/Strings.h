// String helpers: ASCII case, trimming, case-insensitive comparison, the fixed
// byte <-> code-unit mapping, and locale-independent number text.
// std::string holds UTF-8 (or, where no conversion is made, one byte per character);
// std::u16string holds wide strings of 16-bit units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// --- ASCII case -------------------------------------------------------------

inline char UpCaseChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char LowCaseChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Ordinal comparison ignoring ASCII case: <0, 0, >0.
int CompareText(std::string_view a, std::string_view b);
inline bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}

// Functors for std containers keyed by text without regard to ASCII case.
struct TTextLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};
struct TTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};
struct TTextEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};

// --- Trimming: every character <= 32 counts as white space --------------------

std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

bool StartsText(std::string_view prefix, std::string_view text);  // ignoring ASCII case

// --- The fixed 8-bit <-> wide mapping ----------------------------------------
// Each byte becomes the code unit of the same value; a unit above 255 becomes '?'.

std::u16string ByteStringToWide(std::string_view text);
std::string WideToByteString(std::u16string_view text);

// --- Numbers as text, independent of the locale --------------------------------

std::string IntToStr(std::int64_t value);
// Upper-case hexadecimal, at least `digits` digits.
std::string IntToHex(std::uint64_t value, int digits);

// Decimal with optional sign, or "$" / "0x" followed by hexadecimal digits.
// Surrounding white space is not allowed. False on anything else or on overflow.
bool TryStrToInt64(std::string_view text, std::int64_t& value);
bool TryStrToInt(std::string_view text, std::int32_t& value);
std::int32_t StrToIntDef(std::string_view text, std::int32_t def);
// Throws EConvertError with "'text' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);
std::int64_t StrToInt64(std::string_view text);

// General format with 15 significant digits: "1.5", "0.0001", "1E20", "1.5E-5", "NAN", "INF", "-INF".
std::string FloatToStr(double value);
// Same with a given number of significant digits (7 for single precision).
std::string FloatToStrPrec(double value, int precision);
// '.' as decimal separator, optional exponent; surrounding white space is ignored.
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloatDef(std::string_view text, double def);
// Throws EConvertError with "'text' is not a valid floating point value".
double StrToFloat(std::string_view text);
