// The scene list ("data\ini\scenes.ini": "scene_def" entries naming a scene and its file) and the
// scene definition (a file with the root "scene_def"): the scene's resource definitions, its own
// widget factories, its close-up views, its scene-wide actions, its object definitions and a few
// settings. Every GetSceneDef reads a fresh definition from the file.
#pragma once

#include "foundation/objects/PersistObject.h"
#include "model/Declarations.h"
#include "model/SceneInterfaces.h"
#include "model/SceneItemCollection.h"

#include <cstdint>
#include <memory>
#include <string>

class TResourceDefCollection;
class TWidgetFactoryCollection;
class TSceneApproachCollection;
class TSceneObjectActionCollection;
class TSceneObjectDefCollection;

class TSceneDef : public TPersistObject, public virtual ISceneDef {
public:
    void CreateStructure() override;

    // Binds the resource definitions to the engine and keeps it (not owned); Done releases both.
    void Init(const std::shared_ptr<IEngine>& engine) override;
    void Done() override;
    void LoadResources() override;
    void FreeResources() override;
    // Only with an engine: the definition saved under the root "scene_def", written through the
    // engine into the application folder.
    void SaveScene(const std::string& fileName) override;
    std::string GetSceneMusicName() override { return m_sceneMusicName; }
    std::int32_t GetIdenticalPartShiftLeft() override { return m_identicalPartShiftLeft; }
    void SetIdenticalPartShiftLeft(std::int32_t shift) override { m_identicalPartShiftLeft = shift; }
    std::string GetSceneShowFactories() override { return m_sceneShowFactories; }
    void SetSceneShowFactories(const std::string& names) override { m_sceneShowFactories = names; }
    std::string GetIdenticalShowFactories() override { return m_identicalShowFactories; }
    void SetIdenticalShowFactories(const std::string& names) override { m_identicalShowFactories = names; }
    std::shared_ptr<IWidget> CreateWidget(const std::string& factoryName, const IParamCollectionPtr& params) override;
    ISceneApproachCollectionPtr GetApproaches() override;
    std::shared_ptr<IResourceDefCollection> GetResourceDefs() override;
    ISceneObjectDefCollectionPtr GetSceneObjectDefs() override;
    ISceneObjectActionCollectionPtr GetActions() override;

    // The root's attributes, then each child collection from the first element of its tag. The
    // root's "name" is not read: the scene is named by its list entry.
    void DoLoad(const IHierStoragePtr& storage) override;
    // The settings that differ from their defaults (never the music name), then each collection
    // that holds something.
    void DoSave(const IHierStoragePtr& storage) override;

private:
    std::weak_ptr<IEngine> m_engine;
    std::shared_ptr<TResourceDefCollection> m_resourceDefs;
    std::shared_ptr<TWidgetFactoryCollection> m_widgetFactories;
    std::shared_ptr<TSceneObjectDefCollection> m_objectDefs;
    std::string m_sceneMusicName = "default_music";
    std::int32_t m_identicalPartShiftLeft = 256;
    std::string m_sceneShowFactories;
    std::string m_identicalShowFactories;
    std::shared_ptr<TSceneApproachCollection> m_approaches;
    std::shared_ptr<TSceneObjectActionCollection> m_actions;
};

class TSceneDefRef : public TPersistObject, public virtual ISceneDefRef {
public:
    void CreateStructure() override;

    std::string GetFileName() override { return m_fileName; }
    void SetFileName(const std::string& fileName) override { m_fileName = fileName; }
    // A new definition read from the file (folders and archives alike), named after the entry;
    // a missing or broken file, or a name with a ".." segment, gives an empty one. A file that does
    // not parse is reported.
    ISceneDefPtr GetSceneDef() override;
    // Nothing, with the file and the cause in `problem`, for what gives an empty definition above
    // and for a definition without objects.
    ISceneDefPtr GetPlayableSceneDef(std::string& problem) override;

    // "name" and "filename", missing ones empty.
    void DoLoad(const IHierStoragePtr& storage) override;
    // Both, always.
    void DoSave(const IHierStoragePtr& storage) override;

private:
    // GetSceneDef, with what kept the file from loading in `problem` ("" when it loaded).
    ISceneDefPtr ReadSceneDef(std::string& problem);

    std::string m_fileName;
};

// Far above any title (a dozen scenes): each entry is a definition file that the data check reads
// and checks whole, so a list beyond it keeps its first entries.
constexpr int SCN_MaxScenes = 256;

class TSceneDefRefCollection : public TSceneItemCollection<TSceneDefRef, ISceneDefRef>,
                               public virtual ISceneDefRefCollection {
public:
    void CreateStructure() override;

    ISceneDefRefPtr GetItems(const TVariant& selector) override { return GetItem(selector); }
    void Add(const ISceneDefRefPtr& item) override { AddItem(item); }
    // Only with an engine: the list saved under the root "scene_defs" into the list file of the
    // application folder.
    void SaveSceneDefRefs(const std::shared_ptr<IEngine>& engine) override;

    // Adds the entries of the list file's root, whatever its tag; a missing file adds none, and
    // one that does not parse is reported.
    void LoadSceneDefRefs(const std::string& fileName = std::string(FS_SceneDefListFileName));
};
