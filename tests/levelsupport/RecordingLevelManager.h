// A recording level manager for tests of level code on the lab: answers the level manager's
// interface with nothing to find and writes the finds reported to it, SetAsDiscovered and
// ObjectArrivedInPanel, to the lab's call log ("SetAsDiscovered cup_l1 cup l1"); an arrived object
// is counted off its item of the lab's panel.
#pragma once

#include <memory>
#include <string>

#include "foundation/objects/PersistObject.h"
#include "model/LevelInterfaces.h"

class TDemoLevelLab;

class TRecordingLevelManager : public TNamedObject, public virtual ILevelManager {
public:
    // The lab whose call log receives the lines; a back reference.
    void SetLab(const std::shared_ptr<TDemoLevelLab>& lab) { m_lab = lab; }

    void Init(const IGameManagersOwnerPtr&) override {}
    void Done() override {}
    void Update(std::int32_t) override {}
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
    void SetAsDiscovered(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                         const ISceneObjectLocationPtr& location) override;
    std::int32_t GetCurentFocusObjCount() override { return 0; }
    std::int32_t GetAllFocusObjOnSceneCount() override { return 0; }
    IWidgetPtr FindActiveLocation(const ISceneObjectDefPtr&, TPoint, const std::string&, const IUGDScenePtr&) override
    {
        return nullptr;
    }
    void FreeDiscoveredProperty(const IUGDScenePtr&) override {}
    std::string GetDiscoveredObjectsNames(const IUGDScenePtr&) override { return {}; }
    bool IsFocusObj(const ISceneObjectDefPtr&) override { return true; }
    void StartSceneAnimations() override {}
    void PlayMusic() override {}
    void StopMusic() override {}
    bool CompleteTask() override { return false; }
    IWidgetPtr GetHintTarget() override { return nullptr; }
    IWidgetPtr GetShineObject() override { return nullptr; }
    IWidgetPtr CreateWidget(const std::string&, const IParamCollectionPtr&) override { return nullptr; }
    TSceneObjectType GetFocusObjectType() override { return sot_HiddenObject; }
    void ShowInstantHint(const std::string&) override {}
    void ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                              const ISceneObjectLocationPtr& location) override;

private:
    void Record(const std::string& call, const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                const ISceneObjectLocationPtr& location);

    std::weak_ptr<TDemoLevelLab> m_lab;
};
