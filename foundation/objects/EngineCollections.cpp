/*
 * Loads and saves collections as child elements, one per item. DoLoad passes each child with the
 * item tag to LoadItem, which creates an item, lets it load itself and hands it to AddLoadedItem.
 * DoSave makes a child for each item and keeps it only if SaveItem reports success. Derived
 * classes choose how an item is created and under which key it is added, and must set the item tag
 * before loading or saving.
 */
#include "foundation/objects/EngineCollections.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"

using namespace EngineGeneralClasses;

// --- TPersistCollection -------------------------------------------------------

void TPersistCollection::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    if (!storage)
        return;
    int count = storage->GetElementCount(m_itemTag);
    for (int i = 0; i < count; ++i) {
        if (IHierStoragePtr child = storage->GetElement(m_itemTag, i))
            LoadItem(child);
    }
}

void TPersistCollection::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    if (!storage)
        return;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        IInterfacePtr item = m_items.GetItemsI(i);
        // The child must exist before SaveItem runs, because the item writes straight into it; a
        // refusal is undone by deleting the child.
        IHierStoragePtr child = storage->CreateElement(m_itemTag);
        if (child && item && !SaveItem(item, child))
            storage->DeleteHierStorage(child);
    }
}

void TPersistCollection::LoadItem(const IHierStoragePtr&)
{
}

bool TPersistCollection::SaveItem(const IInterfacePtr&, const IHierStoragePtr&)
{
    return false;
}

// --- TPersistItemCollection ---------------------------------------------------

void TPersistItemCollection::LoadItem(const IHierStoragePtr& storage)
{
    IInterfacePtr item = CreateLoadedItem(storage);
    if (!item)
        return;
    // Loading comes before adding because an item may get its name here, and a collection that
    // adds by name needs it as the key. An item without IPersistObject is still added, just not
    // loaded.
    if (auto persist = Supports<IPersistObject>(item))
        persist->Load(storage);
    AddLoadedItem(item);
}

bool TPersistItemCollection::SaveItem(const IInterfacePtr& item, const IHierStoragePtr& storage)
{
    // Asked before IPersistObject because only this interface can refuse; in the other order an
    // item with both would be written even when marked not persistable.
    if (auto persist2 = Supports<IPersistObject2>(item)) {
        if (!persist2->GetPersistable())
            return false;
        persist2->Save(storage);
        return true;
    }
    if (auto persist = Supports<IPersistObject>(item)) {
        persist->Save(storage);
        return true;
    }
    return false;
}

IInterfacePtr TPersistItemCollection::CreateLoadedItem(const IHierStoragePtr&)
{
    // With no item created, LoadItem skips the element.
    return nullptr;
}

void TPersistItemCollection::AddLoadedItem(const IInterfacePtr&)
{
}

// --- Creation by class or by type ----------------------------------------------

IInterfacePtr TStaticCreationPersistItemCollection::CreateLoadedItem(const IHierStoragePtr&)
{
    // Without an item class each element is skipped.
    return m_itemClass ? m_itemClass.Create() : nullptr;
}

IInterfacePtr TTypedCreationPersistItemCollection::CreateLoadedItem(const IHierStoragePtr& storage)
{
    if (!storage)
        return nullptr;
    std::string name = GetStrAttr(storage, "name", "");
    std::string type = GetStrAttr(storage, "type", "");
    IInterfacePtr item = CreateNamedObject(type, name);
    // Only this element is lost; returning nullptr lets DoLoad go on with the next one.
    if (!item)
        Diagnostics::Warning("element <" + storage->GetName() + "> \"" + name + "\" skipped: unknown type \"" + type +
                             "\"");
    return item;
}
