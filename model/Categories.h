// Interest categories ("data\ini\categories.ini": "category" elements under any root): each holds
// its own resource definitions and object definitions, read with the scene objects' loader.
#pragma once

#include "foundation/objects/PersistObject.h"
#include "model/Declarations.h"
#include "model/SceneInterfaces.h"
#include "model/SceneItemCollection.h"

#include <memory>
#include <string>

class TResourceDefCollection;
class TSceneObjectDefCollection;

class TCategory : public TPersistObject, public virtual ICategory {
public:
    void CreateStructure() override;

    // Binds the resource definitions to the engine; nothing without one.
    void Init(const std::shared_ptr<IEngine>& engine) override;
    void Done() override;
    std::shared_ptr<IResourceDefCollection> GetResourceDefs() override;
    // The object definitions of "object_defs".
    ISceneObjectDefCollectionPtr GetIdenticalObjectDefs() override;
    std::string GetCaption() override { return m_caption; }
    void SetCaption(const std::string& caption) override { m_caption = caption; }
    std::string GetDescription() override { return m_description; }
    void SetDescription(const std::string& description) override { m_description = description; }

    // "name", "caption", "description", then each collection from the first child of its tag.
    void DoLoad(const IHierStoragePtr& storage) override;
    // The three texts always, then each collection that holds something.
    void DoSave(const IHierStoragePtr& storage) override;

private:
    std::shared_ptr<TResourceDefCollection> m_resourceDefs;
    std::shared_ptr<TSceneObjectDefCollection> m_objectDefs;
    std::string m_caption;
    std::string m_description;
};

class TCategoryCollection : public TSceneItemCollection<TCategory, ICategory>, public virtual ICategoryCollection {
public:
    void CreateStructure() override;

    // Init or Done of every category, first to last.
    void Init(const std::shared_ptr<IEngine>& engine) override;
    void Done() override;
    ICategoryPtr GetItems(const TVariant& selector) override { return GetItem(selector); }
    void Add(const ICategoryPtr& item) override { AddItem(item); }
    // Only with an engine: the collection saved under the root "categories" into the list file
    // of the application folder.
    void SaveCategories(const std::shared_ptr<IEngine>& engine) override;

    // Adds the categories of the file's root, whatever its tag; a missing file adds none, and one
    // that does not parse is reported.
    void LoadCategories(const std::string& fileName = std::string(FS_CategoriesListFileName));
};
