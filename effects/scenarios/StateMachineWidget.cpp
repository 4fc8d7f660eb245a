/*
 * Cycles a group's children through a random state graph, where each definition names a child, a
 * duration and a next state. Loading hides and pauses the children, Init draws from state 0, and
 * Update moves on when m_currentTime reaches the action's duration. TransferToNextState makes the
 * change: it stops the old child, then draws and plays the new one. Definitions and children are
 * linked only by widget name.
 */
#include "effects/scenarios/StateMachineWidget.h"

#include <algorithm>
#include <climits>

#include "foundation/core/Random.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"

using namespace EngineGeneralClasses;

// --- TActionDef --------------------------------------------------------------------------

void TActionDef::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "actiondef";
}

const TAttributeList<TActionDef>& TActionDef::AttributeList()
{
    using W = TActionDef;
    static const TAttributeList<W> list(nullptr, {
        TAttribute<W, std::int32_t>("state").Field(&W::m_state).Saved(ESaved::Always),
        TAttribute<W, std::int32_t>("probability").Field(&W::m_probability).Saved(ESaved::Always),
        TAttribute<W, std::int32_t>("duration").Field(&W::m_duration).Saved(ESaved::Always),
        TAttribute<W, std::int32_t>("nextstate").Field(&W::m_nextState).Saved(ESaved::Always),
        TAttribute<W, std::string>("widgetname").Field(&W::m_widgetName).Saved(ESaved::Always),
    });
    return list;
}

void TActionDef::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TActionDef::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

// --- TActionDefCollection ----------------------------------------------------------------

void TActionDefCollection::CreateStructure()
{
    TStaticCreationPersistItemCollection::CreateStructure();
    m_tagName = "actiondefs";
    m_itemTag = "actiondef";
    m_itemClass = ClassOf<TActionDef>();
}

void TActionDefCollection::AddLoadedItem(const IInterfacePtr& item)
{
    Add(Supports<IActionDef>(item));
}

IActionDefPtr TActionDefCollection::GetItems(const TVariant& key)
{
    return Supports<IActionDef>(m_items.GetItems(key));
}

void TActionDefCollection::Add(const IActionDefPtr& definition)
{
    // A null definition is dropped here, so AddLoadedItem can pass on its conversion result
    // unchecked.
    if (definition)
        m_items.Add(definition, false, definition->GetName());
}

std::int32_t TActionDefCollection::GetTotalProbabilityForState(std::int32_t state)
{
    std::int64_t total = 0;
    for (int i = 0; i < GetCount(); ++i) {
        IActionDefPtr definition = GetItems(TVariant(i));
        if (definition && definition->GetState() == state)
            total += definition->GetProbability();
    }
    // Summed in 64 bits and clamped, so that large weights cannot wrap round to a false total.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

// Walks the state's definitions in collection order. With weights 30 and 70, r = 50 passes the
// first, leaving 20, and picks the second; r = 101 leaves 71, more than 70, and finds nothing.
IActionDefPtr TActionDefCollection::GetActionDefByProbabilityAndState(std::int32_t state, std::int32_t r)
{
    std::int64_t rest = r;
    for (int i = 0; i < GetCount(); ++i) {
        IActionDefPtr definition = GetItems(TVariant(i));
        if (!definition || definition->GetState() != state)
            continue;
        if (definition->GetProbability() >= rest)
            return definition;
        rest -= definition->GetProbability();
    }
    return nullptr;
}

IActionDefPtr TActionDefCollection::GetCasualActionDefForState(std::int32_t state)
{
    // For a state without definitions the total is 0, and the lookup returns null whatever number
    // is drawn.
    return GetActionDefByProbabilityAndState(state, Random(GetTotalProbabilityForState(state)));
}

// --- TStateMachineWidget -----------------------------------------------------------------

void TStateMachineWidget::CreateStructure()
{
    TVisualGroupWidget::CreateStructure();
    m_definitions = TAbstractObject::Create<TActionDefCollection>();
    m_currentState = 0;
    m_currentAction.reset();
    m_actionDuration = 0;
}

const TWidgetAttributes& TStateMachineWidget::AttributeList()
{
    using W = TStateMachineWidget;
    static const TWidgetAttributes list(&TVisualGroupWidget::AttributeList(), {
        TStoredEntry<W>{"actiondefs",
                        [](W& w, const IHierStoragePtr& s) {
                            if (s->GetElementCount("actiondefs") > 0)
                                LoadItemFromSubStorage(w.m_definitions, s, "actiondefs", 0);
                        },
                        [](W& w, const IHierStoragePtr& s) { SaveItemToSubStorage(w.m_definitions, s, "actiondefs"); }},
    });
    return list;
}

void TStateMachineWidget::DoLoad(const IHierStoragePtr& storage)
{
    TVisualGroupWidget::DoLoad(storage);
    if (!storage)
        return;
    // The children start hidden and paused, so that PlayAction reveals just the one that was
    // drawn.
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        if (IWidgetPtr child = m_widgets->GetItemsI(i)) {
            child->SetVisible(false);
            child->SetPaused(true);
        }
    }
    AttributeList().Load(*this, storage);
}

void TStateMachineWidget::DoSave(const IHierStoragePtr& storage)
{
    TVisualGroupWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TStateMachineWidget::Unload()
{
    // m_currentAction shares ownership of its definition, so that one survives the clearing until
    // Done lets go of it.
    m_definitions->Clear();
    TVisualGroupWidget::Unload();
}

void TStateMachineWidget::Init(const IWidgetOwnerPtr& owner)
{
    TVisualGroupWidget::Init(owner);
    TransferToNextState();
}

void TStateMachineWidget::Done()
{
    // Stopped before the group's Done, so the lookup by name does not depend on what that leaves
    // of the children. The reset makes a later Init begin at state 0 again.
    StopAction(m_currentAction);
    m_currentAction.reset();
    TVisualGroupWidget::Done();
}

void TStateMachineWidget::Update(std::int32_t dt)
{
    TVisualGroupWidget::Update(dt);
    // An update makes at most one change, and overshoot is dropped: with a duration of 500 and a
    // time of 520, the next action starts at 0, not 20.
    if (m_currentTime < m_actionDuration)
        return;
    m_currentTime = 0;
    TransferToNextState();
    SetVisualPropsChanged(true);
}

void TStateMachineWidget::TransferToNextState()
{
    if (m_currentAction) {
        m_currentState = m_currentAction->GetNextState();
        // Stopped before the draw, since the same child may be drawn again; stopping it after
        // PlayAction would leave it hidden.
        StopAction(m_currentAction);
    } else {
        m_currentState = 0;
    }
    m_currentAction = m_definitions->GetCasualActionDefForState(m_currentState);
    // With nothing drawn, the old duration stays in force: Update waits that long again and then,
    // having no current action, falls back to state 0. If an action of 500 leads to a state
    // without definitions, a gap of 500 follows.
    if (!m_currentAction)
        return;
    m_actionDuration = m_currentAction->GetDuration();
    PlayAction(m_currentAction);
}

void TStateMachineWidget::PlayAction(const IActionDefPtr& definition)
{
    // A missing child leaves the action current, so its duration still passes with no child shown.
    IWidgetPtr child = definition ? m_widgets->GetItemsK(definition->GetWidgetName()) : nullptr;
    if (!child)
        return;
    child->Play();
    child->SetVisible(true);
}

void TStateMachineWidget::StopAction(const IActionDefPtr& definition)
{
    IWidgetPtr child = definition ? m_widgets->GetItemsK(definition->GetWidgetName()) : nullptr;
    if (!child)
        return;
    child->Stop();
    child->SetVisible(false);
}
