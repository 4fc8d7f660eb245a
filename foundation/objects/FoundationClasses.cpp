#include "foundation/objects/FoundationClasses.h"

#include "foundation/objects/ClassRegistry.h"

void RegisterFoundationClasses()
{
    // The foundation's persistent classes (parameters, parameter collections, the override
    // registry) are made by class, never from a "type" attribute, so none is registered by name.
}
