// The stored options: the player's choices (screen mode, volumes) kept in "options.dat" in the
// preferences folder. The file is read once, on first use; reads are answered from memory, and
// every change rewrites the whole file at once. Nothing is written when the store goes, and nothing
// at all by a program that only reads its preferences folder (a change then lasts for its run).
// One store per program, owned by the game.
#pragma once

#include <functional>
#include <string>

#include "foundation/storage/HierStorage.h"

class TGlobalOptions {
public:
    TGlobalOptions() = default;
    TGlobalOptions(const TGlobalOptions&) = delete;
    TGlobalOptions& operator=(const TGlobalOptions&) = delete;
    virtual ~TGlobalOptions() = default;

    // Reads the file on first use; a missing or unusable file gives an empty "options" document.
    bool InitStorage();
    // Writes the whole document now; false when it was not written (the previous file is then kept).
    // Reports nothing: the write that calls it does.
    bool StoreStorage();
    // The whole file from the preferences folder; "" when missing or unreadable.
    std::string LoadFromFile(const std::string& fileName);
    // Replaces the file in the preferences folder through the atomic save.
    virtual bool SaveToFile(const std::string& fileName, const std::string& text);

    // The option's text, "" when it is not stored; false only when the store cannot be used.
    bool ReadStringParamFromGlobalOptions(const std::string& name, std::string& value);
    // Sets the option and rewrites the file; the write's result, false also when the store cannot
    // be used. A failed write is reported once until a write succeeds again.
    bool WriteStringParamToGlobalOptions(const std::string& name, const std::string& value);

    // Forgets the document, so the next use reads the file again (tests).
    void Reset();

private:
    // Runs the action on the document's root; false, with the failure reported, when the store
    // cannot be used or the action throws.
    bool WithRoot(const std::string& name, const std::function<void(IHierStorage&)>& action);

    IHierStorageRootPtr m_document;
    // The current run of failed writes has been reported.
    bool m_failureReported = false;
    // Why the last StoreStorage wrote nothing.
    std::string m_storeFailure;
    // The last write failed for want of a preferences folder (reported by its lookup, not here), or
    // the program writes none.
    bool m_noFolder = false;
};
