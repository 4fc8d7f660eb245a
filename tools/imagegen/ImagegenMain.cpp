// velmora-imagegen OUTDIR: writes the demo title's pictures and font below OUTDIR.
// velmora-imagegen --icons SHAREDIR: writes the program's desktop icons below SHAREDIR/icons/hicolor.
#include "tools/imagegen/AppIcon.h"
#include "tools/imagegen/DemoImages.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool icons = argc == 3 && std::strcmp(argv[1], "--icons") == 0;
    if (argc != 2 && !icons) {
        std::fprintf(stderr, "usage: velmora-imagegen OUTDIR | velmora-imagegen --icons SHAREDIR\n");
        return 2;
    }
    std::string failed;
    if (!(icons ? WriteAppIconFiles(argv[2], &failed) : WriteDemoFiles(argv[1], &failed))) {
        std::fprintf(stderr, "velmora-imagegen: cannot write %s\n", failed.c_str());
        return 1;
    }
    return 0;
}
