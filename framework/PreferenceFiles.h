// What the framework's files in the player's preferences folder share (options, profiles, high
// scores, level records): an object saved into a fresh XML document, enciphered with the file's
// key (plain XML for an empty key), written whole through the engine's atomic save; and the
// guard that moves an unreadable copy aside before anything may overwrite it.
#pragma once

#include <string>

#include "foundation/storage/HierStorage.h"

class IEngine;

namespace PreferenceFiles {

// The root element of the XML document in the text; nullptr when the text holds none. Never throws.
IHierStoragePtr ParseDocument(const std::string& text);
// The text as stored: its cipher text as hexadecimal digits, or the text itself for an empty key.
std::string Encipher(const std::string& text, const std::string& key);
std::string Decipher(const std::string& text, const std::string& key);
// The object saved into a new document with that root tag, as XML text; false when no document
// could be made. Never throws.
bool SaveObjectToXml(const IPersistObjectPtr& object, const std::string& rootTag, std::string& xml);
// True when anything (a file, a folder, a broken link) has that path.
bool PathExists(const std::string& path);
// Renames the file to "<path>.unreadable-<date-time>", never replacing an earlier one; the new
// path, or "" when it could not be moved.
std::string MoveAside(const std::string& path);

}  // namespace PreferenceFiles

// One preference file of the run. A copy that exists but cannot be read, deciphered or parsed is
// moved aside before anything can overwrite it; when that fails, the file is not written again
// during the run.
class TPreferenceFile {
public:
    // The document of the preferences folder's copy (deciphered with the key), or nullptr when
    // there is none or it is unreadable; an unreadable copy is moved aside and reported.
    IHierStoragePtr Read(IEngine& engine, const std::string& fileName, const std::string& key);
    // The document of any other copy (the application folder's), never moved or written; nullptr
    // when it is missing or unreadable.
    static IHierStoragePtr ReadCopy(IEngine& engine, const std::string& path, const std::string& key);
    // The preferences folder's copy, else the application folder's; only the application folder's
    // when fromAppFolder is true.
    IHierStoragePtr ReadOrAppCopy(IEngine& engine, const std::string& fileName, const std::string& key,
                                  bool fromAppFolder);
    // The object loads from the root (nothing without one); what the load throws is reported.
    static void LoadObject(const IPersistObjectPtr& object, const IHierStoragePtr& root, const std::string& fileName);
    // The object saved under the root tag, enciphered, written over the preferences folder's copy
    // through the engine's atomic save. False, with the previous file kept, when nothing was written.
    bool Write(IEngine& engine, const IPersistObjectPtr& object, const std::string& rootTag,
               const std::string& fileName, const std::string& key);

    bool WritesBlocked() const { return m_blocked; }

private:
    bool m_blocked = false;
};
