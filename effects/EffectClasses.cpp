/*
 * Ties the text name of each effect, particle system and scenario kind listed here to its C++
 * class, so that loading data can create objects by that name. One function makes a single pass of
 * AddClass calls, in which the template argument picks the class behind the string.
 */
#include "effects/EffectClasses.h"

#include "effects/appearance/AppearanceEffect.h"
#include "effects/appearance/AppearanceEffectCollection.h"
#include "effects/appearance/EffectWidget.h"
#include "effects/particles/FunctionParticleSystem.h"
#include "effects/scenarios/FlashScenario.h"
#include "effects/particles/MonteCarloParticleSystem.h"
#include "effects/particles/MultiParticleSystem.h"
#include "effects/particles/StochasticParticleSystem.h"
#include "effects/scenarios/Scenarios.h"
#include "effects/scenarios/StateMachineWidget.h"
#include "effects/scenarios/StateScenario.h"
#include "effects/scenarios/TransitionEffects.h"
#include "foundation/objects/ClassRegistry.h"

void RegisterEffectClasses()
{
    // Each module adds its registration here, one line a module.
    GeneralClasses::AddClass<TAppearanceEffectCollection>("appearance_effects");
    // TAppearanceEffect gets no name here: its own SetSurface drops the picture, while this
    // derived class passes it on to a property.
    GeneralClasses::AddClass<TFunctionAppearanceEffect>("func_appearance_effect");
    GeneralClasses::AddClass<TAppearanceEffectWidget>("appearance_effect_widget");
    GeneralClasses::AddClass<TStochasticParticleSystem>("stochastic_particle_system");
    GeneralClasses::AddClass<TMonteCarloParticleSystem>("montecarlo_particle_system");
    // The spelling is part of the key, so changing it would cut off data that uses it.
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
