/*
 * Ties each widget kind's registered name to its C++ class in the class registry, through one
 * AddClass call per kind.
 */
#include "widgets/resources/ResourceWidgetClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "widgets/motion/BlinkWidget.h"
#include "widgets/pictures/ImageWidget.h"
#include "widgets/motion/SequenceAnimationWidget.h"
#include "widgets/resources/SoundWidget.h"
#include "widgets/text/TextWidget.h"

void RegisterResourceWidgetClasses()
{
    // In the order of the module's table: "image_widget", "blink_widget", "animation_widget",
    // "text_widget", "sound_widget", "sequence_animation_widget".
    GeneralClasses::AddClass<TImageWidget>("image_widget");
    GeneralClasses::AddClass<TBlinkWidget>("blink_widget");
    // TAnimationWidget has no include named after it here; its declaration comes in through one of
    // the headers above.
    GeneralClasses::AddClass<TAnimationWidget>("animation_widget");
    GeneralClasses::AddClass<TTextWidget>("text_widget");
    GeneralClasses::AddClass<TSoundWidget>("sound_widget");
    GeneralClasses::AddClass<TSequenceAnimationWidget>("sequence_animation_widget");
}
