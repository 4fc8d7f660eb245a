#include "play/PlayClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "play/Velmora2GameScreenGame.h"

void RegisterPlayClasses()
{
    GeneralClasses::AddClass<TVelmora2GameScreenGame>("Velmora2GameScreenGame");
}
