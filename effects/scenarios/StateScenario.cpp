/*
 * Drives a scenario through named states: each Update runs the current state's update handler,
 * then its completion test, and once that passes the next name is chosen and entered. An empty or
 * unknown next name marks the scenario dead, while a machine without states idles. Subclasses must
 * add states after the base CreateStructure, which empties the list. The waiting and
 * fixed-duration tests use data prepared beforehand, for instance by an enter handler, and reset
 * it when they pass.
 */
#include "effects/scenarios/StateScenario.h"

#include "engine/InputCodes.h"
#include "foundation/core/Rounding.h"
#include "foundation/text/Routines.h"
#include "foundation/text/Strings.h"

// --- TScenario ---------------------------------------------------------------------------

bool TScenario::ExistsWidgets(const IWidgetPtr& owner, const std::string& list)
{
    if (!owner)
        return false;
    TOneArrayOfString paths;
    Routines::LF_Token(list, paths, ';');
    return ExistsWidgets(owner, paths);
}

bool TScenario::ExistsWidgets(const IWidgetPtr& owner, const std::vector<std::string>& paths)
{
    if (!owner)
        return false;
    for (const std::string& path : paths) {
        IWidgetPtr widget = owner->GetWidget(path);
        if (widget && !widget->GetDead())
            return true;
    }
    return false;
}

// --- TStateScenario ----------------------------------------------------------------------

namespace {

bool IsButtonRelease(std::uint32_t message)
{
    return message == MM_LeftUp || message == MM_MiddleUp || message == MM_RightUp;
}

}  // namespace

void TStateScenario::CreateStructure()
{
    TScenario::CreateStructure();
    // m_currentState points into this list, so both are reset together.
    m_states.clear();
    m_firstRunPending = true;
    m_forceComplete = false;
    m_currentState = nullptr;
    m_clickToComplete = false;
    m_armedDuration = 0;
}

const TWidgetAttributes& TStateScenario::AttributeList()
{
    using W = TStateScenario;
    static const TWidgetAttributes list(&TScenario::AttributeList(), {
        // Writing sets the flag only: DoForceComplete runs through SetForceComplete.
        TAttribute<W, bool>("force_complete").Property(&W::GetForceComplete)
            .WritesVariant([](W& w, const TVariant& v) { w.SetForceCompleteFlag(v.AsBoolean()); }),
    });
    return list;
}

void TStateScenario::Update(std::int32_t dt)
{
    TScenario::Update(dt);
    // Counted during a delay too, but SetNewState zeroes it on entry, so the first state still
    // starts at 0.
    m_timeInState = AddSaturate32(m_timeInState, dt);
    // A negative own time delays the scenario.
    if (m_currentTime < 0)
        return;
    if (m_firstRunPending) {
        m_firstRunPending = false;
        FirstRun();
    }
    if (!m_currentState)
        return;
    if (m_currentState->OnUpdate)
        m_currentState->OnUpdate(*m_currentState, dt);
    CheckStateCompletition();
}

void TStateScenario::FirstRun()
{
    TState* first = GetState(TVariant("enter"));
    if (!first && !m_states.empty())
        first = m_states.front().get();
    if (first)
        SetNewState(first->Name);
    // The starting state has no predecessor, even if its enter handler has already jumped on to
    // another state.
    m_previousStateName.clear();
}

void TStateScenario::SetNewState(const std::string& name)
{
    if (m_currentState)
        m_previousStateName = m_currentState->Name;
    m_currentState = name.empty() ? nullptr : GetState(TVariant(name));
    if (!m_currentState) {
        SetDead(true);
        return;
    }
    // Zeroed before the enter handler, which may read the time or change the state itself.
    m_timeInState = 0;
    if (m_currentState->OnEnter)
        m_currentState->OnEnter(*m_currentState);
}

void TStateScenario::CheckStateCompletition()
{
    if (!m_currentState)
        return;
    TState& state = *m_currentState;
    // Called once per check, because the waiting and fixed-duration tests reset their data on
    // success. A state without a test completes at its first check.
    const bool complete = state.IsComplete ? state.IsComplete(state) : true;
    if (!complete)
        return;
    std::string next = state.NextName;
    if (state.GetNext) {
        next = state.GetNext(state);
        if (next == "next")
            next = state.NextName;
    }
    // Only the enter handler of the next state runs now; its update handler and test wait for the
    // next Update, so a chain of instant states advances one per update.
    SetNewState(next);
}

bool TStateScenario::AddState(const std::string& name, const std::string& nextName, TEnterState onEnter,
                              TIsCompleteState isComplete, TGetNextState getNext, TUpdateState onUpdate)
{
    if (GetState(TVariant(name)))
        return false;
    // Held by pointer so that a state keeps its address when the vector grows, even if a handler
    // adds states while m_currentState is in use.
    m_states.push_back(std::make_unique<TState>(name, nextName, std::move(onEnter), std::move(isComplete),
                                                std::move(getNext), std::move(onUpdate)));
    return true;
}

TState* TStateScenario::GetState(const TVariant& key)
{
    // A number is a position from 0, so 2 gives the third state; a boolean is looked up by its
    // text instead.
    if (key.IsNumeric() && key.Type() != varBoolean) {
        const std::int64_t index = key.AsInt64();
        if (index < 0 || index >= static_cast<std::int64_t>(m_states.size()))
            return nullptr;
        return m_states[static_cast<std::size_t>(index)].get();
    }
    const std::string name = VarToStr(key);
    for (const auto& state : m_states) {
        if (SameText(state->Name, name))
            return state.get();
    }
    return nullptr;
}

void TStateScenario::AddWaitWidget(const std::string& name)
{
    m_waitList += name + ";";
}

IWidgetPtr TStateScenario::AddWidget(const IWidgetPtr& parent, const std::string& factory,
                                     const std::shared_ptr<IParamCollection>& params, bool wait)
{
    IWidgetCollectionPtr children = parent ? parent->GetWidgets() : nullptr;
    if (!children)
        return nullptr;
    IWidgetPtr widget = CreateWidget(factory, params);
    if (!widget || children->KeyExist(widget->GetName()))
        return nullptr;
    children->Add(widget);
    if (wait)
        AddWaitWidget(widget->GetName());
    return widget;
}

void TStateScenario::PrepareFixedDurationState(std::int32_t ms)
{
    // A negative own time is kept, so the duration follows the delay: at -200 with ms = 500 the
    // test passes 700 later.
    if (m_currentTime > 0)
        SetCurrentTime(0);
    m_armedDuration = ms;
}

bool TStateScenario::IsCompleteStateTrue(TState&)
{
    return true;
}

bool TStateScenario::IsCompleteStateFixedDuration(TState&)
{
    if (m_currentTime < m_armedDuration)
        return false;
    // Disarmed, so a later state that arms nothing passes at once instead of waiting this long
    // again.
    m_armedDuration = 0;
    return true;
}

bool TStateScenario::IsCompleteStateWaitWidgets(TState&)
{
    if (m_waitPathsOf != m_waitList) {
        m_waitPaths.clear();
        Routines::LF_Token(m_waitList, m_waitPaths, ';');
        m_waitPathsOf = m_waitList;
    }
    if (ExistsWidgets(SelfAs<IWidget>(this), m_waitPaths))
        return false;
    // Emptied so that the next wait covers only widgets listed from here on.
    m_waitList.clear();
    return true;
}

void TStateScenario::EnterStateDead(TState&)
{
    SetDead(true);
}

void TStateScenario::SetForceComplete(bool value)
{
    if (!value)
        return;
    // Set first, so an override of DoForceComplete already sees the flag as true.
    m_forceComplete = true;
    DoForceComplete();
}

void TStateScenario::DoForceComplete()
{
    SetDead(true);
}

IWidgetPtr TStateScenario::GetWidgetByPos(TPoint point)
{
    IWidgetPtr hit = TScenario::GetWidgetByPos(point);
    if (!hit && m_clickToComplete && GetVisible() && GetMouseStop())
        return SelfAs<IWidget>(this);
    return hit;
}

bool TStateScenario::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool handled = TScenario::ProcessMouse(message, point, buttons);
    // Tested after the group's handling, so the group still gets the release that ends the
    // scenario; it counts whether or not the group handled it.
    if (m_clickToComplete && IsButtonRelease(message))
        SetForceComplete(true);
    return handled;
}

// --- TControlStateScenario ---------------------------------------------------------------

const TWidgetAttributes& TControlStateScenario::AttributeList()
{
    using W = TControlStateScenario;
    static const TWidgetAttributes list(&TStateScenario::AttributeList(), {
        TPropertyEntry<W>{"control_game", [](W& w) { return TVariant(IInterfacePtr(w.GetControlGame())); },
                          [](W& w, const TVariant& v) { w.SetControlGame(VarSupports<IWidget>(v)); }},
    });
    return list;
}

void TControlStateScenario::Done()
{
    // Let go before the base teardown, which therefore runs without a control game.
    m_controlGame.reset();
    TStateScenario::Done();
}
