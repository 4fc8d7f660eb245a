// Decorators: the replicator's grid, the inner widget's lifecycle, paths and hits through a
// decorator, and the behaviour decorator's areas.
#include "tests/widgetsupport/WidgetHarness.h"

#include <algorithm>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "tests/support/MemoryHierStorage.h"
#include "widgets/core/DecorateWidget.h"
#include "widgets/pictures/ReplicatorWidget.h"

namespace {

// A test box that logs where it is drawn.
class TLoggingBox : public TTestBoxWidget {
public:
    // The position is stored before the base class draws, so a test can check where each copy went
    // and in what order. The list grows from frame to frame, since nothing here empties it.
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override
    {
        Drawn.push_back(TPoint{x, y});
        TTestBoxWidget::Draw(surface, x, y);
    }
    std::vector<TPoint> Drawn;
};

class DecoratorWidget : public TWidgetTest {
protected:
    // The names registered here are the type attributes the XML in these tests uses, so
    // registration has to come before a test calls Load.
    void SetUp() override
    {
        TWidgetTest::SetUp();
        GeneralClasses::AddClass<TLoggingBox>("test_logging_box");
        GeneralClasses::AddClass<TBehaviourWidget>("test_behaviour");
    }
};

// Three columns and two rows of a 20 x 10 tile make a grid of 60 x 20 at (10, 5). The tile's own
// anchor_left of 7 would show up in the drawing positions if the replicator added it.
constexpr const char* kReplicator = R"(
<widget type="group_widget" name="root" visible="yes" mousestop="yes"><widgets>
  <widget type="replicator_widget" name="rep" visible="yes" mousestop="yes" anchor_left="10" anchor_top="5"
          cols="3" rows="2">
    <widgets><widget type="test_logging_box" name="tile" visible="yes" mousestop="yes" width="20" height="10"
                     anchor_left="7" color="$FFFF0000"/></widgets>
  </widget>
</widgets></widget>)";

// Copy (column c, row r) belongs at (10 + 20c, 5 + 10r), and the row changes fastest. Copy 3 is
// column 1, row 1, so it lands at (30, 15).
TEST_F(DecoratorWidget, ReplicatorDrawsAGridColumnByColumn)
{
    ASSERT_TRUE(H->Load(kReplicator));
    std::vector<TRect> first = H->Frame();
    auto tile = H->WidgetAs<TLoggingBox>("rep/tile");
    ASSERT_TRUE(tile);
    std::vector<TPoint> want{{10, 5}, {10, 15}, {30, 5}, {30, 15}, {50, 5}, {50, 15}};
    // A fatal check, because the loop below indexes Drawn by the size of want and would read past
    // the end of a shorter list.
    ASSERT_EQ(tile->Drawn.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(tile->Drawn[i], want[i]) << "copy " << i << ": the inner anchor is not added";
    EXPECT_EQ(H->Widget("rep")->GetWidth(), 60);
    EXPECT_EQ(H->Widget("rep")->GetHeight(), 20);
    // The whole grid has to be reported as one rectangle: 10 + 60 gives the right edge 70, and 5 +
    // 20 the bottom edge 25.
    EXPECT_NE(std::find(first.begin(), first.end(), TRect{10, 5, 70, 25}), first.end()) << RectsText(first);
    // Right and bottom edges are exclusive when drawing, so (69, 24) is the last tile pixel and
    // (70, 24) is already background.
    EXPECT_EQ(H->Pixel(69, 24), 0xFFFF0000u);
    EXPECT_EQ(H->Pixel(70, 24), 0xFF000000u);
    EXPECT_EQ(tile->AfterUpdateCount, 0) << "the inner widget gets no end-of-frame pass";
}

TEST_F(DecoratorWidget, ReplicatorWithoutColumnsDrawsNothing)
{
    ASSERT_TRUE(H->Load(kReplicator));
    // The count changes before the first Frame. Drawn is not cleared between frames, so copies
    // from an earlier one would spoil the check for an empty list.
    H->Widget("rep")->SetPropertyValue("cols", TVariant(0));
    H->Frame();
    EXPECT_TRUE(H->WidgetAs<TLoggingBox>("rep/tile")->Drawn.empty());
    // No columns times a width of 20 gives 0, while the row count keeps its value of 2.
    EXPECT_EQ(H->Widget("rep")->GetWidth(), 0);
    EXPECT_EQ(H->Widget("rep")->GetPropertyValue("rows").AsInteger(), 2);
}

// A grid far larger than the screen draws only the copies that reach it, and its size saturates.
TEST_F(DecoratorWidget, ReplicatorOfAHugeGridDrawsOnlyTheCopiesOnTheScreen)
{
    ASSERT_TRUE(H->Load(kReplicator));
    IWidgetPtr rep = H->Widget("rep");
    // INT32_MAX columns of 20 pixels do not fit in 32 bits, so the width has to be clamped instead
    // of wrapping to a small or negative number.
    rep->SetPropertyValue("cols", TVariant(INT32_MAX));
    rep->SetPropertyValue("rows", TVariant(INT32_MAX));
    H->Frame();
    const auto& drawn = H->WidgetAs<TLoggingBox>("rep/tile")->Drawn;
    // From (10, 5) to the edges there are 190 x 145 pixels, which is 9.5 tiles across and 14.5
    // down. That takes at least 10 x 15 copies; the upper bound allows a few beyond the edges.
    EXPECT_GE(drawn.size(), 10u * 15u) << "the screen (200 x 150) is covered";
    EXPECT_LE(drawn.size(), 13u * 17u);
    EXPECT_EQ(H->Pixel(199, 149), 0xFFFF0000u);
    EXPECT_EQ(rep->GetWidth(), INT32_MAX);
    EXPECT_EQ(rep->GetHeight(), INT32_MAX);
}

TEST_F(DecoratorWidget, ADecoratorRefusesItselfOrAnOwnerAsItsInnerWidget)
{
    ASSERT_TRUE(H->Load(kReplicator));
    IWidgetPtr rep = H->Widget("rep");
    IWidgetPtr tile = H->Widget("rep/tile");
    Diagnostics::TCapture capture;
    // Taking either widget would close a cycle in the ownership tree: rep would own itself, or own
    // the root that owns it. Each refused write leaves the tile in place with its owner and gives
    // one diagnostic, hence the count of 2.
    for (const IWidgetPtr& widget : {rep, H->Root()}) {
        rep->SetPropertyValue("widget", TVariant(IInterfacePtr(widget)));
        EXPECT_EQ(VarSupports<IWidget>(rep->GetPropertyValue("widget")), tile);
        EXPECT_EQ(tile->GetOwner(), Supports<IWidgetOwner>(rep));
    }
    EXPECT_EQ(capture.Count(), 2) << capture.Text();
    // Walks the tree once more after the refusals, which a cycle would not survive.
    H->Frame();
}

TEST_F(DecoratorWidget, PathsThroughADecoratorNameTheInnerWidgetByAnyName)
{
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes"><widgets>
  <widget type="test_behaviour" name="d" visible="yes"><widgets>
    <widget type="group_widget" name="inner" visible="yes"><widgets>
      <widget type="test_box" name="x" visible="yes" width="4" height="4"/>
    </widgets></widget>
  </widgets></widget>
</widgets></widget>)"));
    // No widget is called "anything". A decorator has a single inner widget, so the path segment
    // below it selects that widget whatever it says, while GetFullName still reports the real name
    // "inner".
    IWidgetPtr x = H->Widget("d/anything/x");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->GetName(), "x");
    EXPECT_EQ(x->GetFullName(), "host/root/d/inner/x");
    // Going up, the decorator counts as a level of its own: from x the three steps lead to inner,
    // d and root, and the last segment finds d again.
    EXPECT_EQ(x->GetWidget("../../../d"), H->Widget("d"));
}

TEST_F(DecoratorWidget, WritingANonWidgetEndsTheOldInnerWidgetAndLeavesNone)
{
    ASSERT_TRUE(H->Load(kReplicator));
    IWidgetPtr rep = H->Widget("rep");
    // This pointer keeps the tile alive after the decorator lets go of it, so its owner can still
    // be examined and it can be put back later.
    IWidgetPtr old = H->Widget("rep/tile");
    ASSERT_TRUE(old->GetOwner());
    // An integer does not support IWidget, so the write counts as "no inner widget". The old one
    // is ended, not just dropped, and the width falls to 0.
    rep->SetPropertyValue("widget", TVariant(12));
    EXPECT_FALSE(old->GetOwner()) << "ended";
    EXPECT_FALSE(VarSupports<IWidget>(rep->GetPropertyValue("widget")));
    EXPECT_EQ(rep->GetWidth(), 0);

    // An ended widget may be used again: writing it back gives it its owner a second time.
    rep->SetPropertyValue("widget", TVariant(IInterfacePtr(old)));
    EXPECT_EQ(old->GetOwner(), Supports<IWidgetOwner>(rep)) << "a new inner widget is initialised";
}

TEST_F(DecoratorWidget, BehaviourDecoratorTakesItsInnerWidgetsAreaAndReportsItsChanges)
{
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes" mousestop="yes"><widgets>
  <widget type="test_behaviour" name="d" visible="yes" mousestop="yes" anchor_left="100" anchor_top="50"><widgets>
    <widget type="test_box" name="box" visible="yes" mousestop="yes" width="10" height="10" anchor_left="5"/>
  </widgets></widget>
</widgets></widget>)"));
    H->SetRepaintCheck(true);
    H->Frame();
    TRect bound;
    H->Widget("d")->GetBoundRect(bound);
    // Unlike the replicator, this decorator does count the inner anchor: 100 + 5 gives the left
    // edge 105, and the size is the box's own 10 x 10.
    EXPECT_EQ(bound, (TRect{105, 50, 115, 60}));
    EXPECT_EQ(H->Pixel(105, 50), 0xFFFFFFFFu);

    H->Widget("d/box")->SetPropertyValue("anchor_left", TVariant(8));
    // A move from 5 to 8 has to report the old rectangle as well as the new one, or the strip from
    // 105 to 108 would keep stale pixels. The frame after that has nothing left to report.
    std::vector<TRect> rects = H->Frame();
    for (TRect want : {TRect{105, 50, 115, 60}, TRect{108, 50, 118, 60}})
        EXPECT_NE(std::find(rects.begin(), rects.end(), want), rects.end()) << RectsText(rects);
    EXPECT_TRUE(H->Frame().empty());

    EXPECT_EQ(H->Host->GetWidgetByPos(TPoint{110, 55}), H->Widget("d/box")) << "a hit reaches the inner widget";
    // With its mouse stop off the box no longer takes the hit, and the decorator, whose own mouse
    // stop is on, answers for the same point.
    H->Widget("d/box")->SetMouseStop(false);
    EXPECT_EQ(H->Host->GetWidgetByPos(TPoint{110, 55}), H->Widget("d"));
}

TEST_F(DecoratorWidget, InnerWidgetFollowsTheClockAndTheLifecycle)
{
    ASSERT_TRUE(H->Load(kReplicator));
    auto tile = H->WidgetAs<TLoggingBox>("rep/tile");
    tile->SetPropertyValue("time_rate", TVariant(0.5));
    // The 20 units of the frame reach the tile as 20 x 0.5 = 10.
    H->Frame(20);
    EXPECT_EQ(tile->Updates.back(), 10) << "through the interface: the inner time rate applies";
    H->Widget("rep")->Stop();
    EXPECT_TRUE(tile->GetPaused());
    // Counted after Stop and with no Frame before the comparison, so the extra updates can only
    // come from Resume and Play.
    std::size_t updates = tile->Updates.size();
    H->Widget("rep")->Resume();
    H->Widget("rep")->Play();
    EXPECT_EQ(tile->GetCurrentTime(), 0);
    EXPECT_GT(tile->Updates.size(), updates);
    H->Host->Clear();
    EXPECT_FALSE(tile->GetOwner()) << "ended with its decorator";
}

TEST_F(DecoratorWidget, SaveWritesTheInnerWidgetUnderItsOwnTag)
{
    ASSERT_TRUE(H->Load(kReplicator));
    auto target = TMemoryHierStorage::Create("widget");
    EngineGeneralClasses::SaveItemToStorage(H->Widget("rep"), target);
    // The round trip depends on the type attribute written with each item, and on the fixture
    // having registered the tile's class, since loading creates both widgets from their type
    // names.
    auto copy = Supports<TReplicatorWidget>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(target));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetColumns(), 3);
    EXPECT_EQ(copy->GetRows(), 2);
    ASSERT_TRUE(copy->GetInnerWidget());
    EXPECT_EQ(copy->GetInnerWidget()->GetName(), "tile");
    EXPECT_EQ(copy->GetInnerWidget()->GetWidth(), 20);
}

}  // namespace
