// Resource definitions kept in memory: one definition names a resource, its registered type,
// its file and further attributes; a collection of them renders itself as definition text and
// has the engine load, reload or free its resources under one group name.
#pragma once

#include "engine/ResourceInterfaces.h"
#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"

#include <memory>
#include <string>

class TResourceDef : public TPersistObject, public virtual IResourceDef {
public:
    void CreateStructure() override;

    void Init(const IResourceDefOwnerPtr& owner) override;
    void Done() override { m_owner.reset(); }
    std::string GetResourceType() override { return m_resourceType; }
    void SetResourceType(const std::string& value) override { m_resourceType = value; }
    std::string GetResourceFileName() override { return m_fileName; }
    void SetResourceFileName(const std::string& value) override { m_fileName = value; }
    std::string GetResourceTypeParams() override { return m_typeParams; }
    void SetResourceTypeParams(const std::string& value) override { m_typeParams = value; }
    // <resource name="…" type="…" file="…" and one attribute per type parameter/>, values escaped.
    std::string GetResourceString() override;

    // "type", "file" and "typeparams".
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

private:
    std::weak_ptr<IResourceDefOwner> m_owner;
    std::string m_resourceType;
    std::string m_typeParams;
    std::string m_fileName;
};

// Definitions by name (any letter case). Stored as "resourcegroup" and one "resource_def" child
// per definition.
class TResourceDefCollection : public TCollection,
                               public virtual IResourceDefCollection,
                               public virtual IResourceDefOwner,
                               public virtual IPersistObject {
public:
    void Init(const IEnginePtr& engine) override;
    void Done() override;
    std::string GetResourceGroupName() override { return m_groupName; }
    void SetResourceGroupName(const std::string& value) override { m_groupName = value; }
    void LoadResources() override;
    void LoadResourceByDef(const TVariant& selector) override;
    void FreeResources() override;
    IResourceDefPtr GetItems(const TVariant& selector) override;
    void Add(const IResourceDefPtr& def) override;
    IResourceDefPtr AddByParams(const std::string& name, const std::string& type, const std::string& fileName,
                                const std::string& typeParams) override;
    IResourceDefPtr AddByFileName(const std::string& nameTemplate, const std::string& fileName) override;

    IEnginePtr GetEngine() override { return m_engine.lock(); }

    void Load(const IHierStoragePtr& storage) override;
    void Save(const IHierStoragePtr& storage) override;
    std::string GetTagName() override { return "resource_defs"; }

private:
    // Parses the definition texts as one definition document and has the engine load it.
    void LoadDefinitionText(const std::string& definitions);

    std::weak_ptr<IEngine> m_engine;
    std::string m_groupName;
};
using TResourceDefCollectionPtr = std::shared_ptr<TResourceDefCollection>;
