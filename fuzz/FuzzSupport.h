// Shared by the fuzz targets that read storages, and by the seed generator.
#pragma once

#include "foundation/storage/HierStorage.h"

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
