#include "effects/EffectClasses.h"

#include "effects/FunctionParticleSystem.h"
#include "effects/MonteCarloParticleSystem.h"
#include "effects/MultiParticleSystem.h"
#include "effects/StochasticParticleSystem.h"
#include "foundation/objects/ClassRegistry.h"

void RegisterEffectClasses()
{
    // Each module adds its registration here, one line a module.
    GeneralClasses::AddClass<TStochasticParticleSystem>("stochastic_particle_system");
    GeneralClasses::AddClass<TMonteCarloParticleSystem>("montecarlo_particle_system");
    GeneralClasses::AddClass<TFunctionParticleSystem>("function_particle_system");
    GeneralClasses::AddClass<TMultiParticleSystem>("multi_particle_system");
}
