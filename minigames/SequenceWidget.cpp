/*
 * Plays the sequence game as a state machine over child animations. Entering a state creates its
 * animation children, and Update leaves the state once the child named in m_lastAnimation is gone
 * or dead, so the animations set the pace. The board decides what is dealt, right, complete or
 * won; this code turns its answers into "show", "pick", "wrong", "remove" and "next" children.
 * Clicks are judged only in Idle. Wrong and Next both lead back through Show to Idle, until the
 * last stage ends in Win.
 */
#include "minigames/SequenceWidget.h"

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"

const TWidgetAttributes& TSequenceWidget::AttributeList()
{
    using W = TSequenceWidget;
    using EngineGeneralClasses::GetBoolAttr;
    using EngineGeneralClasses::GetIntAttr;
    using EngineGeneralClasses::GetStrAttr;
    // Order matters here: "locked" looks at Shootout, and "index_buffer" turns names into
    // positions among the loaded elements, so each stands after the entry it depends on.
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TStoredEntry<W>{"items",
                        [](W& w, const IHierStoragePtr& s) { w.m_board.SetElements(GetStrAttr(s, "items", "")); },
                        nullptr},
        TStoredEntry<W>{"shootout",
                        [](W& w, const IHierStoragePtr& s) { w.m_board.Shootout = GetBoolAttr(s, "shootout", false); },
                        nullptr},
        TStoredEntry<W>{"locked",
                        [](W& w, const IHierStoragePtr& s) {
                            if (w.m_board.Shootout)
                                w.m_board.SetLocked(GetStrAttr(s, "locked", ""));
                        },
                        nullptr},
        TStoredEntry<W>{"snowball",
                        [](W& w, const IHierStoragePtr& s) { w.m_board.Snowball = GetBoolAttr(s, "snowball", true); },
                        nullptr},
        TStoredEntry<W>{"start_task_size",
                        [](W& w, const IHierStoragePtr& s) { w.m_startTaskSize = GetIntAttr(s, "start_task_size", 0); },
                        nullptr},
        TStoredEntry<W>{"increase",
                        [](W& w, const IHierStoragePtr& s) { w.m_board.Increase = GetIntAttr(s, "increase", 0); },
                        nullptr},
        TStoredEntry<W>{"tasks_count",
                        [](W& w, const IHierStoragePtr& s) { w.m_board.TasksCount = GetIntAttr(s, "tasks_count", 0); },
                        nullptr},
        TStoredEntry<W>{"index_buffer",
                        [](W& w, const IHierStoragePtr& s) { w.m_board.SetIndexBuffer(GetStrAttr(s, "index_buffer", "")); },
                        nullptr},
    });
    return list;
}

void TSequenceWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    // Must come after the attributes are loaded, since entering Init starts the board and deals
    // from them.
    ChangeState(TState::Init);
}

void TSequenceWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    if (!IsAnimate())
        LeaveState();
}

bool TSequenceWidget::IsAnimate()
{
    // The lookup is by name, so an animation that has left the list counts as finished, just like
    // a dead one.
    IWidgetPtr last = m_widgets->GetItemsK(m_lastAnimation);
    return last && !last->GetDead();
}

bool TSequenceWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    // The state alone is tested, not IsAnimate, so the player may click the next element while
    // earlier "pick" animations still run; those then queue up.
    if (message != MM_LeftDown || !GetPickedWidget() || m_state != TState::Idle)
        return result;
    const std::string name = PickedWidgetName();
    switch (m_board.Judge(name)) {
    case SequenceRules::TJudgement::Wrong:
        ChangeState(TState::Wrong);
        break;
    case SequenceRules::TJudgement::Right: {
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(GetSuf_ID()));
        params->Replace("element", TVariant(name));
        params->Replace("mouse_x", TVariant(GetLastMousePoint().X));
        params->Replace("mouse_y", TVariant(GetLastMousePoint().Y));
        Animate("pick", params, true);
        break;
    }
    case SequenceRules::TJudgement::Ignored:
        break;
    }
    return result;
}

void TSequenceWidget::Deal()
{
    if (!m_board.Deal())
        Diagnostics::Warning("mini-game '" + GetFullName() + "': stage " + std::to_string(m_board.Stage()) +
                             " has no element in play (check \"items\" and \"index_buffer\"); only skipping ends it");
}

void TSequenceWidget::Animate(const std::string& templ, const IParamCollectionPtr& params, bool chained)
{
    IWidgetPtr widget = CreateWidget(templ, params);
    if (!widget)
        return;
    m_widgets->Add(widget);
    IWidgetPtr last = chained ? m_widgets->GetItemsK(m_lastAnimation) : nullptr;
    // For three chained children a, b and c with nothing running, a is started, a gets "next" = b
    // and b gets "next" = c; m_lastAnimation ends as c, so the state waits for the whole chain.
    // The test against the widget itself keeps a child found under its own name from being linked
    // to itself.
    if (last && !last->GetDead() && last != widget)
        last->SetPropertyValue("next", TVariant(widget->GetName()));
    else
        widget->SetPaused(false);
    m_lastAnimation = widget->GetName();
}

void TSequenceWidget::ChangeState(TState state)
{
    // Set before the switch because Init and Next can call ChangeState again; setting it
    // afterwards would overwrite the state they moved on to.
    m_state = state;
    switch (state) {
    case TState::Init:
        m_lastAnimation = "None_Animaion";
        m_board.Start(m_startTaskSize);
        Deal();
        ChangeState(TState::Show);
        break;
    case TState::Show:
        for (const std::string& element : m_board.SequenceNames()) {
            IParamCollectionPtr params = NewParams();
            params->Replace("id", TVariant(GetSuf_ID()));
            params->Replace("element", TVariant(element));
            Animate("show", params, true);
        }
        break;
    case TState::Idle:
        m_board.ResetInput();
        break;
    case TState::Wrong:
        // The new sequence is dealt now but shown only after the unchained "wrong" animation, when
        // LeaveState enters Show.
        Deal();
        Animate("wrong", NewParams(), false);
        break;
    case TState::Next: {
        // Asked before NextStage moves on: with TasksCount 3, completing stage 3 wins, and with 0
        // or 1 the first completed sequence already does.
        if (m_board.LastStage()) {
            ChangeState(TState::Win);
            break;
        }
        if (std::optional<std::string> removed = m_board.NextStage()) {
            IParamCollectionPtr params = NewParams();
            params->Replace("id", TVariant(GetSuf_ID()));
            params->Replace("element", TVariant(*removed));
            Animate("remove", params, true);
        }
        if (!m_board.Snowball)
            Deal();
        IParamCollectionPtr params = NewParams();
        params->Replace("stage_num", TVariant(m_board.Stage()));
        // Not chained, so it starts alongside a "remove" animation, and the state then waits for
        // this one alone.
        Animate("next", params, false);
        break;
    }
    case TState::Win:
        Win(nullptr);
        break;
    }
}

void TSequenceWidget::LeaveState()
{
    switch (m_state) {
    case TState::Show:
        ChangeState(TState::Idle);
        break;
    case TState::Idle:
        if (m_board.Complete())
            ChangeState(TState::Next);
        break;
    case TState::Wrong:
    case TState::Next:
        ChangeState(TState::Show);
        break;
    case TState::Init:
    case TState::Win:
        break;
    }
}
