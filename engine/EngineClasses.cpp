#include "engine/EngineClasses.h"

#include "engine/SoundDefinitions.h"
#include "foundation/ClassRegistry.h"

void RegisterEngineClasses()
{
    GeneralClasses::AddClass<TSound>("Sound");
    GeneralClasses::AddClass<TMusic>("Music");
}
