#include "diary/DiaryClasses.h"

#include "diary/Velmora2GameScreenMain.h"
#include "diary/Vl2GameScreenDificult.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "diary/DiaryPageParticipant.h"
#include "foundation/objects/ClassRegistry.h"

void RegisterDiaryClasses()
{
    GeneralClasses::AddClass<TVelmora2GameScreenMain>("Velmora2GameScreenMain");
    GeneralClasses::AddClass<TVl2GameScreenDificult>("Vl2GameScreenDificult");
    GeneralClasses::AddClass<TVelmora2GameScreenDiary>("Velmora2GameScreenDiary");
    GeneralClasses::AddClass<TDiaryPageParticipant>("diary_participant_page");
}
