// The level library's registration: the objects panel widget, the fly widget, the fall manager and the
// panel managers of the hidden-shapes and hidden-names levels.
#pragma once

void RegisterLevelClasses();
