// A level manager that answers everything with nothing: no objects to find, nothing clicked, no
// widgets. Test stand-ins derive from it and override only what their test watches.
#pragma once

#include <memory>
#include <string>

#include "foundation/objects/PersistObject.h"
#include "model/LevelInterfaces.h"

class TNullLevelManager : public TNamedObject, public virtual ILevelManager {
public:
    // The owner is dropped, so a derived class that needs one must be given it another way, as
    // TRecordingLevelManager is through SetLab.
    void Init(const IGameManagersOwnerPtr&) override {}
    void Done() override {}
    void Update(std::int32_t) override {}
    // Null rather than an empty collection, so a caller has to test the result before using it.
    std::shared_ptr<IResourceDefCollection> LoadLevel() override { return nullptr; }
    void BuildLevel() override {}
    bool ClickSceneObjectWidget(const IWidgetPtr&, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&,
                                TPoint) override
    {
        return false;
    }
    bool ClickActiveAreaWidget(const IWidgetPtr&, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&,
                               TPoint) override
    {
        return false;
    }
    void ClickOnCleenPartOfGameField() override {}
    void SetAsDiscovered(const IWidgetPtr&, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&) override {}
    std::int32_t GetCurentFocusObjCount() override { return 0; }
    std::int32_t GetAllFocusObjOnSceneCount() override { return 0; }
    // With no place ever found, a drop through the lab's DropAt ends with the item put back.
    IWidgetPtr FindActiveLocation(const ISceneObjectDefPtr&, TPoint, const std::string&, const IUGDScenePtr&) override
    {
        return nullptr;
    }
    void FreeDiscoveredProperty(const IUGDScenePtr&) override {}
    std::string GetDiscoveredObjectsNames(const IUGDScenePtr&) override { return {}; }
    // Unlike the other answers this one is positive: each object counts as a focus object, even a
    // null one, while both focus counts above stay 0.
    bool IsFocusObj(const ISceneObjectDefPtr&) override { return true; }
    void StartSceneAnimations() override {}
    void PlayMusic() override {}
    void StopMusic() override {}
    bool CompleteTask() override { return false; }
    IWidgetPtr GetHintTarget() override { return nullptr; }
    IWidgetPtr GetShineObject() override { return nullptr; }
    IWidgetPtr CreateWidget(const std::string&, const IParamCollectionPtr&) override { return nullptr; }
    // An enum has no empty value to return, so the answer is fixed to hidden objects.
    TSceneObjectType GetFocusObjectType() override { return sot_HiddenObject; }
    void ShowInstantHint(const std::string&) override {}
    void ObjectArrivedInPanel(const IWidgetPtr&, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&) override {}
};
