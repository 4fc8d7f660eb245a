/*
 * Gives keyed and indexed collections of pointers, interfaces and strings their typed faces, and
 * keeps a table of names with numeric ids. The collections pass adding and lookup to Inner
 * routines, whose lookups return a pointer to the stored element or null, and turn that into a
 * plain value. TNamespace stands apart: it stores names in order of arrival beside a list of ids
 * sorted by name, so the search is binary while ids stay fixed until Clear.
 */
#include "foundation/objects/BaseCollection.h"

#include "foundation/text/Strings.h"

namespace CollectionSelectors {

// Only these integer and string types select; another type, such as a floating-point one, gives
// sk_None rather than being converted.
TSelectorKind SelectorKind(const TVariant& selector)
{
    switch (selector.Type()) {
    case varInt16:
    case varInt32:
    case varByte:
        return sk_Index;
    case varString:
    case varWideString:
        return sk_Key;
    default:
        return sk_None;
    }
}

std::string NextKey(const std::string& lastKey)
{
    // Keys ignore case, so lower-case letters are never generated.
    constexpr char kLimit = 'Z';
    if (lastKey.empty())
        return "!";
    std::string key = lastKey;
    // A last character at the limit is kept and a new one appended, with no carry to the left: "Y"
    // gives "Z", "Z" gives "Z!". The longer key still sorts after the shorter one.
    if (key.back() == kLimit)
        key += '!';
    else
        key.back() = static_cast<char>(static_cast<unsigned char>(key.back()) + 1);
    return key;
}

} // namespace CollectionSelectors

// --- TPointerCollection ---------------------------------------------------------

void* TPointerCollection::Add(void* item, bool generate, std::string key, int index)
{
    void** stored = InnerAdd(item, generate, std::move(key), index);
    return stored ? *stored : nullptr;
}

void* TPointerCollection::AddByHash(void* item, std::uint32_t hash, int index)
{
    void** stored = InnerAddByHash(item, hash, index);
    return stored ? *stored : nullptr;
}

void* TPointerCollection::GetItems(const TVariant& selector) const
{
    void* const* stored = InnerGetItems(selector);
    return stored ? *stored : nullptr;
}

int TPointerCollection::GetItemIndex(const void* item) const
{
    return FindItem([item](void* x) { return x == item; });
}

// --- TInterfaceCollection -------------------------------------------------------

IInterfacePtr TInterfaceCollection::Add(IInterfacePtr item, bool generate, std::string key, int index)
{
    // Passed without std::move so that it can still be returned; the result is the argument
    // whatever InnerAdd reports, unlike in TPointerCollection.
    InnerAdd(item, generate, std::move(key), index);
    return item;
}

IInterfacePtr TInterfaceCollection::AddByHash(IInterfacePtr item, std::uint32_t hash, int index)
{
    InnerAddByHash(item, hash, index);
    return item;
}

IInterfacePtr TInterfaceCollection::GetItems(const TVariant& selector) const
{
    const IInterfacePtr* stored = InnerGetItems(selector);
    return stored ? *stored : nullptr;
}

IInterfacePtr TInterfaceCollection::GetItemsI(int index) const
{
    const IInterfacePtr* stored = InnerGetItemsByIndex(index);
    return stored ? *stored : nullptr;
}

IInterfacePtr TInterfaceCollection::GetItemsK(std::string_view key) const
{
    const IInterfacePtr* stored = InnerGetItemsByName(key);
    return stored ? *stored : nullptr;
}

IInterfacePtr TInterfaceCollection::GetItemsH(std::uint32_t hash) const
{
    const IInterfacePtr* stored = InnerGetItemsByHash(hash);
    return stored ? *stored : nullptr;
}

int TInterfaceCollection::GetItemIndex(const IInterfacePtr& item) const
{
    return FindItem([&item](const IInterfacePtr& x) { return x == item; });
}

// --- TStringCollection ----------------------------------------------------------

std::string TStringCollection::Add(std::string value, bool generate, std::string key, int index)
{
    InnerAdd(value, generate, std::move(key), index);
    return value;
}

std::string TStringCollection::GetItems(const TVariant& selector) const
{
    const std::string* stored = InnerGetItems(selector);
    // A missing entry and a stored empty string look alike here; GetValue tells them apart.
    return stored ? *stored : std::string();
}

bool TStringCollection::ChangeValue(std::string_view key, std::string value)
{
    std::string* stored = InnerGetItemsByName(key);
    if (!stored)
        return false;
    *stored = std::move(value);
    return true;
}

bool TStringCollection::GetValue(std::string_view key, std::string& value) const
{
    const std::string* stored = InnerGetItemsByName(key);
    if (!stored)
        return false;
    // Written only on a hit, so a caller may preload value with a default.
    value = *stored;
    return true;
}

// --- TNamedStringCollection -----------------------------------------------------

std::string TNamedStringCollection::Add(std::string value, bool generate, std::string key, int index)
{
    // The record copies the key before it is moved below, so its name is the key as passed, even
    // when generate is set.
    TNamedString record{value, key};
    InnerAdd(std::move(record), generate, std::move(key), index);
    return value;
}

std::string TNamedStringCollection::GetItems(const TVariant& selector) const
{
    const TNamedString* stored = InnerGetItems(selector);
    return stored ? stored->value : std::string();
}

bool TNamedStringCollection::ChangeValue(std::string_view key, std::string value)
{
    TNamedString* stored = InnerGetItemsByName(key);
    if (!stored)
        return false;
    stored->value = std::move(value);
    return true;
}

bool TNamedStringCollection::GetValue(std::string_view key, std::string& value) const
{
    const TNamedString* stored = InnerGetItemsByName(key);
    if (!stored)
        return false;
    value = stored->value;
    return true;
}

bool TNamedStringCollection::GetNameAndValue(const TVariant& selector, std::string& name, std::string& value) const
{
    const TNamedString* stored = InnerGetItems(selector);
    if (!stored)
        return false;
    name = stored->name;
    value = stored->value;
    return true;
}

// --- TNamespace -----------------------------------------------------------------

bool TNamespace::Find(std::string_view name, int& position) const
{
    bool found = false;
    int low = 0;
    int high = static_cast<int>(m_order.size()) - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int c = CompareText(m_names[static_cast<std::size_t>(m_order[static_cast<std::size_t>(middle)])], name);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) {
                found = true;
                // With high already at middle - 1, this ends the loop and leaves the position on
                // the match.
                low = middle;
            }
        }
    }
    // Without a match, low is the place where the name has to be inserted to keep the order.
    position = low;
    return found;
}

int TNamespace::GetID(std::string_view name)
{
    int position = 0;
    // A name that CompareText finds equal reuses the id and keeps its first spelling.
    if (Find(name, position))
        return m_order[static_cast<std::size_t>(position)];
    int id = static_cast<int>(m_names.size());
    m_names.emplace_back(name);
    // After "b" (id 0) and "a" (id 1) m_order is [1, 0]; adding "c" finds position 2 and gives [1,
    // 0, 2]. Only the sorted list shifts, so ids already handed out stay valid.
    m_order.insert(m_order.begin() + position, id);
    return id;
}

std::string TNamespace::GetName(int id) const
{
    if (id < 0 || static_cast<std::size_t>(id) >= m_names.size())
        return std::string();
    return m_names[static_cast<std::size_t>(id)];
}

void TNamespace::Clear()
{
    m_names.clear();
    // m_order holds positions in m_names, so both must be emptied together; new ids then start at
    // 0 again.
    m_order.clear();
}
