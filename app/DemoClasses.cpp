/*
 * Fills the class registry for the program: one function adds the demo's two screen classes under
 * text names, the other calls each layer's registration in turn and ends with the demo's own.
 */
#include "app/DemoClasses.h"

#include "app/DemoGalleryScreen.h"
#include "app/DemoMiniGameBench.h"
#include "diary/DiaryClasses.h"
#include "effects/EffectClasses.h"
#include "engine/EngineClasses.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/FoundationClasses.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "functions/FunctionClasses.h"
#include "level/LevelClasses.h"
#include "minigames/MiniGameClasses.h"
#include "play/PlayClasses.h"
#include "widgets/WidgetClasses.h"

void RegisterDemoClasses()
{
    GeneralClasses::AddClass<TDemoGalleryScreen>("DemoGalleryScreen");
    GeneralClasses::AddClass<TDemoMiniGameBench>("DemoMiniGameBench");
}

void RegisterProgramClasses()
{
    RegisterFoundationClasses();
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    RegisterEffectClasses();
    RegisterFrameworkClasses();
    RegisterLevelClasses();
    RegisterPlayClasses();
    RegisterGameClass();
    RegisterDiaryClasses();
    RegisterMiniGameClasses();
    // The demo's registration relies on RegisterFrameworkClasses() having run, so it may not move
    // above that call.
    RegisterDemoClasses();
}
