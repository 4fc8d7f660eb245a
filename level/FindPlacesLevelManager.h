// "LevelManagerFindPlaces": a level of places to fill. Clicks start no fall and no score popup;
// scripted find and panel-add actions send pictures to the inventory, and the player drags them
// from there onto their places.
#pragma once

#include "level/LevelManagers.h"

class TFindPlacesLevelManager : public TSingleSceneLevelManager {
public:
    void BuildLevel() override;
    // The item's visibility checked, the panel refreshed and the row laid out again.
    void ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                              const ISceneObjectLocationPtr& location) override;
    // While a thing is carried, a place of it still free; otherwise an active area that can give or
    // take an object (its object's and its location's actions count separately), else the
    // single-scene target.
    IWidgetPtr GetHintTarget() override;

protected:
    // A place of the carried thing in the scope, not yet filled and taking the mouse; nil when
    // nothing is carried or every place of it is filled.
    IWidgetPtr CarriedThingPlace(const IGameManagersOwnerPtr& owner, const IWidgetPtr& scope);

    // "do_names" kept in step with where the object was really put, then the base.
    bool SetAsDiscoveredObjInScene(const IUGDScenePtr& scene, const ISceneObjectDefPtr& object,
                                   const ISceneObjectLocationPtr& location) override;
};
