// Named Variant parameters and their collections, stored as a "params" element holding one
// "param" element (attributes "name" and "value") per parameter; and two bases that give an
// object such a collection, as parameters or as properties.
#pragma once

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"

#include <memory>
#include <string>

class IParam : public virtual INamedObject {
public:
    virtual TVariant GetValue() = 0;
    virtual void SetValue(const TVariant& value) = 0;
};
using IParamPtr = std::shared_ptr<IParam>;

class IParamCollection : public virtual ICollection {
public:
    // By index or by name (case ignored); nullptr when absent.
    virtual IParamPtr GetItems(const TVariant& selector) = 0;
    // Appends under the parameter's name; a name already present is silently refused.
    virtual void Add(const IParamPtr& param) = 0;
    // Replaces the value of the named parameter (its stored name and position stay), or appends
    // a new one.
    virtual void Replace(const std::string& name, const TVariant& value) = 0;
    // The parameter's value whatever it is; `def` only when there is no such parameter.
    virtual TVariant GetParamValue(const std::string& name, const TVariant& def) = 0;
};
using IParamCollectionPtr = std::shared_ptr<IParamCollection>;

class IParamsPropertyObject : public virtual IPropertyObject {
public:
    virtual IParamCollectionPtr GetProperties() = 0;
};

class IPersistParamsObject : public virtual INamedObject {
public:
    virtual TVariant GetParam(const std::string& name) = 0;
    virtual TVariant GetParam(const std::string& name, const TVariant& def) = 0;
    virtual void SetParam(const std::string& name, const TVariant& value) = 0;
    virtual IParamCollectionPtr GetParams() = 0;
};
using IPersistParamsObjectPtr = std::shared_ptr<IPersistParamsObject>;

class TParam : public TPersistObject, public virtual IParam {
public:
    void CreateStructure() override;
    TVariant GetValue() override { return m_value; }
    void SetValue(const TVariant& value) override { m_value = value; }
    // The name, then "value" (default "") as a string.
    void DoLoad(const IHierStoragePtr& storage) override;
    // "name" and "type", then "value", always.
    void DoSave(const IHierStoragePtr& storage) override;

private:
    TVariant m_value;
};

class TParamCollection : public TPersistCollection, public virtual IParamCollection {
public:
    void CreateStructure() override;
    // "name" names the collection; every creation parameter, "name" included, becomes a parameter.
    void ParseParam(const std::string& name, const TVariant& value) override;

    IParamPtr GetItems(const TVariant& selector) override;
    void Add(const IParamPtr& param) override;
    void Replace(const std::string& name, const TVariant& value) override;
    TVariant GetParamValue(const std::string& name, const TVariant& def) override;

    // Replace(name, value) from a "param" element: a later element of a name overwrites an earlier.
    void LoadItem(const IHierStoragePtr& storage) override;
    // "name" and "value"; false for an item that is no IParam.
    bool SaveItem(const IInterfacePtr& item, const IHierStoragePtr& storage) override;
};

// Properties answered first from its parameter collection, stored in the child "properties".
class TParamsPropertyObject : public TPropertyObject, public virtual IParamsPropertyObject {
public:
    void CreateStructure() override;
    IParamCollectionPtr GetProperties() override { return m_properties; }
    // A parameter of that name wins, even over "name" and "_object_guid".
    TVariant GetPropertyValue(const std::string& name) override;
    // Into the parameters, and to the object itself.
    void SetPropertyValue(const std::string& name, const TVariant& value) override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

private:
    std::shared_ptr<TParamCollection> m_properties;
};

// An object with parameters, stored in the child "params".
class TPersistParamsObject : public TPersistObject, public virtual IPersistParamsObject {
public:
    void CreateStructure() override;
    TVariant GetParam(const std::string& name) override;
    TVariant GetParam(const std::string& name, const TVariant& def) override;
    void SetParam(const std::string& name, const TVariant& value) override;
    IParamCollectionPtr GetParams() override { return m_params; }
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

private:
    std::shared_ptr<TParamCollection> m_params;
};

namespace Params {

// A collection from "name=value" pairs separated by backslashes (values in braces may hold
// both); nullptr for a text without tokens.
IParamCollectionPtr CreateParamsByString(const std::string& text);
// Replace(name, value) on the target for each parameter of the source, in order.
void AssignParams(const IParamCollectionPtr& source, const IParamCollectionPtr& target);
// A new collection with the source's parameters; nullptr without source.
IParamCollectionPtr CloneParams(const IParamCollectionPtr& source);

} // namespace Params
