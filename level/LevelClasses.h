// The level library's registration: the objects panel widget, the fly widget, the fall manager, the
// panel managers and the level managers of the hidden-shapes and hidden-names levels, the quest
// level manager and the level's state scenarios.
#pragma once

void RegisterLevelClasses();
