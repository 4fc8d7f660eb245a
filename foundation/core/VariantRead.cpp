/*
 * Turns a failed variant conversion into an empty result plus a warning. Each typed reader hands
 * its conversion through Read to ReadAt, which catches what the conversion throws and calls
 * ReportFailure. That function keeps one mutex-guarded set of places for the whole process, so
 * callers on different threads share the once-per-place rule.
 */
#include "foundation/core/VariantRead.h"

#include <mutex>
#include <set>

#include "foundation/core/Diagnostics.h"

namespace {

// Places already reported; bounded so that a stream of distinct places cannot grow it without end.
constexpr std::size_t MaxRemembered = 1024;

template <typename T, typename Convert>
std::optional<T> Read(const TVariant& value, std::string_view where, const char* kind, Convert convert)
{
    return VariantRead::ReadAt<T>(value, kind, convert, [where] { return where; });
}

}  // namespace

namespace VariantRead {

void ReportFailure(std::string_view where, const char* kind)
{
    static std::mutex lock;
    // The key is the place alone, so a second failure there stays silent even for another kind.
    // The transparent comparison looks up a string_view without building a string.
    static std::set<std::string, std::less<>> reported;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (reported.count(where) != 0)
            return;
        // Once the set is full, a new place is still reported but not remembered, so it warns on
        // every failure.
        if (reported.size() < MaxRemembered)
            reported.emplace(where);
    }
    Diagnostics::Warning(std::string(where) + ": the value is no " + kind + " (" + Diagnostics::CurrentExceptionText() +
                         "); the default is used");
}

std::optional<std::int32_t> Int(const TVariant& value, std::string_view where)
{
    return Read<std::int32_t>(value, where, "whole number", [](const TVariant& v) { return v.AsInteger(); });
}

std::optional<double> Double(const TVariant& value, std::string_view where)
{
    return Read<double>(value, where, "number", [](const TVariant& v) { return v.AsDouble(); });
}

std::optional<bool> Bool(const TVariant& value, std::string_view where)
{
    return Read<bool>(value, where, "truth value", [](const TVariant& v) { return v.AsBoolean(); });
}

std::string Text(const TVariant& value, std::string_view where)
{
    return Read<std::string>(value, where, "text", [](const TVariant& v) { return VarToStr(v); }).value_or("");
}

}  // namespace VariantRead
