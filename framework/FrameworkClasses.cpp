/*
 * Puts the framework's screen and resource file classes into the GeneralClasses registry under
 * fixed text names, and leaves the custom settings and dialog classes to their own modules'
 * functions.
 */
#include "framework/FrameworkClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "framework/CustomSettings.h"
#include "framework/GameScreen.h"
#include "framework/GameScreenOptions.h"
#include "framework/GameScreenDialogs.h"
#include "framework/GameScreenSplash.h"
#include "framework/GameScreenNewUser.h"
#include "framework/GameScreenUserProfiles.h"
#include "framework/ResourceFiles.h"

void RegisterFrameworkClasses()
{
    // The text is the key that the class is looked up by, so changing a string here breaks data
    // that uses the old one, while the C++ type can be renamed without touching any data. A new
    // screen type needs its own line here before it can be named.
    GeneralClasses::AddClass<TGameScreen>("GameScreen");
    GeneralClasses::AddClass<TGameScreenNewUser>("GameScreenNewUser");
    GeneralClasses::AddClass<TGameScreenUserProfiles>("GameScreenUserProfiles");
    GeneralClasses::AddClass<TGameScreenOptions>("GameScreenOptions");
    GeneralClasses::AddClass<TResourceFile>("ResourceFile");
    RegisterCustomSettingsClasses();
    RegisterDialogClasses();
    GeneralClasses::AddClass<TGameScreenSplash>("GameScreenSplash");
    GeneralClasses::AddClass<TGameScreenSplashLogos>("GameScreenSplashLogos");
    GeneralClasses::AddClass<TGameScreenSplashProgress>("GameScreenSplashProgress");
    GeneralClasses::AddClass<TGameScreenSplashSelfRefresh>("GameScreenSplashSelfRefresh");
    GeneralClasses::AddClass<TGameScreenSplashSelfRefreshFactory>("GameScreenSplashSelfRefreshFactory");
    GeneralClasses::AddClass<TGameScreenSplashResourceLoad>("GameScreenSplashResourceLoad");
    GeneralClasses::AddClass<TGameScreenSplashResourceDefsLoad>("GameScreenSplashResourceDefsLoad");
}
