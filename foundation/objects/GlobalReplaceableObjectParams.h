// Process-wide override parameters for objects that carry an identifier ("_object_guid"). An
// object loaded with such an identifier reads its attributes through an overlay: an attribute
// named by an override (case ignored) reads the override's value, everything else the element.
#pragma once

#include "foundation/objects/EngineCollections.h"
#include "foundation/storage/HierStorage.h"
#include "foundation/objects/Params.h"

#include <memory>
#include <string>

// The overrides of one identifier (the collection's name).
class IReplaceableObjectParamCollection : public virtual IParamCollection, public virtual INamedObject {
};
using IReplaceableObjectParamCollectionPtr = std::shared_ptr<IReplaceableObjectParamCollection>;

class IGlobalReplaceableObjectParams : public virtual ICollection {
public:
    virtual IReplaceableObjectParamCollectionPtr GetItems(const TVariant& selector) = 0;
    // Under the item's name; a name already present is refused.
    virtual void Add(const IReplaceableObjectParamCollectionPtr& item) = 0;
    // The overrides of `id`, added when absent and `create` holds; nullptr for an empty id.
    virtual IReplaceableObjectParamCollectionPtr GetReplaceableParams(const std::string& id, bool create) = 0;
    // A new overlay of the id's overrides over `storage`; `storage` itself when the id has none.
    virtual IHierStoragePtr GetReplaceableStorage(const std::string& id, const IHierStoragePtr& storage) = 0;
};
using IGlobalReplaceableObjectParamsPtr = std::shared_ptr<IGlobalReplaceableObjectParams>;

class TReplaceableObjectParamCollection : public TParamCollection, public virtual IReplaceableObjectParamCollection {
};

// Stored as one "params" child per identifier.
class TGlobalReplaceableObjectParams : public TStaticCreationPersistItemCollection,
                                       public virtual IGlobalReplaceableObjectParams {
public:
    void CreateStructure() override;
    void AddLoadedItem(const IInterfacePtr& item) override;

    IReplaceableObjectParamCollectionPtr GetItems(const TVariant& selector) override;
    void Add(const IReplaceableObjectParamCollectionPtr& item) override;
    IReplaceableObjectParamCollectionPtr GetReplaceableParams(const std::string& id, bool create) override;
    IHierStoragePtr GetReplaceableStorage(const std::string& id, const IHierStoragePtr& storage) override;
};

namespace GlobalReplaceableObjectParams {

// The process-wide registry, made on first use.
const IGlobalReplaceableObjectParamsPtr& GROP();
// Replaces the registry by an empty one (tests).
void ResetGROP();

IHierStoragePtr GetReplaceableStorage(const std::string& id, const IHierStoragePtr& storage);
// With the object's "_object_guid" property; `storage` itself without object.
IHierStoragePtr GetReplaceableStorage(const IPropertyObjectPtr& object, const IHierStoragePtr& storage);
IReplaceableObjectParamCollectionPtr GetReplaceableParams(const std::string& id, bool create);
IReplaceableObjectParamCollectionPtr GetReplaceableParams(const IPropertyObjectPtr& object, bool create);
// Drops the identifiers without overrides and returns the registry saved into a new root
// "global_replaceable_object_params" (nullptr when no root can be made).
IHierStorageRootPtr SaveGlobalReplaceableObjectParams();

} // namespace GlobalReplaceableObjectParams
