#include "framework/FrameworkClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "framework/GameScreen.h"
#include "framework/GameScreenOptions.h"
#include "framework/ResourceFiles.h"

void RegisterFrameworkClasses()
{
    GeneralClasses::AddClass<TGameScreen>("GameScreen");
    GeneralClasses::AddClass<TGameScreenOptions>("GameScreenOptions");
    GeneralClasses::AddClass<TResourceFile>("ResourceFile");
}
