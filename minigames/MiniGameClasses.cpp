#include "minigames/MiniGameClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "minigames/CompareWidget.h"
#include "minigames/MiniGameMagnifyingGlass.h"
#include "minigames/MoverWidget.h"
#include "minigames/TwainPickWidget.h"

void RegisterMiniGameClasses()
{
    GeneralClasses::AddClass<TMiniGameMagnifyingGlass>("MiniGameScreenMagnifyingGlass");
    GeneralClasses::AddClass<TCompareWidget>("mg_compare_widget");
    GeneralClasses::AddClass<TTwainPickWidget>("TwainPickWidget");
    GeneralClasses::AddClass<TMoverWidget>("mg_move_widget");
}
