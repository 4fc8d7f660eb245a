// The level library's registration: the objects panel widget, the fly widget, the fall manager and
// the level's state scenarios.
#pragma once

void RegisterLevelClasses();
