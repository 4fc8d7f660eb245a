// Shared by the fuzz targets that read storages, and by the seed generator.
#pragma once

#include "foundation/storage/HierStorage.h"

#include <filesystem>

// The key of the enciphered seeds of the cipher target.
inline constexpr char FuzzCipherKey[] = "fuzz-cipher-key";

// Reads a storage the way loaders do: names, attributes, texts and every child, to a bounded
// depth and breadth so deep inputs stay cheap.
inline void WalkStorage(const IHierStoragePtr& storage, int depth = 0)
{
    if (!storage || depth > 32)
        return;
    storage->GetName();
    for (int i = 0; i < storage->GetAttrCount(); ++i) {
        storage->GetAttrName(i);
        storage->GetAttr(i, TVariant());
    }
    storage->GetAttr("name", TVariant(""));
    storage->GetText();
    storage->GetInnerStructure();
    const int count = storage->GetElementCount("");
    for (int i = 0; i < count && i < 32; ++i)
        WalkStorage(storage->GetElement("", i), depth + 1);
}

// The current folder set to `folder` for the scope's life, then set back: the title's files are
// read by their "\" names from the application folder, while libFuzzer writes its corpus and
// artifacts by the names it was given, between inputs.
class TFuzzFolderScope {
public:
    explicit TFuzzFolderScope(const std::filesystem::path& folder) : m_back(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~TFuzzFolderScope() { std::filesystem::current_path(m_back); }
    TFuzzFolderScope(const TFuzzFolderScope&) = delete;
    TFuzzFolderScope& operator=(const TFuzzFolderScope&) = delete;

private:
    std::filesystem::path m_back;
};
