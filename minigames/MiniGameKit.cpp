/*
 * Draws bounded random numbers and turns list texts into pieces and numbers. ParseIntegerEntries
 * combines the other helpers: it splits at ";", splits each entry again, parses the parts with
 * ParseInteger and reports failure through WarnMalformed.
 */
#include "minigames/MiniGameKit.h"

#include <charconv>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"

namespace MiniGameKit {

std::int32_t RandomBelow(std::int32_t n)
{
    return n < 1 ? 0 : Random(n);
}

// The result holds at least one piece, since an empty text gives one empty string; callers may
// therefore use front() without a test.
std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string Join(const std::vector<std::string>& pieces, char separator)
{
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            text += separator;
        text += pieces[i];
    }
    return text;
}

std::optional<double> ParseDecimal(std::string_view text)
{
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0.0;
    const char* end = text.data() + text.size();
    // The fixed format refuses exponents such as "1e5", and the test on `ptr` below refuses
    // leftovers such as "12px".
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // A value beyond 32 bits, such as 2147483648, sets `ec` and so gives nothing instead of a
    // wrapped number.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::vector<std::vector<std::int32_t>> ParseIntegerEntries(std::string_view text, char partSeparator,
                                                           const std::string& widget, const std::string& attribute)
{
    std::vector<std::vector<std::int32_t>> entries;
    // Without this return, Split would give one empty piece and the empty text would be reported
    // as malformed.
    if (text.empty())
        return entries;
    // With "," as part separator, "1,2;3" gives {1, 2} and {3}. A trailing ";" makes an empty last
    // entry, which counts as malformed.
    for (const std::string& entry : Split(text, ';')) {
        std::vector<std::int32_t> parts;
        for (const std::string& part : Split(entry, partSeparator)) {
            const std::optional<std::int32_t> value = ParseInteger(part);
            if (!value) {
                WarnMalformed(widget, attribute, text, "\"" + part + "\" is no whole number");
                return {};
            }
            parts.push_back(*value);
        }
        entries.push_back(std::move(parts));
    }
    return entries;
}

void WarnMalformed(const std::string& widget, const std::string& attribute, std::string_view text,
                   const std::string& what)
{
    Diagnostics::Warning("mini-game '" + widget + "': \"" + attribute + "\" = \"" + std::string(text) +
                         "\" is malformed (" + what + ")");
}

}  // namespace MiniGameKit
