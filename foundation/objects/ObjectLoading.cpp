/*
 * Builds objects from storage elements and moves their state in and out through IPersistObject.
 * The creating routines make the object first and then hand it to a loading routine, so an object
 * whose load is refused is dropped and the caller gets nullptr. The child-element variants first
 * settle the tag and check the index, then work on that child alone.
 */
#include "foundation/objects/ObjectLoading.h"

#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"

namespace EngineGeneralClasses {

INamedObjectPtr CreateNamedObject(const std::string& type, const std::string& name)
{
    // The explicit name is set after creation, so it replaces a name given among the creation
    // parameters in the type string.
    auto object = Supports<INamedObject>(GeneralClasses::CreateObjectByString(type));
    if (object && !name.empty())
        object->SetName(name);
    return object;
}

bool LoadItemFromStorage(const IInterfacePtr& object, const IHierStoragePtr& storage)
{
    auto persist = Supports<IPersistObject>(object);
    if (!persist || !storage)
        return false;
    persist->Load(storage);
    return true;
}

bool LoadItemFromSubStorage(const IInterfacePtr& object, const IHierStoragePtr& storage, const std::string& tag,
                            int index)
{
    auto persist = Supports<IPersistObject>(object);
    if (!persist || !storage)
        return false;
    std::string childTag = tag.empty() ? persist->GetTagName() : tag;
    // The index counts from 0: with two children of the tag, index 2 is refused because 2 <= 2.
    if (storage->GetElementCount(childTag) <= index)
        return false;
    IHierStoragePtr child = storage->GetElement(childTag, index);
    if (!child)
        return false;
    persist->Load(child);
    return true;
}

IInterfacePtr CreateByClassAndLoadItemFromSubStorage(const TAbstractClass& cls, const IHierStoragePtr& storage,
                                                     const std::string& tag, int index)
{
    if (!cls || !storage)
        return nullptr;
    // With a tag given, a missing child is noticed before an object is built. With an empty tag
    // only the object knows its tag name, so that check waits for LoadItemFromSubStorage.
    if (!tag.empty() && storage->GetElementCount(tag) <= index)
        return nullptr;
    IInterfacePtr object = cls.Create();
    return LoadItemFromSubStorage(object, storage, tag, index) ? object : nullptr;
}

IInterfacePtr CreateByTypeAttrAndLoadItemFromStorage(const IHierStoragePtr& storage)
{
    if (!storage)
        return nullptr;
    std::string name = GetStrAttr(storage, "name", "");
    std::string type = GetStrAttr(storage, "type", "");
    IInterfacePtr object = CreateNamedObject(type, name);
    // The same element that supplied the type and name also supplies the state.
    return LoadItemFromStorage(object, storage) ? object : nullptr;
}

IInterfacePtr CreateByTypeAttrAndLoadItemFromSubStorage(const IHierStoragePtr& storage, const std::string& tag,
                                                        int index)
{
    if (!storage || storage->GetElementCount(tag) <= index)
        return nullptr;
    return CreateByTypeAttrAndLoadItemFromStorage(storage->GetElement(tag, index));
}

bool SaveItemToStorage(const IInterfacePtr& object, const IHierStoragePtr& storage)
{
    auto persist = Supports<IPersistObject>(object);
    if (!persist || !storage)
        return false;
    persist->Save(storage);
    return true;
}

bool SaveItemToSubStorage(const IInterfacePtr& object, const IHierStoragePtr& storage, const std::string& tag)
{
    auto persist = Supports<IPersistObject>(object);
    if (!persist || !storage)
        return false;
    std::string childTag = tag.empty() ? persist->GetTagName() : tag;
    if (childTag.empty())
        return false;
    auto persist2 = Supports<IPersistObject2>(object);
    // Tested before CreateElement, so a skipped object leaves no empty element behind. It still
    // counts as success, unlike a missing tag or interface.
    if (persist2 && !persist2->GetPersistable())
        return true;
    IHierStoragePtr child = storage->CreateElement(childTag);
    if (!child)
        return false;
    persist->Save(child);
    return true;
}

} // namespace EngineGeneralClasses
