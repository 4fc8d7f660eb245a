// Scenarios write widget properties every frame: the name lookup is measured against the chain
// of string comparisons it replaces, then whole frames of a tree of groups.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "engine/EngineClasses.h"
#include "foundation/objects/ClassRegistry.h"
#include "functions/FunctionClasses.h"
#include "widgets/core/AttributeDeclarations.h"
#include "widgets/core/GroupWidget.h"
#include "widgets/WidgetClasses.h"
#include "widgets/core/WidgetHost.h"

namespace {

// The built-in names in their order of precedence.
const std::array<const char*, 21> kNames = {
    "anchor_left", "anchor_top", "transparentlevel", "left", "top", "width", "height", "currenttime", "timetolive",
    "time_rate", "image", "mouse_x", "mouse_y", "owner", "z", "paused", "visible", "enabled", "tabstop", "mousestop",
    "dead"};

// Scans kNames from the front and returns the index of the first match, or -1 when no name fits.
// The cost grows with the position: "anchor_left" (index 0) takes one comparison, "visible" (16)
// takes 17 and "dead" (20) takes 21.
int DispatchByChain(const std::string& name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i])
            return static_cast<int>(i);
    }
    return -1;
}

// Only a type to instantiate the property templates on; the getters below ignore their argument,
// so the lookup is measured without a widget.
struct TDummy {};

void BM_NameDispatchChain(benchmark::State& state)
{
    std::string name = kNames[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(DispatchByChain(name));
}
BENCHMARK(BM_NameDispatchChain)->Arg(0)->Arg(16)->Arg(20);

// The table side of BM_NameDispatchChain: the same arguments pick the same names, so results with
// equal arguments compare directly.
void BM_NameDispatchTable(benchmark::State& state)
{
    using W = TDummy;
    // The inner lambda must capture i by value: the entry outlives this call, and a reference to
    // the parameter would dangle.
    auto entry = [](std::size_t i) {
        return TPropertyEntry<W>{kNames[i], [i](W&) { return TVariant(static_cast<std::int32_t>(i)); }};
    };
    // Static, so the list is built once and stays out of the timed loop. The indices are written
    // out by hand: a name added to kNames needs its entry here too.
    static const TAttributeList<W> list(
        nullptr, {entry(0),  entry(1),  entry(2),  entry(3),  entry(4),  entry(5),  entry(6),
                  entry(7),  entry(8),  entry(9),  entry(10), entry(11), entry(12), entry(13),
                  entry(14), entry(15), entry(16), entry(17), entry(18), entry(19), entry(20)});
    std::string name = kNames[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(list.FindOwn(name));
}
BENCHMARK(BM_NameDispatchTable)->Arg(0)->Arg(16)->Arg(20);

// Builds a root group with the given number of empty child groups, "g0" upwards. Their z repeats
// every seven children, so g0 and g7 share z 0, while anchor_left equals the index.
std::shared_ptr<TWidgetHost> MakeTree(int children)
{
    // The static initialiser registers the classes on the first call only, however many trees are
    // built, and before any XML is loaded.
    static const bool registered = [] {
        RegisterEngineClasses();
        RegisterFunctionClasses();
        RegisterWidgetClasses();
        return true;
    }();
    (void)registered;
    std::string xml = R"(<widget type="group_widget" name="root" visible="yes"><widgets>)";
    for (int i = 0; i < children; ++i) {
        xml += "<widget type=\"group_widget\" name=\"g" + std::to_string(i) + "\" visible=\"yes\" z=\"" +
               std::to_string(i % 7) + "\" anchor_left=\"" + std::to_string(i) + "\"/>";
    }
    xml += "</widgets></widget>";
    auto host = TAbstractObject::Create<TWidgetHost>();
    host->SetScreenSize(1024, 768);
    host->LoadRootFromXml(xml);
    return host;
}

void BM_PropertyWrite(benchmark::State& state)
{
    auto host = MakeTree(8);
    IWidgetPtr root = host->GetRoot();
    IWidgetPtr child = root->GetWidget("g7");
    const char* names[] = {"anchor_left", "visible", "g7/anchor_left"};
    std::string name = names[state.range(0)];
    // Argument 2 writes through the path "g7/anchor_left", which starts at the root; arguments 0
    // and 1 write to g7 itself. Comparing 2 with 0 shows what the path adds.
    IWidgetPtr target = state.range(0) == 2 ? root : child;
    TVariant value(12.5);
    TVariant flag(true);
    for (auto _ : state)
        target->SetPropertyValue(name, state.range(0) == 1 ? flag : value);
    host->Clear();
}
BENCHMARK(BM_PropertyWrite)->Arg(0)->Arg(1)->Arg(2);

void BM_FrameOfMovingTree(benchmark::State& state)
{
    auto host = MakeTree(static_cast<int>(state.range(0)));
    IWidgetCollectionPtr children = host->GetRoot()->GetWidgets();
    double shift = 0;
    for (auto _ : state) {
        // Alternates 1, 0, 1, so each pass writes a different anchor_top from the pass before. The
        // writes are timed along with the frame.
        shift = shift == 0 ? 1 : 0;
        for (int i = 0; i < children->GetCount(); ++i)
            children->GetItemsI(i)->SetAnchorTop(shift);
        benchmark::DoNotOptimize(host->RunFrame(16));
    }
    host->Clear();
}
BENCHMARK(BM_FrameOfMovingTree)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
