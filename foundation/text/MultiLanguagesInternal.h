// What the languages module takes from a language file, and the reader that gives it.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct TLanguageFileData {
    std::string Id;            // root attribute "id"
    std::string Name;          // root attribute "name"
    std::string OriginalName;  // root attribute "original_name"
    bool HasStrings = false;   // the root has a "strings" child
    // The "string" elements of the first "strings" child, in order: "name" -> text.
    std::vector<std::pair<std::string, std::string>> Strings;
};

// Reads a language file's UTF-8 text. False when it is not a document with a root element; with a
// file name given, that is reported naming the file. Never throws.
bool ReadLanguageFile(const std::string& text, TLanguageFileData& data, const std::string& fileName = {});
