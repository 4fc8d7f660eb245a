// The input is one widget element: loaded as the root of one host over one recording engine with
// the demo's resources (both made once for the whole run), run for a few frames of scripted
// clicks, drags and keys, drawn whole and saved. libFuzzer's -timeout (this target's own, from
// fuzz/targets.txt) makes an input that never finishes a frame a finding.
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
    return MakeFuzzEngine(ScreenWidth, ScreenHeight, VELMORA_DEMO_RESOURCES, VELMORA_APP_FOLDER);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::shared_ptr<TRecordingEngine> engine = MakeEngine();
    static const std::shared_ptr<TWidgetHost> host = MakeFuzzHost(engine, ScreenWidth, ScreenHeight);

    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::uint32_t seed = size > 0 ? data[size - 1] : 0;
    if (host->LoadRootFromXml(text, "fuzz")) {
        ExerciseWidgetTree(*host, *engine, TExerciseScript{5, 40, seed, {}});
        host->DrawAll(host->GetScreen());
        WidgetRoutines::SaveWidgetToXMLString(host->GetRoot());
    }
    ClearFuzzRun(*host, *engine);
    return 0;
}

// The engine and the host (the demo's pictures decoded) are made before the first input, outside the
// per-input time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::uint8_t none = 0;
    return LLVMFuzzerTestOneInput(&none, 0);
}
