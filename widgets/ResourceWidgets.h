// Registration of the widget kinds that show engine resources.
#pragma once

// Registers "image_widget"; the text, animation, blink and sound kinds add their lines as they are built.
void RegisterResourceWidgetClasses();
