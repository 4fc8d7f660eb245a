// The resource definition files the game description lists ("resourcefiles"): each named (the
// resource group its resources load into and are freed by), with its file and its load mode:
// "synch" while the game initialises, "asynch" (the default) behind the splash screen.
#pragma once

#include <memory>
#include <string>

#include "engine/IEngine.h"
#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"

// Load modes as the "loadmode" attribute names them (exact case).
inline constexpr const char* LoadModeNames = "/synch/asynch";

class IResourceFile : public virtual INamedObject {
public:
    virtual std::string GetFileName() = 0;
    virtual void SetFileName(const std::string& value) = 0;
    virtual TLoadMode GetLoadMode() = 0;
    virtual void SetLoadMode(TLoadMode value) = 0;
};
using IResourceFilePtr = std::shared_ptr<IResourceFile>;

class IResourceFileCollection : public virtual ICollection {
public:
    // By index or name (case ignored); nothing when absent.
    virtual IResourceFilePtr GetItems(const TVariant& selector) = 0;
    // Under its name; a name already present is refused.
    virtual void Add(const IResourceFilePtr& item) = 0;
};
using IResourceFileCollectionPtr = std::shared_ptr<IResourceFileCollection>;

class TResourceFile : public TPersistObject, public virtual IResourceFile {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    std::string GetFileName() override { return m_fileName; }
    void SetFileName(const std::string& value) override { m_fileName = value; }
    TLoadMode GetLoadMode() override { return m_loadMode; }
    void SetLoadMode(TLoadMode value) override { m_loadMode = value; }

private:
    std::string m_fileName;
    TLoadMode m_loadMode = lm_Asynchronous;
};

class TResourceFileCollection : public TStaticCreationPersistItemCollection,
                                public virtual IResourceFileCollection {
public:
    void CreateStructure() override;
    void AddLoadedItem(const IInterfacePtr& item) override;
    IResourceFilePtr GetItems(const TVariant& selector) override;
    void Add(const IResourceFilePtr& item) override;
};
