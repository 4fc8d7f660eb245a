// Every registered widget and effect kind against hostile data: property writes of values of
// every wrong sort, and the gallery's pages run with the demo's resources under scripted clicks,
// drags and keys (in the sanitizer build too), each frame drawing exactly what it reports.
#include "tests/widgetsupport/WidgetExercise.h"
#include "tests/widgetsupport/WidgetHarness.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "effects/EffectClasses.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/Params.h"
#include "widgets/WidgetClasses.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// Names every widget answers.
const std::vector<std::string> BaseProperties = {
    "anchor_left", "anchor_top", "left",      "top",       "width",     "height",   "visible",
    "z",           "enabled",    "mousestop", "tabstop",   "paused",    "dead",     "time_rate",
    "timetolive",  "currenttime", "transparentlevel", "image", "mouse_x", "mouse_y", "owner",
    ".",           "..",         "inner",     "inner/visible", "window:", "nothing/at/all"};

// Each kind's own property names.
const std::map<std::string, std::vector<std::string>> KindProperties = {
    {"group_widget", {"cachesurface", "caching", "process_mouse_type"}},
    {"surface_widget", {"drawmode", "fillcolor", "shiftleft", "shifttop", "surface"}},
    {"linked_surface_widget", {"linked_widget_name", "drawmode", "fillcolor", "shiftleft", "shifttop", "surface"}},
    {"replicator_widget", {"cols", "rows", "widget"}},
    {"move_widget", {"currenttime", "startposx", "startposy", "endposx", "endposy", "freeze_on_finish", "widget"}},
    {"circular_motion_widget", {"widget"}},
    {"rect_widget", {"color"}},
    {"WidgetFactory", {}},
    {"image_widget", {"resourcename", "blendingmode", "drawmode", "fillcolor", "resourceleft", "resourcetop"}},
    {"blink_widget",
     {"resourcename", "cycledelaytime", "end_transparentlevel", "firstperiod", "loop", "peak_transparentlevel",
      "secondperiod", "start_transparentlevel", "startdelaytime", "stoponfirst"}},
    {"animation_widget",
     {"resourcename", "animationtime", "currentframe", "cycledelaytime", "framescount", "hide_on_end", "loop",
      "playing", "resourceheight", "resourceleft", "resourcetop", "resourcewidth", "reverse", "startdelaytime",
      "stoponfirst"}},
    {"text_widget",
     {"resourcename", "fixedwidth", "multiline", "text", "textalign", "textlineheight", "textvertalign",
      "textwidth", "usefixedwidth"}},
    {"sound_widget", {"resourcename", "cycledelaytime", "pan", "startdelaytime"}},
    {"sequence_animation_widget", {"resourcename", "currentframe", "default_duration", "playing", "loop"}},
    {"curve_widget", {"drawmode", "fillcolor", "state", "stepping_direction"}},
    {"zoom_widget", {"zoom", "zoomx", "zoomy", "centerx", "centery", "smooth", "need_to_repaint", "widget"}},
    {"rotate_widget", {"angle", "need_to_repaint", "widget"}},
    {"rotate_widget_timed", {"angle", "rotate", "startangle", "rotationtime", "need_to_repaint", "widget"}},
    {"appearance_effect_widget", {"applyingeffect", "effect_state", "enable_effects", "skip_process_mouse", "widget"}},
    {"appearance_effects", {"state"}},
    {"func_appearance_effect", {"durationtime", "state"}},
    {"sequience_transition_effect",
     {"durationtime", "state", "applyingeffect", "effect_state", "enable_effects", "widget"}},
    {"stochastic_particle_system",
     {"resourcename", "emission_x", "emission_y", "emission_count", "emission_radius", "delta_step", "count",
      "direction", "spread", "speed_min", "speed_max", "lifetime_min", "lifetime_max", "gravity_min", "gravity_max"}},
    {"montecarlo_particle_system",
     {"resourcename", "emission_x", "emission_y", "emission_count", "emission_radius", "delta_step", "count"}},
    {"transparent_scenario", {"widget", "state"}},
    {"move_scenario", {"widget", "state"}},
    {"scenario", {"widget", "state"}},
    {"state_scenario", {"widget", "state", "force_complete", "control_game"}},
};

// Common names for a kind that has no entry above.
const std::vector<std::string> GenericProperties = {
    "resourcename", "text",     "color",  "fillcolor", "drawmode", "blendingmode", "widget",  "surface",
    "cols",         "rows",     "state",  "value",     "position", "checked",      "caption", "items",
    "itemindex",    "min",      "max",    "angle",     "zoom",     "scale",        "mask",    "playing",
    "loop",         "currentframe", "startdelaytime", "speed", "count", "duration", "selected", "maxlength"};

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

TEST_F(WidgetHardening, HostilePropertyWritesNeverRaiseAndFramesStillDraw)
{
    MakeHarness(160, 120);
    Diagnostics::TCapture capture;
    for (const std::string& kind : RegisteredWidgetKinds()) {
        std::vector<std::string> names = BaseProperties;
        auto own = KindProperties.find(kind);
        const std::vector<std::string>& extra = own != KindProperties.end() ? own->second : GenericProperties;
        names.insert(names.end(), extra.begin(), extra.end());
        for (const std::string& name : names) {
            SCOPED_TRACE(kind + " \"" + name + "\"");
            // A fresh tree for each name: one value's damage must not hide the next name's.
            ASSERT_TRUE(H->Load("<widget type=\"group_widget\" name=\"root\" visible=\"yes\"><widgets>"
                                "<widget type=\"image_widget\" name=\"other\" visible=\"yes\" resourcename=\"img_clock\"/>" +
                                SampleWidgetElement(kind) + "</widgets></widget>"))
                << kind;
            IWidgetPtr widget = H->Widget("w");
            ASSERT_TRUE(widget) << kind;
            H->Frame(20);
            for (const auto& [label, value] : HostileValues(widget, H->Widget("other"), H->Root())) {
                SCOPED_TRACE(label);
                EXPECT_NO_THROW(widget->SetPropertyValue(name, value));
                EXPECT_NO_THROW(widget->GetPropertyValue(name));
                H->Frame(20);
            }
            H->Host->DrawAll(H->Host->GetScreen());
            H->Host->Clear();
        }
    }
    // Reports are allowed (a write that makes no sense may be reported); they only must not pile up
    // without bound.
    EXPECT_LT(capture.Count(), 100000);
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
