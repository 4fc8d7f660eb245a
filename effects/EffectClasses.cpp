#include "effects/EffectClasses.h"

#include "effects/AppearanceEffect.h"
#include "effects/AppearanceEffectCollection.h"
#include "effects/EffectWidget.h"
#include "effects/FunctionParticleSystem.h"
#include "effects/FlashScenario.h"
#include "effects/MonteCarloParticleSystem.h"
#include "effects/MultiParticleSystem.h"
#include "effects/StochasticParticleSystem.h"
#include "effects/Scenarios.h"
#include "effects/StateMachineWidget.h"
#include "effects/StateScenario.h"
#include "effects/TransitionEffects.h"
#include "foundation/objects/ClassRegistry.h"

void RegisterEffectClasses()
{
    // Each module adds its registration here, one line a module.
    GeneralClasses::AddClass<TAppearanceEffectCollection>("appearance_effects");
    GeneralClasses::AddClass<TFunctionAppearanceEffect>("func_appearance_effect");
    GeneralClasses::AddClass<TAppearanceEffectWidget>("appearance_effect_widget");
    GeneralClasses::AddClass<TStochasticParticleSystem>("stochastic_particle_system");
    GeneralClasses::AddClass<TMonteCarloParticleSystem>("montecarlo_particle_system");
    GeneralClasses::AddClass<TSequienceTransitionEffectWidget>("sequience_transition_effect");
    GeneralClasses::AddClass<TTransparentScenario>("transparent_scenario");
    GeneralClasses::AddClass<TMoveScenario>("move_scenario");
    GeneralClasses::AddClass<TTestScenario>("scenario");
    GeneralClasses::AddClass<TStateScenario>("state_scenario");
    GeneralClasses::AddClass<TStateMachineWidget>("statemachine_widget");
    GeneralClasses::AddClass<TFunctionParticleSystem>("function_particle_system");
    GeneralClasses::AddClass<TMultiParticleSystem>("multi_particle_system");
    GeneralClasses::AddClass<TFlashScenario>("flash_scenario");
}
