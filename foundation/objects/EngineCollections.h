// Collections of interface references keyed by item name (ASCII case ignored), plain and
// persistent. A persistent collection loads one item per child element of its item tag and saves
// one child element per item; the item collections create their items by class or by each
// element's "type" and "name".
#pragma once

#include "foundation/objects/AbstractObject.h"
#include "foundation/objects/BaseCollection.h"
#include "foundation/storage/HierStorage.h"
#include "foundation/objects/PersistObject.h"

#include <memory>
#include <string>

class ICollection : public virtual IInterface {
public:
    virtual int GetCount() = 0;
    // By index or key; throws EHashListError when absent.
    virtual void Delete(const TVariant& selector) = 0;
    // -1 when absent.
    virtual int IndexByKey(const std::string& key) = 0;
    virtual bool KeyExist(const std::string& key) = 0;
    virtual void Clear() = 0;
};
using ICollectionPtr = std::shared_ptr<ICollection>;

class TCollection : public TAbstractObject, public virtual ICollection {
public:
    int GetCount() override { return m_items.GetCount(); }
    void Delete(const TVariant& selector) override { m_items.Delete(selector); }
    int IndexByKey(const std::string& key) override { return m_items.IndexByKey(key); }
    bool KeyExist(const std::string& key) override { return m_items.KeyExist(key); }
    void Clear() override { m_items.Clear(); }

protected:
    TInterfaceCollection m_items;
};

class TPersistCollection : public TPersistObject, public virtual ICollection {
public:
    int GetCount() override { return m_items.GetCount(); }
    void Delete(const TVariant& selector) override { m_items.Delete(selector); }
    int IndexByKey(const std::string& key) override { return m_items.IndexByKey(key); }
    bool KeyExist(const std::string& key) override { return m_items.KeyExist(key); }
    void Clear() override { m_items.Clear(); }
    void Unload() override { Clear(); }

    // The name, then LoadItem for each child of the item tag, in document order. Adds to what
    // is there.
    void DoLoad(const IHierStoragePtr& storage) override;
    // "name" and "type", then one child of the item tag per item; a child whose SaveItem
    // returns false is removed again.
    void DoSave(const IHierStoragePtr& storage) override;

    // Nothing here.
    virtual void LoadItem(const IHierStoragePtr& storage);
    // False here: a plain persistent collection writes no items.
    virtual bool SaveItem(const IInterfacePtr& item, const IHierStoragePtr& storage);

protected:
    std::string m_itemTag;  // "" selects every child node
    TInterfaceCollection m_items;
};

class TPersistItemCollection : public TPersistCollection {
public:
    // Creates the item, loads it through IPersistObject when it has it, then AddLoadedItem.
    void LoadItem(const IHierStoragePtr& storage) override;
    // Saves through the persistence protocol; false for an item marked not persistable or without
    // IPersistObject.
    bool SaveItem(const IInterfacePtr& item, const IHierStoragePtr& storage) override;

    // Nothing here.
    virtual IInterfacePtr CreateLoadedItem(const IHierStoragePtr& storage);
    // Nothing here; concrete collections add the item, as a rule under its name.
    virtual void AddLoadedItem(const IInterfacePtr& item);
};

// Every item is a new instance of the item class; the element plays no part in the creation.
class TStaticCreationPersistItemCollection : public TPersistItemCollection {
public:
    IInterfacePtr CreateLoadedItem(const IHierStoragePtr& storage) override;

protected:
    TAbstractClass m_itemClass;
};

// Each item is created from its element's "type" and named from its "name".
class TTypedCreationPersistItemCollection : public TPersistItemCollection {
public:
    IInterfacePtr CreateLoadedItem(const IHierStoragePtr& storage) override;
};
