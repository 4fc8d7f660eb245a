// The start of either program: the modules' start-up in layer order, the entry's game description
// chosen, then the start-up sequence over the SDL backends. When it cannot start, one line naming the
// cause goes to standard error, the same text to a message box on the desktop, and the exit status
// is not zero. Without a sound device it runs silent.
#pragma once

#include "app/ProgramEntry.h"

// The exit status: 0 when the program ran and ended normally.
int RunProgram(TProgramEntry entry);
