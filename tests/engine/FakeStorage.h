// A storage element in memory with attributes and child elements, enough for code that reads
// "param" lists; text and structure operations do nothing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/storage/HierStorage.h"

// Keeps an element tree in memory: every node owns an ordered attribute list and shares ownership
// of its children. Attributes are reached by position or by exact name, children by tag and by
// position among those with the same tag. Reads that find nothing give back the caller's default,
// an empty name or a null element, and writing by name creates a missing attribute.
class TFakeStorage : public IHierStorage {
public:
    explicit TFakeStorage(std::string name) : m_name(std::move(name)) {}

    // Appends a child element with the given attributes and returns it.
    std::shared_ptr<TFakeStorage> Add(const std::string& tag,
                                      std::vector<std::pair<std::string, std::string>> attrs = {})
    {
        auto child = std::make_shared<TFakeStorage>(tag);
        // Names are not checked for repeats here, so a list with the same name twice keeps both
        // entries; lookup by name then sees the first and lookup by index sees both.
        for (auto& attr : attrs)
            child->m_attrs.emplace_back(attr.first, TVariant(attr.second));
        m_children.push_back(child);
        return child;
    }

    std::string GetName() override { return m_name; }
    int GetAttrCount() override { return static_cast<int>(m_attrs.size()); }
    std::string GetAttrName(int index) override { return InRange(index) ? m_attrs[index].first : std::string(); }
    TVariant GetAttr(int index, const TVariant& def) override { return InRange(index) ? m_attrs[index].second : def; }
    TVariant GetAttr(const std::string& name, const TVariant& def) override
    {
        for (auto& attr : m_attrs)
            if (attr.first == name)
                return attr.second;
        return def;
    }
    void PutAttr(int index, const TVariant& value) override
    {
        // A write to a position outside the list is dropped, because a position carries no name
        // under which to create an attribute.
        if (InRange(index))
            m_attrs[index].second = value;
    }
    void PutAttr(const std::string& name, const TVariant& value) override
    {
        for (auto& attr : m_attrs)
            if (attr.first == name) {
                attr.second = value;
                return;
            }
        m_attrs.emplace_back(name, value);
    }
    void RemoveAttr(const std::string&) override {}
    IHierStoragePtr CreateElement(const std::string& tag) override { return Add(tag); }
    int GetElementCount(const std::string& tag) override
    {
        int count = 0;
        for (auto& child : m_children)
            count += child->m_name == tag;
        return count;
    }
    IHierStoragePtr GetElement(const std::string& tag, int index) override
    {
        // The index counts down only on children whose tag matches, since && stops at the first
        // false test. For children a, b, a, tag "a" and index 1, the first a lowers the index to
        // 0, b leaves it alone and the second a is returned.
        for (auto& child : m_children)
            if (child->m_name == tag && index-- == 0)
                return child;
        return nullptr;
    }
    IHierStoragePtr GetSingleElement(const std::string& tag) override { return GetElement(tag, 0); }
    TVariant GetText() override { return TVariant(""); }
    void SetText(const TVariant&) override {}
    TVariant GetSubText(const std::string&) override { return TVariant(""); }
    void SetSubText(const std::string&, const TVariant&) override {}
    bool AddHierStorage(const IHierStoragePtr&) override { return false; }
    void DeleteHierStorage(const IHierStoragePtr&) override {}
    TVariant GetStructure() override { return TVariant(""); }
    TVariant GetInnerStructure() override { return TVariant(""); }
    void SetInnerStructure(const TVariant&) override {}
    TVariant GetSubInnerStructure(const std::string&) override { return TVariant(""); }
    void SetSubInnerStructure(const std::string&, const TVariant&) override {}
    IHierStoragePtr GetElementForObjectPath(const std::string&, const std::string&) override { return nullptr; }

private:
    bool InRange(int index) const { return index >= 0 && index < static_cast<int>(m_attrs.size()); }

    std::string m_name;
    std::vector<std::pair<std::string, TVariant>> m_attrs;
    // Shared pointers keep an element returned earlier valid when the vector grows.
    std::vector<std::shared_ptr<TFakeStorage>> m_children;
};
