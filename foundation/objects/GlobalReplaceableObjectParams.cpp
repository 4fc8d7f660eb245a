/*
 * Lays override parameters over the storage of objects that carry an identifier. A registry holds
 * one parameter collection per identifier, and GetReplaceableStorage wraps an element in an
 * overlay that answers attribute reads by name from that collection first. Callers edit overrides
 * through GetReplaceableParams; overlays share the same collection, so a later edit also shows in
 * an overlay already handed out. The free functions all work on the single registry behind GROP(),
 * which SaveGlobalReplaceableObjectParams prunes and writes to a new root.
 */
#include "foundation/objects/GlobalReplaceableObjectParams.h"

#include "foundation/storage/StorageServices.h"

namespace {

// Overrides laid over one element. A fresh overlay is made per load, so loads with the same
// identifier never share one; reading an override leaves it in place.
class TReplaceableObjectStorage : public virtual IHierStorage {
public:
    // Both pointers must be set, as the methods use them unchecked;
    // TGlobalReplaceableObjectParams::GetReplaceableStorage tests both before it builds an
    // overlay.
    TReplaceableObjectStorage(IReplaceableObjectParamCollectionPtr params, IHierStoragePtr storage)
        : m_params(std::move(params)), m_storage(std::move(storage))
    {
    }

    // The identifier, not the element's tag.
    std::string GetName() override { return m_params->GetName(); }

    TVariant GetAttr(const std::string& name, const TVariant& def) override
    {
        // The parameter's existence decides, not its value, so an override holding an empty value
        // still hides the element's attribute. With amp=2 in the element and an override amp=5
        // this gives 5; without the override it gives 2, and `def` only when both lack the name.
        if (IParamPtr param = m_params->GetItems(TVariant(name)))
            return param->GetValue();
        return m_storage->GetAttr(name, def);
    }

    void SetInnerStructure(const TVariant&) override {}

    // Access by index bypasses the overrides: the count, names and values are the element's own.
    // An override for an attribute the element lacks is found by name but does not turn up when
    // the attributes are enumerated.
    int GetAttrCount() override { return m_storage->GetAttrCount(); }
    std::string GetAttrName(int index) override { return m_storage->GetAttrName(index); }
    TVariant GetAttr(int index, const TVariant& def) override { return m_storage->GetAttr(index, def); }
    void PutAttr(int index, const TVariant& value) override { m_storage->PutAttr(index, value); }
    // Writes go to the element and leave the override alone. After putting amp=3 under an override
    // amp=5 the element holds 3, while GetAttr("amp") still gives 5.
    void PutAttr(const std::string& name, const TVariant& value) override { m_storage->PutAttr(name, value); }
    void RemoveAttr(const std::string& name) override { m_storage->RemoveAttr(name); }
    IHierStoragePtr CreateElement(const std::string& tag) override { return m_storage->CreateElement(tag); }
    int GetElementCount(const std::string& tag) override { return m_storage->GetElementCount(tag); }
    // Children come back without an overlay, so the overrides reach this element's own attributes
    // and nothing nested below it.
    IHierStoragePtr GetElement(const std::string& tag, int index) override { return m_storage->GetElement(tag, index); }
    IHierStoragePtr GetSingleElement(const std::string& tag) override { return m_storage->GetSingleElement(tag); }
    TVariant GetText() override { return m_storage->GetText(); }
    void SetText(const TVariant& value) override { m_storage->SetText(value); }
    TVariant GetSubText(const std::string& tag) override { return m_storage->GetSubText(tag); }
    void SetSubText(const std::string& tag, const TVariant& value) override { m_storage->SetSubText(tag, value); }
    bool AddHierStorage(const IHierStoragePtr& storage) override { return m_storage->AddHierStorage(storage); }
    void DeleteHierStorage(const IHierStoragePtr& storage) override { m_storage->DeleteHierStorage(storage); }
    TVariant GetStructure() override { return m_storage->GetStructure(); }
    TVariant GetInnerStructure() override { return m_storage->GetInnerStructure(); }
    TVariant GetSubInnerStructure(const std::string& tag) override { return m_storage->GetSubInnerStructure(tag); }
    void SetSubInnerStructure(const std::string& tag, const TVariant& value) override
    {
        m_storage->SetSubInnerStructure(tag, value);
    }
    IHierStoragePtr GetElementForObjectPath(const std::string& path, const std::string& collectionTag) override
    {
        return m_storage->GetElementForObjectPath(path, collectionTag);
    }

private:
    // Shared with the registry, not copied. It keeps the overrides alive for this overlay even
    // after the identifier is deleted or the registry is replaced.
    IReplaceableObjectParamCollectionPtr m_params;
    IHierStoragePtr m_storage;
};

} // namespace

// --- TGlobalReplaceableObjectParams -------------------------------------------

void TGlobalReplaceableObjectParams::CreateStructure()
{
    TStaticCreationPersistItemCollection::CreateStructure();
    // The class and the tag must both be in place before a load: DoLoad finds the children by the
    // tag and LoadItem creates each item from the class. DoSave writes under the same tag, so
    // changing it makes earlier saved trees load as empty.
    m_itemClass = ClassOf<TReplaceableObjectParamCollection>();
    m_itemTag = "params";
}

void TGlobalReplaceableObjectParams::AddLoadedItem(const IInterfacePtr& item)
{
    // The item has already been loaded, so its name is known and can serve as the key.
    Add(Supports<IReplaceableObjectParamCollection>(item));
}

IReplaceableObjectParamCollectionPtr TGlobalReplaceableObjectParams::GetItems(const TVariant& selector)
{
    return Supports<IReplaceableObjectParamCollection>(m_items.GetItems(selector));
}

void TGlobalReplaceableObjectParams::Add(const IReplaceableObjectParamCollectionPtr& item)
{
    // The key is the name at this moment; renaming the item later does not move it to a new key.
    // On a name already present the first item stays, so loading into a filled registry keeps the
    // overrides already there.
    if (item)
        m_items.Add(item, false, item->GetName());
}

IReplaceableObjectParamCollectionPtr TGlobalReplaceableObjectParams::GetReplaceableParams(const std::string& id,
                                                                                          bool create)
{
    if (id.empty())
        return nullptr;
    auto item = Supports<IReplaceableObjectParamCollection>(m_items.GetItemsK(id));
    if (!item && create) {
        // The name has to be set before Add, which reads it as the key.
        item = TAbstractObject::Create<TReplaceableObjectParamCollection>();
        item->SetName(id);
        Add(item);
    }
    return item;
}

IHierStoragePtr TGlobalReplaceableObjectParams::GetReplaceableStorage(const std::string& id,
                                                                      const IHierStoragePtr& storage)
{
    if (!storage || id.empty())
        return storage;
    auto item = Supports<IReplaceableObjectParamCollection>(m_items.GetItemsK(id));
    // The lookup never creates an entry, so loading objects that have no overrides does not fill
    // the registry with empty collections.
    if (!item)
        return storage;
    return std::make_shared<TReplaceableObjectStorage>(item, storage);
}

// --- Module routines ----------------------------------------------------------

namespace GlobalReplaceableObjectParams {

namespace {

IGlobalReplaceableObjectParamsPtr& Registry()
{
    // Holds a pointer rather than the object, so that ResetGROP can swap in a new registry.
    static IGlobalReplaceableObjectParamsPtr registry;
    return registry;
}

std::string ObjectId(const IPropertyObjectPtr& object)
{
    // An object without the property yields "", which the registry treats as having no overrides:
    // its storage comes back unwrapped and its parameters as nullptr.
    return VarToStr(object->GetPropertyValueDef("_object_guid", TVariant("")));
}

} // namespace

const IGlobalReplaceableObjectParamsPtr& GROP()
{
    // The caller gets a reference to the static pointer itself, so after ResetGROP it refers to
    // the new registry; copy the pointer to hold on to the old one.
    IGlobalReplaceableObjectParamsPtr& registry = Registry();
    if (!registry)
        registry = TAbstractObject::Create<TGlobalReplaceableObjectParams>();
    return registry;
}

void ResetGROP()
{
    Registry() = TAbstractObject::Create<TGlobalReplaceableObjectParams>();
}

IHierStoragePtr GetReplaceableStorage(const std::string& id, const IHierStoragePtr& storage)
{
    return GROP()->GetReplaceableStorage(id, storage);
}

IHierStoragePtr GetReplaceableStorage(const IPropertyObjectPtr& object, const IHierStoragePtr& storage)
{
    return object ? GetReplaceableStorage(ObjectId(object), storage) : storage;
}

IReplaceableObjectParamCollectionPtr GetReplaceableParams(const std::string& id, bool create)
{
    return GROP()->GetReplaceableParams(id, create);
}

IReplaceableObjectParamCollectionPtr GetReplaceableParams(const IPropertyObjectPtr& object, bool create)
{
    return object ? GetReplaceableParams(ObjectId(object), create) : nullptr;
}

IHierStorageRootPtr SaveGlobalReplaceableObjectParams()
{
    const IGlobalReplaceableObjectParamsPtr& registry = GROP();
    // Runs from last to first because a deletion moves later items down. Going forward over three
    // items, deleting index 1 would bring item 2 to index 1 and the loop would step past it. This
    // prunes the live registry, so a caller still holding a dropped collection edits one that the
    // registry no longer consults.
    for (int i = registry->GetCount() - 1; i >= 0; --i) {
        // The int32 Variant selects by index; a string would select by key.
        auto item = registry->GetItems(TVariant(static_cast<std::int32_t>(i)));
        if (item && item->GetCount() == 0)
            registry->Delete(TVariant(static_cast<std::int32_t>(i)));
    }
    IHierStorageRootPtr root = StorageServices::CreateEmptyHierStorageRoot("global_replaceable_object_params");
    if (auto storage = Supports<IHierStorage>(root); storage) {
        // Saving through the persistence protocol ends in the inherited DoSave, which writes one
        // "params" child for each collection left.
        if (auto persist = Supports<IPersistObject>(registry))
            persist->Save(storage);
    }
    return root;
}

} // namespace GlobalReplaceableObjectParams
