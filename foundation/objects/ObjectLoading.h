// Objects created from an element's "type" and "name", and loaded from or saved to elements and
// child elements. All do nothing, or give false or nullptr, when the storage is missing.
#pragma once

#include "foundation/objects/AbstractObject.h"
#include "foundation/objects/PersistObject.h"
#include "foundation/storage/HierStorage.h"

#include <memory>
#include <string>

namespace EngineGeneralClasses {

// An object of the registered type (creation parameters in braces allowed), named when `name`
// is not empty; nullptr for an unregistered type or an object without INamedObject.
INamedObjectPtr CreateNamedObject(const std::string& type, const std::string& name);
// Runs the object's IPersistObject::Load; false without object, storage or interface.
bool LoadItemFromStorage(const IInterfacePtr& object, const IHierStoragePtr& storage);
// Loads from the child at `index` of `tag` (the object's tag name when empty).
bool LoadItemFromSubStorage(const IInterfacePtr& object, const IHierStoragePtr& storage, const std::string& tag,
                            int index);
IInterfacePtr CreateByClassAndLoadItemFromSubStorage(const TAbstractClass& cls, const IHierStoragePtr& storage,
                                                     const std::string& tag, int index);
// Created from the element's "type" and "name", then loaded from it.
IInterfacePtr CreateByTypeAttrAndLoadItemFromStorage(const IHierStoragePtr& storage);
IInterfacePtr CreateByTypeAttrAndLoadItemFromSubStorage(const IHierStoragePtr& storage, const std::string& tag,
                                                        int index);
// Runs the object's IPersistObject::Save; false without object, storage or interface.
bool SaveItemToStorage(const IInterfacePtr& object, const IHierStoragePtr& storage);
// Saves into a new child of `tag` (the object's tag name when empty); an object marked not
// persistable writes nothing and gives true.
bool SaveItemToSubStorage(const IInterfacePtr& object, const IHierStoragePtr& storage, const std::string& tag);

} // namespace EngineGeneralClasses
