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

std::string NoExpansion(std::string_view text)
{
    return std::string(text);
}

double DefaultMinFloatValue()
{
    return 0.01;
}

} // namespace

std::function<IHierStoragePtr(const std::string&)> CreateOutStorage = NoOutStorage;
std::function<void(const IHierStoragePtr&, const std::string&)> SaveOutStorage = NoSaveOutStorage;
std::function<IHierStorageRootPtr(const std::string&)> CreateEmptyHierStorageRoot = NoEmptyRoot;
std::function<std::string(std::string_view)> ExpandString = NoExpansion;
std::function<double()> MinFloatValue = DefaultMinFloatValue;

void ResetStorageServices()
{
    CreateOutStorage = NoOutStorage;
    SaveOutStorage = NoSaveOutStorage;
    CreateEmptyHierStorageRoot = NoEmptyRoot;
    ExpandString = NoExpansion;
    MinFloatValue = DefaultMinFloatValue;
}

} // namespace StorageServices
