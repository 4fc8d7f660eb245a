// Opens data files by name over plain folders and over zip archives that stand in for
// folders ("data/x.png" may live in "data.vrd"), and creates files for writing.
// Main thread only. Embedded raw-data resources ("res:") are never found.
#pragma once

#include "foundation/core/Error.h"
#include "foundation/files/Stream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a reader stands on.
enum TRootType { rtUnknown, rtDirectory, rtStream };

// Appended to a folder name to find the archive standing in for it; set before the first read.
extern std::string RR_ZipExtension;
// Archives of at least this many entries get a sorted name index.
extern std::int32_t RR_ZipCacheStartsFrom;
// The most bytes one archive may inflate within one load (see ResourceReader::TLoadScope); 1 GiB.
extern std::int64_t RR_MaxInflatedPerLoad;

// A file that cannot be created in write mode.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// One folder or archive. Archive entries are matched ignoring ASCII case; in a folder a
// name segment that does not exist in its exact case is matched ignoring ASCII case.
class TResourceReader {
public:
    explicit TResourceReader(const std::string& path);
    ~TResourceReader();
    TResourceReader(const TResourceReader&) = delete;
    TResourceReader& operator=(const TResourceReader&) = delete;

    // The prefix the reader was created for, unchanged.
    const std::string& Path() const;
    TRootType RootType() const;
    bool HasNameIndex() const;

    // The file or entry at name (relative to the reader), positioned at 0; nullptr when
    // missing, unreadable or damaged. Never throws.
    std::unique_ptr<TStream> GetStreamForFile(const std::string& name);
    std::string GetStringForFile(const std::string& name);
    // Size in bytes; 0 when not found.
    std::int32_t GetFileLen(const std::string& name);
    // Every entry name of an archive in directory order; nothing for a folder.
    std::optional<std::vector<std::string>> EnumFiles();

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};

// The stream of write mode. Bytes go to a temporary file beside the target, which replaces
// the target when the stream is closed and every write succeeded; otherwise the target is
// left as it was.
class TShareAwareFileWriteStream : public TFileStream {
public:
    // Throws EFOpenError when the file cannot be created (e.g. its folder is missing).
    explicit TShareAwareFileWriteStream(const std::string& fileName);
    ~TShareAwareFileWriteStream() override;
    // Writes out and replaces the target; false when anything failed.
    bool Close();

private:
    std::string m_target;
    std::string m_temp;
    bool m_closed = false;
};

namespace ResourceReader {

// Read mode (forReading true): the file found over folders and archives, or nullptr;
// never throws. Write mode: a TShareAwareFileWriteStream, nullptr for "res:" names;
// throws EFOpenError. "\" reads as "/" and "%apppath%" as the executable's folder.
std::unique_ptr<TStream> GetStreamForFile(const std::string& fileName, bool forReading = true);
// The whole file, bytes unchanged; "" when not found.
std::string GetStringForFile(const std::string& fileName);
// From the current position to the end; "" for no stream or a short read.
std::string LoadStringFromStream(TStream* stream);

// The folder "%apppath%" stands for, ending with "/".
std::string GetAppPath();
// Replaces that folder (tests); "" restores the executable's folder.
void SetAppPath(const std::string& folder);

// One load (the game's start, a resource file): while a scope lives, each archive inflates at most
// RR_MaxInflatedPerLoad bytes in all; entries beyond are not read, with one warning per archive.
// Nested scopes belong to the outermost one. Outside any scope only each entry's own cap holds.
class TLoadScope {
public:
    TLoadScope();
    ~TLoadScope();
    TLoadScope(const TLoadScope&) = delete;
    TLoadScope& operator=(const TLoadScope&) = delete;
};

// Why the latest read-mode GetStreamForFile on this thread gave nothing for a file an archive holds
// (refused by the load's inflate budget, damaged or too large); "" when it found the file or no
// archive holds it.
const std::string& LastRefusal();

// The reader that found the most recent file in read mode, or nullptr.
const TResourceReader* LastResourceReader();
void ResetLastResourceReader();

}  // namespace ResourceReader
