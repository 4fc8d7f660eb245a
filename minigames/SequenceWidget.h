// TSequenceWidget ("simon_widget"): repeat-the-sequence. The elements (children named in "items")
// light up one after another through "show" animations; the player clicks them in the same
// order. A wrong click deals a new sequence of the same length; a complete one leads to the next
// stage ("next"), which may take an element out ("remove") and lengthens the sequence, until the
// last stage wins. Every pause is the length of the chained animations; the game never sets the
// base's active flag.
#pragma once

#include <cstdint>
#include <string>

#include "minigames/MiniGameWidget.h"
#include "minigames/SequenceRules.h"

class TSequenceWidget : public TMiniGameWidget {
public:
    // The base's, then its own (see IMiniGameTemplates).
    TStrArray NeededTemplates() const override
    {
        TStrArray names = TMiniGameWidget::NeededTemplates();
        names.insert(names.end(), {"show", "pick", "remove", "wrong", "next"});
        return names;
    }
    enum class TState : std::uint8_t { Init, Show, Idle, Wrong, Next, Win };

    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Update(std::int32_t dt) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // While a child named by the last animation lives.
    bool IsAnimate() override;

    TState State() const { return m_state; }
    const SequenceRules::TBoard& Rules() const { return m_board; }
    const std::string& LastAnimation() const { return m_lastAnimation; }

private:
    void ChangeState(TState state);
    void LeaveState();
    void Deal();
    // Makes the template, adds it and chains it after the last animation (or starts it at once).
    void Animate(const std::string& templ, const IParamCollectionPtr& params, bool chained);

    SequenceRules::TBoard m_board;
    std::int32_t m_startTaskSize = 0;
    TState m_state = TState::Init;
    std::string m_lastAnimation = "None_Animaion";
};
