/*
 * Moves a panel item either by shifting the widget itself or by the inherited picture flight. The
 * shared base finds the panel manager in Init, marks the item as animating and removes the mark in
 * Done, so the two calls must pair up. Both kinds run the panel check on entry, before any
 * movement. The widget move then converts its path to anchor coordinates and follows it by elapsed
 * time.
 */
#include "level/StateScenariosPanelAnim.h"

#include <cmath>
#include <numbers>

#include "foundation/core/Rounding.h"

// --- TStateScenarioAnimPanelItem ---------------------------------------------------------

void TStateScenarioAnimPanelItem::Init(const IWidgetOwnerPtr& owner)
{
    TStateScenarioAbstractAnimWidget::Init(owner);
    if (!m_widget)
        return;
    const IGameManagersOwnerPtr screen = GetGameScreen();
    if (const IItemListPanelWidgetPtr panel = screen ? screen->GetPanelGroup() : nullptr) {
        m_panelManager = panel->GetManager();
        if (m_panelManager)
            m_panelManager->SetAnimatingItemByWidget(m_widget, true);
    }
    m_wasVisible = m_widget->GetVisible();
}

void TStateScenarioAnimPanelItem::Done()
{
    // The mark is lifted first: it needs both the manager and the widget, which are released just
    // below.
    if (m_panelManager)
        m_panelManager->SetAnimatingItemByWidget(m_widget, false);
    m_gameScreen.reset();
    m_panelManager.reset();
    m_widget.reset();
    m_flyPicture.reset();
    TStateScenarioAbstractAnimWidget::Done();
}

void TStateScenarioAnimPanelItem::PanelCheck()
{
    // The manager is given the horizontal distance still to go, positive for a move to the left:
    // from 300 to 220 it is 80. m_endX must still be a left edge here, so this runs before the
    // move converts it to an anchor.
    if (m_panelManager)
        m_panelManager->CheckVisibleItemByWidget(m_widget, RoundHalfEven32(m_widget->GetLeft() - m_endX));
    if (const IGameManagersOwnerPtr screen = GetGameScreen())
        screen->CheckMouseStopForObjectWidgets(m_panelManager ? m_panelManager->GetObjectByWidget(m_widget, false)
                                                              : nullptr,
                                               false);
}

// --- TStateScenarioMovePanelItem ---------------------------------------------------------

void TStateScenarioMovePanelItem::CreateStructure()
{
    TStateScenarioAnimPanelItem::CreateStructure();
    using W = TStateScenarioMovePanelItem;
    AddState("enter", "exit", Bind(&W::EnterStateMoveWidget), Bind(&W::IsCompleteMoveWidgetState), nullptr,
             Bind(&W::MoveWidgetUpdateState));
    AddState("exit", "", [this](TState& s) { EnterStateExit(&s); }, Bind(&W::IsCompleteStateTrue), nullptr, nullptr);
}

void TStateScenarioMovePanelItem::EnterStateMoveWidget(TState&)
{
    if (!m_widget)
        return;
    PanelCheck();
    // From the drawn top-left to anchor terms.
    const double dx = m_widget->GetAnchorLeft() - m_widget->GetLeft();
    const double dy = m_widget->GetAnchorTop() - m_widget->GetTop();
    // With the anchor at 130 and the left edge at 100, dx is 30 and an end of 220 becomes 250. The
    // shift is added in place, so it must happen once per move.
    m_startX += dx;
    m_endX += dx;
    m_startY += dy;
    m_endY += dy;
    // Progress is measured from this moment, not from the scenario's creation.
    SetCurrentTime(0);
}

void TStateScenarioMovePanelItem::MoveWidgetUpdateState(TState&, std::int32_t)
{
    if (!m_widget)
        return;
    // A zero move time would divide by zero, so 1 ms stands in.
    const double time = m_moveTime == 0 ? 1.0 : static_cast<double>(m_moveTime);
    const double p = GetCurrentTime() / time;
    // The ease starts slowly and reaches 1 at full time. Halfway, s is 0.5 * 0.707, about 0.354,
    // so a move from 100 to 300 stands at 171.
    const double s = p * std::sin(p * std::numbers::pi / 2.0);
    m_widget->SetAnchorLeft(m_startX + RoundHalfEven32((m_endX - m_startX) * s));
    m_widget->SetAnchorTop(m_startY + RoundHalfEven32((m_endY - m_startY) * s));
}

bool TStateScenarioMovePanelItem::IsCompleteMoveWidgetState(TState&)
{
    // Strictly greater: the move is still running at exactly m_moveTime.
    return GetCurrentTime() > m_moveTime;
}

void TStateScenarioMovePanelItem::EnterStateExit(TState* state)
{
    if (m_widget) {
        // Updates come at uneven times and may stop short of the end or pass it, so the final
        // place is set outright. The end values are in anchor terms by now.
        m_widget->SetAnchorLeft(m_endX);
        m_widget->SetAnchorTop(m_endY);
    }
    TStateScenarioAnimPanelItem::EnterStateExit(state);
}

// --- TStateScenarioMovePanelItemPicture --------------------------------------------------

void TStateScenarioMovePanelItemPicture::CreateStructure()
{
    TStateScenarioAnimPanelItem::CreateStructure();
    using W = TStateScenarioMovePanelItemPicture;
    AddState("enter", "exit", [this](TState& s) { EnterStateMovePicture(&s); }, Bind(&W::IsCompleteStateWaitWidgets),
             nullptr, nullptr);
    AddState("exit", "", [this](TState& s) { EnterStateExit(&s); }, Bind(&W::IsCompleteStateTrue), nullptr, nullptr);
}

void TStateScenarioMovePanelItemPicture::EnterStateMovePicture(TState* state)
{
    if (m_widget) {
        PanelCheck();
        // Read again after the panel check, replacing the value from Init, so the flight starts
        // from the item's present visibility.
        m_wasVisible = m_widget->GetVisible();
    }
    TStateScenarioAnimPanelItem::EnterStateMovePicture(state);
}
