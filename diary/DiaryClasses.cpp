/*
 * Ties the game screen and diary page types to the text names they are registered under in
 * GeneralClasses, all in one function that keeps no state of its own.
 */
#include "diary/DiaryClasses.h"

#include "diary/Velmora2GameScreenMain.h"
#include "diary/Vl2GameScreenDificult.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "diary/VL2GameScreenOptions.h"
#include "diary/VL2GameScreenUsers.h"
#include "diary/Velmora2GameScreenHighScores.h"
#include "diary/Velmora2GameScreenMenu.h"
#include "diary/DiaryPageParticipant.h"
#include "diary/DiaryJournal.h"
#include "diary/DiaryPageVoodoo.h"
#include "diary/Velmora2GameScreenSelectTask.h"
#include "diary/Velmora2GameScreenSelectCase.h"
#include "diary/Velmora2GameScreenSelectScene.h"
#include "foundation/objects/ClassRegistry.h"

// The entries are added when this is called, not at program load, so it has to run before anything
// looks these names up.
void RegisterDiaryClasses()
{
    GeneralClasses::AddClass<TVelmora2GameScreenMain>("Velmora2GameScreenMain");
    GeneralClasses::AddClass<TVl2GameScreenDificult>("Vl2GameScreenDificult");
    GeneralClasses::AddClass<TVelmora2GameScreenDiary>("Velmora2GameScreenDiary");
    GeneralClasses::AddClass<TVelmora2GameScreenMenu>("Velmora2GameScreenMenu");
    GeneralClasses::AddClass<TVL2GameScreenOptions>("VL2GameScreenOptions");
    GeneralClasses::AddClass<TVL2GameScreenUsers>("VL2GameScreenUsers");
    GeneralClasses::AddClass<TVelmora2GameScreenHighScores>("Velmora2GameScreenHighScores");
    // The names are literals, independent of the C++ types: the screens above use the type name
    // without its T, the pages use lower case with underscores. Renaming a type leaves its
    // registered name as it was.
    GeneralClasses::AddClass<TDiaryPageParticipant>("diary_participant_page");
    GeneralClasses::AddClass<TDiaryJournal>("diary_journal");
    GeneralClasses::AddClass<TDiaryDiaryPageVoodoo>("diary_page_voodoo");
    GeneralClasses::AddClass<TVelmora2GameScreenSelectTask>("Velmora2GameScreenSelectTask");
    GeneralClasses::AddClass<TVelmora2GameScreenSelectCase>("Velmora2GameScreenSelectCase");
    GeneralClasses::AddClass<TVelmora2GameScreenSelectScene>("Velmora2GameScreenSelectScene");
}
