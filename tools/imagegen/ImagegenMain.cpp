// velmora-imagegen OUTDIR: writes the demo title's pictures and font below OUTDIR.
#include "tools/imagegen/DemoImages.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-imagegen OUTDIR\n");
        return 2;
    }
    std::string failed;
    if (!WriteDemoFiles(argv[1], &failed)) {
        std::fprintf(stderr, "velmora-imagegen: cannot write %s\n", failed.c_str());
        return 1;
    }
    return 0;
}
