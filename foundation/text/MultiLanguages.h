// Languages and text expansion: the current language's strings, macros, the list of
// available languages, and the expansion of %key% references in texts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/text/Strings.h"

// The current strings, key -> value. Keys compare without regard to ASCII case; adding a
// key that exists replaces its value.
class TMLStrings {
public:
    void Add(const std::string& key, const std::string& value) { m_items[key] = value; }
    // Nullptr when the key is missing.
    const std::string* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }

private:
    std::unordered_map<std::string, std::string, TTextHash, TTextEqual> m_items;
};

class TLanguage {
public:
    TLanguage(std::string id, std::string name, std::string nativeName, std::string fileName)
        : Id(std::move(id)), Name(std::move(name)), NativeName(std::move(nativeName)), FileName(std::move(fileName))
    {
    }
    // "German - Deutsch", or "German" without a native name.
    std::string GetDisplayName() const;

    std::string Id;
    std::string Name;
    std::string NativeName;
    std::string FileName;
};

// The available languages in the order found, keyed by id without regard to case.
class TLanguages {
public:
    // False (and the language dropped) when its id is already listed.
    bool Add(std::unique_ptr<TLanguage> language);
    // Nullptr for an index out of range or an absent id.
    TLanguage* GetItems(int index) const;
    TLanguage* GetItems(std::string_view id) const;
    int GetCount() const { return static_cast<int>(m_items.size()); }
    void Clear();

private:
    std::vector<std::unique_ptr<TLanguage>> m_items;
    std::unordered_map<std::string, TLanguage*, TTextHash, TTextEqual> m_index;
};

// Accepts or refuses a file of the application folder while the languages are listed.
using TLanguageFilter = std::function<bool(const std::string& path)>;
// Reads a whole file into `text`; false when it cannot be read.
using TMLFileReader = std::function<bool(const std::string& fileName, std::string& text)>;

class TMultiLanguages {
public:
    bool SetLanguage(const std::string& id);
    void LoadLanguages(const TLanguageFilter& filter = nullptr);
    TLanguages& GetLanguages() { return m_languages; }
    std::string GetString(std::string_view key, std::string_view def) const;
    bool HasString(std::string_view key) const { return m_strings.Has(key); }
    std::string ExpandString(std::string_view text, bool trim) const;
    void SetMacro(const std::string& name, const std::string& value);
    // Exact case; -1 when no macro has that name.
    int GetMacroIndex(std::string_view name) const;
    bool LoadStringsFromFile(const std::string& fileName);

    const std::string& GetCurrentLanguageID() const { return m_currentId; }
    const std::string& GetCurrentLanguageName() const { return m_currentName; }
    const TMLStrings& GetStrings() const { return m_strings; }

private:
    struct TBudget;
    std::string ExpandAt(std::string_view text, bool trim, int depth, TBudget& budget) const;
    std::string GetStringAt(std::string_view key, std::string_view def, int depth, TBudget& budget) const;

    std::string m_currentId;
    std::string m_currentName;
    TMLStrings m_strings;
    TLanguages m_languages;
    std::vector<std::string> m_macroNames;
    std::vector<std::string> m_macroValues;
};

// The instance reached by the ML_ functions; they do nothing (or give their neutral value)
// while it does not exist.
extern std::unique_ptr<TMultiLanguages> ML;
// The language file loaded first by every language change.
extern std::string ML_DefaultResourceName;

// Module start-up and shutdown: create and free ML. Tests use them to start afresh.
void ML_Initialize();
void ML_Finalize();

// How language files are read; by default plain file access ("\" read as "/").
void ML_SetFileReader(TMLFileReader reader);
const TMLFileReader& ML_GetFileReader();

bool ML_SetLanguage(const std::string& id);
void ML_LoadLanguages(const TLanguageFilter& filter = nullptr);
// Nullptr without an instance.
TLanguages* ML_GetLanguages();
std::string ML_GetString(std::string_view key, std::string_view def);
bool ML_HasString(std::string_view key);
std::string ML_ExpandString(std::string_view text, bool trim = false);
void ML_SetMacro(const std::string& name, const std::string& value);
std::string ML_GetCurrentLanguageID();
std::string ML_GetCurrentLanguageName();
