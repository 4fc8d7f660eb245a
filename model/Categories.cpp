/*
 * Loads, saves and looks after categories, each of them a named holder of two collections:
 * resource definitions and scene object definitions. CreateStructure makes both collections and
 * the other methods use them unchecked, so it has to run first. Loading and saving share their
 * attribute and tag names, so a change to one side needs the same change to the other. The
 * category list at the end passes Init and Done to its items and leaves the list file to
 * DataFiles.
 */
#include "model/Categories.h"

#include "engine/ResourceDefs.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "model/DataFiles.h"
#include "model/SceneObjectDefs.h"

using namespace EngineGeneralClasses;

// --- TCategory ------------------------------------------------------------------------------

void TCategory::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "category";
    m_resourceDefs = TAbstractObject::Create<TResourceDefCollection>();
    m_objectDefs = TAbstractObject::Create<TSceneObjectDefCollection>();
}

void TCategory::Init(const std::shared_ptr<IEngine>& engine)
{
    if (engine)
        m_resourceDefs->Init(engine);
}

void TCategory::Done()
{
    // Init binds the resource definitions alone, so they alone are undone here.
    m_resourceDefs->Done();
}

std::shared_ptr<IResourceDefCollection> TCategory::GetResourceDefs()
{
    return m_resourceDefs;
}

ISceneObjectDefCollectionPtr TCategory::GetIdenticalObjectDefs()
{
    return m_objectDefs;
}

void TCategory::DoLoad(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    SetName(GetStrAttr(storage, "name", ""));
    m_caption = GetStrAttr(storage, "caption", "");
    m_description = GetStrAttr(storage, "description", "");
    // Opened after SetName, since it takes the name from GetName, and kept to the end so that both
    // loads below run inside it.
    TLoadSourceScope scope(ElementPlace("category", GetName()));
    if (storage->GetElementCount("resource_defs") > 0)
        LoadItemFromSubStorage(m_resourceDefs, storage, "resource_defs", 0);
    if (storage->GetElementCount("object_defs") > 0)
        LoadItemFromSubStorage(m_objectDefs, storage, "object_defs", 0);
}

void TCategory::DoSave(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    PutStrAttr(storage, "name", GetName(), true);
    PutStrAttr(storage, "caption", m_caption, true);
    PutStrAttr(storage, "description", m_description, true);
    // An empty collection writes no element, which DoLoad in turn takes as nothing to load.
    if (m_resourceDefs->GetCount() > 0)
        SaveItemToSubStorage(m_resourceDefs, storage, "resource_defs");
    if (m_objectDefs->GetCount() > 0)
        SaveItemToSubStorage(m_objectDefs, storage, "object_defs");
}

// --- TCategoryCollection ------------------------------------------------------------------------

void TCategoryCollection::CreateStructure()
{
    TSceneItemCollection::CreateStructure();
    m_tagName = "categories";
    m_itemTag = "category";
}

void TCategoryCollection::Init(const std::shared_ptr<IEngine>& engine)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (ICategoryPtr category = GetItems(TVariant(i)))
            category->Init(engine);
    }
}

void TCategoryCollection::Done()
{
    for (int i = 0; i < GetCount(); ++i) {
        if (ICategoryPtr category = GetItems(TVariant(i)))
            category->Done();
    }
}

void TCategoryCollection::SaveCategories(const std::shared_ptr<IEngine>& engine)
{
    if (!engine)
        return;
    // SavedText gives "" when saving fails and WriteAppFile ignores an empty text, so a failed
    // save does not overwrite the list file.
    DataFiles::WriteAppFile(engine, std::string(FS_CategoriesListFileName),
                            DataFiles::SavedText(SelfAs<IPersistObject>(this), "categories"));
}

void TCategoryCollection::LoadCategories(const std::string& fileName)
{
    DataFiles::LoadFromFile(*this, fileName);
}
