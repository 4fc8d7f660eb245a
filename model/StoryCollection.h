// The keyed collections of the story data and the participants, loaded and saved through
// IPersistObject: items by position (an 8-bit unsigned, 16-bit or 32-bit integer) or by name
// (case ignored); a name already present is refused. Loading makes one item of the item class per
// child element of the item tag (up to StoryMaxItems) and drops, with one warning, an item whose
// name is taken; saving writes one child per item. Unlike the scene collections these are no persistent objects
// (TPersistObject): the collection's element carries no bookkeeping (out-storage, template, name,
// type) to follow or write, in the story file nor in a player's record.
#pragma once

#include <memory>
#include <string>

#include "foundation/objects/AbstractObject.h"
#include "foundation/objects/EngineCollections.h"
#include "foundation/storage/HierStorage.h"
#include "model/NamedItems.h"

// Far above any story (a stage holds a handful of tasks): a file beyond it is cut there, so the
// diary never builds a label per entry of a stage of 100,000 tasks.
constexpr int StoryMaxItems = 1000;

template <class IItem, class TItem, class ICollectionOfItems>
class TStoryCollection : public TCollection, public virtual ICollectionOfItems, public virtual IPersistObject {
public:
    std::shared_ptr<IItem> GetItems(const TVariant& selector) override
    {
        return Supports<IItem>(m_items.GetItems(selector));
    }
    void Add(const std::shared_ptr<IItem>& item) override { NamedItems::Add(m_items, item); }

    void Load(const IHierStoragePtr& storage) override
    {
        NamedItems::ForEachChild(
            storage, m_itemTag,
            [this](const IHierStoragePtr& child) {
                auto item = TAbstractObject::Create<TItem>();
                Supports<IPersistObject>(item)->Load(child);
                NamedItems::AddLoaded(m_items, std::shared_ptr<IItem>(item), m_itemTag);
            },
            StoryMaxItems);
    }
    void Save(const IHierStoragePtr& storage) override
    {
        if (!storage)
            return;
        for (int i = 0; i < m_items.GetCount(); ++i) {
            if (auto item = Supports<IPersistObject>(m_items.GetItemsI(i)))
                item->Save(storage->CreateElement(m_itemTag));
        }
    }
    std::string GetTagName() override { return m_tagName; }

protected:
    std::string m_tagName;
    std::string m_itemTag;
};
