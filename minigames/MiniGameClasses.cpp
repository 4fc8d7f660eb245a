#include "minigames/MiniGameClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "minigames/CompareWidget.h"
#include "minigames/MiniGameMagnifyingGlass.h"
#include "minigames/PyramidWidget.h"
#include "minigames/ThimbleWidget.h"

void RegisterMiniGameClasses()
{
    GeneralClasses::AddClass<TMiniGameMagnifyingGlass>("MiniGameScreenMagnifyingGlass");
    GeneralClasses::AddClass<TCompareWidget>("mg_compare_widget");
    GeneralClasses::AddClass<TPyramidWidget>("pyramid_widget");
    GeneralClasses::AddClass<TThimbleWidget>("mg_thimble_widget");
}
