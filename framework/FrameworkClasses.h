// Registration of the framework classes that data can name by type.
#pragma once

// Registers the framework's type names, one line a module. Call it after RegisterEffectClasses.
void RegisterFrameworkClasses();
