/*
 * Turns language files into the strings, names and macros the rest of the program asks for by key.
 * File text comes through one replaceable reader and is parsed by ReadLanguageFile, whose result
 * either feeds the list of languages or the current strings. SetLanguage layers the chosen
 * language over the default file, so load order decides which text wins. Look-ups then expand
 * %key% references recursively under a depth limit and a shared look-up budget. The ML_ functions
 * forward to the one global instance, so ML_Initialize has to run before they have any effect; the
 * file reader lives outside that instance.
 */
#include "foundation/text/MultiLanguages.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/files/EngineRoutines.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/text/MultiLanguagesInternal.h"
#include "foundation/storage/XMLStorage.h"

namespace fs = std::filesystem;

std::unique_ptr<TMultiLanguages> ML;
std::string ML_DefaultResourceName = "res:iniresource/default.lng";

namespace {

// A string that refers to itself, directly or through others, stops expanding here.
constexpr int kMaxExpandDepth = 16;
// Strings referring to several others each could still take exponential time; past this
// many look-ups in one expansion, further references give nothing.
constexpr int kMaxExpandLookups = 100000;

// Accepts either slash style. A missing path or a directory gives false through the error_code
// overload, which reports failure without throwing.
bool ReadPlainFile(const std::string& fileName, std::string& text)
{
    std::string path = fileName;
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The function-local static is built on first use, so a reader can be installed before
// ML_Initialize and stays in place after ML_Finalize.
TMLFileReader& FileReader()
{
    static TMLFileReader reader = ReadPlainFile;
    return reader;
}

// A missing file is no fault (the language may come from elsewhere); a broken one is reported
// when `report`.
bool ReadLanguage(const std::string& fileName, TLanguageFileData& data, bool report)
{
    std::string text;
    const TMLFileReader& reader = FileReader();
    if (!reader || !reader(fileName, text))
        return false;
    // An empty name is the signal to ReadLanguageFile to stay silent, which is how the folder scan
    // avoids a warning for each file that is no language file.
    return ReadLanguageFile(text, data, report ? fileName : std::string());
}

// A language id used as a file name must stay a single name inside the "lang" folder.
bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

// True means the text parsed and has a root element, even when it has no "strings" element;
// callers that need strings check HasStrings. The data is reset first, so nothing from an earlier
// read survives a failure.
bool ReadLanguageFile(const std::string& text, TLanguageFileData& data, const std::string& fileName)
{
    data = TLanguageFileData{};
    IHierStoragePtr root;
    try {
        root = XMLStorage::CreateStorageFromUTF8(text);
    } catch (const std::exception&) {
        if (!fileName.empty())
            Diagnostics::Warning(XMLStorage::ParseFailureText("language file \"" + fileName + "\""));
        return false;
    }
    // A text without a root element still yields a storage, so the element itself has to be
    // checked before attributes are read.
    auto slave = Supports<IXMLStorageSlave>(root);
    if (!slave || !slave->GetXMLElement()) {
        if (!fileName.empty())
            Diagnostics::Warning("language file \"" + fileName + "\" holds no document");
        return false;
    }
    data.Id = VarToStr(root->GetAttr("id", ""));
    data.Name = VarToStr(root->GetAttr("name", ""));
    data.OriginalName = VarToStr(root->GetAttr("original_name", ""));
    IHierStoragePtr strings = root->GetSingleElement("strings");
    if (!strings)
        return true;
    data.HasStrings = true;
    int count = strings->GetElementCount("string");
    for (int i = 0; i < count; ++i) {
        IHierStoragePtr item = strings->GetElement("string", i);
        if (!item)
            continue;
        std::string name = VarToStr(item->GetAttr("name", ""));
        // Entries without a name are dropped. Duplicates are kept in file order, so the last one
        // wins once they are added to the strings.
        if (!name.empty())
            data.Strings.emplace_back(name, VarToStr(item->GetText()));
    }
    return true;
}

// --- TMLStrings, TLanguage, TLanguages -----------------------------------------

const std::string* TMLStrings::Find(std::string_view key) const
{
    auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : &it->second;
}

std::string TLanguage::GetDisplayName() const
{
    return NativeName.empty() ? Name : Name + " - " + NativeName;
}

// The vector owns the languages and the index holds plain pointers to them, so both must change
// together. The first language with an id stays.
bool TLanguages::Add(std::unique_ptr<TLanguage> language)
{
    if (!language || m_index.count(language->Id) != 0)
        return false;
    m_index.emplace(language->Id, language.get());
    m_items.push_back(std::move(language));
    return true;
}

TLanguage* TLanguages::GetItems(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

TLanguage* TLanguages::GetItems(std::string_view id) const
{
    auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : it->second;
}

void TLanguages::Clear()
{
    // The index goes first because its pointers refer to objects the vector is about to free.
    m_index.clear();
    m_items.clear();
}

// --- TMultiLanguages -----------------------------------------------------------

struct TMultiLanguages::TBudget {
    // One counter passed by reference through a whole expansion, so sibling branches draw on the
    // same allowance.
    int Lookups = 0;
};

// Returns true when either the default file or the language file supplied strings. Macros and the
// list of languages are left alone.
bool TMultiLanguages::SetLanguage(const std::string& id)
{
    m_strings.Clear();
    const TLanguage* language = m_languages.GetItems(id);
    // Loaded before the chosen language, so its texts remain only for keys that language lacks. It
    // stands outside the try block, so an exception here reaches the caller.
    bool result = LoadStringsFromFile(ML_DefaultResourceName);
    try {
        if (language) {
            if (LoadStringsFromFile(language->FileName))
                result = true;
        } else if (IsPlainFileName(id)) {
            // An id that is not listed may still name a file in the "lang" folder.
            if (LoadStringsFromFile(EngineRoutines::GetExecutablePath() + "lang/" + id + ".lng"))
                result = true;
        }
    } catch (const std::exception&) {
        Diagnostics::Warning("language \"" + id + "\" cannot be loaded: " + Diagnostics::CurrentExceptionText());
    }
    return result;
}

bool TMultiLanguages::LoadStringsFromFile(const std::string& fileName)
{
    TLanguageFileData data;
    if (!ReadLanguage(fileName, data, true))
        return false;
    // Every file read sets the current id and name, so the last one wins.
    m_currentId = data.Id;
    m_currentName = data.Name;
    // By now the current id and name have already changed, although false is returned.
    if (!data.HasStrings)
        return false;
    for (const auto& [key, value] : data.Strings)
        m_strings.Add(key, value);
    return true;
}

void TMultiLanguages::LoadLanguages(const TLanguageFilter& filter)
{
    std::string folder = EngineRoutines::GetApplicationPath();
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // A stable order decides which of two files with the same id is listed.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // The name is appended directly, so the folder has to end with a separator.
        std::string path = folder + name;
        if (filter && !filter(path))
            continue;
        // Every file of the folder is tried: one that is no language file is not a fault.
        TLanguageFileData data;
        try {
            if (!ReadLanguage(path, data, false))
                continue;
        } catch (const std::exception&) {
            Diagnostics::Warning("\"" + path + "\" cannot be read: " + Diagnostics::CurrentExceptionText());
            continue;
        }
        // Both an id and a name are required to be listed; the native name may be empty.
        if (!data.Id.empty() && !data.Name.empty())
            m_languages.Add(std::make_unique<TLanguage>(data.Id, data.Name, data.OriginalName, path));
    }
}

std::string TMultiLanguages::GetString(std::string_view key, std::string_view def) const
{
    TBudget budget;
    return GetStringAt(key, def, 0, budget);
}

std::string TMultiLanguages::ExpandString(std::string_view text, bool trim) const
{
    TBudget budget;
    return ExpandAt(text, trim, 0, budget);
}

std::string TMultiLanguages::GetStringAt(std::string_view key, std::string_view def, int depth,
                                         TBudget& budget) const
{
    // Depths 0 to 15 are served. If string A is "x%A%", expanding "%A%" gives sixteen "x" and then
    // stops with an empty text.
    if (depth >= kMaxExpandDepth || ++budget.Lookups > kMaxExpandLookups)
        return {};
    const std::string* value = m_strings.Find(key);
    // The default is expanded like a stored string, so it may hold references too.
    return ExpandAt(value ? std::string_view(*value) : def, false, depth + 1, budget);
}

// Scans left to right, pairing each "%" with the next one. "50%% off" gives "50% off", while "5%
// to 10%" takes " to 10" as a key and gives just "5" when no such key exists.
std::string TMultiLanguages::ExpandAt(std::string_view text, bool trim, int depth, TBudget& budget) const
{
    std::string result;
    std::size_t pos = 0;
    for (;;) {
        std::size_t open = text.find('%', pos);
        if (open == std::string_view::npos) {
            result.append(text.substr(pos));
            return result;
        }
        result.append(text.substr(pos, open - pos));
        pos = open + 1;
        std::size_t close = text.find('%', pos);
        if (close == std::string_view::npos) {
            // A lone "%" stays.
            result += '%';
            continue;
        }
        if (close == pos) {
            // "%%" stands for one "%".
            result += '%';
            pos = close + 1;
            continue;
        }
        std::string_view key = text.substr(pos, close - pos);
        pos = close + 1;
        if (key.substr(0, 2) == "0x") {
            std::int32_t code = 0;
            if (!TryStrToInt(key.substr(2), code))
                code = 0;
            // A code that is zero or does not parse adds nothing; otherwise the C library's
            // message for that error number is inserted.
            if (code != 0)
                result += std::strerror(code);
        } else if (int index = GetMacroIndex(key); index >= 0) {
            // Macros hide strings of the same name. Their values go in as they are: not expanded,
            // not trimmed.
            result += m_macroValues[static_cast<std::size_t>(index)];
        } else {
            // An unknown key vanishes from the result. Trimming applies to the whole value of a
            // reference in the outermost text, since nested expansions run with trim off.
            std::string value = GetStringAt(key, "", depth, budget);
            result += trim ? Trim(value) : value;
        }
    }
}

void TMultiLanguages::SetMacro(const std::string& name, const std::string& value)
{
    // A name SameText matches reuses its slot and takes the new spelling, which is then the one
    // GetMacroIndex finds. Names and values are parallel vectors and must grow together.
    for (std::size_t i = 0; i < m_macroNames.size(); ++i) {
        if (SameText(m_macroNames[i], name)) {
            m_macroNames[i] = name;
            m_macroValues[i] = value;
            return;
        }
    }
    m_macroNames.push_back(name);
    m_macroValues.push_back(value);
}

int TMultiLanguages::GetMacroIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < m_macroNames.size(); ++i)
        if (m_macroNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

// --- Module functions ------------------------------------------------------------

void ML_Initialize()
{
    // A second call replaces the instance, dropping its strings, macros and languages; pointers
    // from ML_GetLanguages or GetItems then dangle.
    ML = std::make_unique<TMultiLanguages>();
}

void ML_Finalize()
{
    ML.reset();
}

void ML_SetFileReader(TMLFileReader reader)
{
    // An empty reader restores plain file access, so the stored one can always be called.
    FileReader() = reader ? std::move(reader) : TMLFileReader(ReadPlainFile);
}

const TMLFileReader& ML_GetFileReader()
{
    return FileReader();
}

bool ML_SetLanguage(const std::string& id)
{
    return ML ? ML->SetLanguage(id) : false;
}

void ML_LoadLanguages(const TLanguageFilter& filter)
{
    if (ML)
        ML->LoadLanguages(filter);
}

TLanguages* ML_GetLanguages()
{
    return ML ? &ML->GetLanguages() : nullptr;
}

std::string ML_GetString(std::string_view key, std::string_view def)
{
    // Without an instance even the given default is ignored and the result is empty, whereas
    // ML_ExpandString hands its text back unexpanded.
    return ML ? ML->GetString(key, def) : std::string();
}

bool ML_HasString(std::string_view key)
{
    return ML ? ML->HasString(key) : false;
}

std::string ML_ExpandString(std::string_view text, bool trim)
{
    return ML ? ML->ExpandString(text, trim) : std::string(text);
}

void ML_SetMacro(const std::string& name, const std::string& value)
{
    if (ML)
        ML->SetMacro(name, value);
}

std::string ML_GetCurrentLanguageID()
{
    return ML ? ML->GetCurrentLanguageID() : std::string();
}

std::string ML_GetCurrentLanguageName()
{
    return ML ? ML->GetCurrentLanguageName() : std::string();
}
