// The interfaces' headers compiled once on their own, so that each stands alone.
#include "model/Declarations.h"
#include "model/Enumerations.h"
#include "model/LevelInterfaces.h"
#include "model/ManagerClassNames.h"
#include "model/SceneInterfaces.h"
