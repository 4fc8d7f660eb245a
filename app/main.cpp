// The program's entry. Until the engine exists it only reports that there is no game to run.
#include <cstdio>

int main()
{
    std::fputs("velmora2: no game data is there yet\n", stderr);
    return 1;
}
