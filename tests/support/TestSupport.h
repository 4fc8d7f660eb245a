// Helpers shared by the test executables.
#pragma once

#include <string>
#include <vector>

#include <sys/resource.h>

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& Path() const { return m_path; }
    // Path() + "/" + name
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A copy of a folder in a temporary folder, its files linked to the originals, with one file (a path
// relative to the folder) written anew with the given bytes.
class TLinkedCopy {
public:
    TLinkedCopy(const std::string& from, const std::string& file, const std::string& bytes);
    TLinkedCopy(const TLinkedCopy&) = delete;
    TLinkedCopy& operator=(const TLinkedCopy&) = delete;
    std::string Path() const { return m_folder.File("copy"); }
    // False when a file could not be linked or written.
    bool Made() const { return m_made; }

private:
    TTempDir m_folder;
    bool m_made = false;
};

// Writes bytes to a file, creating missing folders; false on failure.
bool WriteTestFile(const std::string& path, const std::string& bytes);
// Whole file content, "" when unreadable.
std::string ReadTestFile(const std::string& path);

// Sets LC_NUMERIC (and LC_ALL) to a comma-decimal locale for the scope, when one is installed.
class TCommaLocale {
public:
    TCommaLocale();
    ~TCommaLocale();
    bool Active() const { return m_active; }

private:
    std::string m_saved;
    bool m_active = false;
};

// Files of this process cannot grow beyond `bytes` for the scope: a write past it fails with
// EFBIG instead of raising SIGXFSZ. Works for root too.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

// Damaged copies of a file's bytes, each with a name saying what was done.
struct TDamagedFile {
    std::string name;
    std::string bytes;
};
// Every shorter length (all of them up to 256 bytes, else about 256 spread evenly).
std::vector<TDamagedFile> TruncatedCopies(const std::string& bytes);
// One bit flipped per copy, in every byte (or about 256 spread evenly); the bit turns with
// the position so every bit of a byte gets its turn across neighbouring bytes.
std::vector<TDamagedFile> BitFlippedCopies(const std::string& bytes);
// The names in a folder, without "." and "..".
std::vector<std::string> FolderEntries(const std::string& folder);
