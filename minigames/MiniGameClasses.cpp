/*
 * Binds the type names used in the games' data to the C++ classes that implement them. The single
 * function is a flat run of GeneralClasses::AddClass calls, one string key for one class, with no
 * state of its own and no result. A further game needs its header included here and one more such
 * call.
 */
#include "minigames/MiniGameClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "minigames/CompareWidget.h"
#include "minigames/Match3Widget.h"
#include "minigames/MiniGameMagnifyingGlass.h"
#include "minigames/MoverWidget.h"
#include "minigames/TwainPickWidget.h"
#include "minigames/Puzzle15Widget.h"
#include "minigames/PuzzleWidget.h"
#include "minigames/PyramidWidget.h"
#include "minigames/ThimbleWidget.h"
#include "minigames/XMatchWidget.h"
#include "minigames/SequenceWidget.h"
#include "minigames/ShootingGalleryWidget.h"
#include "minigames/RingPuzzleWidget.h"
#include "minigames/PackageWidget.h"
#include "minigames/PipeWidget.h"
#include "minigames/GatheringWidget.h"
#include "minigames/MiniGameGear.h"
#include "minigames/RhythmLanesWidget.h"
#include "minigames/ScalesWidget.h"
#include "minigames/FindWordsWidget.h"
#include "minigames/GraphWidget.h"
#include "minigames/MiniGameCategoryWidget.h"

// The keys are independent of the class names, and several differ widely: TSequenceWidget is
// "simon_widget", TShootingGalleryWidget is "shooter_widget" and TRhythmLanesWidget is
// "mg_guitarhero_widget". A class can therefore be renamed freely, while a changed key cuts off
// data that still uses the old one.
void RegisterMiniGameClasses()
{
    // Unlike the gear and category games, this class derives from TGameScreen, not
    // TMiniGameWidget, so it has no win state, skip or followers from that base.
    GeneralClasses::AddClass<TMiniGameMagnifyingGlass>("MiniGameScreenMagnifyingGlass");
    GeneralClasses::AddClass<TCompareWidget>("mg_compare_widget");
    GeneralClasses::AddClass<TTwainPickWidget>("TwainPickWidget");
    GeneralClasses::AddClass<TMoverWidget>("mg_move_widget");
    GeneralClasses::AddClass<TPuzzleWidget>("puzzle_widget");
    GeneralClasses::AddClass<T15PuzzleWidget>("mg_15puzzle_widget");
    GeneralClasses::AddClass<T3MatchWidget>("MiniGame3MatchWidget");
    GeneralClasses::AddClass<TPyramidWidget>("pyramid_widget");
    GeneralClasses::AddClass<TThimbleWidget>("mg_thimble_widget");
    GeneralClasses::AddClass<TXMatchWidget>("mg_xmatch_widget");
    GeneralClasses::AddClass<TSequenceWidget>("simon_widget");
    GeneralClasses::AddClass<TShootingGalleryWidget>("shooter_widget");
    GeneralClasses::AddClass<TRingPuzzleWidget>("mg_ring_widget");
    GeneralClasses::AddClass<TPackageWidget>("package_widget");
    GeneralClasses::AddClass<TPipeWidget>("mg_pipe_widget");
    GeneralClasses::AddClass<TMiniGameGathering>("mg_gathering_widget");
    GeneralClasses::AddClass<TMiniGameGear>("mg_gear_widget");
    GeneralClasses::AddClass<TRhythmLanesWidget>("mg_guitarhero_widget");
    GeneralClasses::AddClass<TScalesWidget>("mg_scales_widget");
    GeneralClasses::AddClass<TFindWordsWidget>("mg_FindWords_widget");
    GeneralClasses::AddClass<TGraphWidget>("mg_graph_widget");
    GeneralClasses::AddClass<TMiniGameCategoryWidget>("mg_category_widget");
}
