// The keyed, persistent collections of the story data and the participants: items by position
// (an 8-bit unsigned, 16-bit or 32-bit integer) or by name (case ignored); a name already present
// is refused. Loading makes one item of the item class per child element of the item tag and
// drops, with one warning, an item whose name is taken; saving writes one child per item.
#pragma once

#include <memory>
#include <string>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/AbstractObject.h"
#include "foundation/objects/EngineCollections.h"
#include "foundation/storage/HierStorage.h"
#include "model/StoryFiles.h"

template <class IItem, class TItem, class ICollectionOfItems>
class TStoryCollection : public TCollection, public virtual ICollectionOfItems, public virtual IPersistObject {
public:
    std::shared_ptr<IItem> GetItems(const TVariant& selector) override
    {
        return Supports<IItem>(m_items.GetItems(selector));
    }
    void Add(const std::shared_ptr<IItem>& item) override
    {
        if (item)
            m_items.Add(item, false, item->GetName());
    }

    void Load(const IHierStoragePtr& storage) override
    {
        if (!storage)
            return;
        const int count = storage->GetElementCount(m_itemTag);
        for (int i = 0; i < count; ++i) {
            auto item = TAbstractObject::Create<TItem>();
            Supports<IPersistObject>(item)->Load(storage->GetElement(m_itemTag, i));
            const std::string name = item->GetName();
            if (m_items.KeyExist(name)) {
                Diagnostics::Warning(StoryFiles::TLoadSource::Current(m_tagName) + ": \"" + m_itemTag + "\" \"" +
                                     name + "\" in \"" + storage->GetName() +
                                     "\" dropped: the name is already taken");
                continue;
            }
            Add(item);
        }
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
