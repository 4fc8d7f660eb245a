// What the framework's files in the player's preferences folder share (options, profiles, high
// scores, level records): an object saved into a fresh XML document, enciphered with the file's
// key (plain XML for an empty key), written whole through the engine's atomic save; and the
// guard that moves an unreadable copy aside before anything may overwrite it. A player can edit
// these files, so they never direct a read or a write elsewhere: out-storage names in them are
// ignored, and saving one writes that one file only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "foundation/storage/HierStorage.h"

class IEngine;

namespace PreferenceFiles {

// The root element of the XML document in the text, its out-storage names removed (with one
// warning naming the source); nullptr when the text holds none. Never throws.
IHierStoragePtr ParseDocument(const std::string& text, const std::string& source);
// The text as stored: its cipher text as hexadecimal digits, or the text itself for an empty key.
std::string Encipher(const std::string& text, const std::string& key);
std::string Decipher(const std::string& text, const std::string& key);
// The check written after a document: a comment holding the CRC-32 of the text before it, line
// breaks left out (a plain file's line ends may change on the way back).
std::string Seal(const std::string& xml);
// What a read text says of its check: none (a file written before the check, read as it is), one
// that matches, or one that does not (or is malformed): the file was changed or damaged.
enum class TSeal { Absent, Valid, Broken };
// Removes the check from the end of the text and tells what it said.
TSeal Unseal(std::string& text);
// The object saved into a new document with that root tag, as XML text, every object written
// into it (no out-storage file is written); false when no document could be made. With
// `elements`, the tag paths of the saved elements are added to it. Never throws.
bool SaveObjectToXml(const IPersistObjectPtr& object, const std::string& rootTag, std::string& xml,
                     std::set<std::string>* elements = nullptr);
// Adds the tag paths ("b/c" for <a><b><c/>) of the document's elements below the root, whatever
// its tag; with dataOnly, only of those that carry something (an attribute, a child element or
// text that is not blank).
void CollectElementPaths(const IHierStoragePtr& root, bool dataOnly, std::set<std::string>& paths);
// True when anything (a file, a folder, a broken link) has that path.
bool PathExists(const std::string& path);
// Renames the file to "<path>.unreadable-<date-time>", never replacing an earlier one; the new
// path, or "" when it could not be moved.
std::string MoveAside(const std::string& path);
// Writes the text into a new file "<path>.unreadable-<date-time>", never replacing one; its path,
// or "" (errno set) when it could not be written whole.
std::string WriteAside(const std::string& path, const std::string& text);
// Removes the temporary files that interrupted saves of these files left in the preferences
// folder (see EngineRoutines::RemoveStaleTemporaryFiles); reports what was removed.
void RemoveStaleTemporaryFiles(IEngine& engine, const std::vector<std::string>& fileNames);

}  // namespace PreferenceFiles

// One preference file of the run. A copy that exists but cannot be read, deciphered or parsed, or
// whose check does not match, is moved aside before anything can overwrite it; when that fails, the file is not written again
// during the run. Elements read that the next save does not write back (a newer version's) are
// reported once, when that save drops them.
class TPreferenceFile {
public:
    // The document of the preferences folder's copy (deciphered with the key), or nullptr when
    // there is none, no preferences folder, or it is unreadable; an unreadable copy is moved aside
    // and reported.
    IHierStoragePtr Read(IEngine& engine, const std::string& fileName, const std::string& key);
    // The document of any other copy (the application folder's), never moved or written; nullptr
    // when it is missing or unreadable.
    IHierStoragePtr ReadCopy(IEngine& engine, const std::string& path, const std::string& key);
    // The preferences folder's copy when it exists (nullptr when it is unreadable), else the
    // application folder's; only the application folder's when fromAppFolder is true.
    IHierStoragePtr ReadOrAppCopy(IEngine& engine, const std::string& fileName, const std::string& key,
                                  bool fromAppFolder);
    // The object loads from the root (nothing without one); what the load throws is reported.
    static void LoadObject(const IPersistObjectPtr& object, const IHierStoragePtr& root, const std::string& fileName);
    // The object saved under the root tag, enciphered, written over the preferences folder's copy
    // through the engine's atomic save. False, with the previous file kept, when nothing was written
    // (also without a preferences folder, which the folder's lookup has reported).
    bool Write(IEngine& engine, const IPersistObjectPtr& object, const std::string& rootTag,
               const std::string& fileName, const std::string& key);

    bool WritesBlocked() const { return m_blocked; }
    // The last write failed (said once; a later write that works says so once).
    bool WriteFailing() const { return m_writeFailing; }
    // A tag path this version writes only when it has something (a player's story text): read but
    // left out by a save, it was emptied or removed, not dropped, and is never reported.
    void KnowOptional(const std::string& path) { m_optional.insert(path); }

private:
    IHierStoragePtr Remember(IHierStoragePtr root);

    bool m_blocked = false;
    bool m_writeFailing = false;
    // Tag paths of the elements read that carry something; emptied once a drop has been reported.
    std::set<std::string> m_readElements;
    bool m_dropReported = false;
    std::set<std::string> m_optional;
};
