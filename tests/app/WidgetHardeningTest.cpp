// Every registered widget and effect kind against hostile data: property writes of values of
// every wrong sort, and the gallery's pages run with the demo's resources under scripted clicks,
// drags and keys (in the sanitizer build too), each frame drawing exactly what it reports.
#include "tests/widgetsupport/WidgetExercise.h"
#include "tests/widgetsupport/WidgetHarness.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"
#include "effects/EffectClasses.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/Params.h"
#include "level/LevelClasses.h"
#include "widgets/WidgetClasses.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// Names written to every kind besides its declared ones: paths, and a name a kind answers only
// in some states ("slidervisible", while a track bar has a slider).
const std::vector<std::string> UndeclaredNames = {".",      "..",           "inner",        "inner/visible",
                                                  "window:", "nothing/at/all", "slidervisible"};

// Names whose written text always converts: colours read any text ("$…", a number, else their
// default), and a curve's "drawmode" fills for any text but "copyrect".
const std::vector<std::string> TextConvertingNames = {"color", "fillcolor", "contourcolor", "selectedcolor",
                                                      "drawmode"};

// The writes that pass a value that does not convert on to the writer, by kind; every other write
// discards it.
bool PassesConversionErrorsOn(const std::string& kind, const std::string& name)
{
    if (kind == "rect_widget")
        return name == "color";
    if (kind == "masked_widget")
        return name == "need_to_repaint";
    if (kind == "stochastic_particle_system")
        return name == "direction" || name == "spread" || name == "speed_min" || name == "speed_max" ||
               name == "lifetime_min" || name == "lifetime_max" || name == "gravity_min" || name == "gravity_max";
    return false;
}

// The kind's declared names (its own first), then the undeclared ones.
std::vector<std::string> NamesToWrite(const IWidgetPtr& widget)
{
    std::vector<std::string> names;
    if (auto declared = std::dynamic_pointer_cast<TAbstractWidget>(widget))
        names = declared->DeclaredNames();
    names.insert(names.end(), UndeclaredNames.begin(), UndeclaredNames.end());
    return names;
}

std::vector<std::string> RegisteredWidgetKinds()
{
    std::vector<std::string> kinds;
    const TClassesRegistry& registry = GeneralClasses::Registry();
    for (int i = 0; i < registry.Count(); ++i) {
        const std::string kind = registry.Item(i).name;
        if (kind != "test_box" && Supports<IWidget>(GeneralClasses::CreateObjectByString(kind)))
            kinds.push_back(kind);
    }
    return kinds;
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class WidgetHardening : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterWidgetTestClasses();
        RegisterEffectClasses();
        RegisterLevelClasses();
    }
    void TearDown() override
    {
        H.reset();
        UnregisterWidgetTestClasses();
    }
    // A harness with the demo's pictures and font.
    void MakeHarness(std::int32_t width, std::int32_t height)
    {
        H = std::make_unique<TWidgetHarness>(width, height);
        ASSERT_GT(H->Engine->LoadResourceList(VELMORA_DEMO_RESOURCES, VELMORA_APP_FOLDER), 0)
            << "the demo's resources: " << VELMORA_DEMO_RESOURCES;
    }
    std::unique_ptr<TWidgetHarness> H;
};

// Values of every wrong sort: nothing, text that is no number, numbers out of every range, and
// objects of the wrong kind (a parameter list, a widget of another kind, the widget's own owner
// and the widget itself).
std::vector<std::pair<std::string, TVariant>> HostileValues(const IWidgetPtr& widget, const IWidgetPtr& other,
                                                            const IWidgetPtr& owner)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {
        {"empty", TVariant()},
        {"null", TVariant::Null()},
        {"empty text", TVariant("")},
        {"text", TVariant("not a number")},
        {"huge text number", TVariant("1E300")},
        {"int32 max", TVariant(std::numeric_limits<std::int32_t>::max())},
        {"int32 min", TVariant(std::numeric_limits<std::int32_t>::min())},
        {"int64 max", TVariant(std::numeric_limits<std::int64_t>::max())},
        {"negative", TVariant(std::int32_t{-100000})},
        {"huge double", TVariant(1e300)},
        {"negative huge double", TVariant(-1e300)},
        {"NaN", TVariant(std::nan(""))},
        {"infinity", TVariant(inf)},
        {"minus infinity", TVariant(-inf)},
        {"true", TVariant(true)},
        {"parameter list", TVariant(IInterfacePtr(Params::CreateParamsByString("a=1")))},
        {"other widget", TVariant(IInterfacePtr(other))},
        {"owner", TVariant(IInterfacePtr(owner))},
        {"itself", TVariant(IInterfacePtr(widget))},
    };
}

TEST_F(WidgetHardening, HostilePropertyWritesKeepUnconvertibleValuesAndFramesStillDraw)
{
    MakeHarness(160, 120);
    Diagnostics::TCapture capture;
    for (const std::string& kind : RegisteredWidgetKinds()) {
        auto load = [&] {
            // A fresh tree for each name: one value's damage must not hide the next name's.
            return H->Load("<widget type=\"group_widget\" name=\"root\" visible=\"yes\"><widgets>"
                           "<widget type=\"image_widget\" name=\"other\" visible=\"yes\" resourcename=\"img_clock\"/>" +
                           SampleWidgetElement(kind) + "</widgets></widget>");
        };
        ASSERT_TRUE(load()) << kind;
        const std::vector<std::string> names = NamesToWrite(H->Widget("w"));
        EXPECT_GT(names.size(), UndeclaredNames.size()) << kind << " declares no name";
        for (const std::string& name : names) {
            SCOPED_TRACE(kind + " \"" + name + "\"");
            ASSERT_TRUE(load()) << kind;
            IWidgetPtr widget = H->Widget("w");
            ASSERT_TRUE(widget) << kind;
            H->Frame(20);
            const auto write = [&](const TVariant& value) {
                try {
                    widget->SetPropertyValue(name, value);
                } catch (const EConvertError&) {
                    EXPECT_TRUE(PassesConversionErrorsOn(kind, name)) << "no other write passes its error on";
                }
            };
            // A number or Boolean written as text that is no number stays as it was.
            const TVariant before = widget->GetPropertyValue(name);
            write(TVariant("not a number"));
            const bool converts = std::find(TextConvertingNames.begin(), TextConvertingNames.end(), name) !=
                                  TextConvertingNames.end();
            if (before.IsNumeric() && !converts) {
                EXPECT_EQ(VarToStr(widget->GetPropertyValue(name)), VarToStr(before));
            }
            for (const auto& [label, value] : HostileValues(widget, H->Widget("other"), H->Root())) {
                SCOPED_TRACE(label);
                write(value);
                widget->GetPropertyValue(name);
                H->Frame(20);
            }
            H->Host->DrawAll(H->Host->GetScreen());
            H->Host->Clear();
        }
    }
    // Values that do not convert are discarded silently; a value refused for what it is (the
    // widget itself as its own inner widget, a size too large to draw) is reported in one line
    // that names the widget.
    std::istringstream lines(capture.Text());
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.find("/w'"), std::string::npos) << line;
}

// Every numeric attribute a kind reads, at each extreme at once: the tree loads, takes scripted input,
// draws and saves (the sanitizer build reports any overflow on the way).
TEST_F(WidgetHardening, EveryKindWithExtremeNumbersInEveryNumericAttributeRunsAndDraws)
{
    MakeHarness(160, 120);
    Diagnostics::TCapture capture;
    int trees = 0;
    for (const std::string& kind : RegisteredWidgetKinds()) {
        for (const auto& [label, value] : ExtremeNumbers) {
            const std::string element = SampleWithNumericAttributes(kind, value);
            if (element.empty())
                continue;
            SCOPED_TRACE(kind + " " + label);
            ASSERT_TRUE(H->Host->LoadRootFromXml(element, kind)) << element;
            ExerciseWidgetTree(*H->Host, *H->Engine, TExerciseScript{4, 40, 7, {}});
            H->Host->DrawAll(H->Host->GetScreen());
            EXPECT_FALSE(WidgetRoutines::SaveWidgetToXMLString(H->Host->GetRoot()).empty());
            H->Host->Clear();
            ++trees;
        }
    }
    EXPECT_GT(trees, 100) << "most kinds read numbers";
}

// An emission rate from a data file cannot grow a particle system without bound.
TEST_F(WidgetHardening, AHugeEmissionRateKeepsTheParticleCountBounded)
{
    MakeHarness(160, 120);
    ASSERT_TRUE(H->Load(SampleWidgetElement("stochastic_particle_system")));
    H->Root()->SetPropertyValue("emission_count", TVariant(std::numeric_limits<std::int32_t>::max()));
    H->Frames(3, 40);
    const std::int32_t count = H->Root()->GetPropertyValue("count").AsInteger();
    EXPECT_GT(count, 1000);
    EXPECT_LE(count, 65536);
}

// The gallery's cells whose look changes without a reported area because that is how their kind
// works (a path from the root and the reason). None so far.
struct TRepaintExemption {
    std::string path;
    std::string reason;
};
const std::vector<TRepaintExemption> RepaintExemptions = {};

TEST_F(WidgetHardening, EveryGalleryPageRunsScriptedInputAndDrawsWhatItReports)
{
    MakeHarness(1024, 768);
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load(FileText(VELMORA_GALLERY_FILE)));
    std::vector<IWidgetPtr> exempt;
    for (const TRepaintExemption& exemption : RepaintExemptions) {
        IWidgetPtr widget = H->Widget(exemption.path);
        EXPECT_TRUE(widget) << "no cell " << exemption.path << " any more: drop its exemption";
        if (widget)
            exempt.push_back(widget);
    }
    H->SetRepaintExemptions(exempt);
    IWidgetCollectionPtr pages = H->Widget("pages")->GetWidgets();
    ASSERT_TRUE(pages);
    for (int i = 0; i < pages->GetCount(); ++i) {
        IWidgetPtr page = pages->GetItemsI(i);
        SCOPED_TRACE(page->GetName());
        for (int j = 0; j < pages->GetCount(); ++j)
            pages->GetItemsI(j)->SetVisible(i == j);
        page->Play();
        H->Frame(0);
        // Three seconds of play with an input action every frame.
        bool same = true;
        TExerciseScript script{60, 50, static_cast<std::uint32_t>(i), {}};
        // One failure a page is enough to look at.
        script.AfterFrame = [&] { same = same && H->CheckRepaint({}); };
        ExerciseWidgetTree(*H->Host, *H->Engine, script);
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
