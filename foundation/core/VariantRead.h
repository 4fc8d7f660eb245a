// Reading a value that may not convert (a property, a parameter or an attribute another file set):
// the default for an empty or null value; for one that does not convert, the default and one
// diagnostics line naming the place. A place is reported once, so a value read every frame does not
// repeat its line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/core/Variant.h"

namespace VariantRead {

// Called from a handler of the conversion's failure: the diagnostics line for the place, once.
void ReportFailure(std::string_view where, const char* kind);

// The value converted by `convert`; for one that does not convert, empty and the place, made by
// `place()` only then (a value read every frame builds no text), reported once.
template <typename T, typename Convert, typename MakePlace>
std::optional<T> ReadAt(const TVariant& value, const char* kind, Convert convert, MakePlace place)
{
    if (value.IsUnassigned())
        return std::nullopt;
    try {
        return convert(value);
    } catch (...) {
        ReportFailure(place(), kind);
        return std::nullopt;
    }
}

std::optional<std::int32_t> Int(const TVariant& value, std::string_view where);
std::optional<double> Double(const TVariant& value, std::string_view where);
std::optional<bool> Bool(const TVariant& value, std::string_view where);
// Text: "" for an empty or null value and for one that does not convert.
std::string Text(const TVariant& value, std::string_view where);

inline std::int32_t Int(const TVariant& value, std::int32_t def, std::string_view where)
{
    return Int(value, where).value_or(def);
}
inline double Double(const TVariant& value, double def, std::string_view where)
{
    return Double(value, where).value_or(def);
}
inline bool Bool(const TVariant& value, bool def, std::string_view where) { return Bool(value, where).value_or(def); }

}  // namespace VariantRead
