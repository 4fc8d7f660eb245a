#include "engine/EngineClasses.h"

#include "engine/FontResource.h"
#include "engine/ImageResource.h"
#include "foundation/ClassRegistry.h"

void RegisterEngineClasses()
{
    GeneralClasses::AddClass<TImageResource>("ImageResource");
    GeneralClasses::AddClass<TFontResource>("FontResource");
    GeneralClasses::AddClass<TFontSubstituteResource>("FontSubstituteResource");
}
