// The play library's registration: the play screen and the level statistics screen.
#pragma once

// "Velmora2GameScreenGame" and "Velmora2GameScreenLevelStat"; called after RegisterLevelClasses().
void RegisterPlayClasses();
