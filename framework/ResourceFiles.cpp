/*
 * Reads and writes the list of resource definition files as XML; the tags set in CreateStructure
 * tie each "resourcefile" element to an item, which is then stored under its name.
 */
#include "framework/ResourceFiles.h"

#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

void TResourceFile::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "resourcefile";
}

void TResourceFile::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    m_fileName = GetStrAttr(storage, "filename", "");
    // Any result other than lm_Synchronous is folded into lm_Asynchronous, so after a load
    // m_loadMode holds one of these two.
    m_loadMode = GetEnumAttr(storage, "loadmode", LoadModeNames, lm_Asynchronous) == lm_Synchronous
                     ? lm_Synchronous
                     : lm_Asynchronous;
}

void TResourceFile::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    PutStrAttr(storage, "filename", m_fileName, true);
    PutEnumAttr(storage, "loadmode", LoadModeNames, m_loadMode, true);
}

void TResourceFileCollection::CreateStructure()
{
    TStaticCreationPersistItemCollection::CreateStructure();
    m_tagName = "resourcefiles";
    m_itemTag = "resourcefile";
    m_itemClass = ClassOf<TResourceFile>();
}

void TResourceFileCollection::AddLoadedItem(const IInterfacePtr& item)
{
    Add(Supports<IResourceFile>(item));
}

IResourceFilePtr TResourceFileCollection::GetItems(const TVariant& selector)
{
    return Supports<IResourceFile>(m_items.GetItems(selector));
}

void TResourceFileCollection::Add(const IResourceFilePtr& item)
{
    // AddLoadedItem passes the result of Supports unchecked, so an object without IResourceFile
    // arrives here as null and would otherwise crash at GetName.
    if (item)
        m_items.Add(item, false, item->GetName());
}
