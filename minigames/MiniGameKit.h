// What every mini-game shares besides its widget base: random draws with a guarded bound and
// strict parsers for the list texts of the games' data (";"-separated entries whose parts are
// joined by one character). A malformed text gives an empty result and one warning naming the
// widget and the attribute; nothing here throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MiniGameKit {

// The widget name that stands for no widget in the games' data.
inline constexpr const char* NullWidgetName = "null_widget";

// Random(n) of the process-wide source, 0 … n − 1; 0 without a draw for a bound below 1.
std::int32_t RandomBelow(std::int32_t n);

// The pieces between separators in order; n separators give n + 1 pieces, empty ones included.
std::vector<std::string> Split(std::string_view text, char separator);
// The pieces with the separator between them: Split's inverse.
std::string Join(const std::vector<std::string>& pieces, char separator);

// A whole decimal number with a point as separator (an optional leading "-"); nothing for
// anything else, an empty text included.
std::optional<double> ParseDecimal(std::string_view text);
// A whole 32-bit decimal integer (an optional leading "-"); nothing for anything else.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// The integer parts of every ";"-entry, each entry split at `partSeparator`; an empty text gives
// no entry. Any part that is no integer makes the whole text malformed: an empty result and one
// warning naming the widget and the attribute.
std::vector<std::vector<std::int32_t>> ParseIntegerEntries(std::string_view text, char partSeparator,
                                                           const std::string& widget, const std::string& attribute);

// The one warning line for a malformed list attribute.
void WarnMalformed(const std::string& widget, const std::string& attribute, std::string_view text,
                   const std::string& what);

}  // namespace MiniGameKit
