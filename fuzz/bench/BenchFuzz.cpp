// The input is the mini-game bench's screen file (a "gamescreen" element with its list of games,
// "minigames", and its window). It is loaded as a new bench over the level kit's recording game
// and engine (every class of the program registered, both made once for the whole run), shown,
// each of its first games made and run for a few frames, its pages turned, and done.
#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/storage/XMLStorage.h"
#include "fuzz/FuzzSupport.h"
#include "widgets/core/GameScreenInterfaces.h"
#include "tests/levelsupport/LabHarness.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Games made per input and frames each runs.
constexpr std::size_t BenchFuzzGames = 4;
constexpr int BenchFuzzFrames = 4;

TLabHarness& BenchFuzzHarness()
{
    static TLabHarness* harness = [] {
        Diagnostics::SetSink([](TDiagLevel, std::string_view) {});
        return new TLabHarness;
    }();
    return *harness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzFolderScope folder(VELMORA_APP_FOLDER);
    TLabHarness& h = BenchFuzzHarness();
    IHierStoragePtr storage;
    try {
        storage = XMLStorage::CreateStorageFromUTF8(std::string(reinterpret_cast<const char*>(data), size));
    } catch (...) {
        return 0;
    }
    auto bench = std::dynamic_pointer_cast<TDemoMiniGameBench>(GeneralClasses::CreateObjectByString("DemoMiniGameBench"));
    if (!storage || !bench)
        return 0;
    bench->Load(storage);
    bench->Init(h.Game);
    bench->BeforeShow(nullptr);
    const std::vector<TDemoMiniGameBench::TEntry>& entries = bench->Entries();
    for (std::size_t i = 0; i < std::min(entries.size(), BenchFuzzGames); ++i) {
        bench->MakeGame(entries[i]);
        for (int frame = 0; frame < BenchFuzzFrames; ++frame) {
            bench->Update(20);
            bench->AfterUpdate();
        }
    }
    for (const char* button : {"button_page_next", "button_page_previous", "button_restart", "button_skip"})
        if (const IWidgetPtr widget = bench->GetWidget(button))
            bench->ProcessEvent(widget, ce_ButtonClick, nullptr);
    bench->Update(20);
    bench->Done();
    return 0;
}
