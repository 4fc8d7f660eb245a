#include "foundation/FoundationClasses.h"

#include "foundation/ClassRegistry.h"

void RegisterFoundationClasses()
{
    // The foundation's persistent classes (parameters, parameter collections, the override
    // registry) are made by class, never from a "type" attribute, so none is registered by name.
}
