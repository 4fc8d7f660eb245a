// Registration of the effect classes that data can name by type.
#pragma once

// Registers the effects library's type names, module by module. Call it after
// RegisterWidgetClasses: effects are widgets and build on the widget kinds.
void RegisterEffectClasses();
