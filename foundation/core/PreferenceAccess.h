// How the program uses its preferences folder, one of the engine's configuration constants (set
// with the others, put back by ResetEngineConstants): it reads and writes it (the engine's default);
// it writes it alone, holding the folder's lock while it runs, so that a second copy is refused at
// start; or it only reads it, writing and moving nothing there (a program beside the game).
#pragma once

enum TPreferenceAccess { pa_Shared, pa_Alone, pa_ReadOnly };

extern TPreferenceAccess INI_PreferenceAccess;
