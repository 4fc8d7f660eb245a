// Token strings (name=value pairs separated by a delimiter, values in braces may nest),
// length-prefixed name/value records, hexadecimal text and small integer-list helpers.
// Plain functions without state; none of them throws. Positions count bytes from 1.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

using TOneArrayOfString = std::vector<std::string>;
// Element [0] is the name, [1] the value.
using TTwoArrayOfString = std::vector<std::array<std::string, 2>>;
using TIntegers = std::vector<std::int32_t>;
using TCharSet = std::bitset<256>;

inline const TTwoArrayOfString EmptyTokens{};

namespace Routines {

// Position of the "}" closing the "{" at `start`; `start` itself when that is no "{";
// 0 when the brace is never closed or `start` lies outside the text.
int ClosingBracketPos(std::string_view text, int start);

// Splits at `delimiter`, trimming blanks around the text and skipping empty tokens; a first
// brace group in a token protects its delimiters. The list is replaced only when the count is
// not 0.
int LF_Token(std::string_view text, TOneArrayOfString& list, char delimiter);

// Splits into name/value pairs at `separator`; one pair of outer braces is taken off a value.
// Returns the number of tokens: tokens without a separator leave empty pairs at the end.
int LF_FormatToken(std::string_view text, TTwoArrayOfString& pairs, char delimiter, char separator);

// Value of the first pair whose name matches ignoring case; `value` is untouched when none.
bool LF_GetTokenFromArray(const TTwoArrayOfString& pairs, std::string_view name, std::string& value);
// Same over a token string; `value` is "" when the name is absent.
bool LF_GetToken(std::string_view text, std::string_view name, char delimiter, char separator,
                 std::string& value);

// name, separator, value for each pair, joined by the delimiter; values are written as they are.
std::string TokensToStr(const TTwoArrayOfString& pairs, char delimiter, char separator);

// Drops one pair of outer braces.
std::string TrimAllBrackets(std::string_view text);

// True when the text holds no token; the text is then emptied.
bool IsEmptyString(std::string& text, char delimiter);

int CharCount(char c, std::string_view text);
int CharCount(const TCharSet& set, std::string_view text);

// Two upper-case digits per byte.
std::string StrToHex(std::string_view text);
// Four upper-case digits per unit, low byte first.
std::string WideStrToHex(std::u16string_view text);
// Length digits / 2; decoding stops at the first pair that is not hexadecimal, leaving zero bytes.
std::string HexToStr(std::string_view hex);
// Length digits / 4, each unit read low byte first, decoded like HexToStr.
std::u16string HexToWideStr(std::string_view hex);

// Inserts before `index` (0..n-1) or appends (index < 0); an index of n or more does nothing.
void AddInteger(TIntegers& list, std::int32_t value, int index);
// Removes the element at `index` (0..n-1) or the last one (index < 0).
void DeleteInteger(TIntegers& list, int index);
int GetIntegerIndex(const TIntegers& list, std::int32_t value);

// One record: 32-bit little-endian name length, name, 32-bit value length, value.
std::string BF_NewToken(std::string_view name, std::string_view value);
// Reads the record at `position`; the position after it, or -1 when it does not fit (the fields
// read before the one that did not fit are kept).
int BF_UnpackToken(std::string_view text, int position, std::string& name, std::string& value);
// Names (or pairs) of the records up to the first one that does not fit.
int BF_Token(std::string_view text, TOneArrayOfString& list);
int BF_FormatToken(std::string_view text, TTwoArrayOfString& pairs);

TOneArrayOfString MakeArrayOfStrings(std::initializer_list<std::string> values);
TIntegers MakeArrayOfIntegers(std::initializer_list<std::int32_t> values);

// 16 random bytes as upper-case hexadecimal grouped 4-2-2-2-6, joined by "-"; no braces.
std::string CreateGUIDString();

} // namespace Routines
