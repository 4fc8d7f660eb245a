// The user's preferred languages, most preferred first.
#pragma once

#include <string>
#include <vector>

class IPreferredLanguages {
public:
    virtual ~IPreferredLanguages() = default;
    // Candidate language ids in order of preference ("de-DE", "de", ...); may be empty.
    virtual std::vector<std::string> PreferredLanguages() = 0;
};
