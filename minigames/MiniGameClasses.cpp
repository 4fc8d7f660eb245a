#include "minigames/MiniGameClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "minigames/CompareWidget.h"
#include "minigames/MiniGameMagnifyingGlass.h"
#include "minigames/XMatchWidget.h"

void RegisterMiniGameClasses()
{
    GeneralClasses::AddClass<TMiniGameMagnifyingGlass>("MiniGameScreenMagnifyingGlass");
    GeneralClasses::AddClass<TCompareWidget>("mg_compare_widget");
    GeneralClasses::AddClass<TXMatchWidget>("mg_xmatch_widget");
}
