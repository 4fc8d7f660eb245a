/*
 * Brings up the modules both programs need in one fixed order and closes two of them in reverse.
 * The language module gets its files through a reader installed here, so they come from the
 * resource reader's streams.
 */
#include "app/ModuleStartup.h"

#include "app/TitleConstants.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/files/ResourceReader.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"

namespace {

// Language files are read over folders and archives like every other data file.
bool ReadLanguageFile(const std::string& fileName, std::string& text)
{
    const auto stream = ResourceReader::GetStreamForFile(fileName);
    // A file without a stream gives false and leaves the caller's text as it was.
    if (!stream)
        return false;
    text = ResourceReader::LoadStringFromStream(stream.get());
    return true;
}

}  // namespace

void StartModules()
{
    XMLStorage::Initialize();
    RR_ZipExtension = ".vrd";
    ML_Initialize();
    ML_SetFileReader(ReadLanguageFile);
    EngineRoutines::InitializeModule();
    ApplyTitleConstants();
}

void FinishModules()
{
    ML_Finalize();
    XMLStorage::Finalize();
}
