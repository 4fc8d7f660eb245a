// The scenarios that move an item of the objects panel: "state_scenario_panel_item_move"
// (TStateScenarioMovePanelItem) slides the item widget along a sine ease and leaves it exactly at
// its end; "state_scenario_panel_item_picture_move" (TStateScenarioMovePanelItemPicture) sends a
// flying picture of it. Both mark the item as animating for their whole life.
#pragma once

#include <cstdint>

#include "level/StateScenariosBaseAnim.h"

// Not registered.
class TStateScenarioAnimPanelItem : public TStateScenarioAbstractAnimWidget {
public:
    // The animated widget's Init, then the panel manager marks the item as animating.
    void Init(const IWidgetOwnerPtr& owner) override;
    // The item stops animating.
    void Done() override;

protected:
    // The panel's visibility check of the item and the mouse check of its object.
    void PanelCheck();

    IPanelManagerPtr m_panelManager;
};

class TStateScenarioMovePanelItem : public TStateScenarioAnimPanelItem {
public:
    void CreateStructure() override;
    // The widget exactly at its end, then the base exit.
    void EnterStateExit(TState* state) override;

    void EnterStateMoveWidget(TState& state);
    void MoveWidgetUpdateState(TState& state, std::int32_t dt);
    bool IsCompleteMoveWidgetState(TState& state);
};

class TStateScenarioMovePanelItemPicture : public TStateScenarioAnimPanelItem {
public:
    void CreateStructure() override;
    // The panel check, the visibility now, then the flight.
    void EnterStateMovePicture(TState* state) override;
};
