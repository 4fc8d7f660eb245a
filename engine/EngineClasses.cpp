#include "engine/EngineClasses.h"

#include "engine/FontResource.h"
#include "engine/ImageResource.h"
#include "engine/SoundDefinitions.h"
#include "foundation/ClassRegistry.h"

void RegisterEngineClasses()
{
    GeneralClasses::AddClass<TSound>("Sound");
    GeneralClasses::AddClass<TMusic>("Music");
    GeneralClasses::AddClass<TImageResource>("ImageResource");
    GeneralClasses::AddClass<TFontResource>("FontResource");
    GeneralClasses::AddClass<TFontSubstituteResource>("FontSubstituteResource");
}
