// The stored options: the player's choices (screen mode, volumes) kept in "options.dat" in the
// preferences folder. The file is read once, on first use; reads are answered from memory and
// every write rewrites the whole file. One store per program, owned by the game.
#pragma once

#include <functional>
#include <string>

#include "foundation/storage/HierStorage.h"

class TGlobalOptions {
public:
    // Reads the file on first use; a missing or unusable file gives an empty "options" document.
    bool InitStorage();
    // Writes the whole document; false when it was not written (the previous file is then kept).
    bool StoreStorage();
    // The whole file from the preferences folder; "" when missing or unreadable.
    std::string LoadFromFile(const std::string& fileName);
    // Replaces the file in the preferences folder through the atomic save.
    bool SaveToFile(const std::string& fileName, const std::string& text);

    // The option's text, "" when it is not stored; false only when the store cannot be used.
    bool ReadStringParamFromGlobalOptions(const std::string& name, std::string& value);
    // Sets the option and rewrites the file; the result is the write's.
    bool WriteStringParamToGlobalOptions(const std::string& name, const std::string& value);

    // Forgets the document, so the next use reads the file again (tests).
    void Reset() { m_document.reset(); }

private:
    // Runs the action on the document's root; false, with the failure reported, when the store
    // cannot be used or the action throws.
    bool WithRoot(const std::string& name, const std::function<void(IHierStorage&)>& action);

    IHierStorageRootPtr m_document;
};
