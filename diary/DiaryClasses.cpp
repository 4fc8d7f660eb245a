#include "diary/DiaryClasses.h"

#include "diary/Velmora2GameScreenDiary.h"
#include "foundation/objects/ClassRegistry.h"

void RegisterDiaryClasses()
{
    GeneralClasses::AddClass<TVelmora2GameScreenDiary>("Velmora2GameScreenDiary");
}
