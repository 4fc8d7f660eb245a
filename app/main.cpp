// The program's entry: the modules' start-up in layer order, then the start-up sequence over the
// SDL backends. When the game cannot start, one line goes to standard error and the exit status
// is not zero. Without a sound device the game runs silent.
#include <cstdio>

#include "app/DemoGame.h"
#include "engine/EngineClasses.h"
#include "engine/EngineStartup.h"
#include "foundation/core/Clock.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/FoundationClasses.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/files/ResourceReader.h"
#include "app/TitleConstants.h"
#include "foundation/storage/XMLStorage.h"
#include "platform/EnvironmentLanguages.h"
#include "platform/StopSignal.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlVideo.h"

namespace {

// Language files are read over folders and archives like every other data file.
bool ReadLanguageFile(const std::string& fileName, std::string& text)
{
    const auto stream = ResourceReader::GetStreamForFile(fileName);
    if (!stream)
        return false;
    text = ResourceReader::LoadStringFromStream(stream.get());
    return true;
}

}  // namespace

int main()
{
    RegisterFoundationClasses();
    RegisterEngineClasses();
    RegisterDemoClasses();
    XMLStorage::Initialize();
    RR_ZipExtension = ".vrd";
    ML_Initialize();
    ML_SetFileReader(ReadLanguageFile);
    EngineRoutines::InitializeModule();
    ApplyTitleConstants();
    InstallStopSignalHandlers();

    bool started = false;
    {
        TSdlVideo video;
        TSdlEventSource events;
        TSdlAudioDevice audio;
        TSystemClock clock;
        TEnvironmentLanguages languages;
        if (video.Open() && events.Open()) {
            TEnginePlatform platform{video, video, events, clock};
            platform.Audio = &audio;
            started = EngineRoutines::Run(platform, languages);
        }
        events.Close();
        video.Close();
    }
    ML_Finalize();
    XMLStorage::Finalize();
    if (!started) {
        std::fputs("velmora2: the game could not be started\n", stderr);
        return 1;
    }
    return 0;
}
