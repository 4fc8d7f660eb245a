// Registration of the widget kinds that show engine resources.
#pragma once

// Registers "image_widget", "text_widget" and "sound_widget"; the animation and blink kinds add
// their lines as they are built.
void RegisterResourceWidgetClasses();
