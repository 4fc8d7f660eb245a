// Ordered, string-keyed collections: TBaseCollection and its kinds for raw pointers, owned
// objects, interface references and strings, plus TNamespace, a name-interning table.
// Keys are unique ignoring ASCII case; a refused add leaves the collection unchanged; reads of
// what is absent give nothing; only Delete of an absent key or a bad index throws.
#pragma once

#include "foundation/objects/HashList.h"
#include "foundation/core/Interface.h"
#include "foundation/core/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CollectionSelectors {
// How a Variant selects an item: int16, int32 and byte by index, strings by key, the rest nothing.
enum TSelectorKind { sk_None, sk_Index, sk_Key };
TSelectorKind SelectorKind(const TVariant& selector);
// The key that follows `lastKey` ("!" after "", then next codes up to "Z", then "Z!" ...).
std::string NextKey(const std::string& lastKey);
} // namespace CollectionSelectors

template <class TItem>
class TBaseCollection {
public:
    TBaseCollection() = default;
    TBaseCollection(const TBaseCollection&) = delete;
    TBaseCollection& operator=(const TBaseCollection&) = delete;
    virtual ~TBaseCollection() = default;

    int GetCount() const { return m_list.Count(); }
    // Removes every item, from the last to the first. The last key survives.
    void Clear() { m_list.Clear(); }

    // Next generated key; it sorts above every key seen so far.
    std::string GenerateKey()
    {
        m_lastKey = CollectionSelectors::NextKey(m_lastKey);
        return m_lastKey;
    }

    int IndexByKey(std::string_view key) const { return m_list.IndexOf(key); }
    // The key stored at a valid index.
    const std::string& GetKey(int index) const { return m_list.Key(index); }
    bool KeyExist(std::string_view key) const { return m_list.IndexOf(key) >= 0; }
    int IndexByHash(std::uint32_t hash) const { return m_list.IndexOfHash(hash); }
    bool HashExist(std::uint32_t hash) const { return m_list.IndexOfHash(hash) >= 0; }

    // Moves the item with `key` to the target index (an index, or the key of another item).
    // False, with nothing changed, when the key or the target is absent or out of range.
    bool Move(std::string_view key, const TVariant& target)
    {
        int from = IndexByKey(key);
        int to = SelectIndex(target);
        if (from < 0 || !m_list.InRange(to))
            return false;
        m_list.Move(from, to);
        return true;
    }

    // Position i takes the item that stood at order[i]; order must hold every index once.
    void Reorder(const std::vector<int>& order) { m_list.Reorder(order); }

    // By index or by key as the Variant selects; other kinds do nothing. Throws EHashListError
    // ("Invalid index." / "Hash not found.") when the item is absent.
    void Delete(const TVariant& selector)
    {
        switch (CollectionSelectors::SelectorKind(selector)) {
        case CollectionSelectors::sk_Index:
            m_list.Delete(selector.AsInteger());
            break;
        case CollectionSelectors::sk_Key:
            m_list.DeleteKey(selector.AsString());
            break;
        case CollectionSelectors::sk_None:
            break;
        }
    }

    void DeleteByHash(std::uint32_t hash) { m_list.DeleteHash(hash); }

    // `compare(const TItem&, const TItem&)` returns <0, 0 or >0; not stable.
    template <class TCompare>
    void Sort(TCompare compare)
    {
        m_list.Sort(compare);
    }

protected:
    // The stored item, or nullptr when the list refused it (duplicate key, bad position).
    TItem* InnerAdd(TItem item, bool generate, std::string key, int index)
    {
        if (generate)
            key = GenerateKey();
        else if (CompareText(m_lastKey, key) < 0)
            m_lastKey = key;
        try {
            m_list.Add(std::move(key), std::move(item), index);
        } catch (const EHashListError&) {
            return nullptr;
        }
        return &m_list.Item(index == -1 ? m_list.Count() - 1 : index);
    }

    TItem* InnerAddByHash(TItem item, std::uint32_t hash, int index)
    {
        try {
            m_list.AddHash(hash, std::move(item), index);
        } catch (const EHashListError&) {
            return nullptr;
        }
        return &m_list.Item(index == -1 ? m_list.Count() - 1 : index);
    }

    // Index chosen by a Variant; -1 when it selects nothing.
    int SelectIndex(const TVariant& selector) const
    {
        switch (CollectionSelectors::SelectorKind(selector)) {
        case CollectionSelectors::sk_Index: {
            int index = selector.AsInteger();
            return m_list.InRange(index) ? index : -1;
        }
        case CollectionSelectors::sk_Key:
            return m_list.IndexOf(selector.AsString());
        case CollectionSelectors::sk_None:
            break;
        }
        return -1;
    }

    const TItem* InnerGetItems(const TVariant& selector) const { return InnerGetItemsByIndex(SelectIndex(selector)); }
    TItem* InnerGetItems(const TVariant& selector) { return InnerGetItemsByIndex(SelectIndex(selector)); }

    const TItem* InnerGetItemsByIndex(int index) const { return m_list.InRange(index) ? &m_list.Item(index) : nullptr; }
    TItem* InnerGetItemsByIndex(int index) { return m_list.InRange(index) ? &m_list.Item(index) : nullptr; }

    const TItem* InnerGetItemsByName(std::string_view key) const { return InnerGetItemsByIndex(m_list.IndexOf(key)); }
    TItem* InnerGetItemsByName(std::string_view key) { return InnerGetItemsByIndex(m_list.IndexOf(key)); }

    const TItem* InnerGetItemsByHash(std::uint32_t hash) const { return InnerGetItemsByIndex(m_list.IndexOfHash(hash)); }

    // Index of the first item for which `match(item)` holds; -1 when none.
    template <class TMatch>
    int FindItem(TMatch match) const
    {
        for (int i = 0; i < m_list.Count(); ++i) {
            if (match(m_list.Item(i)))
                return i;
        }
        return -1;
    }

    THashList<TItem> m_list;

private:
    std::string m_lastKey;
};

// Raw pointers, never freed by the collection.
class TPointerCollection : public TBaseCollection<void*> {
public:
    // The item, or nullptr when refused.
    void* Add(void* item, bool generate, std::string key, int index = -1);
    void* AddByHash(void* item, std::uint32_t hash, int index = -1);
    void* GetItems(const TVariant& selector) const;
    int GetItemIndex(const void* item) const;
};

// Owned objects, destroyed on removal unless AutoClearObjects(false) was called.
// NOTE: with auto-clear off, a removed object is released, not destroyed: whoever keeps its
// pointer then owns it.
template <class T>
class TObjectCollection : public TBaseCollection<std::unique_ptr<T>> {
    using TBase = TBaseCollection<std::unique_ptr<T>>;

public:
    TObjectCollection()
    {
        this->m_list.SetDeleteHandler([this](std::unique_ptr<T>& item) {
            if (!m_freeObjects)
                item.release();
        });
    }
    ~TObjectCollection() override
    {
        this->Clear();
        this->m_list.SetDeleteHandler(nullptr);
    }

    // The object, or nullptr when refused (a refused object is destroyed).
    T* Add(std::unique_ptr<T> item, bool generate, std::string key, int index = -1)
    {
        auto* stored = this->InnerAdd(std::move(item), generate, std::move(key), index);
        return stored ? stored->get() : nullptr;
    }
    T* AddByHash(std::unique_ptr<T> item, std::uint32_t hash, int index = -1)
    {
        auto* stored = this->InnerAddByHash(std::move(item), hash, index);
        return stored ? stored->get() : nullptr;
    }
    T* GetItems(const TVariant& selector) const
    {
        auto* stored = this->InnerGetItems(selector);
        return stored ? stored->get() : nullptr;
    }
    T* GetItemsH(std::uint32_t hash) const
    {
        auto* stored = this->InnerGetItemsByHash(hash);
        return stored ? stored->get() : nullptr;
    }
    int GetItemIndex(const T* item) const
    {
        return this->FindItem([item](const std::unique_ptr<T>& x) { return x.get() == item; });
    }
    void AutoClearObjects(bool value) { m_freeObjects = value; }

private:
    bool m_freeObjects = true;
};

// Interface references; the collection holds one reference per item.
class TInterfaceCollection : public TBaseCollection<IInterfacePtr> {
public:
    // Always the given item, also when it was refused: test KeyExist first when it matters.
    IInterfacePtr Add(IInterfacePtr item, bool generate, std::string key, int index = -1);
    IInterfacePtr AddByHash(IInterfacePtr item, std::uint32_t hash, int index = -1);
    IInterfacePtr GetItems(const TVariant& selector) const;
    IInterfacePtr GetItemsI(int index) const;
    // The stored reference itself, without a count; nullptr out of range. Valid until the list changes.
    const IInterfacePtr* PeekItemsI(int index) const { return InnerGetItemsByIndex(index); }
    IInterfacePtr GetItemsK(std::string_view key) const;
    IInterfacePtr GetItemsH(std::uint32_t hash) const;
    int GetItemIndex(const IInterfacePtr& item) const;
};

// Strings by key.
class TStringCollection : public TBaseCollection<std::string> {
public:
    // Always the given value, also when it was refused.
    std::string Add(std::string value, bool generate, std::string key, int index = -1);
    // "" when absent.
    std::string GetItems(const TVariant& selector) const;
    // True when the key exists; its value is then replaced.
    bool ChangeValue(std::string_view key, std::string value);
    // True when found; `value` is untouched otherwise.
    bool GetValue(std::string_view key, std::string& value) const;
};

struct TNamedString {
    std::string value;
    std::string name;  // the key as the caller passed it, case kept
};

// Strings by key, each remembering its key's original spelling.
class TNamedStringCollection : public TBaseCollection<TNamedString> {
public:
    std::string Add(std::string value, bool generate, std::string key, int index = -1);
    std::string GetItems(const TVariant& selector) const;
    bool ChangeValue(std::string_view key, std::string value);
    bool GetValue(std::string_view key, std::string& value) const;
    // True when found; `name` and `value` are untouched otherwise.
    bool GetNameAndValue(const TVariant& selector, std::string& name, std::string& value) const;
};

// Gives each distinct name (ignoring case) a number, in order of first use.
class TNamespace {
public:
    // True with the position of the name in the sorted order, or false with the position where
    // it would be inserted.
    bool Find(std::string_view name, int& position) const;
    int GetID(std::string_view name);
    // "" for a number that was never given.
    std::string GetName(int id) const;
    void Clear();

private:
    std::vector<std::string> m_names;
    std::vector<int> m_order;
};
