// The areas reported at the end of a frame, checked against the repaint check as well.
#include "tests/widgetsupport/WidgetHarness.h"

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <functional>

#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "widgets/core/GroupWidget.h"

namespace {

// Expected areas follow from these numbers, as left, top, right, bottom: the box covers 20,30 to
// 30,40, a covers 100,0 to 105,5 and b covers 110,0 to 115,5. The group g has no size of its own,
// and its area spans its children, 100,0 to 115,5. Changing a position or size here changes the
// tables and pixel checks below.
constexpr const char* kTree = R"(
<widget type="group_widget" name="root" visible="yes" mousestop="yes">
  <widgets>
    <widget type="test_box" name="box" visible="yes" width="10" height="10" anchor_left="20" anchor_top="30"
            color="$FFFF0000"/>
    <widget type="test_box" name="hidden" width="10" height="10" anchor_left="50" anchor_top="50" color="$FF00FF00"/>
    <widget type="group_widget" name="g" visible="yes" anchor_left="100">
      <widgets>
        <widget type="test_box" name="a" visible="yes" width="5" height="5" color="$FF0000FF"/>
        <widget type="test_box" name="b" visible="yes" width="5" height="5" anchor_left="10"/>
      </widgets>
    </widget>
  </widgets>
</widget>)";

// The change is applied between a settled frame and the measured one. Repeated areas count, since
// the lists are compared without removing duplicates.
struct TDirtyCase {
    const char* name;
    std::function<void(TWidgetHarness&)> change;
    std::vector<TRect> want;  // in any order
};

// Moving g by 10 shows how a list is derived: a goes from 100..105 to 110..115, b from 110..115 to
// 120..125, and g itself from 100..115 to 110..125. The area 110,0 to 115,5 therefore appears
// twice, once as the new place of a and once as the old place of b.
const TDirtyCase kCases[] = {
    {"ShownAndMovedReportsOnlyTheNewArea",
     [](TWidgetHarness& h) {
         // The widget was not on the screen at 50, so only its new place at 60 needs painting.
         h.Widget("hidden")->SetVisible(true);
         h.Widget("hidden")->SetPropertyValue("anchor_left", TVariant(60));
     },
     {{60, 50, 70, 60}}},
    {"HiddenAndMovedReportsOnlyTheOldArea",
     [](TWidgetHarness& h) {
         // Only the place where the box was last drawn needs repainting; the new anchor is never
         // shown.
         h.Widget("box")->SetVisible(false);
         h.Widget("box")->SetPropertyValue("anchor_left", TVariant(60));
     },
     {{20, 30, 30, 40}}},
    {"AnchorSetToItsValueReportsNothing",
     [](TWidgetHarness& h) { h.Widget("box")->SetPropertyValue("anchor_left", TVariant(20.0)); },
     {}},
    {"MovedReportsOldAndNew",
     [](TWidgetHarness& h) { h.Widget("box")->SetPropertyValue("anchor_top", TVariant(31)); },
     {{20, 30, 30, 40}, {20, 31, 30, 41}}},
    {"TransparencyChangeReportsTheCurrentArea",
     [](TWidgetHarness& h) { h.Widget("box")->SetPropertyValue("transparentlevel", TVariant(128)); },
     {{20, 30, 30, 40}}},
    {"LookChangeReportsTheCurrentArea",
     [](TWidgetHarness& h) { h.Widget("box")->SetPropertyValue("color", TVariant(std::int64_t{0xFF00FFFF})); },
     {{20, 30, 30, 40}}},
    {"GroupMovedReportsItsOwnAndEveryVisibleChildsAreas",
     [](TWidgetHarness& h) { h.Widget("g")->SetPropertyValue("anchor_left", TVariant(110)); },
     {{100, 0, 105, 5}, {110, 0, 115, 5}, {110, 0, 115, 5}, {120, 0, 125, 5}, {100, 0, 115, 5}, {110, 0, 125, 5}}},
    {"ChildThatDiesReportsItsOldAreaInTheSameUpdate",
     [](TWidgetHarness& h) { h.Widget("box")->SetPropertyValue("timetolive", TVariant(5)); },
     {{20, 30, 30, 40}}},
    {"GroupHiddenReportsEveryChildsOldArea",
     [](TWidgetHarness& h) { h.Widget("g")->SetVisible(false); },
     {{100, 0, 105, 5}, {110, 0, 115, 5}, {100, 0, 115, 5}}},
};

// Compares all four edges in turn, so equal sets of areas sort into the same sequence and give the
// same text, whatever order they were reported in.
bool Less(const TRect& a, const TRect& b)
{
    return std::tie(a.Left, a.Top, a.Right, a.Bottom) < std::tie(b.Left, b.Top, b.Right, b.Bottom);
}

class WidgetDirty : public TWidgetTest, public testing::WithParamInterface<TDirtyCase> {};

TEST_P(WidgetDirty, ReportsExactlyTheAreas)
{
    const TDirtyCase& c = GetParam();
    ASSERT_TRUE(H->Load(kTree));
    H->SetRepaintCheck(true);
    // Uses up the reports of the first frame, so that the next one holds only what the change
    // caused.
    H->Frame(0);
    c.change(*H);
    // The step of 10 matters to the case with a time to live of 5, which has to expire within this
    // frame.
    std::vector<TRect> got = H->Frame(10);
    std::vector<TRect> want = c.want;
    std::sort(got.begin(), got.end(), Less);
    std::sort(want.begin(), want.end(), Less);
    EXPECT_EQ(RectsText(got), RectsText(want));
    // The engine's list runs on over both frames, so the first frame's areas are added to the
    // measured ones.
    EXPECT_EQ(H->Engine->DirtyRects.size(), H->FrameLog[0].size() + got.size()) << "every area reaches the engine";
    EXPECT_TRUE(H->Frame(10).empty()) << "a settled tree reports nothing";
}

INSTANTIATE_TEST_SUITE_P(Table, WidgetDirty, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A dead child stays in its paused board, and is drawn, until the board removes it: the removal must
// repaint every pixel of it that reached the screen, which draws only the reported areas.
constexpr const char* kFloor = R"(
<widget type="group_widget" name="root" visible="yes">
  <widgets>
    <widget type="test_box" name="floor" visible="yes" width="200" height="150" color="$FF404040"/>
  </widgets>
</widget>)";

// With the board at 100,50 the piece covers 100,50 to 110,60 and the neighbour 120,50 to 130,60.
// The board's z puts it over the floor, and the piece's z puts it over the neighbour when they
// overlap.
constexpr const char* kBoard = R"(
<widget type="group_widget" name="board" visible="yes" z="1" anchor_left="100" anchor_top="50">
  <widgets>
    <widget type="test_box" name="neighbour" visible="yes" width="10" height="10" anchor_left="20"
            color="$FF0000FF"/>
    <widget type="test_box" name="piece" visible="yes" z="1" width="10" height="10" color="$FFFF0000"/>
  </widgets>
</widget>)";

// The floor colour is what shows once a piece is gone, so it must differ from the colours of both
// boxes.
constexpr std::uint32_t kRed = 0xFFFF0000u, kFloorColor = 0xFF404040u, kBlue = 0xFF0000FFu;

// Loaded as a factory makes it: without owner.
IWidgetPtr MakeBoard()
{
    return Supports<IWidget>(
        EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(kBoard)));
}

// Adding the board to the root is what gives it an owner; what happens to a piece before or after
// this call is the difference between the cases.
IWidgetPtr PlaceBoard(TWidgetHarness& h, const IWidgetPtr& board)
{
    h.Root()->GetWidgets()->Add(board);
    return board;
}

// Holds references to both widgets, so the piece can still be asked for its owner after the board
// has let it go.
struct TKilled {
    IWidgetPtr Board, Piece;
};

// Only marks the piece dead. Taking it out of the list is left to the board's own update, which a
// paused board does not perform.
TKilled Kill(const IWidgetPtr& board, const IWidgetPtr& piece)
{
    piece->SetDead(true);
    return {board, piece};
}

struct TDeadChildCase {
    const char* name;
    // Leaves the paused board on the root with its dead piece drawn at `at`.
    std::function<TKilled(TWidgetHarness&)> kill;
    // A screen position, not one relative to the board: 105,55 lies inside the piece's original
    // area.
    TPoint at;
    std::uint32_t after;  // the pixel there once the piece is removed
};

const TDeadChildCase kDeadChildCases[] = {
    // A board's deal made and dropped pieces while it was loaded, before it had an owner.
    {"KilledBeforeItsBoardHadAnOwner",
     [](TWidgetHarness& h) {
         // The order is the point here: the piece dies while the board has no owner, and the board
         // is paused before it is placed, so no update can remove the piece first.
         IWidgetPtr board = MakeBoard();
         TKilled killed = Kill(board, board->GetWidget("piece"));
         board->SetPaused(true);
         PlaceBoard(h, board);
         return killed;
     },
     {105, 55}, kFloorColor},
    {"MadeAndKilledUnderItsPausedBoard",
     [](TWidgetHarness& h) {
         // The board is drawn once and paused before the new piece arrives. The piece's top of 20
         // puts it at y 70 to 80 on the screen, hence the test point 105,75.
         IWidgetPtr board = PlaceBoard(h, MakeBoard());
         h.Frame(0);
         board->SetPaused(true);
         auto piece = TAbstractObject::Create<TTestBoxWidget>();
         piece->SetName("made");
         piece->SetVisible(true);
         piece->SetWidth(10);
         piece->SetHeight(10);
         piece->SetAnchorTop(20);
         piece->SetColor(kRed);
         piece->SetTransparentLevel(255);
         board->GetWidgets()->Add(piece);
         return Kill(board, piece);
     },
     {105, 75}, kFloorColor},
    // Its new place drawn only because the neighbour there changed in the same frame.
    {"MovedOntoANeighbourAfterItDied",
     [](TWidgetHarness& h) {
         // The dead piece moves from x 100 to x 120, right onto the neighbour. The neighbour's new
         // colour differs by one from the old, enough to get its area redrawn and to tell
         // afterwards that the current colour is showing.
         IWidgetPtr board = PlaceBoard(h, MakeBoard());
         h.Frame(0);
         board->SetPaused(true);
         TKilled killed = Kill(board, board->GetWidget("piece"));
         killed.Piece->SetAnchorLeft(20);
         board->GetWidget("neighbour")->SetPropertyValue("color", TVariant(std::int64_t{kBlue - 1}));
         return killed;
     },
     {125, 55}, kBlue - 1},
    {"MovedWhileItsBoardWasHidden",
     [](TWidgetHarness& h) {
         IWidgetPtr board = PlaceBoard(h, MakeBoard());
         h.Frame(0);
         board->SetPaused(true);
         board->SetVisible(false);
         // A frame passes with the board hidden, so the piece is killed and moved while it is off
         // the screen. Showing the board again then draws it at the new place, y 70 to 80.
         h.Frame(0);
         TKilled killed = Kill(board, board->GetWidget("piece"));
         killed.Piece->SetAnchorTop(20);
         board->SetVisible(true);
         return killed;
     },
     {105, 75}, kFloorColor},
};

class DeadChildRepaint : public TWidgetTest, public testing::WithParamInterface<TDeadChildCase> {};

// Each case goes through two frames: in the first the paused board must still hold and draw its
// dead piece, in the second the resumed board must remove it and repaint the spot.
TEST_P(DeadChildRepaint, RemovalRepaintsWhereItWasDrawn)
{
    const TDeadChildCase& c = GetParam();
    ASSERT_TRUE(H->Load(kFloor));
    H->Frame(0);
    const TKilled killed = c.kill(*H);
    ASSERT_TRUE(killed.Board && killed.Piece);
    H->Frame(10);
    ASSERT_TRUE(killed.Piece->GetOwner()) << "the paused board keeps its dead piece";
    // Shows that the piece really covers the test point; otherwise the last pixel check would pass
    // without any repaint.
    EXPECT_NE(H->Pixel(c.at.X, c.at.Y), c.after) << "and draws it";
    killed.Board->SetPaused(false);
    // Switched on only now, so the check applies to the frame that removes the piece.
    H->SetRepaintCheck(true);
    H->Frame(10);
    EXPECT_FALSE(killed.Piece->GetOwner());
    EXPECT_EQ(H->Pixel(c.at.X, c.at.Y), c.after) << "the removed piece's pixels stay on the screen";
}

INSTANTIATE_TEST_SUITE_P(Table, DeadChildRepaint, testing::ValuesIn(kDeadChildCases),
                         [](const auto& info) { return std::string(info.param.name); });

using WidgetDirtyRules = TWidgetTest;

TEST_F(WidgetDirtyRules, FirstFrameReportsEveryVisibleWidgetAndDrawsIt)
{
    ASSERT_TRUE(H->Load(kTree));
    H->SetRepaintCheck(true);
    std::vector<TRect> first = H->Frame(0);
    EXPECT_EQ(first.size(), 5u) << RectsText(first);  // box, a, b, g, root
    // The points lie inside box, a and the hidden widget in turn; the last shows black because
    // nothing is drawn there.
    EXPECT_EQ(H->Pixel(25, 35), 0xFFFF0000u);
    EXPECT_EQ(H->Pixel(102, 2), 0xFF0000FFu);
    EXPECT_EQ(H->Pixel(55, 55), 0xFF000000u) << "the hidden widget is not drawn";
}

TEST_F(WidgetDirtyRules, TransparencySetAgainReportsNothing)
{
    ASSERT_TRUE(H->Load(kTree));
    H->Frame(0);
    H->Widget("box")->SetPropertyValue("transparentlevel", TVariant(128));
    // The second write stores the value already held, so it must not count as a change.
    EXPECT_EQ(H->Frame(0).size(), 1u);
    H->Widget("box")->SetPropertyValue("transparentlevel", TVariant(128));
    EXPECT_TRUE(H->Frame(0).empty());
}

TEST_F(WidgetDirtyRules, WidgetWithoutOwnerReportsNothingAndKeepsItsFirstFlag)
{
    auto box = TAbstractObject::Create<TTestBoxWidget>();
    box->SetVisible(true);
    box->SetWidth(4);
    // Called by hand as an arrival. With no owner to report to, the widget does not become dirty,
    // and its first-time flag is not used up.
    box->AfterUpdate(false, true);
    EXPECT_TRUE(box->GetFirstAfterUpdate());
    EXPECT_FALSE(box->GetIsDirty());
}

TEST_F(WidgetDirtyRules, AddedAndDeletedChildrenReportTheirAreas)
{
    ASSERT_TRUE(H->Load(kTree));
    H->SetRepaintCheck(true);
    H->Frame(0);
    auto extra = TAbstractObject::Create<TTestBoxWidget>();
    extra->SetName("extra");
    extra->SetVisible(true);
    extra->SetWidth(3);
    extra->SetHeight(3);
    extra->SetAnchorLeft(70);
    // The new box covers 70,0 to 73,3, and that one area is all that adding it may report.
    H->Root()->GetWidgets()->Add(extra);
    EXPECT_EQ(extra->GetOwner(), Supports<IWidgetOwner>(H->Root()));
    EXPECT_EQ(RectsText(H->Frame(0)), RectsText({{70, 0, 73, 3}}));
    // The area is still reported in the next frame although the widget has already left the tree;
    // the local pointer keeps the object alive for the owner check.
    H->Root()->GetWidgets()->Delete(TVariant("extra"));
    EXPECT_FALSE(extra->GetOwner());
    EXPECT_EQ(RectsText(H->Frame(0)), RectsText({{70, 0, 73, 3}}));
}

TEST_F(WidgetDirtyRules, RepaintCheckCatchesAnUnreportedChange)
{
    ASSERT_TRUE(H->Load(kTree));
    H->SetRepaintCheck(true);
    H->Frame(0);
    // Changes the pixels without reporting an area, which is the mistake the repaint check exists
    // to find.
    H->WidgetAs<TTestBoxWidget>("box")->SetColorUnreported(0xFF00FF00);
    H->Widget("g")->SetPropertyValue("z", TVariant(1));  // something else is drawn in the frame
    // Passes only if the frame raises exactly one non-fatal failure containing this text, so
    // rewording the harness message breaks this test.
    EXPECT_NONFATAL_FAILURE(H->Frame(0), "an area was not reported");
}

}  // namespace
