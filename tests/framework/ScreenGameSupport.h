// The set-up and tear-down shared by the tests that run screens in a real game from an inline
// description on the recording engine.
#pragma once

#include "effects/EffectClasses.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "tests/widgetsupport/WidgetHarness.h"

// The classes such a game needs: the widget harness's, the effects', the framework's and the game's.
inline void RegisterScreenGameClasses()
{
    RegisterWidgetTestClasses();
    RegisterEffectClasses();
    RegisterFrameworkClasses();
    RegisterGameClass();
}

// The game ended and let go, the declarations reset and the harness's classes unregistered.
template <class TGamePtr>
void EndScreenGame(TGamePtr& game)
{
    if (game)
        game->Done();
    game.reset();
    ResetGameDeclarations();
    UnregisterWidgetTestClasses();
}
