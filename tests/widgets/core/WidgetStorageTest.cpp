// Loading and saving widgets and groups, and the widgets' named sounds.
#include "tests/widgetsupport/WidgetHarness.h"

#include "foundation/core/Diagnostics.h"
#include "engine/SoundDefinitions.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "tests/support/MemoryHierStorage.h"
#include "widgets/core/GroupWidget.h"

namespace {

using WidgetStorage = TWidgetTest;

// Checks what loading and saving keep of a widget, and how its named sounds are found and played.
// Widgets are built here straight from a storage element, without being put into the harness's
// tree, saved into another element and compared attribute by attribute or loaded once more.
// Whether an attribute with a default value is written depends on the target element: one that
// already has it gets it updated, one without it stays without. Tests that need owners, reports or
// an engine load a whole tree through the harness instead. The result is null if the element's
// type gives no widget.
IWidgetPtr LoadWidget(const IHierStoragePtr& element)
{
    return Supports<IWidget>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(element));
}

// Null as the default tells an absent attribute from an empty one, so the tables can demand that
// something was not written.
std::string Attr(const IHierStoragePtr& element, const std::string& name)
{
    TVariant value = element->GetAttr(name, TVariant::Null());
    return value.IsNull() ? "<absent>" : VarToStr(value);
}

TEST_F(WidgetStorage, FreshSaveWritesWhatDiffersFromTheDefaults)
{
    // z, time_rate and both anchors matter here: z="0" and time_rate="1" equal their defaults and
    // are expected to vanish, while anchor_left="0" must be written all the same.
    IHierStoragePtr source = XMLStorage::CreateStorageFromUTF8(
        R"(<widget type="test_box" name="b" z="0" anchor_left="0" anchor_top="2.5" time_rate="1" timetolive="300"
                   extraparams="\speed=3\label=go" aliases="\x=z" transparentlevel="128" mousestop="yes"/>)");
    IWidgetPtr widget = LoadWidget(source);
    ASSERT_TRUE(widget);
    EXPECT_FALSE(widget->GetVisible()) << "a widget loaded without \"visible\" is invisible";
    // Changed after loading, so the saved extraparams must show the current value 4 and not the
    // text that was read.
    widget->SetPropertyValue("speed", TVariant(4));

    // An empty target: an attribute found on it afterwards can come only from the save.
    auto target = TMemoryHierStorage::Create("widget");
    EngineGeneralClasses::SaveItemToStorage(widget, target);
    struct {
        const char* name;
        const char* want;
    } const expected[] = {
        {"type", "test_box"},     {"name", "b"},           {"visible", "no"},        {"paused", "no"},
        {"z", "<absent>"},        {"time_rate", "<absent>"}, {"currenttime", "<absent>"},
        {"timetolive", "300"},    {"anchor_left", "0"},    {"anchor_top", "2.5"},    {"aliases", "\\x=z"},
        {"extraparams", "\\speed=4\\label=go"}, {"transparentlevel", "128"}, {"mousestop", "yes"},
        {"width", "0"},           {"height", "0"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Attr(target, e.name), e.want) << e.name;
}

TEST_F(WidgetStorage, SaveOntoItsElementUpdatesDefaultsOnlyWherePresent)
{
    // The element has z but no transparentlevel. Both are then set to their defaults: the old
    // z="4" must become "0", or the next load would bring back 4, while transparentlevel needs no
    // entry.
    IHierStoragePtr element = XMLStorage::CreateStorageFromUTF8(R"(<widget type="test_box" name="b" z="4"/>)");
    IWidgetPtr widget = LoadWidget(element);
    widget->SetZ(0);
    widget->SetTransparentLevel(255);
    EngineGeneralClasses::SaveItemToStorage(widget, element);
    EXPECT_EQ(Attr(element, "z"), "0");
    EXPECT_EQ(Attr(element, "transparentlevel"), "<absent>");
}

TEST_F(WidgetStorage, GroupRoundTripKeepsChildrenTypesAndSettings)
{
    IHierStoragePtr source = XMLStorage::CreateStorageFromUTF8(R"(
<widget type="group_widget" name="g" visible="yes" transparentlevel="200" process_mouse_type="give_to_all">
  <widgets>
    <widget type="test_box" name="a" visible="yes" z="2"/>
    <widget type="group_widget" name="inner" returnselfbypos="yes"/>
  </widgets>
</widget>)");
    // Level 200 is below full opacity and no caching attribute is given, so caching comes from the
    // default. The save then writes that outcome out as "yes".
    auto group = Supports<TVisualGroupWidget>(LoadWidget(source));
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->GetCaching()) << "a translucent group caches by default";
    auto target = TMemoryHierStorage::Create("widget");
    EngineGeneralClasses::SaveItemToStorage(group, target);
    EXPECT_EQ(Attr(target, "caching"), "yes");
    EXPECT_EQ(Attr(target, "process_mouse_type"), "give_to_all");

    auto copy = Supports<TVisualGroupWidget>(LoadWidget(target));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetWidgets()->GetCount(), 2);
    EXPECT_TRUE(Supports<TTestBoxWidget>(copy->GetWidget("a")));
    auto inner = Supports<TVisualGroupWidget>(copy->GetWidget("inner"));
    ASSERT_TRUE(inner);
    // The inner group was given only returnselfbypos="yes". That is turned into a mouse processing
    // mode at loading, and the mode has to survive the save and the second load.
    EXPECT_EQ(inner->GetProcessMouseType(), pmt_TopOrSelfByPos);
    EXPECT_EQ(copy->GetProcessMouseType(), pmt_GiveToAll);
}

TEST_F(WidgetStorage, UnknownTypesAndDuplicateNamesAreReportedAndSkipped)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes">
  <widgets>
    <widget type="no_such_widget" name="ghost"/>
    <widget type="test_box" name="twin" z="1"/>
    <widget type="test_box" name="TWIN" z="2"/>
  </widgets>
</widget>)"));
    // Of the three children one remains. Names are compared without regard to case, so "TWIN" is
    // refused and the z of 1 shows that the first of the two was kept.
    EXPECT_EQ(H->Root()->GetWidgets()->GetCount(), 1);
    EXPECT_EQ(H->Widget("twin")->GetZ(), 1);
    EXPECT_TRUE(capture.Contains("no_such_widget")) << capture.Text();
    EXPECT_TRUE(capture.Contains("TWIN")) << capture.Text();
}

TEST_F(WidgetStorage, BrokenRootIsReported)
{
    Diagnostics::TCapture capture;
    EXPECT_FALSE(H->Load("<widget type=\"no_such_root\"/>"));
    EXPECT_FALSE(H->Load("<widget type=\"group_widget\""));
    // Each failed load reports once, whether the type is unknown or the XML is cut short, and no
    // root is left behind.
    EXPECT_EQ(capture.Count(), 2) << capture.Text();
    EXPECT_FALSE(H->Root());
}

// --- Sounds ---------------------------------------------------------------------------

constexpr const char* kSoundTree = R"(
<widget type="group_widget" name="root" visible="yes">
  <sounds><sound name="boom" pan="-20" volume="60"/></sounds>
  <widgets>
    <widget type="test_box" name="box">
      <sounds><sound name="click" pan="10" volume="80"/></sounds>
    </widget>
  </widgets>
</widget>)";

TEST_F(WidgetStorage, PlaySoundWithGivenPanAndVolumeLeavesTheDefinition)
{
    ASSERT_TRUE(H->Load(kSoundTree));
    IWidgetPtr box = H->Widget("box");
    // With the flag set, the given pan and volume go to the engine. The result is a number other
    // than zero, and it goes up with the next sound played.
    EXPECT_EQ(box->PlaySound("click", true, -50, 30), 1u);
    ASSERT_EQ(H->Engine->PlayedSounds.size(), 1u);
    EXPECT_EQ(H->Engine->PlayedSounds[0].Pan, -50);
    EXPECT_EQ(H->Engine->PlayedSounds[0].Volume, 30);
    ISoundPtr click = box->GetSound("click");
    EXPECT_EQ(click->GetPan(), 10);
    EXPECT_EQ(click->GetVolume(), 80);

    // Here the flag is false, so -50 and 30 are ignored and the engine gets the definition's pan
    // of -20.
    EXPECT_EQ(box->PlaySound("boom", false, -50, 30), 2u) << "found up the owner chain";
    EXPECT_EQ(H->Engine->PlayedSounds[1].Pan, -20);
    box->StopSound("boom");
    EXPECT_EQ(H->Engine->StoppedSounds, std::vector<std::string>{"boom"});
}

TEST_F(WidgetStorage, PlaySoundWithoutSoundOwnerOrEngineGivesZero)
{
    ASSERT_TRUE(H->Load(kSoundTree));
    EXPECT_EQ(H->Widget("box")->PlaySound("missing", false, 0, 0), 0u);

    // This widget has a sound but no owner. Finding the sound works; playing it gives 0, because
    // no host with an engine can be reached.
    IWidgetPtr loose = LoadWidget(XMLStorage::CreateStorageFromUTF8(
        R"(<widget type="test_box" name="loose"><sounds><sound name="s"/></sounds></widget>)"));
    EXPECT_TRUE(loose->GetSound("s"));
    EXPECT_EQ(loose->PlaySound("s", false, 0, 0), 0u);

    // Only the host lets go of the engine. The test still holds it through the harness and can
    // check that none of the calls above or below got as far as playing or stopping.
    H->Host->SetEngine(nullptr);
    EXPECT_EQ(H->Widget("box")->PlaySound("click", false, 0, 0), 0u);
    H->Widget("box")->StopSound("click");
    EXPECT_TRUE(H->Engine->PlayedSounds.empty());
    EXPECT_TRUE(H->Engine->StoppedSounds.empty());
}

}  // namespace
