// Reading the title's list files (the story file, the participants) and naming what is being read
// in the loaders' reports.
#pragma once

#include <string>

#include "foundation/core/Interface.h"
#include "foundation/storage/HierStorage.h"

namespace StoryFiles {

// The root element of a list file of the application folder; nothing for a missing file, and
// nothing, reported once, for one that cannot be read or does not parse.
IHierStoragePtr ReadListFile(const std::string& fileName);
// Loads the collection (an IPersistObject) from the root of the list file, its reports naming the
// file; false when the file gave no document.
bool LoadListFile(const IInterfacePtr& collection, const std::string& fileName);

// While one lives on a thread, the story, participant and category loaders name this source (a
// file, a player's story record) in their reports.
class TLoadSource {
public:
    explicit TLoadSource(std::string source);
    ~TLoadSource();
    TLoadSource(const TLoadSource&) = delete;
    TLoadSource& operator=(const TLoadSource&) = delete;

    // The innermost source, or `fallback` outside every scope.
    static std::string Current(const std::string& fallback);

private:
    std::string m_source;
    const TLoadSource* m_outer;
};

}  // namespace StoryFiles
