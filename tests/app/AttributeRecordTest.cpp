// What the demo's widget files save and what their widgets' properties read after loading,
// compared with a record kept in tests/app/AttributeRecord.txt: any change to how a kind loads,
// saves or answers a property shows here as a difference. A sample element of every registered
// kind is recorded too. To write the record anew (only for an intended change), run
//   VELMORA_RECORD_ATTRIBUTES=<path> app_tests --gtest_filter='AttributeRecord.*'
#include "tests/widgetsupport/WidgetExercise.h"
#include "tests/widgetsupport/WidgetHarness.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "foundation/core/Diagnostics.h"
#include "diary/DiaryClasses.h"
#include "effects/EffectClasses.h"
#include "effects/appearance/EffectInterfaces.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/PersistObject.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"
#include "level/LevelClasses.h"
#include "widgets/WidgetClasses.h"

namespace {

// Every name some kind loads, saves or answers as a property, and a few no kind knows.
const std::vector<std::string> RecordedNames = {
    "CheckBoxState", "GSParams", "InitVizualization", "actiontype", "alfa_end", "alfa_start", "alfa_variation",
    "aliases", "alignToAnchor", "alphalimit", "anchor_left", "anchor_top", "angle", "animationtime",
    "applyingeffect", "blendingmode", "button_down", "button_up", "cachesurface", "caching", "capitalize",
    "caption", "centerx", "centery", "check_images", "checked", "color", "color_end", "color_start",
    "color_variation", "cols", "column_name_with_format_number", "contourcolor", "contourthickness",
    "control_game", "count", "currentT", "currentframe", "currenttime", "curve_time", "cycledelaytime", "dead",
    "dead_on_end", "default_duration", "default_value", "delta_step", "direction", "draw_shift", "drawmode",
    "drawtime", "duration", "durationtime", "effect_state", "emission_count", "emission_radius", "emission_x",
    "emission_y", "enable_effects", "enabled", "end_transparentlevel", "endangle", "endposx", "endposy",
    "extraparams", "file_to_run", "fillMaskWithLevel", "fillcolor", "firstperiod", "fixedwidth", "font_height",
    "force_complete", "framescount", "freeze_on_finish", "frequency", "gamescreenname", "gravity_max",
    "gravity_min", "height", "hide_effect", "hide_on_end", "highlighted", "image", "image_check_disabled",
    "image_check_normal", "image_check_selected", "image_uncheck_disabled", "image_uncheck_normal",
    "image_uncheck_selected", "init_creation_count", "init_visualization", "itemindex", "items", "left",
    "letterdelaytime", "lifetime_max", "lifetime_min", "linked_dead_on_end", "linked_owner",
    "linked_widget_name", "loop", "loops_count", "makeinvisible", "mask", "maskwidget", "max", "maxlength",
    "min", "mouse_x", "mouse_y", "mousestop", "multiline", "name", "need_to_repaint", "next", "nextstate",
    "no_such_name", "owner", "pan", "particlestyle", "paused", "peak_transparentlevel", "play_next", "playing",
    "position", "previos", "probability", "process_mouse_type", "properties", "props_to_change", "recordtable",
    "redefinedparams", "reset_by_pause", "resourceheight", "resourceleft", "resourcename", "resourcetop",
    "resourcewidth", "returnselfbypos", "reverse", "rotate", "rotationtime", "rowheight", "rows",
    "sampling_step", "scale", "secondperiod", "selected", "selectedcolor", "shiftleft", "shifttop",
    "show_effect", "show_on_start", "showcontour", "skip_process_mouse", "slidervisible", "smooth",
    "sound_effect_name", "sound_object_guid", "speed", "speed_max", "speed_min", "spread", "start_transparentlevel",
    "startangle", "startdelaytime", "startposx", "startposy", "state", "static_images", "step_duration_time",
    "stepping", "stepping_direction", "stop_previos", "stoponfirst", "subimage_index", "substractFromMask",
    "substractFromMaskRect", "surface", "surface1", "surface2", "surfaceparamname", "tabstop", "text",
    "text_utf8", "textalign", "textlineheight", "textvertalign", "textwidth", "time_rate", "timetolive", "top",
    "transparentlevel", "type", "unshuffle", "url", "use_local_images", "usefixedwidth", "usemacros", "value",
    "vertical", "visible", "visualization_state", "visualization_time", "widget", "widgetname", "widgets_owner",
    "width", "z", "zoom", "zoomx", "zoomy"};

// Keeps a text on one line of the record, because the test compares line by line. Line feeds and
// carriage returns become the two characters \n and \r; other characters pass through as they are.
std::string RecordEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// The number before the colon is the variant's type, so a property that keeps its text but changes
// its type still shows as a difference.
std::string RecordValueText(const TVariant& value)
{
    // An interface has no text that stays the same from run to run, so just its presence is
    // recorded.
    if (value.Type() == varInterface)
        return value.AsInterface() ? "<interface>" : "<no interface>";
    return std::to_string(value.Type()) + ":" + RecordEscaped(VarToStr(value));
}

// Each widget of the tree, depth first: its path, type and every recorded name that reads as
// something other than Null or empty.
class TTreeRecorder {
public:
    explicit TTreeRecorder(std::ostream& out) : m_out(out) {}

    // Writes this widget's header and properties first, then goes down into its children, its
    // effects and last the widget held in its "widget" property. That order is part of the record:
    // changing it changes the text even when no widget behaves differently.
    void Record(const IWidgetPtr& widget, const std::string& path)
    {
        // A null widget ends the call here, which lets the calls below pass what they got without
        // a test. A widget met again by another way is recorded just under its first path, and
        // this also stops the recursion where a property leads back to a widget already visited.
        if (!widget || !m_seen.insert(widget.get()).second)
            return;
        auto persist = std::dynamic_pointer_cast<TPersistObject>(widget);
        m_out << "widget " << path << " (" << (persist ? persist->GetTypeName() : std::string("?")) << ")\n";
        // Held back until the children and effects are done, so that this widget's property lines
        // stay together under its header.
        IWidgetPtr inner;
        for (const std::string& name : RecordedNames) {
            TVariant value = widget->GetPropertyValue(name);
            if (value.IsUnassigned())
                continue;
            m_out << "  " << name << " = " << RecordValueText(value) << "\n";
            if (name == "widget" && value.Type() == varInterface)
                inner = Supports<IWidget>(value.AsInterface());
        }
        if (IWidgetCollectionPtr children = widget->GetWidgets()) {
            for (int i = 0; i < children->GetCount(); ++i) {
                IWidgetPtr child = children->GetItemsI(i);
                // The index tells siblings of the same name apart: the third child, "ok", of a
                // root with an empty path becomes "/ok#2". A null child gets "?" as its name and
                // is then dropped by the test at the top of Record.
                Record(child, path + "/" + (child ? child->GetName() : std::string("?")) + "#" + std::to_string(i));
            }
        }
        if (auto effectWidget = std::dynamic_pointer_cast<IEffectWidget>(widget))
            Record(effectWidget->GetEffects(), path + "[effects]");
        // Null when the "widget" property gave no widget. If that widget was already recorded as a
        // child, m_seen keeps it from appearing twice.
        Record(inner, path + "[widget]");
    }

private:
    std::ostream& m_out;
    // Raw pointers used for identity and not dereferenced. The set belongs to one recorder, and
    // RecordElement makes a new recorder for its element, so an address reused by a later element
    // is not taken as seen.
    std::set<const IWidget*> m_seen;
};

// Saves the object into a new, empty document whose root carries the given tag, and returns the
// document's text. A root that can't be made, a failed save and a failed conversion to text all
// give the same mark, so a failure stands in the record as a difference and does not stop the run.
std::string RecordSavedText(const IInterfacePtr& object, const std::string& tag)
{
    IHierStorageRootPtr root = XMLStorage::CreateEmptyHierStorageRoot(tag);
    if (!root || !root->SaveObject(Supports<IPersistObject>(object)))
        return "<not saved>";
    std::string text;
    if (!root->SaveToString(text))
        return "<not saved>";
    return text;
}

// Loads the element as the given kind (or by its "type") and records its save and its tree.
void RecordElement(std::ostream& out, const std::string& label, const IHierStoragePtr& element,
                   const std::string& kind)
{
    // The "=== " prefix is what the test looks for when it names the section of a difference, so
    // the two must change together.
    out << "=== " << label << "\n";
    IInterfacePtr object;
    // With no kind given, the element's own type attribute picks the class. Otherwise the object
    // is created by name first and then filled from the element.
    if (kind.empty()) {
        object = EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(element);
    } else {
        object = GeneralClasses::CreateObjectByString(kind);
        EngineGeneralClasses::LoadItemFromStorage(object, element);
    }
    IWidgetPtr widget = Supports<IWidget>(object);
    if (!widget) {
        out << "not a widget\n";
        return;
    }
    // The save is taken before the tree is read, so nothing that reading the properties might do
    // to the object can reach the saved text.
    out << "saved: " << RecordEscaped(RecordSavedText(object, element->GetName())) << "\n";
    TTreeRecorder(out).Record(widget, "");
}

// Builds the whole record as one text: first the XML files of the two data folders, sorted by
// path, then a sample of the registered widget kinds. The text must come out the same on every
// run, so what has no fixed order is sorted and no absolute path is written.
std::string RecordAll()
{
    std::ostringstream out;
    const std::filesystem::path source(VELMORA_SOURCE_DIR);
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"data/widgets", "data/screens"}) {
        for (const auto& entry : std::filesystem::directory_iterator(source / folder)) {
            if (entry.path().extension() == ".xml")
                files.push_back(entry.path());
        }
    }
    // A directory iterator gives its entries in no specified order, so without the sort the
    // sections could change places between machines.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // Folder and file name, such as "widgets/menu.xml", so the record does not depend on where
        // the sources lie.
        const std::string label = file.parent_path().filename().string() + "/" + file.filename().string();
        IHierStoragePtr storage = XMLStorage::CreateStorageFromFile(file.string());
        // A file that can't be read keeps its section, so it shows as a difference and does not
        // silently drop out.
        if (!storage) {
            out << "=== " << label << "\nunreadable\n";
            continue;
        }
        // A file with "window" elements is recorded through its first one, loaded as a fixed kind.
        // In other files the root element itself is the widget and names its type.
        if (storage->GetElementCount("window") > 0)
            RecordElement(out, label, storage->GetElement("window", 0), "appearance_effect_widget");
        else
            RecordElement(out, label, storage, "");
    }
    const TClassesRegistry& registry = GeneralClasses::Registry();
    for (int i = 0; i < registry.Count(); ++i) {
        const std::string kind = registry.Item(i).name;
        // An object is created and thrown away just to learn whether the kind is a widget; kinds
        // that are not get no section.
        if (kind == "test_box" || !Supports<IWidget>(GeneralClasses::CreateObjectByString(kind)))
            continue;
        RecordElement(out, "sample " + kind, XMLStorage::CreateStorageFromUTF8(SampleWidgetElement(kind)), "");
    }
    return out.str();
}

// A file that can't be opened gives an empty text, which the test reports as a missing record.
// Binary mode matches the way the record is written, so line ends are compared unchanged.
std::string RecordFileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(AttributeRecord, TheDemoFilesSaveAndReadAsRecorded)
{
    // The value is copied into a string at once, since the setenv below may invalidate the pointer
    // that getenv returned. An unset variable and an empty one are treated alike: both are unset
    // afterwards.
    const char* old = std::getenv("VELMORA2_DATA");
    const std::string oldData = old ? old : "";
    setenv("VELMORA2_DATA", VELMORA_SOURCE_DIR, 1);
    // Texts are recorded as written, and templates against the files as they are: no language or
    // cached out-storage document left by another test takes part.
    ML_Finalize();
    XMLStorage::ClearOutStorageCache();
    // The classes must be registered before RecordAll, which creates objects by their kind names
    // and walks the registry for the samples.
    RegisterWidgetTestClasses();
    RegisterEffectClasses();
    RegisterLevelClasses();
    // The diary's journal stands in its window.
    RegisterDiaryClasses();
    std::string record;
    {
        Diagnostics::TCapture capture;
        record = RecordAll();
    }
    UnregisterWidgetTestClasses();
    // Put back before the skip, the assertion and the returns below, so no way out of the test
    // leaves the changed variable to later tests.
    if (oldData.empty())
        unsetenv("VELMORA2_DATA");
    else
        setenv("VELMORA2_DATA", oldData.c_str(), 1);

    // In recording mode the test ends as skipped, so a run that wrote the record can't be mistaken
    // for one that compared it.
    if (const char* target = std::getenv("VELMORA_RECORD_ATTRIBUTES")) {
        std::ofstream(target, std::ios::binary) << record;
        GTEST_SKIP() << "record written to " << target;
    }
    const std::string want = RecordFileText(VELMORA_SOURCE_DIR "/tests/app/AttributeRecord.txt");
    ASSERT_FALSE(want.empty()) << "no record: tests/app/AttributeRecord.txt";
    // Equal texts end the test here; the rest serves to describe the first difference.
    if (record == want)
        return;
    // The first line that differs, with its section.
    std::istringstream got(record), wanted(want);
    std::string a, b, section;
    int line = 0;
    while (true) {
        // Both streams are read on every round, even when one has ended, so that a and b stay on
        // the same line number and the shorter text shows as "<end>".
        const bool moreA = static_cast<bool>(std::getline(got, a));
        const bool moreB = static_cast<bool>(std::getline(wanted, b));
        ++line;
        // The section is taken from the recorded text. If the new text has gained a section, the
        // difference is reported under the last recorded header passed.
        if (moreB && b.rfind("=== ", 0) == 0)
            section = b;
        if (!moreA && !moreB)
            break;
        if (!moreA || !moreB || a != b) {
            // Stops at the first difference, because one added or lost line would make nearly all
            // the lines after it differ too.
            ADD_FAILURE() << "line " << line << " in " << section << "\n  recorded: " << (moreB ? b : "<end>")
                          << "\n  now:      " << (moreA ? a : "<end>");
            return;
        }
    }
}

}  // namespace
