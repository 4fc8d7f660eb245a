// The input is one widget element: loaded as the root of a host over the recording engine with
// the demo's resources, run for a few frames of scripted clicks, drags and keys, drawn whole,
// saved, loaded again from what was saved, and run and drawn once more.
#include "foundation/objects/ClassRegistry.h"
#include "fuzz/widgets/WidgetFuzzSupport.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetExercise.h"
#include "widgets/core/WidgetRoutines.h"

#include <cstdint>
#include <string>

namespace {

// Small enough to draw quickly, large enough for the gallery's cells.
constexpr std::int32_t ScreenWidth = 400;
constexpr std::int32_t ScreenHeight = 300;

std::shared_ptr<TRecordingEngine> MakeEngine()
{
    StartWidgetFuzzing();
    auto engine = std::make_shared<TRecordingEngine>();
    engine->SetParam("ScreenWidth", TVariant(ScreenWidth));
    engine->SetParam("ScreenHeight", TVariant(ScreenHeight));
    engine->LoadResourceList(VELMORA_DEMO_RESOURCES, VELMORA_APP_FOLDER);
    return engine;
}

std::shared_ptr<TWidgetHost> MakeHost(const std::shared_ptr<TRecordingEngine>& engine)
{
    auto host = TAbstractObject::Create<TWidgetHost>();
    host->SetName("fuzz");
    host->SetEngine(engine);
    host->SetScreenSize(ScreenWidth, ScreenHeight);
    return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::shared_ptr<TRecordingEngine> engine = MakeEngine();

    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::uint32_t seed = size > 0 ? data[size - 1] : 0;
    std::string saved;
    {
        auto host = MakeHost(engine);
        if (!host->LoadRootFromXml(text, "fuzz"))
            return 0;
        ExerciseWidgetTree(*host, *engine, TExerciseScript{7, 40, seed, {}});
        host->DrawAll(host->GetScreen());
        saved = WidgetRoutines::SaveWidgetToXMLString(host->GetRoot());
        host->Clear();
    }
    if (!saved.empty()) {
        auto host = MakeHost(engine);
        if (host->LoadRootFromXml(saved, "fuzz, saved")) {
            ExerciseWidgetTree(*host, *engine, TExerciseScript{2, 40, seed + 1, {}});
            host->DrawAll(host->GetScreen());
        }
        host->Clear();
    }
    engine->DirtyRects.clear();
    engine->PlayedSounds.clear();
    engine->StoppedSounds.clear();
    engine->OpenedUrls.clear();
    engine->RunFiles.clear();
    return 0;
}
