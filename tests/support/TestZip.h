// Writes small zip archives for tests, so no binary fixtures are needed.
#pragma once

#include <string>
#include <vector>

struct TTestZipEntry {
    std::string name;
    std::string bytes;
    bool stored = false;  // false: deflated
};

// Creates (or replaces) the archive at path; false on failure.
bool WriteTestZip(const std::string& path, const std::vector<TTestZipEntry>& entries);
