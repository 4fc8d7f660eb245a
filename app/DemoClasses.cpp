#include "app/DemoClasses.h"

#include "app/DemoGalleryScreen.h"
#include "app/DemoHighScoresScreen.h"
#include "foundation/objects/ClassRegistry.h"

void RegisterDemoClasses()
{
    GeneralClasses::AddClass<TDemoGalleryScreen>("DemoGalleryScreen");
    GeneralClasses::AddClass<TDemoHighScoresScreen>("DemoHighScoresScreen");
}
