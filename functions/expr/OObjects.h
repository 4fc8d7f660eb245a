// Owning, non-owning and sorted lists of object references, the containers the
// expression parser keeps its words in. Sorted lists are searched by bisection.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A list that owns its items: each one is released through FreeItem.
template <class T>
class TOCollection {
public:
    explicit TOCollection(std::size_t capacity = 0) { m_items.reserve(capacity); }
    virtual ~TOCollection() { FreeAll(); }
    TOCollection(const TOCollection&) = delete;
    TOCollection& operator=(const TOCollection&) = delete;
    TOCollection(TOCollection&& other) noexcept : m_items(std::move(other.m_items)) { other.m_items.clear(); }

    int Count() const { return static_cast<int>(m_items.size()); }
    T* At(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    T* operator[](int index) const { return At(index); }
    void Put(int index, T* item) { m_items[static_cast<std::size_t>(index)] = item; }
    void Insert(int index, T* item) { m_items.insert(m_items.begin() + index, item); }
    void Append(T* item) { m_items.push_back(item); }
    // Removes the item at the index without releasing it.
    void Delete(int index) { m_items.erase(m_items.begin() + index); }
    void DeleteRange(int index, int count) { m_items.erase(m_items.begin() + index, m_items.begin() + index + count); }
    // The position of this very item; -1 when absent.
    int Position(const T* item) const
    {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == item)
                return static_cast<int>(i);
        return -1;
    }

    virtual void FreeItem(T* item) { delete item; }
    void AtFree(int index)
    {
        T* item = At(index);
        Delete(index);
        FreeItem(item);
    }
    void DoFree(T* item)
    {
        int index = Position(item);
        if (index >= 0)
            AtFree(index);
    }
    // Releases every item from the first upwards, then empties the list.
    void FreeAll()
    {
        std::vector<T*> items;
        items.swap(m_items);
        for (T* item : items)
            FreeItem(item);
    }

protected:
    std::vector<T*> m_items;
};

// A list of references that releases nothing.
template <class T>
class TNoOwnerCollection : public TOCollection<T> {
public:
    using TOCollection<T>::TOCollection;
    TNoOwnerCollection(TNoOwnerCollection&&) noexcept = default;
    ~TNoOwnerCollection() override { this->m_items.clear(); }
    void FreeItem(T*) override {}
};

// An owning list kept in key order. Without duplicates an item whose key is present is not added.
template <class T, class TKey>
class TSortedCollection : public TOCollection<T> {
public:
    using TOCollection<T>::TOCollection;

    bool Duplicates = false;

    virtual int Compare(TKey key1, TKey key2) const = 0;
    virtual TKey KeyOf(const T* item) const = 0;

    // True when an equal key is present; index is its position (the first of equals with
    // duplicates), else the position that keeps the order.
    virtual bool Search(TKey key, int& index) const
    {
        int low = 0;
        int high = this->Count() - 1;
        bool found = false;
        while (low <= high) {
            int i = static_cast<int>(static_cast<unsigned>(low + high) >> 1);
            int c = Compare(KeyOf(this->At(i)), key);
            if (c < 0)
                low = i + 1;
            else {
                high = i - 1;
                if (c == 0) {
                    found = true;
                    if (!Duplicates)
                        low = i;
                }
            }
        }
        index = low;
        return found;
    }
    virtual int IndexOf(const T* item) const
    {
        int index;
        if (!Search(KeyOf(item), index))
            return -1;
        if (Duplicates) {
            while (index < this->Count() && this->At(index) != item)
                ++index;
            if (index >= this->Count())
                return -1;
        }
        return index;
    }
    // False (and the item neither added nor released) when its key is present without duplicates.
    virtual bool Add(T* item)
    {
        int index;
        if (!Search(KeyOf(item), index) || Duplicates) {
            this->Insert(index, item);
            return true;
        }
        return false;
    }
    // Takes out (without releasing) the item of an equal key, then adds.
    virtual bool AddReplace(T* item)
    {
        int index;
        if (Search(KeyOf(item), index))
            this->Delete(index);
        return Add(item);
    }
};

// A sorted, case-sensitive list of owned texts.
class TStrCollection : public TSortedCollection<std::string, std::string_view> {
public:
    using TSortedCollection::TSortedCollection;
    int Compare(std::string_view key1, std::string_view key2) const override { return key1.compare(key2); }
    std::string_view KeyOf(const std::string* item) const override { return *item; }
};
