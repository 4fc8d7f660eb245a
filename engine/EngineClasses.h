// Registration of the engine's data-nameable classes.
#pragma once

// Adds the engine's classes to the class registry; call once at start, after the foundation's.
void RegisterEngineClasses();
