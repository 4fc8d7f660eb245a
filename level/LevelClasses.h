// The level library's registration: the objects panel widget, the fly widget, the fall manager, the
// panel managers of the hidden-shapes and hidden-names levels and the level's state scenarios.
#pragma once

void RegisterLevelClasses();
