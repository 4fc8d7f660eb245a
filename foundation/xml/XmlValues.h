// Value conversions of the XML library: markup escaping, locale-independent number
// and date-time text, the XML text of a Variant, Base64, and small format tests.
// Wide strings (std::u16string) are XML text; std::string holds bytes.
#pragma once

#include "foundation/core/Variant.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view Base64Map = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr std::string_view BinXmlSignature = "< binary-xml >";

// "<", ">", "&" and '"' become entities; everything else is kept.
std::u16string TextToXML(const std::u16string& text);
// Appends the text with "<", ">", "&" and '"' written as entities.
void AppendXmlEscaped(std::u16string& out, std::u16string_view text);
// The same for UTF-8 text (other bytes are kept as they are).
std::string TextToXML(std::string_view text);

// Accepts "," or "." as the decimal separator (the first one found); throws EConvertError.
double XStrToFloat(std::u16string_view text);
std::u16string FloatToXStr(double value);

// "yyyy-mm-ddThh-nn-ss"; milliseconds are dropped.
std::u16string DateTimeToXStr(double dateTime);
// Reads the form above; missing fields read 0, so an incomplete date throws EConvertError.
double XStrToDateTime(std::string_view text);

// The XML text of a value ("{{null}}" for null, "0"/"1" for Booleans, Base64 for byte arrays).
std::u16string VarToXStr(const TVariant& value);

// The text starts with the binary signature, or (after blanks) with "<?xml ".
bool IsXmlDataString(std::string_view text);
bool XmlIsInBinaryFormat(std::string_view text);

// Base64 of the bytes; with lineLength > 0 a CR LF follows every full line except at the end.
std::string BinToBase64(const void* bytes, std::size_t count, int lineLength);
// Bytes of a Base64 text. Blanks are skipped, foreign characters read as 0, a text shorter
// than 4 characters gives nothing, and a missing tail counts as "=" padding.
std::string Base64ToBin(std::string_view text);
// One group: count 1 → 2 characters + "==", 2 → 3 + "=", 3 → 4.
void OctetToChars(const std::uint8_t* bytes, int count, char* chars);
int CharTo6Bit(char c);
// Decodes 4 characters into 1 to 3 bytes; returns how many.
int CharsToOctet(const char* chars, std::uint8_t* bytes);

// Date-time and Variant helpers of the XML values.
namespace Emulate {

// Throws EConvertError when a part is out of range.
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);
// Dates outside 0001-01-01 .. 9999-12-31 give the nearest end of that range; NaN gives 0.
void DecodeDateTime(double dateTime, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond);

bool VarTypeIsOrdinal(int varType);
bool VarTypeIsFloat(int varType);
bool VarTypeIsNumeric(int varType);
bool VarIsOrdinal(const TVariant& value);
bool VarIsFloat(const TVariant& value);
bool VarIsNumeric(const TVariant& value);
// Values are never held by reference, so this is the value itself.
const TVariant& FindVarData(const TVariant& value);
// Empty equals only empty, null only null; otherwise loose equality (numbers by
// value, a text against a number as a number). May throw EConvertError.
bool VarSameValue(const TVariant& a, const TVariant& b);

} // namespace Emulate
