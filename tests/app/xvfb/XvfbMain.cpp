// The demo driven on a real window by a named script (see XvfbScripts.h), for a run under
// xvfb-run with SDL_VIDEODRIVER=x11 and SDL_AUDIODRIVER=dummy.
// Usage: velmora_xvfb_run SCRIPT LOOKS_FOLDER   (velmora_xvfb_run --list names the scripts)
// Exit status 0 when every check of the script held and nothing was reported through Diagnostics.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/ProgramEntry.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/xvfb/XvfbScripts.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv)
{
    const std::string name = argc > 1 ? argv[1] : "";
    const TXvfbScript* script = nullptr;
    for (const TXvfbScript& entry : XvfbScripts()) {
        if (entry.Name == name)
            script = &entry;
    }
    if (!script || argc < 3) {
        std::fprintf(stderr, "usage: velmora_xvfb_run SCRIPT LOOKS_FOLDER; the scripts:\n");
        for (const TXvfbScript& entry : XvfbScripts())
            std::fprintf(stderr, "  %-18s %s\n", entry.Name.c_str(), entry.About.c_str());
        return name == "--list" ? 0 : 2;
    }
    if (!TDemoRun::DataStaged()) {
        std::fprintf(stderr, "xvfb run: no demo data staged in %s\n", VELMORA_APP_FOLDER);
        return 1;
    }
    // Every run deals the same games, whatever the clock says (the engine seeds its own draws from
    // it); VELMORA_XVFB_SEED=N deals others. The seed is printed so a failing deal can be replayed.
    std::uint32_t seed = 3567587475u;
    if (const char* given = std::getenv("VELMORA_XVFB_SEED"))
        seed = static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    std::printf("xvfb run: seed %u\n", seed);
    SetGlobalRandom(std::make_shared<TRandom>(seed));
    int failures = 0;
    {
        TTempDir prefs;
        Diagnostics::TCapture capture;
        TXvfbRun run(prefs.Path(), argv[2]);
        run.SetScript(script->Name);
        if (script->Showcase)
            ApplyProgramEntry(TProgramEntry::Showcase);
        if (!run.Start())
            return 1;
        const std::string main = script->Showcase ? "GS_Showcase" : "GS_Main";
        if (run.Check(run.FramesUntil([&] { return run.Top() == main; }), "no main screen, top is " + run.Top())) {
            run.Frames(30);
            std::printf("xvfb run: %s\n", run.WindowText().c_str());
            script->Run(run);
        }
        run.SetScript(script->Name);
        run.Check(capture.Count() == 0, "reported through Diagnostics:\n" + capture.Text());
        failures = run.Failures();
    }
    SetGlobalRandom(nullptr);
    std::printf("xvfb run: %s: %s\n", script->Name.c_str(), failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
