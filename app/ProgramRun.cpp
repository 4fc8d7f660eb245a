/*
 * Carries a program from class registration to its exit status. The SDL backends live in an inner
 * block, so they are destroyed before the modules are finished.
 */
#include "app/ProgramRun.h"

#include <string>

#include "app/DemoClasses.h"
#include "app/ModuleStartup.h"
#include "engine/EngineStartup.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/EngineRoutines.h"
#include "platform/EnvironmentLanguages.h"
#include "platform/StopSignal.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlMessageBox.h"
#include "platform/sdl/SdlVideo.h"

int RunProgram(TProgramEntry entry)
{
    RegisterProgramClasses();
    StartModules();
    // Must follow StartModules: its ApplyTitleConstants sets INI_FileName and INI_PreferenceAccess
    // for the game and would overwrite the showcase's values.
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
        // Reached on both paths, after a failed Open too; events close before the video they were
        // opened after.
        events.Close();
        video.Close();
    }
    FinishModules();
    return started ? 0 : 1;
}
