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
    // An active area that can give or take an object (its object's and its location's actions
    // count separately), else the single-scene target.
    IWidgetPtr GetHintTarget() override;

protected:
    // "do_names" kept in step with where the object was really put, then the base.
    bool SetAsDiscoveredObjInScene(const IUGDScenePtr& scene, const ISceneObjectDefPtr& object,
                                   const ISceneObjectLocationPtr& location) override;
};
