// The input is read as a scene list, as a scene definition and as a category list (whose
// categories hold object definitions too); each is saved into a fresh document and that is loaded
// again. The definition's objects, locations and close-up views also fill creation parameters,
// and each object's centre is moved, as an editor would.
#include "foundation/core/Rounding.h"
#include "foundation/objects/Params.h"
#include "foundation/objects/PersistObject.h"
#include "fuzz/TitleFuzzSupport.h"
#include "model/Categories.h"
#include "model/SceneDefs.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Loaded from the storage, saved into a new document, and that loaded into a fresh object.
template <class T>
std::shared_ptr<T> RoundTrip(const IHierStoragePtr& storage, const std::string& rootTag)
{
    auto object = TAbstractObject::Create<T>();
    try {
        object->Load(storage);
        IHierStorageRootPtr root = XMLStorage::CreateEmptyHierStorageRoot(rootTag);
        std::string text;
        if (root && root->SaveObject(object) && root->SaveToString(text))
            TAbstractObject::Create<T>()->Load(ParseTitleDocument(text));
    } catch (...) {
        // A broken out-storage file named by the input is thrown by its storage, as in the game.
    }
    return object;
}

void Exercise(const ISceneDefPtr& def)
{
    auto params = TAbstractObject::Create<TParamCollection>();
    ISceneObjectDefCollectionPtr objects = def->GetSceneObjectDefs();
    for (int i = 0; i < objects->GetCount() && i < 64; ++i) {
        ISceneObjectDefPtr object = objects->GetItems(TVariant(i));
        ISceneObjectLocationCollectionPtr locations = object->GetLocations();
        for (int j = 0; j < locations->GetCount() && j < 64; ++j)
            object->PrepareCreationParams(locations->GetItems(TVariant(j))->GetName(), params);
        object->SetCenterX(object->GetCenterX() + 0.5);
        object->SetCenterY(object->GetCenterY() - 0.5);
        object->SetResourceLeft(AddSaturate32(object->GetResourceLeft(), 1));
    }
    ISceneApproachCollectionPtr views = def->GetApproaches();
    for (int i = 0; i < views->GetCount() && i < 64; ++i)
        views->GetItems(TVariant(i))->PrepareCreationParams(params);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartTitleFuzzing();

    IHierStoragePtr storage = ParseTitleDocument(std::string(reinterpret_cast<const char*>(data), size));
    if (!storage)
        return 0;
    // The input's out-storage names never have a file written.
    TInlineSaveScope inlineOnly;
    RoundTrip<TSceneDefRefCollection>(storage, "scene_defs");
    Exercise(RoundTrip<TSceneDef>(storage, "scene_def"));
    RoundTrip<TCategoryCollection>(storage, "categories");
    return 0;
}
