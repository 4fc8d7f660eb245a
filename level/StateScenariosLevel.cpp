/*
 * Pauses the play screen during a level's start and reports a level's end to it. The start
 * scenario pauses on entry and undoes this in one handover, reached through its exit state or a
 * forced completion. The end scenarios share one state chain, and closing the screen replaces only
 * the exit step. Each request is skipped when no game screen is available.
 */
#include "level/StateScenariosLevel.h"

#include "foundation/objects/Params.h"

// --- TStateScenarioGameStartLevel --------------------------------------------------------

void TStateScenarioGameStartLevel::CreateStructure()
{
    // The wait-widgets states as they are: "enter" → "wait_widgets" → "exit".
    TStateScenarioWaitWidgetsGameManager::CreateStructure();
    m_handedOver = false;
}

void TStateScenarioGameStartLevel::EnterStateEnter(TState&)
{
    if (const IGameManagersOwnerPtr screen = GetGameScreen())
        screen->SetPaused(true);
    // Set even when there is no screen to pause, so the scenario can still be ended by a click.
    SetClickToComplete(true);
}

void TStateScenarioGameStartLevel::HandOver()
{
    // Marked before the screen is called, so a forced completion set off by those calls does not
    // hand over twice. The level is still paused while AfterStartLevelAnimation runs.
    m_handedOver = true;
    if (const IGameManagersOwnerPtr screen = GetGameScreen()) {
        screen->AfterStartLevelAnimation();
        screen->SetPaused(false);
    }
}

void TStateScenarioGameStartLevel::EnterStateExit(TState& state)
{
    HandOver();
    TStateScenarioWaitWidgetsGameManager::EnterStateExit(state);
}

void TStateScenarioGameStartLevel::DoForceComplete()
{
    // The handover's effects (the task's tutorial widget among them) come once.
    if (!m_handedOver)
        HandOver();
    TStateScenarioWaitWidgetsGameManager::DoForceComplete();
}

// --- TStateScenarioEndLevel --------------------------------------------------------------

void TStateScenarioEndLevel::CreateStructure()
{
    TStateScenarioGameManager::CreateStructure();
    m_complete = true;
    using W = TStateScenarioEndLevel;
    AddState("enter", "exit", [this](TState& s) { EnterStateEnter(&s); }, Bind(&W::IsCompleteStateFixedDuration),
             nullptr, nullptr);
    AddState("exit", "", [this](TState& s) { EnterStateExit(&s); }, Bind(&W::IsCompleteStateTrue), nullptr, nullptr);
}

const TWidgetAttributes& TStateScenarioEndLevel::AttributeList()
{
    using W = TStateScenarioEndLevel;
    static const TWidgetAttributes list(&TStateScenarioGameManager::AttributeList(), {
        TAttribute<W, bool>("complete").Field(&W::m_complete).Default(true).Saved(ESaved::WhenChanged),
    });
    return list;
}

void TStateScenarioEndLevel::DoLoad(const IHierStoragePtr& storage)
{
    TStateScenarioGameManager::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TStateScenarioEndLevel::DoForceComplete()
{
    // The call is virtual and passes no state, so an override must not use the pointer. Forcing
    // the close-screen scenario therefore also asks the screen to close.
    EnterStateExit(nullptr);
    TStateScenarioGameManager::DoForceComplete();
}

void TStateScenarioEndLevel::EnterStateEnter(TState*)
{
    if (const IGameManagersOwnerPtr screen = GetGameScreen())
        screen->ShowLevelStat(m_complete);
    SetDead(true);
}

void TStateScenarioEndLevel::EnterStateExit(TState*)
{
    if (const IGameManagersOwnerPtr screen = GetGameScreen())
        screen->ShowLevelStat(m_complete);
    SetDead(true);
}

// --- TStateScenarioCloseGameScreen -------------------------------------------------------

void TStateScenarioCloseGameScreen::EnterStateExit(TState* state)
{
    if (const IGameManagersOwnerPtr screen = GetGameScreen())
        screen->CloseGameScreen(TAbstractObject::Create<TParamCollection>());
    m_gameScreen.reset();
    // The base exit comes last because it is what marks the scenario dead.
    TStateScenarioEndLevel::EnterStateExit(state);
}
