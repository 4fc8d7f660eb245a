// Helpers shared by the test executables.
#pragma once

#include <string>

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
