// velmora-data-check APPFOLDER: checks the title's data of an application folder, loaded as the
// game loads it, and prints one line per violation ("rule: file: element: what"; after a few of a
// rule, one line counts the rest); the exit code is 0 when the data keeps every rule, 1 when it
// breaks one and 2 for a wrong command line.
#include <cstdio>
#include <iostream>

#include "foundation/core/Diagnostics.h"
#include "tools/datacheck/DataCheck.h"

int main(int argc, char** argv)
{
    Diagnostics::SetProgramName("velmora-data-check");
    if (argc != 2) {
        std::fputs("usage: velmora-data-check APPFOLDER\n", stderr);
        return 2;
    }
    return DataCheck::RunDataCheck(argv[1], std::cout);
}
