// The engine's showcase's entry, a program of its own beside the game. It takes no command-line
// arguments: any given are ignored.
#include "app/ProgramRun.h"

int main()
{
    return RunProgram(TProgramEntry::Showcase);
}
