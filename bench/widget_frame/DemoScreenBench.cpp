// Frames of the demo's main screen on the real engine and game (dummy video, virtual clock): idle,
// once the intro has run, and with its title moving and fading as the intro moves it. Compare
// DemoMainIdle with DemoMainTitle.
#include <benchmark/benchmark.h>

#include "tests/app/DemoHarness.h"

namespace {

// The demo started and run to its main screen, past the intro.
struct TMainScreen {
    TTempDir prefs;
    TDemoRun run{prefs.Path()};
    bool ready = false;

    TMainScreen()
    {
        ready = TDemoRun::DataStaged() && run.Start() && run.FramesUntil([&] { return run.Top() == "GS_Main"; });
        if (ready)
            run.Frames(200);
    }
};

void BM_DemoMainIdle(benchmark::State& state)
{
    TMainScreen screen;
    if (!screen.ready) {
        state.SkipWithError("no demo data staged");
        return;
    }
    for (auto _ : state)
        screen.run.Frame(20);
}

// The title slides between its start and its place and fades, a step a frame.
void BM_DemoMainTitle(benchmark::State& state)
{
    TMainScreen screen;
    IWidgetPtr title = screen.ready ? screen.run.Widget("GS_Main", "title") : nullptr;
    if (!title) {
        state.SkipWithError("no demo data staged");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const int phase = step++ % 72;
        const int t = phase < 36 ? phase : 71 - phase;
        title->SetAnchorTop(-80 + 4 * t);
        title->SetTransparentLevel(static_cast<std::uint8_t>(7 * t));
        screen.run.Frame(20);
    }
}

BENCHMARK(BM_DemoMainIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoMainTitle)->Unit(benchmark::kMicrosecond);

}  // namespace
