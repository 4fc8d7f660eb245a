// A temporary folder for a bench's files, made at construction and removed with everything in it
// at destruction; the run ends when it cannot be made.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

struct TBenchFolder {
    std::string path;
    explicit TBenchFolder(const char* prefix)
        : path((std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string())
    {
        if (!::mkdtemp(path.data()))
            std::abort();
    }
    ~TBenchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    TBenchFolder(const TBenchFolder&) = delete;
    TBenchFolder& operator=(const TBenchFolder&) = delete;
};
