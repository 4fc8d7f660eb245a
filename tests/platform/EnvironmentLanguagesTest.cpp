// Preferred-language candidates from the locale environment variables.
#include <gtest/gtest.h>

#include <map>

#include "platform/EnvironmentLanguages.h"

namespace {

struct TLanguageCase {
    const char* name;
    std::map<std::string, std::string> env;
    std::vector<std::string> want;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type.
void PrintTo(const TLanguageCase& c, std::ostream* os) { *os << c.name; }

// Each locale gives its full tag and then the bare language, and a tag already listed is skipped.
// In DuplicatesOnce, de_DE gives de-DE and de, the entry de adds nothing, de_AT adds only de-AT,
// and LANG repeats what is there.
const TLanguageCase kLanguageCases[] = {
    {"NothingSet", {}, {}},
    {"LangWithCodeset", {{"LANG", "de_DE.UTF-8"}}, {"de-DE", "de"}},
    {"LanguageOnly", {{"LANG", "fr"}}, {"fr"}},
    {"ModifierStripped", {{"LC_ALL", "sr_RS@latin"}}, {"sr-RS", "sr"}},
    {"CodesetAndModifierStripped", {{"LANG", "ca_ES.UTF-8@valencia"}}, {"ca-ES", "ca"}},
    {"CAndPosixSkipped", {{"LC_ALL", "C"}, {"LC_MESSAGES", "POSIX"}, {"LANG", "C.UTF-8"}}, {}},
    {"LanguageListFirstInOrder",
     {{"LANGUAGE", "pt_BR:en_GB:es"}, {"LANG", "de_DE.UTF-8"}},
     {"pt-BR", "pt", "en-GB", "en", "es", "de-DE", "de"}},
    {"EmptyListEntriesSkipped", {{"LANGUAGE", ":it::"}}, {"it"}},
    {"VariablesInPriorityOrder",
     {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "nl_NL"}, {"LC_ALL", "fi_FI"}},
     {"fi-FI", "fi", "nl-NL", "nl", "en-US", "en"}},
    {"DuplicatesOnce", {{"LANGUAGE", "de_DE:de:de_AT"}, {"LANG", "de_DE.UTF-8"}}, {"de-DE", "de", "de-AT"}},
    {"EmptyValueIgnored", {{"LC_ALL", ""}, {"LANG", "ja_JP.eucJP"}}, {"ja-JP", "ja"}},
};

class EnvironmentLanguages : public testing::TestWithParam<TLanguageCase> {};

TEST_P(EnvironmentLanguages, GivesOrderedCandidates)
{
    const TLanguageCase& c = GetParam();
    // An unset variable gives a null pointer, as getenv does, while an empty one gives an empty
    // string. The pointers belong to the map in the case, which outlives the call.
    const auto getEnv = [&c](const char* name) -> const char* {
        const auto it = c.env.find(name);
        return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(PreferredLanguagesFromEnvironment(getEnv), c.want);
}
// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Environments, EnvironmentLanguages, testing::ValuesIn(kLanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
