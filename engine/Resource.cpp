/*
 * Holds the life cycle shared by resources, the collection that keeps them by name, and the loader
 * that fills it from storage. A resource is loaded from its element, given its group, then Init
 * hands it the owner and loads its data unless it waits for first use; Done unloads it and drops
 * the owner. One flag, m_loadByDemand, is both the stored setting and the state "not loaded yet",
 * which CheckLoaded tests. The collection's changes of membership raise a counter shared by all
 * collections.
 */
#include "engine/Resource.h"

#include "foundation/core/Diagnostics.h"
#include "platform/StopSignal.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"

#include <exception>

using namespace EngineGeneralClasses;

// --- TResource -------------------------------------------------------------------

void TResource::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "resource";
}

void TResource::LoadResource()
{
    m_loadByDemand = false;
}

void TResource::UnloadResource()
{
    // Puts the resource back in the waiting state, so the next CheckLoaded loads it again.
    m_loadByDemand = true;
}

void TResource::Init(const IResourceOwnerPtr& owner)
{
    // The owner is stored first, since LoadResource of a derived class may read its file through
    // GetOwner.
    m_owner = owner;
    if (!m_loadByDemand)
        LoadResource();
}

void TResource::Done()
{
    UnloadResource();
    m_owner.reset();
}

void TResource::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    m_file = GetStrAttr(storage, "file", "");
    m_loadByDemand = GetBoolAttr(storage, "loadbydemand", false);
}

void TResource::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    PutStrAttr(storage, "file", m_file, true);
    PutBoolAttr(storage, "loadbydemand", m_loadByDemand, m_loadByDemand);
}

void TResource::CheckLoaded()
{
    // LoadResource is virtual, so the derived class loads its data; the base step clears the flag,
    // and later calls go straight through.
    if (m_loadByDemand)
        LoadResource();
}

// --- TResourceCollection -----------------------------------------------------------

namespace {

void DoneResource(const IInterfacePtr& item)
{
    if (auto slave = Supports<IResourceSlave>(item))
        slave->Done();
}

// Starts at 1, so 0 can stand for "no state seen yet" in code that compares generations.
std::uint64_t g_resourceGeneration = 1;

void ResourcesChanged()
{
    ++g_resourceGeneration;
}

// An empty group matches every resource; a null resource matches none.
bool InGroup(const IResourcePtr& resource, const std::string& group)
{
    return resource && (group.empty() || resource->GetGroup() == group);
}

} // namespace

std::uint64_t EngineResources::ResourceGeneration()
{
    return g_resourceGeneration;
}

void TResourceCollection::CreateStructure()
{
    TTypedCreationPersistItemCollection::CreateStructure();
    ResourcesChanged();
    m_itemTag.clear();
    m_tagName.clear();
}

// Deleting and clearing only take resources out; a holder keeps what it holds. Freeing a
// group is what finishes them.
void TResourceCollection::Delete(const TVariant& selector)
{
    m_items.Delete(selector);
    ResourcesChanged();
}

void TResourceCollection::Clear()
{
    m_items.Clear();
    ResourcesChanged();
}

// Walks from the end, because a removal shifts the items after it: with five items, taking out 3
// moves 4 to place 3, which has already been visited. Done runs while the local pointer still
// holds the resource.
void TResourceCollection::FreeResourceByGroup(const std::string& group)
{
    for (int i = m_items.GetCount() - 1; i >= 0; --i) {
        IInterfacePtr item = m_items.GetItemsI(i);
        if (!InGroup(Supports<IResource>(item), group))
            continue;
        DoneResource(item);
        m_items.Delete(TVariant(static_cast<std::int32_t>(i)));
        ResourcesChanged();
    }
}

// The resources stay in the collection and load again at their next use, so the generation does
// not change.
void TResourceCollection::UnloadResourceByGroup(const std::string& group)
{
    for (int i = m_items.GetCount() - 1; i >= 0; --i) {
        auto resource = Supports<IResource>(m_items.GetItemsI(i));
        if (InGroup(resource, group))
            resource->UnloadResource();
    }
}

IResourcePtr TResourceCollection::GetItems(const TVariant& selector)
{
    return Supports<IResource>(m_items.GetItems(selector));
}

void TResourceCollection::Add(const IResourcePtr& resource)
{
    if (resource) {
        m_items.Add(resource, false, resource->GetName());
        ResourcesChanged();
    }
}

void TResourceCollection::AddLoadedItem(const IInterfacePtr& item)
{
    // An item that is not a resource turns into a null pointer here, which Add ignores.
    Add(Supports<IResource>(item));
}

// --- Creation and loading ---------------------------------------------------------------

namespace EngineResources {

IResourceSlavePtr CreateResourceObject(const std::string& type, const std::string& name)
{
    auto resource = Supports<IResourceSlave>(GeneralClasses::CreateObjectByString(type));
    if (resource && !name.empty())
        resource->SetName(name);
    return resource;
}

void LoadResourcesFromStorage(const IHierStoragePtr& storage, const IResourceCollectionPtr& collection,
                              const IResourceOwnerPtr& owner, const std::string& group,
                              const std::function<void()>& tick)
{
    if (!storage || !collection)
        return;
    const IHierStoragePtr content = storage->GetElement("content", 0);
    if (!content)
        return;
    const int count = content->GetElementCount("resource");
    for (int i = 0; i < count; ++i) {
        if (tick)
            tick();
        // A stop request (SIGTERM, SIGINT) ends a long load between two resources.
        if (StopRequested())
            return;
        // Declared outside the try block so that the handler can name the element and release a
        // half-made resource.
        IResourceSlavePtr resource;
        std::string name;
        try {
            const IHierStoragePtr element = content->GetElement("resource", i);
            if (!element)
                continue;
            name = GetStrAttr(element, "name", "");
            // The lookup ignores letter case and the comparison does not. If "Hero" is present,
            // another "Hero" is skipped without a word, while "hero" goes on and is reported
            // below.
            if (const IResourcePtr existing = collection->GetItems(TVariant(name));
                existing && existing->GetName() == name)
                continue;
            const std::string type = GetStrAttr(element, "type", "");
            resource = CreateResourceObject(type, name);
            if (!resource) {
                Diagnostics::Warning("resource \"" + name + "\" skipped: unknown type \"" + type + "\"");
                continue;
            }
            // Load must come before Init: it reads the file name and the load-by-demand flag that
            // Init acts on.
            if (auto persist = Supports<IPersistObject>(resource))
                persist->Load(element);
            resource->SetGroup(group);
            resource->Init(owner);
            // A name equal to another one but for case is refused here.
            collection->Add(resource);
            // Add returns nothing, so the name is looked up again; if a different object answers,
            // the new one was not taken.
            if (collection->GetItems(TVariant(resource->GetName())) != IResourcePtr(resource))
                Diagnostics::Warning("resource \"" + resource->GetName() + "\" skipped: the name is taken");
        } catch (...) {
            // A failure ends just this element, and the loop goes on with the next. Done gives
            // back what the resource had already loaded.
            Diagnostics::Warning("resource \"" + name + "\" skipped: " + Diagnostics::CurrentExceptionText());
            if (resource)
                resource->Done();
        }
    }
}

} // namespace EngineResources
