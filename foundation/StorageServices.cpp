/*
 * Gives three storage hooks do-nothing defaults, so that calling one before the program installs
 * its own returns null or does nothing instead of throwing std::bad_function_call.
 */
#include "foundation/StorageServices.h"

namespace StorageServices {

namespace {

IHierStoragePtr NoOutStorage(const std::string&)
{
    return nullptr;
}

void NoSaveOutStorage(const IHierStoragePtr&, const std::string&)
{
}

IHierStorageRootPtr NoEmptyRoot(const std::string&)
{
    return nullptr;
}

} // namespace

std::function<IHierStoragePtr(const std::string&)> CreateOutStorage = NoOutStorage;
std::function<void(const IHierStoragePtr&, const std::string&)> SaveOutStorage = NoSaveOutStorage;
std::function<IHierStorageRootPtr(const std::string&)> CreateEmptyHierStorageRoot = NoEmptyRoot;

// Must assign the same defaults as the initial values above.
void ResetStorageServices()
{
    CreateOutStorage = NoOutStorage;
    SaveOutStorage = NoSaveOutStorage;
    CreateEmptyHierStorageRoot = NoEmptyRoot;
}

} // namespace StorageServices
