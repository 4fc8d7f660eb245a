#include "framework/FrameworkClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "framework/GameScreen.h"
#include "framework/GameScreenNewUser.h"
#include "framework/GameScreenUserProfiles.h"
#include "framework/ResourceFiles.h"

void RegisterFrameworkClasses()
{
    GeneralClasses::AddClass<TGameScreen>("GameScreen");
    GeneralClasses::AddClass<TGameScreenNewUser>("GameScreenNewUser");
    GeneralClasses::AddClass<TGameScreenUserProfiles>("GameScreenUserProfiles");
    GeneralClasses::AddClass<TResourceFile>("ResourceFile");
}
