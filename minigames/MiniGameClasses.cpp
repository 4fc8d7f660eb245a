#include "minigames/MiniGameClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "minigames/CompareWidget.h"
#include "minigames/Match3Widget.h"
#include "minigames/MiniGameMagnifyingGlass.h"

void RegisterMiniGameClasses()
{
    GeneralClasses::AddClass<TMiniGameMagnifyingGlass>("MiniGameScreenMagnifyingGlass");
    GeneralClasses::AddClass<TCompareWidget>("mg_compare_widget");
    GeneralClasses::AddClass<T3MatchWidget>("MiniGame3MatchWidget");
}
