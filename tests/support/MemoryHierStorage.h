// An in-memory element for tests of loaders and savers: a tag, attributes in order, child
// elements and a text. It answers the IHierStorage calls the persistent objects make and prints
// itself as compact markup; it has no out-storage, no parser and no files.
#pragma once

#include "foundation/storage/HierStorage.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TMemoryHierStorage;
using TMemoryHierStoragePtr = std::shared_ptr<TMemoryHierStorage>;

class TMemoryHierStorage : public virtual IHierStorage, public virtual IHierStorageRoot {
public:
    explicit TMemoryHierStorage(std::string tag = {}) : m_tag(std::move(tag)) {}

    static TMemoryHierStoragePtr Create(const std::string& tag) { return std::make_shared<TMemoryHierStorage>(tag); }
    // Sets (or adds) an attribute and returns the element, for building fixtures in one line.
    TMemoryHierStorage& Attr(const std::string& name, const std::string& value);
    // Appends a new child element and returns it.
    TMemoryHierStoragePtr Child(const std::string& tag);
    // The attribute as text; "<none>" when there is none.
    std::string AttrText(const std::string& name) const;
    // Markup such as <a x="1"><b/></a>, attributes in order, no escaping.
    std::string ToString() const;
    TMemoryHierStoragePtr Clone() const;

    // IHierStorage.
    std::string GetName() override { return m_tag; }
    int GetAttrCount() override { return static_cast<int>(m_attrs.size()); }
    std::string GetAttrName(int index) override;
    TVariant GetAttr(int index, const TVariant& def) override;
    TVariant GetAttr(const std::string& name, const TVariant& def) override;
    void PutAttr(int index, const TVariant& value) override;
    void PutAttr(const std::string& name, const TVariant& value) override;
    void RemoveAttr(const std::string& name) override;
    IHierStoragePtr CreateElement(const std::string& tag) override { return Child(tag); }
    // "" counts every child.
    int GetElementCount(const std::string& tag) override;
    IHierStoragePtr GetElement(const std::string& tag, int index) override;
    IHierStoragePtr GetSingleElement(const std::string& tag) override { return GetElement(tag, 0); }
    TVariant GetText() override { return TVariant(m_text); }
    void SetText(const TVariant& value) override;
    TVariant GetSubText(const std::string& tag) override;
    void SetSubText(const std::string& tag, const TVariant& value) override;
    // A copy of another memory element appended as the last child.
    bool AddHierStorage(const IHierStoragePtr& storage) override;
    void DeleteHierStorage(const IHierStoragePtr& storage) override;
    TVariant GetStructure() override { return TVariant(ToString()); }
    TVariant GetInnerStructure() override;
    void SetInnerStructure(const TVariant&) override {}
    TVariant GetSubInnerStructure(const std::string&) override { return TVariant(); }
    void SetSubInnerStructure(const std::string&, const TVariant&) override {}
    IHierStoragePtr GetElementForObjectPath(const std::string&, const std::string&) override { return nullptr; }

    // IHierStorageRoot: the element stands for its own document.
    bool CreateEmptyStorage(const std::string& rootTag) override;
    bool LoadFromFile(const std::string&) override { return false; }
    bool LoadFromString(const std::string&) override { return false; }
    bool LoadObject(const IPersistObjectPtr& object) override;
    bool SaveToFile(const std::string&, bool) override { return false; }
    bool SaveToString(std::string& text) override;
    bool SaveObject(const IPersistObjectPtr& object) override;

private:
    std::vector<TMemoryHierStoragePtr> Select(const std::string& tag) const;
    int AttrIndex(const std::string& name) const;

    std::string m_tag;
    std::vector<std::pair<std::string, TVariant>> m_attrs;
    std::vector<TMemoryHierStoragePtr> m_children;
    std::string m_text;
};
