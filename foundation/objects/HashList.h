// THashList: the ordered, string-keyed list under the collections and the class registry.
// Keys are found ignoring ASCII case: a CRC-32 of the upper-cased key picks the candidates and
// a comparison of the stored text confirms them, so colliding keys stay distinct.
#pragma once

#include "foundation/core/Error.h"
#include "foundation/text/Strings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Raised by THashList: "Duplicate entry.", "Invalid position for HashList.", "Invalid index.",
// "Hash not found.".
class EHashListError : public Exception {
public:
    using Exception::Exception;
};

// CRC-32 of the key with ASCII letters upper-cased.
std::uint32_t KeyHash(std::string_view key);

namespace HashListErrors {
[[noreturn]] void DuplicateEntry();
[[noreturn]] void InvalidPosition();
[[noreturn]] void InvalidIndex();
[[noreturn]] void HashNotFound();
} // namespace HashListErrors

template <class TItem>
class THashList {
public:
    // Called with each item just before it leaves the list (delete, clear, destruction).
    using TDeleteHandler = std::function<void(TItem&)>;

    THashList() = default;
    THashList(const THashList&) = delete;
    THashList& operator=(const THashList&) = delete;
    ~THashList() { Clear(); }

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool InRange(int index) const { return index >= 0 && index < Count(); }

    // Unchecked: the index must be in range.
    TItem& Item(int index) { return m_entries[static_cast<std::size_t>(index)]->item; }
    const TItem& Item(int index) const { return m_entries[static_cast<std::size_t>(index)]->item; }
    // The key as added; "" for an item added by hash.
    const std::string& Key(int index) const { return m_entries[static_cast<std::size_t>(index)]->key; }

    // -1 when absent. An item added by hash answers every key of its hash.
    int IndexOf(std::string_view key) const
    {
        std::uint32_t hash = KeyHash(key);
        int best = -1;
        auto range = m_byHash.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it) {
            const TEntry* entry = it->second;
            if ((entry->byHash || SameText(entry->key, key)) && (best < 0 || entry->index < best))
                best = entry->index;
        }
        return best;
    }

    // First item whose hash is `hash`; -1 when none.
    int IndexOfHash(std::uint32_t hash) const
    {
        int best = -1;
        auto range = m_byHash.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it) {
            if (best < 0 || it->second->index < best)
                best = it->second->index;
        }
        return best;
    }

    // Appends (index -1) or inserts before `index` (0..count); throws EHashListError on a
    // duplicate key or a bad position, leaving the list unchanged.
    void Add(std::string key, TItem item, int index = -1)
    {
        if (IndexOf(key) >= 0)
            HashListErrors::DuplicateEntry();
        std::uint32_t hash = KeyHash(key);
        Insert(std::move(key), hash, false, std::move(item), index);
    }

    // Keyed by the hash alone: a duplicate is any item with that hash.
    void AddHash(std::uint32_t hash, TItem item, int index = -1)
    {
        if (IndexOfHash(hash) >= 0)
            HashListErrors::DuplicateEntry();
        Insert(std::string(), hash, true, std::move(item), index);
    }

    void Delete(int index)
    {
        if (!InRange(index))
            HashListErrors::InvalidIndex();
        RemoveAt(index);
    }

    void DeleteKey(std::string_view key)
    {
        int index = IndexOf(key);
        if (index < 0)
            HashListErrors::HashNotFound();
        RemoveAt(index);
    }

    void DeleteHash(std::uint32_t hash)
    {
        int index = IndexOfHash(hash);
        if (index < 0)
            HashListErrors::HashNotFound();
        RemoveAt(index);
    }

    // Both indices must be in range; the items between shift by one.
    void Move(int from, int to)
    {
        if (from == to)
            return;
        auto entry = std::move(m_entries[static_cast<std::size_t>(from)]);
        m_entries.erase(m_entries.begin() + from);
        m_entries.insert(m_entries.begin() + to, std::move(entry));
        Renumber(from < to ? from : to, (from < to ? to : from) + 1);
    }

    // The items in a new order: position i takes the item that stood at order[i]. order must hold
    // every index once.
    void Reorder(const std::vector<int>& order)
    {
        // The list before is kept for the next reordering, which then allocates nothing.
        m_reordered.clear();
        for (int from : order)
            m_reordered.push_back(std::move(m_entries[static_cast<std::size_t>(from)]));
        m_entries.swap(m_reordered);
        m_reordered.clear();
        Renumber(0, Count());
    }

    // Removes the items from the last to the first.
    void Clear()
    {
        while (!m_entries.empty()) {
            TEntry* entry = m_entries.back().get();
            if (m_onDelete)
                m_onDelete(entry->item);
            Unindex(entry);
            m_entries.pop_back();
        }
    }

    // Quick sort with a Hoare partition around the middle item; not stable.
    // `compare(a, b)` returns <0, 0 or >0.
    template <class TCompare>
    void Sort(TCompare compare)
    {
        if (m_entries.size() > 1)
            QuickSort(0, Count() - 1, compare);
        Renumber(0, Count());
    }

    void SetDeleteHandler(TDeleteHandler handler) { m_onDelete = std::move(handler); }

private:
    struct TEntry {
        std::string key;
        std::uint32_t hash = 0;
        bool byHash = false;
        int index = 0;
        TItem item;
    };

    void Insert(std::string key, std::uint32_t hash, bool byHash, TItem item, int index)
    {
        if (index == -1)
            index = Count();
        else if (index < 0 || index > Count())
            HashListErrors::InvalidPosition();
        auto entry = std::make_unique<TEntry>(TEntry{std::move(key), hash, byHash, index, std::move(item)});
        TEntry* raw = entry.get();
        m_entries.insert(m_entries.begin() + index, std::move(entry));
        m_byHash.emplace(hash, raw);
        Renumber(index + 1, Count());
    }

    void RemoveAt(int index)
    {
        TEntry* entry = m_entries[static_cast<std::size_t>(index)].get();
        if (m_onDelete)
            m_onDelete(entry->item);
        Unindex(entry);
        m_entries.erase(m_entries.begin() + index);
        Renumber(index, Count());
    }

    void Unindex(const TEntry* entry)
    {
        auto range = m_byHash.equal_range(entry->hash);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == entry) {
                m_byHash.erase(it);
                return;
            }
        }
    }

    void Renumber(int from, int to)
    {
        for (int i = from; i < to; ++i)
            m_entries[static_cast<std::size_t>(i)]->index = i;
    }

    template <class TCompare>
    void QuickSort(int left, int right, TCompare& compare)
    {
        int i = 0;
        do {
            i = left;
            int j = right;
            const TEntry* pivot = m_entries[static_cast<std::size_t>((left + right) / 2)].get();
            do {
                // The bounds only matter for an inconsistent comparison.
                while (i < right && compare(Item(i), pivot->item) < 0)
                    ++i;
                while (j > left && compare(Item(j), pivot->item) > 0)
                    --j;
                if (i <= j) {
                    if (i != j)
                        std::swap(m_entries[static_cast<std::size_t>(i)], m_entries[static_cast<std::size_t>(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (left < j)
                QuickSort(left, j, compare);
            left = i;
        } while (i < right);
    }

    std::vector<std::unique_ptr<TEntry>> m_entries;
    std::vector<std::unique_ptr<TEntry>> m_reordered;
    std::unordered_multimap<std::uint32_t, TEntry*> m_byHash;
    TDeleteHandler m_onDelete;
};
