// The base of the scene data's collections: items keyed by name (case ignored) in file order,
// each made directly as TItem, loaded from one child element per item and saved into one child
// per item. The element's own attributes are neither read nor written. These collections are
// named persistent objects (TPersistCollection), loaded and saved through the persistence
// protocol's bookkeeping (out-storage, template); the story collections (model/StoryCollection.h)
// are plain TCollections and share with them the named-item loading (model/NamedItems.h).
#pragma once

#include "foundation/objects/AbstractObject.h"
#include "foundation/objects/EngineCollections.h"
#include "model/NamedItems.h"

#include <limits>
#include <memory>
#include <string>

template <class TItem, class IItem>
class TSceneItemCollection : public TPersistCollection {
public:
    // One item per child of the item tag, in order; the collection is not emptied first.
    void DoLoad(const IHierStoragePtr& storage) override
    {
        NamedItems::ForEachChild(
            storage, m_itemTag, [this](const IHierStoragePtr& child) { LoadItem(child); }, m_maxItems);
    }

    // One child per item; a child whose item saves nothing is removed again.
    void DoSave(const IHierStoragePtr& storage) override
    {
        if (!storage)
            return;
        for (int i = 0; i < m_items.GetCount(); ++i) {
            IInterfacePtr item = m_items.GetItemsI(i);
            IHierStoragePtr child = storage->CreateElement(m_itemTag);
            if (child && item && !SaveItem(item, child))
                storage->DeleteHierStorage(child);
        }
    }

    void LoadItem(const IHierStoragePtr& storage) override
    {
        std::shared_ptr<TItem> item = TAbstractObject::Create<TItem>();
        item->Load(storage);
        NameLoadedItem(*item);
        AddLoaded(item);
    }

    bool SaveItem(const IInterfacePtr& item, const IHierStoragePtr& storage) override
    {
        auto persist = Supports<IPersistObject>(item);
        if (!persist)
            return false;
        persist->Save(storage);
        return true;
    }

protected:
    // Children of the item tag read at most; the rest are reported and left.
    int m_maxItems = std::numeric_limits<int>::max();

    // Loaded items keep the name they read; the action lists name theirs here.
    virtual void NameLoadedItem(TItem&) {}

    std::shared_ptr<IItem> GetItem(const TVariant& selector) const { return Supports<IItem>(m_items.GetItems(selector)); }

    // Appends under the item's name; a taken name refuses the item.
    bool AddItem(const std::shared_ptr<IItem>& item) { return NamedItems::Add(m_items, item); }

    // AddItem for a loaded item: one whose name is taken is dropped with a warning.
    void AddLoaded(const std::shared_ptr<IItem>& item) { NamedItems::AddLoaded(m_items, item, m_itemTag); }
};
