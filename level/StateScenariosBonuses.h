// "state_scenario_fly_bonus" (TStateScenarioFlyBonus): a short text rendered once and its picture
// sent flying up from where the scenario stands, a second later. "state_scenario_penalty"
// (TStateScenarioPenalty): the game field blocked for "duration" ms, then given back while the
// scenario's children still play.
#pragma once

#include <cstdint>
#include <string>

#include "level/StateScenariosBaseAnim.h"

class TStateScenarioFlyBonus : public TStateScenarioWaitWidgetsGameManager {
public:
    // Keeps the element: "enter" reads the bonus's attributes, its text among them, from it.
    void DoLoad(const IHierStoragePtr& storage) override;
    void Done() override;

    // The text from "gamefield_fly_bonus_text", rendered once, and its picture through
    // "gamefield_fly_bonus", starting a second later.
    void EnterStateEnter(TState& state) override;

    const IWidgetPtr& GetTextWidget() const { return m_textWidget; }
    const IWidgetPtr& GetFlyingWidget() const { return m_flyingWidget; }

private:
    IHierStoragePtr m_storage;
    IWidgetPtr m_textWidget;
    IWidgetPtr m_flyingWidget;
};

class TStateScenarioPenalty : public TStateScenarioWaitWidgetsGameManager {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();

    // Blocks the game field and waits "duration" ms.
    void EnterStateEnter(TState& state) override;
    // Unblocks it; the children go on the wait list.
    void EnterStateExit(TState& state) override;

private:
    std::int32_t m_duration = 0;
};
