// Registration of the widget kinds that show engine resources.
#pragma once

// Registers "image_widget", "blink_widget", "animation_widget", "text_widget", "sound_widget" and
// "sequence_animation_widget".
void RegisterResourceWidgetClasses();
