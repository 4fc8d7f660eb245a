// An advisory lock on a file (in EngineRoutines.cpp), and the preferences folder's lock file.
#pragma once

#include <string>

namespace EngineRoutines {

// The file of the preferences folder whose lock a program that writes the folder alone holds.
inline constexpr const char* PreferencesLockFileName = "running.lock";

// An advisory lock (flock) on a file, made when missing, held while the object lives. The kernel
// lets it go when the process ends, however it ends, so a lock a crash left never blocks; the file
// itself stays.
class TFileLock {
public:
    // Taken; held by another process (or another open of the file); or not to be had (the file
    // cannot be made or opened, or its file system does not lock), errno then telling why.
    enum TResult { fl_Taken, fl_Held, fl_Failed };

    TFileLock() = default;
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    TResult Take(const std::string& path);
    void Release();

private:
    int m_fd = -1;
};

}  // namespace EngineRoutines
