// The scenarios that frame a level on the play screen. "state_scenario_game_start_level"
// (TStateScenarioGameStartLevel) pauses the level while it starts, hands it over
// (AfterStartLevelAnimation, un-paused) and lets its children, the opening, play on; a button
// release ends it. "state_scenario_end_level" (TStateScenarioEndLevel) asks for the level
// statistics after its template's delay; "state_scenario_close_screen"
// (TStateScenarioCloseGameScreen) then asks the play screen to close.
#pragma once

#include "level/StateScenariosBaseAnim.h"

class TStateScenarioGameStartLevel : public TStateScenarioWaitWidgetsGameManager {
public:
    void CreateStructure() override;
    // Pauses the level; a click may now complete the scenario.
    void EnterStateEnter(TState& state) override;
    // The handover; the children go on the wait list.
    void EnterStateExit(TState& state) override;
    // Before the handover, the handover; after it, only the end.
    void DoForceComplete() override;

    bool GetHandedOver() const { return m_handedOver; }

private:
    void HandOver();

    bool m_handedOver = false;
};

class TStateScenarioEndLevel : public TStateScenarioGameManager {
public:
    // "enter" (the template's delay) → "exit", both in the first active update.
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The exit, then dead.
    void DoForceComplete() override;

    // Asks for the statistics; dead.
    virtual void EnterStateEnter(TState* state);
    // Asks for the statistics again (the game refuses it by design); dead.
    virtual void EnterStateExit(TState* state);

protected:
    bool m_complete = true;
};

class TStateScenarioCloseGameScreen : public TStateScenarioEndLevel {
public:
    // Asks the play screen to close with an empty collection and lets it go; dead.
    void EnterStateExit(TState* state) override;
};
