// Preferred languages given by the caller instead of read from the environment.
#pragma once

#include "platform/IPreferredLanguages.h"

class TDummyPreferredLanguages : public IPreferredLanguages {
public:
    explicit TDummyPreferredLanguages(std::vector<std::string> languages = {}) : m_languages(std::move(languages)) {}
    void SetLanguages(std::vector<std::string> languages) { m_languages = std::move(languages); }
    std::vector<std::string> PreferredLanguages() override { return m_languages; }

private:
    std::vector<std::string> m_languages;
};
