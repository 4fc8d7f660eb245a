// TStateMachineWidget ("statemachine_widget"): a group that plays one child at a time, for
// example one of several idle animations of a character. Action definitions ("actiondefs")
// belong to numbered states; when an action's duration is over, the state becomes the action's
// next state and one of that state's actions is drawn at random, in proportion to the weights.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/objects/EngineCollections.h"
#include "widgets/core/GroupWidget.h"

class IActionDef : public virtual INamedObject {
public:
    virtual std::int32_t GetState() = 0;
    virtual std::string GetWidgetName() = 0;
    virtual std::int32_t GetProbability() = 0;
    virtual std::int32_t GetDuration() = 0;
    virtual std::int32_t GetNextState() = 0;
};
using IActionDefPtr = std::shared_ptr<IActionDef>;

class IActionDefCollection : public virtual ICollection {
public:
    // By position or name; nothing when absent.
    virtual IActionDefPtr GetItems(const TVariant& key) = 0;
    // Under the definition's name; nothing for none or a name taken.
    virtual void Add(const IActionDefPtr& definition) = 0;
    virtual std::int32_t GetTotalProbabilityForState(std::int32_t state) = 0;
    // The first definition of the state whose weight is at least r, r lessened by each weight
    // passed; nothing when none is.
    virtual IActionDefPtr GetActionDefByProbabilityAndState(std::int32_t state, std::int32_t r) = 0;
    // The choice for a draw of Random(total weight of the state).
    virtual IActionDefPtr GetCasualActionDefForState(std::int32_t state) = 0;
};
using IActionDefCollectionPtr = std::shared_ptr<IActionDefCollection>;

class TActionDef : public TPersistObject, public virtual IActionDef {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    // All five attributes, always.
    void DoSave(const IHierStoragePtr& storage) override;
    static const TAttributeList<TActionDef>& AttributeList();

    std::int32_t GetState() override { return m_state; }
    std::string GetWidgetName() override { return m_widgetName; }
    std::int32_t GetProbability() override { return m_probability; }
    std::int32_t GetDuration() override { return m_duration; }
    std::int32_t GetNextState() override { return m_nextState; }

private:
    std::int32_t m_state = 0;
    std::int32_t m_probability = 0;
    std::int32_t m_duration = 0;
    std::int32_t m_nextState = 0;
    std::string m_widgetName;
};

class TActionDefCollection : public TStaticCreationPersistItemCollection, public virtual IActionDefCollection {
public:
    void CreateStructure() override;
    void AddLoadedItem(const IInterfacePtr& item) override;

    IActionDefPtr GetItems(const TVariant& key) override;
    void Add(const IActionDefPtr& definition) override;
    std::int32_t GetTotalProbabilityForState(std::int32_t state) override;
    IActionDefPtr GetActionDefByProbabilityAndState(std::int32_t state, std::int32_t r) override;
    IActionDefPtr GetCasualActionDefForState(std::int32_t state) override;
};

class TStateMachineWidget : public TVisualGroupWidget {
public:
    void CreateStructure() override;
    // The group, then every child invisible and paused, then the first "actiondefs".
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Unload() override;
    // The group's Init, then the first action of state 0.
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    // The group's update; once the action's time is over, the next action.
    void Update(std::int32_t dt) override;

    // The current action's next state (state 0 without one) and a new action drawn for it.
    void TransferToNextState();
    const IActionDefCollectionPtr& GetDefinitions() const { return m_definitions; }
    std::int32_t GetCurrentState() const { return m_currentState; }
    const IActionDefPtr& GetCurrentAction() const { return m_currentAction; }

private:
    // The definition's child played and shown; stopped and hidden.
    void PlayAction(const IActionDefPtr& definition);
    void StopAction(const IActionDefPtr& definition);

    IActionDefCollectionPtr m_definitions;
    std::int32_t m_currentState = 0;
    IActionDefPtr m_currentAction;
    std::int32_t m_actionDuration = 0;
};
