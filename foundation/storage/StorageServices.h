// The storage factories the persistent objects use for out-storage files and working copies, as
// replaceable hooks. They call the XML storage module; tests point them at in-memory storages.
#pragma once

#include "foundation/storage/HierStorage.h"

#include <functional>
#include <string>

namespace StorageServices {

// The shared storage over the root of the out-storage file an "_outstorage" text names; nullptr
// when it names none.
extern std::function<IHierStoragePtr(const std::string& outStorageText)> CreateOutStorage;
// Writes a storage's whole document to the out-storage file an "_outstorage" text names;
// throws when the file cannot be created or written.
extern std::function<void(const IHierStoragePtr& storage, const std::string& outStorageText)> SaveOutStorage;
// A new document holding only an empty root element of that tag; nullptr when none can be made.
extern std::function<IHierStorageRootPtr(const std::string& rootTag)> CreateEmptyHierStorageRoot;

// Points every hook back at the XML storage module (tests).
void ResetStorageServices();

} // namespace StorageServices
