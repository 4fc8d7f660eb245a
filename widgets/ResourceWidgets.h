// Registration of the widget kinds that show engine resources.
#pragma once

// Registers the image, blink and animation kinds; the text and sound kinds add their lines as they are built.
void RegisterResourceWidgetClasses();
