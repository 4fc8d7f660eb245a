/*
 * Cuts a text at each ";" into numbered parameters that the list readers fetch by index.
 */
#include "diary/ParseString.h"

IParamCollectionPtr ParseString(const std::string& text)
{
    auto result = TAbstractObject::Create<TParamCollection>();
    if (text.empty())
        return result;
    std::size_t start = 0;
    for (int index = 0;; ++index) {
        const std::size_t end = text.find(';', start);
        const std::size_t length = end == std::string::npos ? std::string::npos : end - start;
        // "a;" gives "a" and an empty second piece, as substr accepts a start equal to the length.
        result->Replace("param_" + std::to_string(index), TVariant(text.substr(start, length)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return result;
}
