#include "framework/FrameworkClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "framework/GameScreen.h"

void RegisterFrameworkClasses()
{
    GeneralClasses::AddClass<TGameScreen>("GameScreen");
}
