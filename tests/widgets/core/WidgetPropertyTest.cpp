// The property protocol by name: built-in names, paths, aliases, extra and redefined parameters,
// and writes that never raise.
#include "tests/widgetsupport/WidgetHarness.h"

#include "foundation/core/Diagnostics.h"
#include "widgets/core/GroupWidget.h"

namespace {

// Exercises reading and writing widget properties by name, through the same calls that paths,
// aliases and redefined parameters go through. A table of reads runs first, one test for each row,
// and the separate tests after it cover writes, conversions and alias cycles. They share this
// tree, in which "box" carries the aliases and extra parameters, "plain" has an alias string
// without its leading backslash, and "copy" takes its position from other widgets. Each test loads
// the tree again, so a write in one cannot be seen by another.
constexpr const char* kPropertyTree = R"(
<widget type="group_widget" name="root" visible="yes" mousestop="yes" anchor_left="7" anchor_top="4">
  <widgets>
    <widget type="test_box" name="box" visible="yes" z="3" width="10" height="10" anchor_left="2"
            aliases="\x=a,z\visible=dead\left=z\cycle1=cycle2\cycle2=cycle1\far=../root_alias"
            extraparams="\speed=3\label=go"/>
    <widget type="test_box" name="plain" visible="yes" aliases="y=z"/>
    <widget type="test_box" name="copy" visible="yes"
            redefinedparams="\anchor_left=../anchor_left\anchor_top=window:/box/z"/>
  </widgets>
</widget>)";

// One read: the widget is given by its path from the root, with an empty path for the root itself,
// and the expected value is given as text.
struct TReadCase {
    const char* name;
    const char* widget;
    const char* property;
    const char* want;  // nullptr: Null
};

// Some rows traced: x lists a and z, a is unknown and gives Null, so z answers with 3. Reading
// visible on the box goes to dead, hence False although the box is visible. The alias left=z would
// give 3, yet the built-in left wins with the anchor, 2. On "copy", anchor_left climbs to the
// root's 7, and anchor_top starts from the window and goes down to the box's z.
const TReadCase kReads[] = {
    {"AliasSkipsNullTakesNext", "box", "x", "3"},
    {"AliasWithoutLeadingBackslashNotFound", "plain", "y", nullptr},
    {"AliasOverridesSecondGroupName", "box", "visible", "False"},
    {"AliasNeverOverridesFirstGroupName", "box", "left", "2"},
    {"ExtraParameterReadsText", "box", "speed", "3"},
    {"ParentPath", "box", "../anchor_left", "7"},
    {"LeadingSlashReadsNull", "box", "/anchor_left", nullptr},
    {"ChildPathFromRoot", "", "BOX/z", "3"},
    {"DotPath", "box", "./z", "3"},
    {"RedefinedFromOwner", "copy", "anchor_left", "7"},
    {"RedefinedThroughWindow", "copy", "anchor_top", "3"},
    {"MouseFromHostCursor", "box", "mouse_x", "33"},
    {"UnknownNameIsNull", "box", "nothing", nullptr},
    {"AliasCycleGivesNull", "box", "cycle1", nullptr},
};

class WidgetPropertyRead : public TWidgetTest, public testing::WithParamInterface<TReadCase> {};

TEST_P(WidgetPropertyRead, GivesValue)
{
    const TReadCase& c = GetParam();
    // The cursor is set in screen coordinates, and the row for mouse_x expects 33 unchanged: the
    // anchors 7 and 2 of the root and the box are not subtracted.
    H->Engine->SetCursor(TPoint{33, 44});
    ASSERT_TRUE(H->Load(kPropertyTree));
    IWidgetPtr widget = H->Widget(c.widget);
    ASSERT_TRUE(widget);
    TVariant value = widget->GetPropertyValue(c.property);
    // A null pointer stands for Null and cannot be compared as text, so such rows are finished
    // here.
    if (!c.want) {
        EXPECT_TRUE(value.IsNull()) << VarToStr(value);
        return;
    }
    EXPECT_EQ(VarToStr(value), c.want);
}

// The name of each row becomes part of the test's name, so names must be unique and made of
// letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Table, WidgetPropertyRead, testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

using WidgetProperty = TWidgetTest;

TEST_F(WidgetProperty, AliasWriteReachesEveryTarget)
{
    ASSERT_TRUE(H->Load(kPropertyTree));
    IWidgetPtr box = H->Widget("box");
    // The alias x stands for a and z. The write goes to both: z takes the 5, while a is no
    // property of the box and is not created by the write.
    box->SetPropertyValue("x", TVariant(5));
    EXPECT_EQ(box->GetZ(), 5);
    EXPECT_TRUE(box->GetPropertyValue("a").IsNull());
}

TEST_F(WidgetProperty, ExtraParameterIsWritableAndSavedBack)
{
    ASSERT_TRUE(H->Load(kPropertyTree));
    IWidgetPtr box = H->Widget("box");
    // An extra parameter starts as text, because it is read out of an attribute. Writing an
    // integer replaces the value together with its type.
    EXPECT_TRUE(box->GetPropertyValue("speed").IsString());
    box->SetPropertyValue("speed", TVariant(9));
    EXPECT_EQ(box->GetPropertyValue("speed").AsInteger(), 9);
    box->AddProperty("fresh", TVariant("new"));
    EXPECT_EQ(VarToStr(box->GetPropertyValue("fresh")), "new");
}

TEST_F(WidgetProperty, BadValuesKeepThePropertyAsItWas)
{
    ASSERT_TRUE(H->Load(kPropertyTree));
    IWidgetPtr box = H->Widget("box");
    // Capturing starts after the load, so the count of zero further down speaks only for the
    // writes in this test.
    Diagnostics::TCapture capture;
    box->SetPropertyValue("anchor_left", TVariant("abc"));
    EXPECT_EQ(box->GetAnchorLeft(), 2.0);
    // "visible" is an alias of "dead" here: "maybe" is no Boolean, so the box stays alive.
    box->SetPropertyValue("visible", TVariant("maybe"));
    EXPECT_FALSE(box->GetDead());
    EXPECT_TRUE(box->GetVisible());
    box->SetPropertyValue("missing/anchor_left", TVariant(1));
    EXPECT_EQ(box->GetAnchorLeft(), 2.0) << "a path through a missing widget writes nowhere";
    // cycle1 leads to cycle2 and back to cycle1. The write has to end without a target, and the
    // name must not turn into a new property on the way.
    box->SetPropertyValue("cycle1", TVariant(1));
    EXPECT_TRUE(box->GetPropertyValue("cycle1").IsNull()) << "an alias cycle is cut, not made a value";
    EXPECT_EQ(capture.Count(), 0) << "values that do not convert are discarded silently";
    // A comma is accepted as the decimal separator, so this text converts where "abc" did not.
    box->SetPropertyValue("anchor_left", TVariant("1,5"));
    EXPECT_EQ(box->GetAnchorLeft(), 1.5);
}

// Boolean properties take the Variant's own conversion: "True"/"False" in any case and numbers.
// The attributes' "yes" and "no" are no Booleans there: the write is discarded.
TEST_F(WidgetProperty, BooleanPropertiesConvertTheRuntimesWayOnly)
{
    ASSERT_TRUE(H->Load(kPropertyTree));
    // "plain" is used because on the box the name visible is an alias of dead, which would test
    // the wrong property.
    IWidgetPtr plain = H->Widget("plain");
    const struct {
        const char* text;
        bool converts;
        bool value;
    } rows[] = {{"yes", false, false}, {"no", false, false}, {"Yes", false, false}, {"True", true, true},
                {"false", true, false}, {"1", true, true},     {"0", true, false},   {"-1", true, true}};
    for (const char* name : {"visible", "paused", "mousestop", "dead"}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(name) + " := " + row.text);
            // Both starting values are needed to tell a discarded write from one that stored
            // something: "no" must leave true as true, and "yes" must leave false as false. Where
            // the text converts, the outcome is the same from either start.
            for (const bool before : {false, true}) {
                plain->SetPropertyValue(name, TVariant(before));
                ASSERT_EQ(plain->GetPropertyValue(name).AsBoolean(), before);
                plain->SetPropertyValue(name, TVariant(std::string(row.text)));
                EXPECT_EQ(plain->GetPropertyValue(name).AsBoolean(), row.converts ? row.value : before);
            }
        }
    }
}

TEST_F(WidgetProperty, PathWritesReachOtherWidgets)
{
    ASSERT_TRUE(H->Load(kPropertyTree));
    // The path goes up to the root and down again to a sibling. The last part names the property;
    // the parts before it name widgets.
    H->Widget("box")->SetPropertyValue("../plain/z", TVariant(8));
    EXPECT_EQ(H->Widget("plain")->GetZ(), 8);
    // anchor_top of "copy" is redefined to come from the box's z, 3, yet a value written directly
    // to it is the one that the getter then gives.
    H->Root()->SetPropertyValue("copy/anchor_top", TVariant(2.5));
    EXPECT_EQ(H->Widget("copy")->GetAnchorTop(), 2.5);
}

TEST_F(WidgetProperty, CurrentTimeWrittenUnchangedRaisesNoVisualFlag)
{
    ASSERT_TRUE(H->Load(kPropertyTree));
    // A frame of 0 ms settles what loading has marked as changed without moving the time on, so
    // the flag checked next can come only from the write.
    H->Frame(0);
    IWidgetPtr box = H->Widget("box");
    box->SetPropertyValue("currenttime", box->GetPropertyValue("currenttime"));
    EXPECT_FALSE(box->GetVisualPropsChanged());
    box->SetPropertyValue("currenttime", TVariant(250));
    EXPECT_TRUE(box->GetVisualPropsChanged());
    EXPECT_EQ(box->GetPropertyValue("currenttime").AsInteger(), 250);
}

TEST_F(WidgetProperty, OwnerAndImageTravelAsInterfaces)
{
    ASSERT_TRUE(H->Load(kPropertyTree));
    IWidgetPtr box = H->Widget("box");
    // The variant holds an interface; asking it for the right one gives the object, and asking for
    // one it does not support, as the last check does, gives null and no exception.
    auto owner = VarSupports<IWidget>(box->GetPropertyValue("owner"));
    EXPECT_EQ(owner, H->Root());
    auto image = VarSupports<ISurface>(box->GetPropertyValue("image"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 10);
    // The box has no colour attribute, so its picture is opaque white.
    EXPECT_EQ(ColorToARGB(image->GetPixel(5, 5)), 0xFFFFFFFFu);
    EXPECT_FALSE(VarSupports<ISurface>(box->GetPropertyValue("owner")));
}

TEST_F(WidgetProperty, AliasCycleThroughTwoWidgetsStops)
{
    // The cycle spans two widgets: root_alias on the root leads to far on the box, which leads
    // back up to root_alias. Neither widget could notice it by looking at its own aliases alone.
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes" aliases="\root_alias=box/far">
  <widgets><widget type="test_box" name="box" aliases="\far=../root_alias"/></widgets>
</widget>)"));
    EXPECT_TRUE(H->Root()->GetPropertyValue("root_alias").IsNull());
    H->Root()->SetPropertyValue("root_alias", TVariant(1));
    EXPECT_TRUE(H->Root()->GetPropertyValue("root_alias").IsNull()) << "the write went nowhere";
}

}  // namespace
