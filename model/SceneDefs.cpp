/*
 * Holds one scene's definition as five collections plus a few attributes, and the named references
 * through which definition files are reached. CreateStructure makes the collections, Init then
 * hands the engine to the resources and keeps a weak link to it for saving, and Done undoes both.
 * A reference stores only a name and a file name: each request reads the file again and returns a
 * new definition, so changes to one returned object do not show in the next. GetSceneDef accepts
 * an empty result, while GetPlayableSceneDef refuses it with an explanation.
 */
#include "model/SceneDefs.h"

#include <algorithm>

#include "engine/IEngine.h"
#include "engine/ResourceDefs.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "model/DataFiles.h"
#include "model/SceneApproaches.h"
#include "model/SceneObjectActions.h"
#include "model/SceneObjectDefs.h"
#include "widgets/core/WidgetFactory.h"

using namespace EngineGeneralClasses;

// --- TSceneDef ----------------------------------------------------------------------------------

void TSceneDef::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "scene_def";
    // LoadResources, FreeResources and DoSave use these collections without a null check, so this
    // method has to run before them.
    m_resourceDefs = TAbstractObject::Create<TResourceDefCollection>();
    m_widgetFactories = TAbstractObject::Create<TWidgetFactoryCollection>();
    m_objectDefs = TAbstractObject::Create<TSceneObjectDefCollection>();
    m_approaches = TAbstractObject::Create<TSceneApproachCollection>();
    m_actions = TAbstractObject::Create<TSceneObjectActionCollection>();
}

void TSceneDef::Init(const std::shared_ptr<IEngine>& engine)
{
    // The resources are initialised only with a real engine; a null one still replaces the link
    // below, after which SaveScene does nothing.
    if (m_resourceDefs && engine)
        m_resourceDefs->Init(engine);
    m_engine = engine;
}

void TSceneDef::Done()
{
    if (m_resourceDefs)
        m_resourceDefs->Done();
    m_engine.reset();
}

void TSceneDef::LoadResources()
{
    m_resourceDefs->LoadResources();
}

void TSceneDef::FreeResources()
{
    m_resourceDefs->FreeResources();
}

void TSceneDef::SaveScene(const std::string& fileName)
{
    // The link is weak, so the lock both tests that the engine still exists and keeps it alive
    // during the write.
    std::shared_ptr<IEngine> engine = m_engine.lock();
    if (!engine)
        return;
    DataFiles::WriteAppFile(engine, fileName, DataFiles::SavedText(SelfAs<IPersistObject>(this), "scene_def"));
}

std::shared_ptr<IWidget> TSceneDef::CreateWidget(const std::string& factoryName, const IParamCollectionPtr& params)
{
    if (!m_widgetFactories)
        return nullptr;
    // An unknown factory name gives null, the same answer as a definition without factories.
    IWidgetFactoryPtr factory = m_widgetFactories->GetItem(TVariant(factoryName));
    return factory ? factory->CreateWidget(params) : nullptr;
}

ISceneApproachCollectionPtr TSceneDef::GetApproaches()
{
    return m_approaches;
}

std::shared_ptr<IResourceDefCollection> TSceneDef::GetResourceDefs()
{
    return m_resourceDefs;
}

ISceneObjectDefCollectionPtr TSceneDef::GetSceneObjectDefs()
{
    return m_objectDefs;
}

ISceneObjectActionCollectionPtr TSceneDef::GetActions()
{
    return m_actions;
}

void TSceneDef::DoLoad(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    m_identicalPartShiftLeft = GetIntAttr(storage, "identical_part_shift", 256);
    m_sceneShowFactories = GetStrAttr(storage, "scene_show_factories", "");
    m_identicalShowFactories = GetStrAttr(storage, "identical_show_factories", "");
    m_sceneMusicName = GetStrAttr(storage, "scene_music_name", "default_music");
    // The collections load in the order of this table, whatever the order of the elements in the
    // file, with the object definitions last. A tag that is absent leaves its collection
    // untouched.
    const std::pair<const char*, IInterfacePtr> children[] = {
        {"resource_defs", m_resourceDefs}, {"widgetfactories", m_widgetFactories},
        {"scene_approaches", m_approaches}, {"actions", m_actions},
        {"object_defs", m_objectDefs},
    };
    for (const auto& [tag, collection] : children) {
        if (storage->GetElementCount(tag) > 0)
            LoadItemFromSubStorage(collection, storage, tag, 0);
    }
}

void TSceneDef::DoSave(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    // 256 is the default DoLoad uses, so leaving it out reads back as the same shift. The two
    // numbers must be changed together.
    PutIntAttr(storage, "identical_part_shift", m_identicalPartShiftLeft, m_identicalPartShiftLeft != 256);
    PutStrAttr(storage, "scene_show_factories", m_sceneShowFactories, !m_sceneShowFactories.empty());
    PutStrAttr(storage, "identical_show_factories", m_identicalShowFactories, !m_identicalShowFactories.empty());
    if (m_resourceDefs->GetCount() > 0)
        SaveItemToSubStorage(m_resourceDefs, storage, "resource_defs");
    if (m_widgetFactories->GetCount() > 0)
        SaveItemToSubStorage(m_widgetFactories, storage, "widgetfactories");
    if (m_approaches->GetCount() > 0)
        SaveItemToSubStorage(m_approaches, storage, "scene_approaches");
    SceneObjectActions::SaveList(m_actions, storage, "actions");
    if (m_objectDefs->GetCount() > 0)
        SaveItemToSubStorage(m_objectDefs, storage, "object_defs");
}

namespace {

// A ".." segment, with either separator.
bool ClimbsOut(std::string name)
{
    // The name is taken by value, so turning backslashes into slashes does not alter the caller's
    // text.
    std::replace(name.begin(), name.end(), '\\', '/');
    // Compares whole segments: "data\..\a.xml" becomes "data/../a.xml", the segment from 5 to 7 is
    // "..", and the answer is true, while "a..b" is one segment and passes. The start may equal
    // the size, for an empty name or after a closing slash; that segment is empty and the next
    // step ends the loop.
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// --- TSceneDefRef -------------------------------------------------------------------------------

void TSceneDefRef::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "scene_def";
}

ISceneDefPtr TSceneDefRef::GetSceneDef()
{
    // The reason for a failure is dropped here; the caller gets an empty definition with the
    // reference's name, not null.
    std::string problem;
    return ReadSceneDef(problem);
}

ISceneDefPtr TSceneDefRef::GetPlayableSceneDef(std::string& problem)
{
    // An empty problem text stands for success, so the object count is looked at only when reading
    // reported nothing. A failed read that gave no text is still refused, because its definition
    // has no objects.
    ISceneDefPtr definition = ReadSceneDef(problem);
    if (problem.empty() && definition->GetSceneObjectDefs()->GetCount() == 0)
        problem = "defines no objects";
    if (problem.empty())
        return definition;
    // The problem so far is the end of a sentence, completed here: for file "a.xml" and scene
    // "Attic" it reads: the definition "a.xml" of scene "Attic" defines no objects.
    problem = "the definition \"" + m_fileName + "\" of scene \"" + GetName() + "\" " + problem;
    return nullptr;
}

ISceneDefPtr TSceneDefRef::ReadSceneDef(std::string& problem)
{
    // Text left from an earlier call would otherwise be taken for a failure of this one.
    problem.clear();
    std::shared_ptr<TSceneDef> definition = TAbstractObject::Create<TSceneDef>();
    // A name that climbs out of the folder it is read from is not followed; a definition that did
    // not load whole stays empty.
    if (ClimbsOut(m_fileName))
        problem = "is not read: the name leads out of the application folder";
    else if (!DataFiles::LoadFromFile(*definition, m_fileName, &problem))
        definition = TAbstractObject::Create<TSceneDef>();
    // Set after both branches, so a definition replaced by an empty one is named too, and the
    // reference's name wins over any the file brought.
    definition->SetName(GetName());
    return definition;
}

void TSceneDefRef::DoLoad(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    SetName(GetStrAttr(storage, "name", ""));
    m_fileName = GetStrAttr(storage, "filename", "");
}

void TSceneDefRef::DoSave(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    PutStrAttr(storage, "name", GetName(), true);
    PutStrAttr(storage, "filename", m_fileName, true);
}

// --- TSceneDefRefCollection ------------------------------------------------------------------------

void TSceneDefRefCollection::CreateStructure()
{
    TSceneItemCollection::CreateStructure();
    m_tagName = "scene_defs";
    m_itemTag = "scene_def";
    m_maxItems = SCN_MaxScenes;
}

void TSceneDefRefCollection::SaveSceneDefRefs(const std::shared_ptr<IEngine>& engine)
{
    if (!engine)
        return;
    // Saving goes to a fixed file while LoadSceneDefRefs reads the one it is given, so a list
    // loaded from elsewhere is not written back to its source.
    DataFiles::WriteAppFile(engine, std::string(FS_SceneDefListFileName),
                            DataFiles::SavedText(SelfAs<IPersistObject>(this), "scene_defs"));
}

void TSceneDefRefCollection::LoadSceneDefRefs(const std::string& fileName)
{
    DataFiles::LoadFromFile(*this, fileName);
}
