// The game's entry. The game takes no command-line arguments: any given are ignored.
#include "app/ProgramRun.h"

int main()
{
    return RunProgram(TProgramEntry::Game);
}
