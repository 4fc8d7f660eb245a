/*
 * Pairs each sound, music, image and font type with the string that data uses for it, here the C++
 * name without its leading T. Renaming a type is harmless, but a changed string no longer matches
 * data written with the old one.
 */
#include "engine/EngineClasses.h"

#include "engine/FontResource.h"
#include "engine/ImageResource.h"
#include "engine/SoundDefinitions.h"
#include "engine/SoundResource.h"
#include "foundation/objects/ClassRegistry.h"

void RegisterEngineClasses()
{
    GeneralClasses::AddClass<TSound>("Sound");
    GeneralClasses::AddClass<TMusic>("Music");
    GeneralClasses::AddClass<TImageResource>("ImageResource");
    GeneralClasses::AddClass<TFontResource>("FontResource");
    GeneralClasses::AddClass<TFontSubstituteResource>("FontSubstituteResource");
    GeneralClasses::AddClass<TSoundResource>("SoundResource");
    GeneralClasses::AddClass<TMusicResource>("MusicResource");
    GeneralClasses::AddClass<TSoundGroupResource>("SoundGroupResource");
    GeneralClasses::AddClass<TMusicGroupResource>("MusicGroupResource");
}
