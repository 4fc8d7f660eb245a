// Named, persistent and property objects: the base of nearly every data-defined class.
// A persistent object loads and saves itself on a storage element; the interface entries
// IPersistObject::Load/Save run the protocol (out-storage, template, override identifier)
// around the virtual DoLoad/DoSave that descendants extend.
#pragma once

#include "foundation/objects/AbstractObject.h"
#include "foundation/storage/HierStorage.h"
#include "foundation/core/Variant.h"

#include <memory>
#include <string>

class INamedObject : public virtual IInterface {
public:
    virtual std::string GetName() = 0;
    virtual void SetName(const std::string& name) = 0;
};
using INamedObjectPtr = std::shared_ptr<INamedObject>;

// Properties by name (exact case) as Variants.
class IPropertyObject : public virtual INamedObject {
public:
    virtual void SetPropertyValue(const std::string& name, const TVariant& value) = 0;
    // Null for a name no class of the object knows.
    virtual TVariant GetPropertyValue(const std::string& name) = 0;
    // The value, or `def` when it is Null or Empty.
    virtual TVariant GetPropertyValueDef(const std::string& name, const TVariant& def) = 0;
};
using IPropertyObjectPtr = std::shared_ptr<IPropertyObject>;

class TNamedObject : public TAbstractObject, public virtual INamedObject {
public:
    std::string GetName() override { return m_name; }
    void SetName(const std::string& name) override { m_name = name; }
    // The creation parameter "name" (exact case) sets the name.
    void ParseParam(const std::string& name, const TVariant& value) override;

    // Copies the object's state onto another object.
    virtual void AssignTo(TNamedObject& target);
    // A new object of the same registered type with this one's state; nullptr when the class
    // is not registered.
    INamedObjectPtr GetCopy();

protected:
    std::string m_name;
};

class TPersistObject : public TNamedObject, public virtual IPersistObject2 {
public:
    // Records the registered type name of the object's class.
    void CreateStructure() override;
    // The name, then out-storage, template, persistable, tag and type name (not the object id).
    // Throws std::bad_cast when the target is not a TPersistObject.
    void AssignTo(TNamedObject& target) override;

    // IPersistObject: the protocol entries.
    void Load(const IHierStoragePtr& storage) final { IPersistObjectLoad(storage); }
    void Save(const IHierStoragePtr& storage) final { IPersistObjectSave(storage); }
    std::string GetTagName() override { return m_tagName; }

    // IPersistObject2.
    // Saves the whole object; `other` is not consulted.
    bool SaveDiff(const IHierStoragePtr& storage, const IPersistObjectPtr& other) override;
    bool HasOwnStorage() override { return false; }
    void AfterSave() override {}
    bool GetPersistable() override { return m_persistable; }
    void SetPersistable(bool value) override { m_persistable = value; }
    void Unload() override {}
    void Reload(const std::string&, bool) override {}

    // The object's own state. Descendants call the parent's first, then read or write theirs.
    // DoLoad reads "name"; DoSave writes "name" and "type" when not empty.
    virtual void DoLoad(const IHierStoragePtr& storage);
    virtual void DoSave(const IHierStoragePtr& storage);

    // Reads the bookkeeping attributes, lays the overrides of the object id over the element
    // and runs DoLoad.
    void IPersistObjectLoad(const IHierStoragePtr& storage);
    // Runs DoSave into the element, into the out-storage file, or (template) writes only what
    // differs from the out-storage; then writes the bookkeeping attributes.
    void IPersistObjectSave(const IHierStoragePtr& storage);
    // Writes into `target` each attribute of `current` whose value differs from the out-storage's.
    void SaveDifferenceWithTemplate(const IHierStoragePtr& current, const IHierStoragePtr& target);

    const std::string& GetTypeName() const { return m_typeName; }
    const std::string& GetObjectId() const { return m_objectId; }
    const std::string& GetOutStorageText() const { return m_outStorage; }
    bool IsTemplate() const { return m_template; }

protected:
    std::string m_outStorage;   // the "_outstorage" text
    bool m_template = false;
    bool m_persistable = true;
    std::string m_objectId;     // "_object_guid"
    std::string m_tagName;      // set by descendants in CreateStructure
    std::string m_typeName;     // "" for an unregistered class
};

// While one lives on a thread, every object saved there writes its whole state into the element
// it is given, writes no out-storage file and names none: saving a file the player can edit
// writes that one file only.
class TInlineSaveScope {
public:
    TInlineSaveScope();
    ~TInlineSaveScope();
    TInlineSaveScope(const TInlineSaveScope&) = delete;
    TInlineSaveScope& operator=(const TInlineSaveScope&) = delete;

    static bool Active();
};

class TPropertyObject : public TPersistObject, public virtual IPropertyObject {
public:
    // "name" and "_object_guid"; anything else is Null.
    TVariant GetPropertyValue(const std::string& name) override;
    // "name" and "_object_guid"; anything else is ignored.
    void SetPropertyValue(const std::string& name, const TVariant& value) override;
    TVariant GetPropertyValueDef(const std::string& name, const TVariant& def) override;
};
