#include "play/PlayClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "play/Velmora2GameScreenLevelStat.h"

void RegisterPlayClasses()
{
    GeneralClasses::AddClass<TVelmora2GameScreenLevelStat>("Velmora2GameScreenLevelStat");
}
