// The common part of every resource (name, group, file, load on first use), the engine's
// resource collection, and the creation and loading of resources from "resource" elements.
#pragma once

#include "engine/ResourceInterfaces.h"
#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"

#include <functional>
#include <memory>
#include <string>

class TResource : public TPersistObject, public virtual IResourceSlave {
public:
    void CreateStructure() override;

    std::string GetResPath() override { return m_file; }
    bool GetLoadByDemand() override { return m_loadByDemand; }
    std::string GetGroup() override { return m_group; }
    void SetGroup(const std::string& group) override { m_group = group; }
    // Clears load-by-demand; kinds load their data after calling it.
    void LoadResource() override;
    // Sets load-by-demand; kinds release their data and call it.
    void UnloadResource() override;
    // Keeps the owner and loads the data unless the resource waits for its first use.
    void Init(const IResourceOwnerPtr& owner) override;
    // Unloads, then forgets the owner.
    void Done() override;

    // "file" and "loadbydemand".
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

protected:
    // Loads a resource that still waits for its first use.
    void CheckLoaded();
    IResourceOwnerPtr GetOwner() const { return m_owner.lock(); }

    std::string m_group;
    std::string m_file;
    std::weak_ptr<IResourceOwner> m_owner;
    bool m_loadByDemand = false;
};

// Resources by name (any letter case). Loaded from an element, every child element is one
// resource made by its "type" and named by its "name". A resource removed by Delete, Clear or
// FreeResourceByGroup gets Done, so it gives back its data.
class TResourceCollection : public TTypedCreationPersistItemCollection, public virtual IResourceCollection {
public:
    void CreateStructure() override;

    int GetCount() override { return TPersistCollection::GetCount(); }
    void Delete(const TVariant& selector) override;
    int IndexByKey(const std::string& key) override { return TPersistCollection::IndexByKey(key); }
    bool KeyExist(const std::string& key) override { return TPersistCollection::KeyExist(key); }
    void Clear() override;
    void Unload() override { Clear(); }

    void FreeResourceByGroup(const std::string& group) override;
    void UnloadResourceByGroup(const std::string& group) override;
    IResourcePtr GetItems(const TVariant& selector) override;
    void Add(const IResourcePtr& resource) override;

    void AddLoadedItem(const IInterfacePtr& item) override;
};
using TResourceCollectionPtr = std::shared_ptr<TResourceCollection>;

namespace EngineResources {

// Counts every change of membership of any resource collection (and every new collection); never 0.
std::uint64_t ResourceGeneration();

// The resource of a registered type (creation parameters in braces allowed), named when `name`
// is not empty; nullptr for an unknown type or an object that is not a resource. Exceptions of
// the object's creation pass on.
IResourceSlavePtr CreateResourceObject(const std::string& type, const std::string& name);

// Creates, loads, initialises and adds one resource per "resource" child of the first "content"
// element of `storage`, in order, under `group`. An element whose name is already in the
// collection in the same case is skipped; so is one whose type makes no resource or whose loading
// throws (reported). A resource the collection refuses (its name taken in other letter case) is
// released with `Done`. `tick`, when set, runs before each element.
void LoadResourcesFromStorage(const IHierStoragePtr& storage, const IResourceCollectionPtr& collection,
                              const IResourceOwnerPtr& owner, const std::string& group,
                              const std::function<void()>& tick = {});

} // namespace EngineResources
