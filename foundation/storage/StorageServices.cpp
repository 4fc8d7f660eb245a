#include "foundation/storage/StorageServices.h"

#include "foundation/storage/XMLStorage.h"

namespace StorageServices {

namespace {

IHierStoragePtr RealCreateOutStorage(const std::string& text)
{
    return XMLStorage::CreateOutStorage(text);
}

void RealSaveOutStorage(const IHierStoragePtr& storage, const std::string& text)
{
    XMLStorage::SaveOutStorage(storage, text);
}

IHierStorageRootPtr RealCreateEmptyHierStorageRoot(const std::string& rootTag)
{
    return XMLStorage::CreateEmptyHierStorageRoot(rootTag);
}

} // namespace

std::function<IHierStoragePtr(const std::string&)> CreateOutStorage = RealCreateOutStorage;
std::function<void(const IHierStoragePtr&, const std::string&)> SaveOutStorage = RealSaveOutStorage;
std::function<IHierStorageRootPtr(const std::string&)> CreateEmptyHierStorageRoot = RealCreateEmptyHierStorageRoot;

void ResetStorageServices()
{
    CreateOutStorage = RealCreateOutStorage;
    SaveOutStorage = RealSaveOutStorage;
    CreateEmptyHierStorageRoot = RealCreateEmptyHierStorageRoot;
}

} // namespace StorageServices
