#include "framework/FrameworkClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "framework/CustomSettings.h"
#include "framework/GameScreen.h"
#include "framework/GameScreenDialogs.h"
#include "framework/ResourceFiles.h"

void RegisterFrameworkClasses()
{
    GeneralClasses::AddClass<TGameScreen>("GameScreen");
    GeneralClasses::AddClass<TResourceFile>("ResourceFile");
    RegisterCustomSettingsClasses();
    RegisterDialogClasses();
}
