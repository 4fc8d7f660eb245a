/*
 * Builds an ordered list of language tags from the environment: the colon-separated entries of
 * LANGUAGE come first, then the three locale variables, and every entry goes through the same
 * clean-up and duplicate check.
 */
#include "platform/EnvironmentLanguages.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

void AddCandidate(std::vector<std::string>& out, std::string candidate)
{
    // A repeat keeps its earlier, more preferred place.
    if (candidate.empty() || std::find(out.begin(), out.end(), candidate) != out.end())
        return;
    out.push_back(std::move(candidate));
}

void AddEntry(std::vector<std::string>& out, std::string_view entry)
{
    entry = entry.substr(0, entry.find_first_of(".@"));
    // Tested after the cut, so "C.UTF-8" is dropped as well.
    if (entry.empty() || entry == "C" || entry == "POSIX")
        return;
    std::string full(entry);
    std::replace(full.begin(), full.end(), '_', '-');
    const std::string language = full.substr(0, full.find('-'));
    // "pt_BR.UTF-8" gives "pt-BR", then "pt"; a plain "de" gives "de" twice, and the second is
    // dropped.
    AddCandidate(out, full);
    AddCandidate(out, language);
}

}  // namespace

std::vector<std::string> PreferredLanguagesFromEnvironment(const TGetEnvFunc& getEnv)
{
    std::vector<std::string> out;
    if (!getEnv)
        return out;
    if (const char* list = getEnv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            AddEntry(out, rest.substr(0, colon));
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    // A set LC_ALL does not hide the others: their languages follow as later choices.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = getEnv(name))
            AddEntry(out, value);
    return out;
}

std::vector<std::string> TEnvironmentLanguages::PreferredLanguages()
{
    return PreferredLanguagesFromEnvironment([](const char* name) { return std::getenv(name); });
}
