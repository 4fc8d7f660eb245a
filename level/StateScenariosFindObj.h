// "state_scenario_find_obj" (TStateScenarioFindObj): a found object swells, turns to its angle in
// the objects panel and becomes opaque, shrinks back, and its picture flies to its place in the
// panel; at the end the level manager records the object as discovered.
#pragma once

#include <memory>

#include "level/StateScenariosBaseAnim.h"

class TStateScenarioFindObj : public TStateScenarioZoomRotateWidget {
public:
    // The states, and the 200 ms that "stay_obj" waits for, counted from the start.
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;

    // The managers, the sound and the zoom's starting values.
    void EnterStateEnter(TState& state);
    void EnterStateMovePicture(TState* state) override;
    // Records the discovery; dead.
    void EnterStateExit(TState* state) override;
    // Both axes shrink at the speed of x.
    void EnterStateZoomOut(TState* state) override;

private:
    IPanelManagerPtr m_panelManager;
    // The play screen owns the level manager: a back reference.
    std::weak_ptr<ILevelManager> m_levelManager;
    ISceneObjectDefPtr m_objectDef;
    bool m_playSound = true;
};
