// The play library's registration: the play screen under its type name.
#pragma once

// "Velmora2GameScreenGame"; called after RegisterLevelClasses().
void RegisterPlayClasses();
