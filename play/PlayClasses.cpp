/*
 * Ties the play screen and level statistics classes to the names they are registered under in the
 * class registry.
 */
#include "play/PlayClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "play/Velmora2GameScreenGame.h"
#include "play/Velmora2GameScreenLevelStat.h"

void RegisterPlayClasses()
{
    GeneralClasses::AddClass<TVelmora2GameScreenGame>("Velmora2GameScreenGame");
    GeneralClasses::AddClass<TVelmora2GameScreenLevelStat>("Velmora2GameScreenLevelStat");
}
