#include "widgets/ResourceWidgets.h"

#include "foundation/objects/ClassRegistry.h"
#include "widgets/ImageWidget.h"

void RegisterResourceWidgetClasses()
{
    // In the order of the module's table: "image_widget", "blink_widget", "animation_widget",
    // "text_widget", "sound_widget", "sequence_animation_widget".
    GeneralClasses::AddClass<TImageWidget>("image_widget");
}
