#include "widgets/ResourceWidgets.h"

#include "foundation/objects/ClassRegistry.h"
#include "widgets/BlinkWidget.h"
#include "widgets/ImageWidget.h"
#include "widgets/SequenceAnimationWidget.h"
#include "widgets/SoundWidget.h"
#include "widgets/TextWidget.h"

void RegisterResourceWidgetClasses()
{
    // In the order of the module's table: "image_widget", "blink_widget", "animation_widget",
    // "text_widget", "sound_widget", "sequence_animation_widget".
    GeneralClasses::AddClass<TImageWidget>("image_widget");
    GeneralClasses::AddClass<TBlinkWidget>("blink_widget");
    GeneralClasses::AddClass<TAnimationWidget>("animation_widget");
    GeneralClasses::AddClass<TTextWidget>("text_widget");
    GeneralClasses::AddClass<TSoundWidget>("sound_widget");
    GeneralClasses::AddClass<TSequenceAnimationWidget>("sequence_animation_widget");
}
