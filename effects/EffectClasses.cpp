#include "effects/EffectClasses.h"

#include "effects/FlashScenario.h"
#include "effects/Scenarios.h"
#include "effects/StateMachineWidget.h"
#include "effects/StateScenario.h"
#include "effects/TransitionEffects.h"
#include "foundation/objects/ClassRegistry.h"

void RegisterEffectClasses()
{
    // Each module adds its registration here, one line a module.
    GeneralClasses::AddClass<TSequienceTransitionEffectWidget>("sequience_transition_effect");
    GeneralClasses::AddClass<TTransparentScenario>("transparent_scenario");
    GeneralClasses::AddClass<TMoveScenario>("move_scenario");
    GeneralClasses::AddClass<TTestScenario>("scenario");
    GeneralClasses::AddClass<TStateScenario>("state_scenario");
    GeneralClasses::AddClass<TStateMachineWidget>("statemachine_widget");
    GeneralClasses::AddClass<TFlashScenario>("flash_scenario");
}
