// The hidden-parts level kind ("LevelManagerHiddenParts"): the player looks for the parts of one
// complete object. Its build puts the generated complete objects ("co_names", read before every
// other list) into the panel, where each becomes the outline, with no scene widget and no focus
// entry; each hidden part ("hp_names") gets its scene widget at its chosen location (visible unless
// disabled on start, taking the mouse as the panel reports the part active), a focus entry and a
// panel item at its "spec" place. A part counts as found when its falling picture reaches the
// panel. No shuffle.
#pragma once

#include "level/LevelManagers.h"

class THiddenPartsLevelManager : public TSingleSceneLevelManager {
public:
    void BuildLevel() override;
    void ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                              const ISceneObjectLocationPtr& location) override;

protected:
    // "co_names" first, then the other lists in their order.
    std::vector<std::string> SceneListOrder() const override;
    void BuildPartEntry(const IGameManagersOwnerPtr& owner, const ISceneObjectDefPtr& object,
                        const ISceneObjectLocationPtr& location, TGroupType group) override;
};
