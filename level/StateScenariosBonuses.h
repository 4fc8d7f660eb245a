// "state_scenario_fly_bonus" (TStateScenarioFlyBonus): a short text rendered once and its picture
// sent flying up from where the scenario stands, a second later. Its "text" is also a property, so a
// template can set it after creation (a caption never read as XML). "state_scenario_penalty"
// (TStateScenarioPenalty): the game field blocked for "duration" ms, then given back while the
// scenario's children still play.
#pragma once

#include <cstdint>
#include <string>

#include "level/StateScenariosBaseAnim.h"

class TStateScenarioFlyBonus : public TStateScenarioWaitWidgetsGameManager {
public:
    // Keeps the element: "enter" reads the bonus's attributes from it, the text from the property
    // "text" (the element's, unless set since).
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;

    // The text from "gamefield_fly_bonus_text", rendered once, and its picture through
    // "gamefield_fly_bonus", starting a second later.
    void EnterStateEnter(TState& state) override;

    const IWidgetPtr& GetTextWidget() const { return m_textWidget; }
    // The width of the text's box: the rendered text's, or the one "enter" will give it.
    std::int32_t TextBoxWidth() const;
    const IWidgetPtr& GetFlyingWidget() const { return m_flyingWidget; }

private:
    IHierStoragePtr m_storage;
    std::string m_text;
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
