// The input is written as an archive and every entry it lists is opened; nothing may crash.
#include "foundation/files/ResourceReader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/velmora-fuzz-archive-" + std::to_string(::getpid()) + ".zip";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    RR_ZipCacheStartsFrom = size % 2 == 0 ? 1000 : -1;
    TResourceReader reader(path);
    if (auto names = reader.EnumFiles())
        for (const std::string& name : *names)
            reader.GetStringForFile(name);
    reader.GetStringForFile("a.txt");
    return 0;
}
