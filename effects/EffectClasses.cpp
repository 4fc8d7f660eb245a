#include "effects/EffectClasses.h"

#include "foundation/objects/ClassRegistry.h"

void RegisterEffectClasses()
{
    // Each module adds its registration here, one line a module.
}
