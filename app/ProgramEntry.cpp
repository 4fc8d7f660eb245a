#include "app/ProgramEntry.h"

#include <string>

#include "foundation/core/EngineConstants.h"

void ApplyProgramEntry(TProgramEntry entry)
{
    if (entry == TProgramEntry::Showcase)
        INI_FileName = std::string(ShowcaseGameFileName);
}
