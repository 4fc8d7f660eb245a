#include "app/ProgramEntry.h"

#include <string>

#include "foundation/core/EngineConstants.h"

TProgramEntry ReadProgramEntry(int argc, const char* const* argv)
{
    if (argc <= 1)
        return TProgramEntry::Game;
    if (argc == 2 && argv[1] && std::string_view(argv[1]) == ShowcaseOption)
        return TProgramEntry::Showcase;
    return TProgramEntry::Unknown;
}

void ApplyProgramEntry(TProgramEntry entry)
{
    if (entry == TProgramEntry::Showcase)
        INI_FileName = std::string(ShowcaseGameFileName);
}
