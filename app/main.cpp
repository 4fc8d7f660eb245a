// The program's entry: the modules' start-up in layer order, the game or, with "--showcase", the
// engine's showcase chosen, then the start-up sequence over the SDL backends. Any other argument
// is refused with one line and the exit status 2. When the game cannot start, one line naming the
// cause goes to standard error, the same text to a message box on the desktop, and the exit status
// is not zero. Without a sound device the game runs silent.
#include <string>

#include "app/DemoClasses.h"
#include "app/ModuleStartup.h"
#include "app/ProgramEntry.h"
#include "engine/EngineStartup.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Clock.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/storage/XMLStorage.h"
#include "platform/EnvironmentLanguages.h"
#include "platform/StopSignal.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlMessageBox.h"
#include "platform/sdl/SdlVideo.h"

int main(int argc, char** argv)
{
    const TProgramEntry entry = ReadProgramEntry(argc, argv);
    if (entry == TProgramEntry::Unknown) {
        // The arguments are not echoed: they are the caller's, and may hold anything.
        Diagnostics::Error("the command line is not understood: start the game without arguments, or the "
                           "engine's showcase with " + std::string(ShowcaseOption));
        return 2;
    }
    RegisterProgramClasses();
    StartModules();
    ApplyProgramEntry(entry);
    InstallStopSignalHandlers();

    bool started = false;
    {
        TSdlVideo video;
        TSdlEventSource events;
        TSdlAudioDevice audio;
        TSdlMessageBox messageBox;
        TSystemClock clock;
        TEnvironmentLanguages languages;
        if (video.Open() && events.Open()) {
            TEnginePlatform platform{video, video, events, clock};
            platform.Audio = &audio;
            platform.MessageBox = &messageBox;
            started = EngineRoutines::Run(platform, languages);
        } else {
            const std::string line = "the game could not be started: the video output cannot be opened";
            Diagnostics::Error(line);
            EngineRoutines::ShowStartFailure(&messageBox, line);
        }
        events.Close();
        video.Close();
    }
    FinishModules();
    return started ? 0 : 1;
}
