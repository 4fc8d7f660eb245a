// Registers the engine's data-nameable classes in the class registry; called once at start,
// after the foundation's registration.
#pragma once

void RegisterEngineClasses();
