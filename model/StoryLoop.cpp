/*
 * Reads whole numbers from loosely typed parameters and turns the diary parameter into a choice
 * for the play screen.
 */
#include "model/StoryLoop.h"

#include <charconv>

namespace StoryLoop {

std::optional<std::int64_t> WholeNumber(const TVariant& value)
{
    switch (value.Type()) {
    case varInt16:
    case varInt32:
    case varInt8:
    case varByte:
    case varUInt16:
    case varUInt32:
    case varInt64:
        return value.AsInt64();
    case varString:
    case varWideString: {
        const std::string text = value.AsString();
        std::int64_t number = 0;
        const char* end = text.data() + text.size();
        const auto [ptr, error] = std::from_chars(text.data(), end, number);
        // The whole text must be consumed: "-1" gives -1, while "1x", " 1", "+1" and an
        // out-of-range number give nothing.
        if (text.empty() || error != std::errc() || ptr != end)
            return std::nullopt;
        return number;
    }
    default:
        return std::nullopt;
    }
}

TShowDiary ShowDiaryOf(const IParamCollectionPtr& params)
{
    if (!params)
        return sd_PlayTask;
    const std::optional<std::int64_t> value = WholeNumber(params->GetParamValue(ShowDiaryParam, TVariant(std::int32_t(0))));
    // An empty optional equals no number, so "abc" fails both tests and ends as sd_Neither, as 2
    // does.
    if (value == 0)
        return sd_PlayTask;
    return value == 1 ? sd_OpenDiary : sd_Neither;
}

}  // namespace StoryLoop
