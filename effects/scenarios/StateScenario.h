// State scenarios: a group that runs a small state machine written in code. Subclasses declare
// named states in CreateStructure (AddState), each with an on-enter handler, a completion test,
// a next chooser and an update handler; they make their pictures from widget factories
// (AddWidget) and wait until those are gone. "state_scenario" registers the bare machine, which
// has no states and idles.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/core/GroupWidget.h"

class TState;

// Handlers, bound to their scenario (normally a lambda capturing it, see TStateScenario::Bind).
using TEnterState = std::function<void(TState& state)>;
using TIsCompleteState = std::function<bool(TState& state)>;
// "next" stands for the state's own next name.
using TGetNextState = std::function<std::string(TState& state)>;
using TUpdateState = std::function<void(TState& state, std::int32_t delta)>;

class TScenario : public TVisualGroupWidget {
public:
    // True when a widget of the ";"-separated paths (relative to owner) exists and is not dead.
    static bool ExistsWidgets(const IWidgetPtr& owner, const std::string& list);
    // The same over paths split already.
    static bool ExistsWidgets(const IWidgetPtr& owner, const std::vector<std::string>& paths);
};

class TState {
public:
    TState(std::string name, std::string nextName, TEnterState onEnter, TIsCompleteState isComplete,
           TGetNextState getNext, TUpdateState onUpdate)
        : Name(std::move(name)), NextName(std::move(nextName)), IsComplete(std::move(isComplete)),
          OnEnter(std::move(onEnter)), GetNext(std::move(getNext)), OnUpdate(std::move(onUpdate))
    {
    }

    std::string Name;
    std::string NextName;
    TIsCompleteState IsComplete;
    TEnterState OnEnter;
    TGetNextState GetNext;
    TUpdateState OnUpdate;
};

class TStateScenario : public TScenario {
public:
    void CreateStructure() override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The group's update, the time in state, then (own time not negative) the first state on
    // the first run, the state's update handler and its completion.
    void Update(std::int32_t dt) override;
    // The group's answer, else the scenario itself while a click may complete it.
    IWidgetPtr GetWidgetByPos(TPoint point) override;
    // The group's handling; a button release then forces completion while a click may.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    // Marks the scenario dead; subclasses jump to their final state instead.
    virtual void DoForceComplete();

    // False, changing nothing, when the name (case ignored) is taken.
    bool AddState(const std::string& name, const std::string& nextName, TEnterState onEnter,
                  TIsCompleteState isComplete, TGetNextState getNext, TUpdateState onUpdate);
    void AddWaitWidget(const std::string& name);
    // A widget from the factory added to parent's children (and to the wait list with wait);
    // nothing for a missing parent, a parent without children, an unknown factory or a name taken.
    IWidgetPtr AddWidget(const IWidgetPtr& parent, const std::string& factory,
                         const std::shared_ptr<IParamCollection>& params, bool wait);
    // By name (case ignored) or position; nothing when absent.
    TState* GetState(const TVariant& key);
    const std::string& GetPreviosStateName() const { return m_previousStateName; }
    TState* GetCurrentState() const { return m_currentState; }
    // Arms the fixed-duration test for ms from now: a positive own time starts again at 0.
    void PrepareFixedDurationState(std::int32_t ms);

    // Completion tests offered to states.
    bool IsCompleteStateTrue(TState& state);
    bool IsCompleteStateFixedDuration(TState& state);
    bool IsCompleteStateWaitWidgets(TState& state);
    // An on-enter handler that ends the scenario.
    void EnterStateDead(TState& state);

    bool GetForceComplete() const { return m_forceComplete; }
    // True sets the flag and runs DoForceComplete; false does nothing.
    void SetForceComplete(bool value);
    // The flag alone, as the property "force_complete" writes it.
    void SetForceCompleteFlag(bool value) { m_forceComplete = value; }
    bool GetClickToComplete() const { return m_clickToComplete; }
    void SetClickToComplete(bool value) { m_clickToComplete = value; }
    std::int32_t GetTimeInState() const { return m_timeInState; }
    const std::string& GetWaitList() const { return m_waitList; }

    // A handler that calls a method of this scenario's class T: Bind(&TMyScenario::EnterShow).
    template <class T, class R, class... A>
    std::function<R(A...)> Bind(R (T::*method)(A...))
    {
        T* self = static_cast<T*>(this);
        return [self, method](A... args) { return (self->*method)(args...); };
    }

protected:
    void SetNewState(const std::string& name);
    void CheckStateCompletition();
    void FirstRun();

    std::vector<std::unique_ptr<TState>> m_states;
    bool m_firstRunPending = true;
    bool m_forceComplete = false;
    TState* m_currentState = nullptr;
    std::string m_waitList;
    // m_waitList split into paths, and the list they were split from (a waiting state checks
    // every frame, so it splits once).
    std::vector<std::string> m_waitPaths;
    std::string m_waitPathsOf;
    std::string m_previousStateName;
    std::int32_t m_timeInState = 0;
    bool m_clickToComplete = false;
    std::int32_t m_armedDuration = 0;
};

// A state scenario that knows the game widget it controls (property "control_game").
class TControlStateScenario : public TStateScenario {
public:
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;

    const IWidgetPtr& GetControlGame() const { return m_controlGame; }
    void SetControlGame(const IWidgetPtr& value) { m_controlGame = value; }

protected:
    IWidgetPtr m_controlGame;
};
