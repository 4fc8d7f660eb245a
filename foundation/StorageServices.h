// The few storage and text services the persistent objects need from the XML storage and the
// languages modules, as replaceable hooks. The program points them at the real modules at start;
// until then they give no storage, expand nothing and round decimals to 0.01.
#pragma once

#include "foundation/HierStorage.h"

#include <functional>
#include <string>
#include <string_view>

namespace StorageServices {

// The shared storage over the root of the out-storage file an "_outstorage" text names; nullptr
// when it names none.
extern std::function<IHierStoragePtr(const std::string& outStorageText)> CreateOutStorage;
// Writes a storage's whole document to the out-storage file an "_outstorage" text names.
extern std::function<void(const IHierStoragePtr& storage, const std::string& outStorageText)> SaveOutStorage;
// A new document holding only an empty root element of that tag; nullptr when none can be made.
extern std::function<IHierStorageRootPtr(const std::string& rootTag)> CreateEmptyHierStorageRoot;
// Language references of a text expanded, without trimming.
extern std::function<std::string(std::string_view text)> ExpandString;
// The step decimal attributes are rounded to when written.
extern std::function<double()> MinFloatValue;

// Puts every hook back to its default (tests).
void ResetStorageServices();

} // namespace StorageServices
