#include "minigames/MiniGameClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "minigames/CompareWidget.h"
#include "minigames/MiniGameMagnifyingGlass.h"
#include "minigames/SequenceWidget.h"
#include "minigames/ShootingGalleryWidget.h"

void RegisterMiniGameClasses()
{
    GeneralClasses::AddClass<TMiniGameMagnifyingGlass>("MiniGameScreenMagnifyingGlass");
    GeneralClasses::AddClass<TCompareWidget>("mg_compare_widget");
    GeneralClasses::AddClass<TSequenceWidget>("simon_widget");
    GeneralClasses::AddClass<TShootingGalleryWidget>("shooter_widget");
}
