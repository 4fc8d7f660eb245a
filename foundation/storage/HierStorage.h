// The hierarchical storage seen by every object that loads or saves itself:
// IHierStorage is one element of a document, IHierStorageRoot the whole document.
// Names pass byte for byte; values cross as 8-bit strings holding UTF-8.
#pragma once

#include "foundation/core/Interface.h"
#include "foundation/core/Variant.h"

#include <memory>
#include <string>

// The pointer aliases need only these declarations, which lets the interfaces below mention one
// another's pointers before either is fully defined.
class IHierStorage;
class IPersistObject;
using IHierStoragePtr = std::shared_ptr<IHierStorage>;
using IPersistObjectPtr = std::shared_ptr<IPersistObject>;

// The base is virtual so that an object implementing several interfaces still contains a single
// IInterface.
class IHierStorage : public virtual IInterface {
public:
    virtual std::string GetName() = 0;
    virtual int GetAttrCount() = 0;
    virtual std::string GetAttrName(int index) = 0;
    // The argument type alone selects the overload: an integer is a position, a string is a name.
    virtual TVariant GetAttr(int index, const TVariant& def) = 0;
    virtual TVariant GetAttr(const std::string& name, const TVariant& def) = 0;
    virtual void PutAttr(int index, const TVariant& value) = 0;
    virtual void PutAttr(const std::string& name, const TVariant& value) = 0;
    virtual void RemoveAttr(const std::string& name) = 0;
    // Child elements are handed out through this same interface, so an object can pass one to a
    // nested object's Load or Save.
    virtual IHierStoragePtr CreateElement(const std::string& tag) = 0;
    virtual int GetElementCount(const std::string& tag) = 0;
    virtual IHierStoragePtr GetElement(const std::string& tag, int index) = 0;
    virtual IHierStoragePtr GetSingleElement(const std::string& tag) = 0;
    virtual TVariant GetText() = 0;
    virtual void SetText(const TVariant& value) = 0;
    virtual TVariant GetSubText(const std::string& tag) = 0;
    virtual void SetSubText(const std::string& tag, const TVariant& value) = 0;
    virtual bool AddHierStorage(const IHierStoragePtr& storage) = 0;
    virtual void DeleteHierStorage(const IHierStoragePtr& storage) = 0;
    virtual TVariant GetStructure() = 0;
    virtual TVariant GetInnerStructure() = 0;
    virtual void SetInnerStructure(const TVariant& value) = 0;
    virtual TVariant GetSubInnerStructure(const std::string& tag) = 0;
    virtual void SetSubInnerStructure(const std::string& tag, const TVariant& value) = 0;
    virtual IHierStoragePtr GetElementForObjectPath(const std::string& path, const std::string& collectionTag) = 0;
};

class IHierStorageRoot : public virtual IInterface {
public:
    // These operations report through their bool result, so callers need to check it.
    virtual bool CreateEmptyStorage(const std::string& rootTag) = 0;
    virtual bool LoadFromFile(const std::string& fileName) = 0;
    virtual bool LoadFromString(const std::string& text) = 0;
    virtual bool LoadObject(const IPersistObjectPtr& object) = 0;
    virtual bool SaveToFile(const std::string& fileName, bool binary) = 0;
    // The text comes back through the parameter because the return value carries the outcome.
    virtual bool SaveToString(std::string& text) = 0;
    virtual bool SaveObject(const IPersistObjectPtr& object) = 0;
};
using IHierStorageRootPtr = std::shared_ptr<IHierStorageRoot>;

// Loading and saving on a storage element.
class IPersistObject : public virtual IInterface {
public:
    // TPersistObject makes Load and Save final; its descendants put their own state into DoLoad
    // and DoSave.
    virtual void Load(const IHierStoragePtr& storage) = 0;
    virtual void Save(const IHierStoragePtr& storage) = 0;
    // For a TPersistObject this stays empty until a descendant sets the tag in CreateStructure.
    virtual std::string GetTagName() = 0;
};

// The extended persistence protocol: out-storage, templates, difference saving, persistable flag.
class IPersistObject2 : public virtual IPersistObject {
public:
    // An implementation may write the complete object, as TPersistObject does, so the result need
    // not be just the differences.
    virtual bool SaveDiff(const IHierStoragePtr& storage, const IPersistObjectPtr& other) = 0;
    virtual bool HasOwnStorage() = 0;
    // TPersistObject gives AfterSave, Unload and Reload empty bodies, so a descendant overrides
    // only those it needs.
    virtual void AfterSave() = 0;
    // TPersistObject starts out persistable, so objects opt out instead of opting in.
    virtual bool GetPersistable() = 0;
    virtual void SetPersistable(bool value) = 0;
    virtual void Unload() = 0;
    virtual void Reload(const std::string& name, bool flag) = 0;
};
