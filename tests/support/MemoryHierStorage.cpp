/*
 * Keeps a tree of elements in memory, each owning its children through shared pointers and holding
 * its attributes as an ordered list of name and text. Lookups by name go through AttrIndex and
 * lookups by tag through Select, so both see the same order that ToString prints. Elements handed
 * out are the live ones, so a change made through them shows in the tree; only Clone and
 * AddHierStorage copy.
 */
#include "tests/support/MemoryHierStorage.h"

#include <algorithm>

TMemoryHierStorage& TMemoryHierStorage::Attr(const std::string& name, const std::string& value)
{
    PutAttr(name, TVariant(value));
    return *this;
}

TMemoryHierStoragePtr TMemoryHierStorage::Child(const std::string& tag)
{
    m_children.push_back(Create(tag));
    return m_children.back();
}

// The text comes before the children, whatever order they were set in: a with text t and child b
// gives <a>t<b/></a>.
std::string TMemoryHierStorage::ToString() const
{
    std::string out = "<" + m_tag;
    for (const auto& [name, value] : m_attrs)
        out += " " + name + "=\"" + VarToStr(value) + "\"";
    if (m_children.empty() && m_text.empty())
        return out + "/>";
    out += ">" + m_text;
    for (const auto& child : m_children)
        out += child->ToString();
    return out + "</" + m_tag + ">";
}

// Children are cloned in turn, so changing the copy's tree leaves this one alone.
TMemoryHierStoragePtr TMemoryHierStorage::Clone() const
{
    auto copy = Create(m_tag);
    copy->m_attrs = m_attrs;
    copy->m_text = m_text;
    for (const auto& child : m_children)
        copy->m_children.push_back(child->Clone());
    return copy;
}

// Gives -1 for a missing name. Names stay unique because PutAttr by name adds one only after this
// search fails.
int TMemoryHierStorage::AttrIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < m_attrs.size(); ++i) {
        if (m_attrs[i].first == name)
            return static_cast<int>(i);
    }
    return -1;
}

std::string TMemoryHierStorage::GetAttrName(int index)
{
    return index >= 0 && index < GetAttrCount() ? m_attrs[static_cast<std::size_t>(index)].first : std::string();
}

TVariant TMemoryHierStorage::GetAttr(int index, const TVariant& def)
{
    return index >= 0 && index < GetAttrCount() ? m_attrs[static_cast<std::size_t>(index)].second : def;
}

std::string TMemoryHierStorage::AttrText(const std::string& name) const
{
    int index = AttrIndex(name);
    return index >= 0 ? m_attrs[static_cast<std::size_t>(index)].second.AsString() : "<none>";
}

TVariant TMemoryHierStorage::GetAttr(const std::string& name, const TVariant& def)
{
    int index = AttrIndex(name);
    return index >= 0 ? m_attrs[static_cast<std::size_t>(index)].second : def;
}

// An index out of range is ignored; only the overload by name can add an attribute.
void TMemoryHierStorage::PutAttr(int index, const TVariant& value)
{
    if (index >= 0 && index < GetAttrCount())
        m_attrs[static_cast<std::size_t>(index)].second = TVariant(VarToStr(value));
}

void TMemoryHierStorage::PutAttr(const std::string& name, const TVariant& value)
{
    // Values are stored as text, as a document holds them.
    int index = AttrIndex(name);
    if (index >= 0)
        m_attrs[static_cast<std::size_t>(index)].second = TVariant(VarToStr(value));
    else
        m_attrs.emplace_back(name, TVariant(VarToStr(value)));
}

// Later attributes move down by one, so an index taken before the call may no longer fit.
void TMemoryHierStorage::RemoveAttr(const std::string& name)
{
    int index = AttrIndex(name);
    if (index >= 0)
        m_attrs.erase(m_attrs.begin() + index);
}

// Looks at direct children only and keeps their order; an empty tag matches them all.
std::vector<TMemoryHierStoragePtr> TMemoryHierStorage::Select(const std::string& tag) const
{
    std::vector<TMemoryHierStoragePtr> selected;
    for (const auto& child : m_children) {
        if (tag.empty() || child->m_tag == tag)
            selected.push_back(child);
    }
    return selected;
}

int TMemoryHierStorage::GetElementCount(const std::string& tag)
{
    return static_cast<int>(Select(tag).size());
}

// The index counts matching children only: among a, b, a, index 1 of tag a is the third child.
IHierStoragePtr TMemoryHierStorage::GetElement(const std::string& tag, int index)
{
    auto selected = Select(tag);
    return index >= 0 && index < static_cast<int>(selected.size()) ? selected[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

// Setting the text drops all children, so a fixture sets it before adding them; attributes stay.
void TMemoryHierStorage::SetText(const TVariant& value)
{
    m_children.clear();
    m_text = VarToStr(value);
}

TVariant TMemoryHierStorage::GetSubText(const std::string& tag)
{
    IHierStoragePtr child = GetElement(tag, 0);
    return child ? child->GetText() : TVariant();
}

// Writes to the first matching child, which loses its own children through SetText, and creates
// the child if there is none.
void TMemoryHierStorage::SetSubText(const std::string& tag, const TVariant& value)
{
    IHierStoragePtr child = GetElement(tag, 0);
    if (!child)
        child = CreateElement(tag);
    child->SetText(value);
}

// A null pointer or another kind of storage fails the cast and is refused.
bool TMemoryHierStorage::AddHierStorage(const IHierStoragePtr& storage)
{
    auto other = std::dynamic_pointer_cast<TMemoryHierStorage>(storage);
    if (!other)
        return false;
    m_children.push_back(other->Clone());
    return true;
}

// Matches by pointer, not by content, so it takes the element GetElement returned; the original of
// a copy added by AddHierStorage removes nothing.
void TMemoryHierStorage::DeleteHierStorage(const IHierStoragePtr& storage)
{
    auto other = std::dynamic_pointer_cast<TMemoryHierStorage>(storage);
    m_children.erase(std::remove(m_children.begin(), m_children.end(), other), m_children.end());
}

TVariant TMemoryHierStorage::GetInnerStructure()
{
    std::string out = m_text;
    for (const auto& child : m_children)
        out += child->ToString();
    return TVariant(out);
}

bool TMemoryHierStorage::CreateEmptyStorage(const std::string& rootTag)
{
    m_tag = rootTag;
    m_attrs.clear();
    m_children.clear();
    m_text.clear();
    return true;
}

// shared_from_this needs an element owned by a shared pointer, as Create makes it. A null object
// loads nothing and still gives true.
bool TMemoryHierStorage::LoadObject(const IPersistObjectPtr& object)
{
    if (object)
        object->Load(std::dynamic_pointer_cast<IHierStorage>(shared_from_this()));
    return true;
}

bool TMemoryHierStorage::SaveToString(std::string& text)
{
    text = ToString();
    return true;
}

// The object writes into the element as it stands; CreateEmptyStorage clears it first if old
// content must go.
bool TMemoryHierStorage::SaveObject(const IPersistObjectPtr& object)
{
    if (object)
        object->Save(std::dynamic_pointer_cast<IHierStorage>(shared_from_this()));
    return true;
}
