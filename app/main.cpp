// The program's entry: the modules' start-up in layer order, then the start-up sequence over the
// SDL backends. When the game cannot start, one line goes to standard error and the exit status
// is not zero.
#include <cstdio>

#include "engine/EngineStartup.h"
#include "foundation/Clock.h"
#include "foundation/EngineRoutines.h"
#include "foundation/FoundationClasses.h"
#include "foundation/MultiLanguages.h"
#include "foundation/TitleConstants.h"
#include "platform/EnvironmentLanguages.h"
#include "platform/StopSignal.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlVideo.h"

int main()
{
    RegisterFoundationClasses();
    ML_Initialize();
    EngineRoutines::InitializeModule();
    ApplyTitleConstants();
    InstallStopSignalHandlers();

    bool started = false;
    {
        TSdlVideo video;
        TSdlEventSource events;
        TSystemClock clock;
        TEnvironmentLanguages languages;
        if (video.Open() && events.Open()) {
            const TEnginePlatform platform{video, video, events, clock};
            started = EngineRoutines::Run(platform, languages);
        }
        events.Close();
        video.Close();
    }
    ML_Finalize();
    if (!started) {
        std::fputs("velmora2: the game could not be started\n", stderr);
        return 1;
    }
    return 0;
}
