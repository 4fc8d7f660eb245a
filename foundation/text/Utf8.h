// UTF-8 <-> wide (16-bit code unit) conversion and wide-string case mapping.
// Units are handled one at a time: the encoder writes each surrogate as its own
// three-byte sequence; the decoder turns a four-byte sequence into a surrogate pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Bytes written plus one (the closing zero is always written when capacity > 0); 0 without source.
std::size_t UnicodeToUtf8(char* dest, std::size_t destCapacity, const char16_t* source, std::size_t sourceCount);
// Units written plus one; 0 without source. A malformed byte decodes as U+FFFD and
// decoding goes on with the next byte, so one bad byte never loses the rest of the text.
std::size_t Utf8ToUnicode(char16_t* dest, std::size_t destCapacity, const char* source, std::size_t sourceCount);

std::string UTF8Encode(std::u16string_view text);
// Reads up to the first zero byte.
std::u16string UTF8Decode(std::string_view text);
std::u16string UTF8Decode(const char* text);

std::u16string UpperCaseUnicode(std::u16string_view text);
std::u16string LowerCaseUnicode(std::u16string_view text);
