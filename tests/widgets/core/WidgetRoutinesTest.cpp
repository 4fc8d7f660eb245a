// Widget routines: path splitting, screen coordinates, cloning through XML and the overlap of
// opaque pixels.
#include "tests/widgetsupport/WidgetHarness.h"

#include "widgets/core/WidgetRoutines.h"

namespace {

using namespace WidgetRoutines;

// Checks the free functions that work on widgets from outside: splitting a path, converting points
// and bounds to the screen, copying a widget through its saved XML, and counting the pixels that
// two pictures share. Splitting is tested on plain strings; the other tests load one tree with
// three overlapping boxes. The pixel tests first fetch each box's screen rectangle and then pass
// it in beside the widget, since the functions take the rectangle as given. A single leading slash
// counts as a first part of its own, and "window:" stays whole.
TEST(WidgetRoutinesSplit, SplitsAtTheFirstSeparatorOnly)
{
    struct {
        const char* path;
        const char* first;
        const char* rest;
    } const cases[] = {
        {"a/b/c", "a", "b/c"}, {"/a/b", "/", "a/b"}, {"a/", "a", ""},
        {"window:", "window:", ""}, {"/", "/", ""}, {"", "", ""},
    };
    for (const auto& c : cases) {
        // Both outputs start with a word that no case expects, so a part that is left unwritten
        // instead of being set to empty shows up as a failure.
        std::string first = "old", rest = "old";
        SplitName(c.path, first, rest);
        EXPECT_EQ(first, c.first) << c.path;
        EXPECT_EQ(rest, c.rest) << c.path;
    }
}

// On the screen the boxes all span y 50 to 60; in x, "a" covers 105 to 115, "b" 110 to 120 and
// "clear" 100 to 110. So "a" overlaps each of the others by 5 columns.
constexpr const char* kRoutinesTree = R"(
<widget type="group_widget" name="root" visible="yes"><widgets>
  <widget type="group_widget" name="g" visible="yes" anchor_left="100" anchor_top="50"><widgets>
    <widget type="test_box" name="a" visible="yes" width="10" height="10" anchor_left="5" color="$FFFF0000"
            z="3" timetolive="900" extraparams="\speed=3"/>
    <widget type="test_box" name="b" visible="yes" width="10" height="10" anchor_left="10" color="$01FFFFFF"/>
    <widget type="test_box" name="clear" visible="yes" width="10" height="10" color="$00FFFFFF"/>
  </widgets></widget>
</widgets></widget>)";

using WidgetRoutinesTree = TWidgetTest;

TEST_F(WidgetRoutinesTree, ConvertsToTheScreen)
{
    ASSERT_TRUE(H->Load(kRoutinesTree));
    // The point is taken in the coordinates of the widget's owner: 100 + 10 and 50 + 10. The box's
    // own anchor of 5 is not added.
    EXPECT_EQ(WidgetPointToScreenPoint(H->Widget("g/a"), TPoint{10, 10}), (TPoint{110, 60}));
    EXPECT_EQ(WidgetPointToScreenPoint(nullptr, TPoint{10, 10}), (TPoint{0, 0}));
    TRect rect{1, 1, 1, 1};
    GetScreenBoundRect(H->Widget("g/a"), rect);
    EXPECT_EQ(rect, (TRect{105, 50, 115, 60}));
    // Without a widget the rectangle is set to zeros; it does not keep the bounds from the call
    // before.
    GetScreenBoundRect(nullptr, rect);
    EXPECT_EQ(rect, (TRect{0, 0, 0, 0}));
}

TEST_F(WidgetRoutinesTree, CloneHasTheSameSavedFormAndNoOwner)
{
    ASSERT_TRUE(H->Load(kRoutinesTree));
    IWidgetPtr a = H->Widget("g/a");
    IWidgetPtr clone = CloneWidget(a);
    ASSERT_TRUE(clone);
    EXPECT_NE(clone, a);
    EXPECT_FALSE(clone->GetOwner());
    EXPECT_EQ(clone->GetName(), "a");
    EXPECT_TRUE(Supports<TTestBoxWidget>(clone));
    // The comparison is on saved text, so it covers the attributes that were written, including
    // the extra parameter.
    EXPECT_EQ(SaveWidgetToXMLString(clone), SaveWidgetToXMLString(a));
    EXPECT_EQ(VarToStr(clone->GetPropertyValue("speed")), "3");
    EXPECT_FALSE(CloneWidget(nullptr));
    EXPECT_FALSE(CreateWidgetFromXMLString("<widget type="));
    EXPECT_FALSE(CreateWidgetFromXMLString(R"(<widget type="WidgetFactory" name="f"/>)")) << "not a widget";
}

TEST_F(WidgetRoutinesTree, CountsPixelsOpaqueInBothPictures)
{
    ASSERT_TRUE(H->Load(kRoutinesTree));
    IWidgetPtr a = H->Widget("g/a");
    IWidgetPtr b = H->Widget("g/b");
    IWidgetPtr clear = H->Widget("g/clear");
    TRect ra, rb, rc;
    GetScreenBoundRect(a, ra);
    GetScreenBoundRect(b, rb);
    GetScreenBoundRect(clear, rc);
    EXPECT_EQ(GetIntersectWidgetsPixelCount(a, ra, b, rb), 50) << "overlap 5 x 10; alpha 1 counts";
    EXPECT_TRUE(IntersectWidgets(a, ra, b, rb));
    EXPECT_EQ(GetIntersectWidgetsPixelCount(a, ra, clear, rc), 0) << "alpha 0 never counts";

    // Right and bottom edges lie outside a rectangle, so one that starts at ra.Right has no column
    // in common with ra.
    TRect touching{ra.Right, ra.Top, ra.Right + 10, ra.Bottom};
    EXPECT_FALSE(IntersectWidgets(a, ra, b, touching)) << "touching edges share no pixel";
    EXPECT_EQ(GetIntersectWidgetsPixelCount(a, ra, b, touching), 0);

    TRect larger{ra.Left - 20, ra.Top - 20, ra.Right + 20, ra.Bottom + 20};
    // The rectangle of "b" grows to 50 x 50 but its picture stays 10 x 10, so the shared part is
    // still 5 x 10.
    EXPECT_EQ(GetIntersectWidgetsPixelCount(a, ra, b, TRect{rb.Left, rb.Top, rb.Right + 40, rb.Bottom + 40}), 50)
        << "a rectangle larger than its picture reads transparent beyond it";
    // The rectangle is 50 x 50 and begins 20 to the left and above. The picture is laid at that
    // corner, not where the widget is drawn, and matched with itself gives 10 x 10.
    EXPECT_EQ(GetIntersectWidgetsPixelCount(a, larger, a, larger), 100) << "each picture sits at its rectangle's corner";

    IWidgetPtr orphan = CloneWidget(a);
    EXPECT_FALSE(IntersectWidgets(orphan, ra, b, rb)) << "no owner, no picture";
    EXPECT_EQ(GetIntersectWidgetsPixelCount(nullptr, ra, b, rb), 0);
}

}  // namespace
