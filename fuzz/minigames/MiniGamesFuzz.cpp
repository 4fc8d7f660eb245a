// The input is one mini-game: a widget element, a factory element (as the demo's mini-game files
// are) whose widget is made with an "id", or a factory list (the level templates). Every class the program registers is known (the
// mini-games, the diary's pages, the play screen's widgets). It is loaded as the root of one host
// over one recording engine with the demo's resources (both made once for the whole run), played
// for a few frames of scripted clicks, drags and keys, skipped, drawn and saved.
#include "app/DemoClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "fuzz/widgets/WidgetFuzzSupport.h"
#include "tests/widgetsupport/WidgetExercise.h"
#include "widgets/core/WidgetFactory.h"
#include "widgets/core/WidgetRoutines.h"

#include <cstdint>
#include <string>

namespace {

constexpr std::int32_t ScreenWidth = 800;
constexpr std::int32_t ScreenHeight = 600;

std::shared_ptr<TRecordingEngine> MakeEngine()
{
    RegisterProgramClasses();
    XMLStorage::Initialize();
    Diagnostics::SetSink([](TDiagLevel, std::string_view) {});
    return MakeFuzzEngine(ScreenWidth, ScreenHeight, VELMORA_DEMO_RESOURCES, VELMORA_APP_FOLDER);
}

// The widget element of the text: the text itself; for a factory element (a mini-game file), what
// it makes; for a factory list (the level templates), a group of what its first factories make.
std::string WidgetText(const std::string& text)
{
    IHierStoragePtr root;
    try {
        root = XMLStorage::CreateStorageFromUTF8(text);
    } catch (...) {
        return text;
    }
    const std::string tag = root ? root->GetName() : std::string();
    if (tag != "widgetfactory" && tag != "widgetfactories")
        return text;
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("id", TVariant(std::int32_t{0}));
    try {
        TInlineSaveScope inlineOnly;
        if (tag == "widgetfactory") {
            auto factory = TAbstractObject::Create<TWidgetFactory>();
            factory->Load(root);
            return factory->CreateWidgetString(params);
        }
        auto factories = TAbstractObject::Create<TWidgetFactoryCollection>();
        factories->Load(root);
        std::string group = "<widget type=\"group_widget\" name=\"templates\" visible=\"yes\"><widgets>";
        for (int i = 0; i < factories->GetCount() && i < 32; ++i)
            if (const IWidgetFactoryPtr factory = factories->GetItem(TVariant(std::int32_t{i})))
                group += factory->CreateWidgetString(params);
        return group + "</widgets></widget>";
    } catch (...) {
        return {};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::shared_ptr<TRecordingEngine> engine = MakeEngine();
    static const std::shared_ptr<TWidgetHost> host = MakeFuzzHost(engine, ScreenWidth, ScreenHeight);

    const std::string text = WidgetText(std::string(reinterpret_cast<const char*>(data), size));
    const std::uint32_t seed = size > 0 ? data[size - 1] : 0;
    if (!text.empty() && host->LoadRootFromXml(text, "fuzz")) {
        ExerciseWidgetTree(*host, *engine, TExerciseScript{8, 40, seed, {}});
        if (const IWidgetPtr root = host->GetRoot()) {
            root->SetPropertyValue("need_skip", TVariant(true));
            host->DrawAll(host->GetScreen());
            WidgetRoutines::SaveWidgetToXMLString(root);
        }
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
