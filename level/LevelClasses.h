// The level library's registration: the objects panel widget, the fly widget and the fall manager.
#pragma once

void RegisterLevelClasses();
