// One frame of the play screen: the game's Update, AfterUpdate and Draw (clipped to the frame's dirty
// region, as the engine draws), on the demo's hidden-shapes task started as the story starts it
// (tests/app/PlayStart.h) in timed mode, on the real engine and game (dummy video, virtual clock). Two cases:
// - BM_PlayFrameIdle: nothing moving but the clock (the idle shine kept off, as a scene that asks
//   for no shine keeps it; the clock wound back before it runs out);
// - BM_PlayFrameFind: the half second after a click that finds an object, with a hint flying;
//   clicks, hints and the level's restart when its objects run out happen outside the timing;
// - BM_PlayFrameFindMany: the same on a copy of the demo whose task asks for 100 or 1,000 objects,
//   its scene holding as many more hidden objects, so the growth with the objects shows.
// BM_FrameMemcpy copies a 1366 x 768 32-bit frame three times: the limit the two are measured
// against (BM_PlayFrameFind / BM_FrameMemcpy at most 1, BM_PlayFrameIdle / BM_FrameMemcpy at most
// 0.10, real time, one run).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "foundation/core/Variant.h"
#include "framework/GameScreen.h"
#include "model/LevelInterfaces.h"
#include "model/UserGameData.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneClicks.h"
#include "tests/play/PlayScreenTestAccess.h"

namespace {

constexpr std::uint32_t kFrameMs = 20;
// Frames timed after each find.
constexpr int kFindFrames = 25;

// The demo started and the run's player's first task, of hidden shapes, started from the main menu
// through the diary in timed mode, until its start animation has gone and its hint is ready.
// A copy of the staged demo (its files linked, the two changed ones written) whose first task asks
// for `objects` hidden objects and whose scene holds as many more, in a grid over the room.
class TManyObjectsApp {
public:
    explicit TManyObjectsApp(int objects)
    {
        namespace fs = std::filesystem;
        if (!TDemoRun::DataStaged())
            return;
        const fs::path from = fs::absolute(VELMORA_APP_FOLDER);
        const fs::path to = fs::path(folder.Path()) / "app";
        std::error_code error;
        fs::create_directories(to, error);
        for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
            const fs::path target = to / fs::relative(it->path(), from);
            if (it->is_directory())
                fs::create_directories(target, error);
            else
                fs::create_symlink(it->path(), target, error);
        }
        if (error)
            return;
        std::string scene = Read(from / "data/scenes/parlour.xml");
        std::string tasks = Read(from / "data/ini/scenarios/default.ini");
        const std::string count = "<param name=\"ho_count\" value=\"10\"/>";
        const std::size_t end = scene.find("  </object_defs>");
        const std::size_t task = tasks.find("<task name=\"shapes_timed\"");
        const std::size_t param = tasks.find(count, task);
        if (end == std::string::npos || task == std::string::npos || param == std::string::npos)
            return;
        tasks.replace(param, count.size(), "<param name=\"ho_count\" value=\"" + std::to_string(objects) + "\"/>");
        std::string defs;
        for (int i = 0; i < objects; ++i)
            defs += "    <object_def name=\"many" + std::to_string(i) +
                    "\" objecttype=\"0\" caption=\"%obj_note%\" category=\"music\" resourcename=\"img_ParlourSheet\" "
                    "resourceleft=\"4\" resourcetop=\"4\" width=\"68\" height=\"72\"><locations><location name=\"l1\" "
                    "anchor_left=\"" + std::to_string(20 + (i % 40) * 32) + "\" anchor_top=\"" +
                    std::to_string(20 + (i / 40 % 25) * 22) + "\" z=\"10\"/></locations></object_def>\n";
        scene.insert(end, defs);
        ready = Write(to / "data/scenes/parlour.xml", scene) && Write(to / "data/ini/scenarios/default.ini", tasks);
        if (ready)
            path = to.string();
    }

    TTempDir folder;
    std::string path;
    bool ready = false;

private:
    static std::string Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool Write(const std::filesystem::path& file, const std::string& text)
    {
        std::filesystem::remove(file);
        std::ofstream out(file, std::ios::binary);
        out << text;
        return static_cast<bool>(out);
    }
};

class TPlayLevel {
public:
    explicit TPlayLevel(const std::string& appFolder = VELMORA_APP_FOLDER)
        : run(prefs.Path(), "en", appFolder)
    {
        ready = TDemoRun::DataStaged() && Open();
    }

    TTempDir prefs;
    TDemoRun run;
    std::shared_ptr<TVelmora2GameScreenGame> play;
    bool ready = false;
    // Clicks that found their object.
    std::int64_t finds = 0;
    // Objects clicked since the level started (a find takes a while to count), by name.
    std::set<std::string> clicked;

    // One frame of the game as the engine runs it, without presenting it.
    void Frame()
    {
        const auto& engine = run.Engine();
        run.Clock().Advance(kFrameMs);
        engine->UpdateGame(kFrameMs);
        if (engine->IsDirty())
            run.Game()->Draw(engine->GetScreenSurface(), engine->GetShiftLeft(), engine->GetShiftTop());
        engine->ClearDirtyRegions();
    }

    // Frames of the engine's own loop (input dispatched), after frames run by Frame.
    bool EngineFramesUntil(const std::function<bool()>& predicate, int limit = 1500)
    {
        run.Engine()->SetActive(true);
        return run.FramesUntil(predicate, limit);
    }

    // The level started again from its loading screen, past its start animation.
    bool Restart()
    {
        clicked.clear();
        play->RestartGame();
        return EngineFramesUntil([&] { return Running(); }) && Settle();
    }

    bool Running() const
    {
        return run.Top() == "GS_Game" && play->GetLevelStarted() &&
               !run.Widget("GS_Game", "animation_group/start_level_anim") && !play->GetPaused() &&
               run.Settled("GS_Game");
    }

    std::vector<IWidgetPtr> Findable() const { return PlayFindableObjects(*play); }

    // A hint flight in the animation group.
    bool HintFlying() const
    {
        const IWidgetCollectionPtr animations = play->GetWidget("animation_group")->GetWidgets();
        for (int i = 0; animations && i < animations->GetCount(); ++i)
            if (animations->GetItemsI(i)->GetName().rfind("hint_scenario_", 0) == 0 &&
                !animations->GetItemsI(i)->GetDead())
                return true;
        return false;
    }

    // A hint sent flying when none flies, then a click on an object that is no hint's target and
    // its frames until the input is done; false when no object is left to click.
    bool FindOne()
    {
        if (!HintFlying())
            play->StartHintScenario();
        std::vector<IWidgetPtr> findable;
        for (const IWidgetPtr& widget : Findable())
            if (!clicked.count(play->GetObjectDefFromWidget(widget)->GetName()))
                findable.push_back(widget);
        // One object is always left, so the level never ends.
        if (findable.size() < 2)
            return false;
        const IWidgetPtr objects = play->GetWidget("objects_group");
        for (const IWidgetPtr& widget : findable) {
            if (
                play->GetWidget("animation_group/" + TVelmora2GameScreenGame::HintScenarioName(widget)))
                continue;
            const TPoint at = SceneClickPoint(objects, widget);
            if (at.X < 0)
                continue;
            run.Engine()->SetActive(true);
            clicked.insert(play->GetObjectDefFromWidget(widget)->GetName());
            run.QueueClick(at);
            if (!run.FramesUntil([&] { return run.InputDone(); }, 10))
                return false;
            const std::int32_t since = play->GetLastSuccessClickPastTime();
            finds += since >= 0 && since < 100;
            return true;
        }
        return false;
    }

private:
    bool Open()
    {
        if (!run.Start() || !run.FramesUntil([&] { return run.Settled("GS_Main"); }))
            return false;
        // The story's first task, of hidden shapes.
        const std::string task = PlayStartCurrentTask(run, pm_Timed);
        const std::vector<std::string> shapes = PlayStartTasksOfType(run.Game(), tt_HiddenShapes);
        if (task.empty() || shapes.empty() || task != shapes.front())
            return false;
        play = PlayStartScreen(run);
        if (!play || !run.FramesUntil([&] { return Running(); }, 1500) || !play->GetTimed())
            return false;
        return Settle();
    }

    // The loading picture faded, the hint ready and its burst gone.
    bool Settle()
    {
        run.Frames(250);
        return Running();
    }
};

// Keeps the idle shine off: a scene object that asks for no shine.
void KeepShineOff(TVelmora2GameScreenGame& play)
{
    const IWidgetCollectionPtr children = play.GetWidget("objects_group")->GetWidgets();
    if (children && children->GetCount() > 0)
        children->GetItemsI(0)->AddProperty("dont_shine_areas", TVariant(std::int32_t(1)));
}

void BM_PlayFrameIdle(benchmark::State& state)
{
    TPlayLevel level;
    if (!level.ready) {
        state.SkipWithError("the demo's hidden-shapes level did not start (no demo data staged?)");
        return;
    }
    KeepShineOff(*level.play);
    level.Frame();
    for (auto _ : state) {
        if (level.play->GetLevelTime() < 60000) {
            state.PauseTiming();
            TPlayScreenTestAccess::SetLevelTime(*level.play, 300000);
            state.ResumeTiming();
        }
        level.Frame();
    }
    // The level ran all along: neither lost nor paused.
    if (!level.Running())
        state.SkipWithError("the level stopped running");
}

void FindFrames(benchmark::State& state, TPlayLevel& level)
{
    if (!level.ready) {
        state.SkipWithError("the demo's hidden-shapes level did not start (no demo data staged?)");
        return;
    }
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            if (!level.FindOne() && !(level.Restart() && level.FindOne())) {
                state.SkipWithError("no object to find");
                break;
            }
            left = kFindFrames;
            state.ResumeTiming();
        }
        level.Frame();
        --left;
    }
    // Every click found its object.
    state.counters["finds"] = static_cast<double>(level.finds);
    state.counters["clicks"] = static_cast<double>((state.iterations() + kFindFrames - 1) / kFindFrames);
}

void BM_PlayFrameFind(benchmark::State& state)
{
    TPlayLevel level;
    FindFrames(state, level);
}

void BM_PlayFrameFindMany(benchmark::State& state)
{
    TManyObjectsApp app(static_cast<int>(state.range(0)));
    if (!app.ready) {
        state.SkipWithError("the demo's copy with more objects could not be written (no demo data staged?)");
        return;
    }
    TPlayLevel level(app.path);
    FindFrames(state, level);
}

void BM_FrameMemcpy(benchmark::State& state)
{
    constexpr std::size_t kBytes = std::size_t{1366} * 768 * 4;
    std::vector<std::uint8_t> from(kBytes, 0x5A), to(kBytes);
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            std::memcpy(to.data(), from.data(), kBytes);
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(to.data());
    }
}

BENCHMARK(BM_PlayFrameIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrameFind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrameFindMany)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
