#include "app/ProgramEntry.h"

#include <string>

#include "foundation/core/EngineConstants.h"
#include "foundation/core/PreferenceAccess.h"

void ApplyProgramEntry(TProgramEntry entry)
{
    if (entry != TProgramEntry::Showcase)
        return;
    INI_FileName = std::string(ShowcaseGameFileName);
    // It has no player of its own: it reads the game's options and players' files and writes none, so
    // that it never puts back what the game beside it has saved since.
    INI_PreferenceAccess = pa_ReadOnly;
}
