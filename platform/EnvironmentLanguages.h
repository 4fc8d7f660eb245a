// Preferred languages read from the locale environment variables.
#pragma once

#include <functional>

#include "platform/IPreferredLanguages.h"

// A getenv-like lookup: the variable's value, or nullptr when it is not set.
using TGetEnvFunc = std::function<const char*(const char* name)>;

// Candidates from LANGUAGE (colon-separated), then LC_ALL, LC_MESSAGES and LANG. Each entry loses a
// ".codeset" and "@modifier" suffix, is tried as given with "_" read as "-" ("de_DE" gives "de-DE"),
// then as its language part ("de"). "C" and "POSIX" are skipped; each candidate appears once.
std::vector<std::string> PreferredLanguagesFromEnvironment(const TGetEnvFunc& getEnv);

// Reads the process environment.
class TEnvironmentLanguages : public IPreferredLanguages {
public:
    std::vector<std::string> PreferredLanguages() override;
};
