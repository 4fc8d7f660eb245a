// Child order, drawing, hit tests and the distribution of mouse messages in groups, and the
// host's routing of input.
#include "tests/widgetsupport/WidgetHarness.h"

#include "foundation/core/Diagnostics.h"
#include "widgets/core/GroupWidget.h"

namespace {

using GroupWidget = TWidgetTest;

// Makes a box that has no owner yet. Name and z are set before the caller adds it because the list
// uses both at that moment, z for the place and the name as the key.
std::shared_ptr<TTestBoxWidget> Box(const std::string& name, std::int32_t z)
{
    auto box = TAbstractObject::Create<TTestBoxWidget>();
    box->SetName(name);
    box->SetZ(z);
    return box;
}

// Joins the children's names in list order, such as "b,d,a,c", so that one comparison checks the
// whole order. An empty group gives an empty string.
std::string Order(const IWidgetPtr& group)
{
    std::string names;
    IWidgetCollectionPtr list = group->GetWidgets();
    for (int i = 0; i < list->GetCount(); ++i)
        names += (names.empty() ? "" : ",") + list->GetItemsI(i)->GetName();
    return names;
}

TEST_F(GroupWidget, AddKeepsZOrderAfterEqualsAndResortsAtTheEndOfFrame)
{
    ASSERT_TRUE(H->Load(R"(<widget type="group_widget" name="root" visible="yes"/>)"));
    IWidgetCollectionPtr list = H->Root()->GetWidgets();
    // Each widget goes behind those of equal or lower z: a; then b,a; then b,a,c, as c ties with a
    // and goes after it; then b,d,a,c.
    for (auto [name, z] : {std::pair{"a", 5}, {"b", 1}, {"c", 5}, {"d", 3}})
        list->Add(Box(name, z));
    EXPECT_EQ(Order(H->Root()), "b,d,a,c");
    // After these two setters b has 9 while d, a and c all have 5. The sort waits for the end of
    // the frame and must be stable: d, a and c stay in their present order and only b moves to the
    // back.
    H->Widget("b")->SetZ(9);
    H->Widget("d")->SetZ(5);
    EXPECT_EQ(Order(H->Root()), "b,d,a,c") << "setters do not sort";
    H->Frame(0);
    EXPECT_EQ(Order(H->Root()), "d,a,c,b") << "equal z keep their order";
    EXPECT_EQ(list->IndexByKey("b"), 3) << "keys move with their widgets";
    // Lookup by key ignores case, so "D" finds "d".
    EXPECT_EQ(list->GetItemsK("D")->GetName(), "d");
}

TEST_F(GroupWidget, EqualZOverlapDrawsAndHitsTheLaterFirst)
{
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes" mousestop="yes">
  <widgets>
    <widget type="test_box" name="under" visible="yes" mousestop="yes" width="10" height="10" color="$FFFF0000"/>
    <widget type="test_box" name="over" visible="yes" mousestop="yes" width="10" height="10" anchor_left="5"
            color="$FF0000FF"/>
  </widgets>
</widget>)"));
    // "under" covers x from 0 to 10 and "over" from 5 to 15, so x = 7 lies in both and x = 2 in
    // "under" alone. Neither sets a z, which leaves list order to decide: the later sibling is
    // painted on top and is also the first to be hit.
    H->Frame(0);
    EXPECT_EQ(H->Pixel(7, 5), 0xFF0000FFu);
    EXPECT_EQ(H->Pixel(2, 5), 0xFFFF0000u);
    EXPECT_EQ(H->Host->GetWidgetByPos(TPoint{7, 5}), H->Widget("over"));
    EXPECT_EQ(H->Host->GetWidgetByPos(TPoint{2, 5}), H->Widget("under"));
}

TEST_F(GroupWidget, AnchorsNestWithHalvesRoundedToEven)
{
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes" mousestop="yes">
  <widgets>
    <widget type="group_widget" name="g" visible="yes" mousestop="yes" anchor_left="100.5" anchor_top="20">
      <widgets>
        <widget type="test_box" name="box" visible="yes" mousestop="yes" width="4" height="4" anchor_left="10"/>
        <widget type="test_box" name="dot" visible="yes" mousestop="yes" anchor_left="30" anchor_top="3"/>
      </widgets>
    </widget>
  </widgets>
</widget>)"));
    H->Frame(0);
    // The group's anchor of 100.5 rounds to the even 100, so the box starts at 100 + 10 = 110.
    // Rounding halves up would leave this pixel black.
    EXPECT_EQ(H->Pixel(110, 20), 0xFFFFFFFFu);
    EXPECT_EQ(H->Pixel(109, 20), 0xFF000000u);
    TRect bound;
    H->Widget("g")->GetBoundRect(bound);
    // The bound joins the box, (110, 20) to (114, 24), with the dot at (100 + 30, 20 + 3). The dot
    // has no size but still stretches the right edge to 130.
    EXPECT_EQ(bound, (TRect{110, 20, 130, 24}));
    // Only the group's offset is taken off. The box's own anchor of 10 is not, so its widget
    // coordinates are those of its owner's space.
    EXPECT_EQ(H->Widget("g/box")->ScreenToWidget(TPoint{0, 0}), (TPoint{-100, -20}));
    EXPECT_EQ(H->Host->GetWidgetByPos(TPoint{130, 23}), H->Widget("g/dot")) << "a 0 x 0 widget is hit at its point";
    EXPECT_FALSE(H->Host->GetWidgetByPos(TPoint{131, 23}));
    // Hit tests include the right and bottom edges, while drawing stops one pixel short of them.
    // The point (114, 24) therefore hits the box although the box paints nothing there.
    EXPECT_EQ(H->Host->GetWidgetByPos(TPoint{114, 24}), H->Widget("g/box")) << "right and bottom edges are inside";
}

TEST_F(GroupWidget, EmptyGroupHasAZeroRectangleAtItsAnchorAndIsNeverHit)
{
    ASSERT_TRUE(H->Load(R"(<widget type="group_widget" name="root" visible="yes" mousestop="yes"
                               anchor_left="12.5" anchor_top="7" process_mouse_type="self_by_pos"/>)"));
    TRect bound;
    H->Root()->GetBoundRect(bound);
    // 12.5 rounds to the even 12. With no children there is nothing to join, so the rectangle
    // collapses to the anchor point.
    EXPECT_EQ(bound, (TRect{12, 7, 12, 7}));
    // Asked at exactly its anchor, and in a mode where the group answers for itself, an empty
    // group still gives no hit. That differs from a box of no size, which is hit at its point.
    EXPECT_FALSE(H->Host->GetWidgetByPos(TPoint{12, 7}));
}

TEST_F(GroupWidget, TranslucentGroupDrawsThroughItsCache)
{
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes">
  <widgets>
    <widget type="group_widget" name="g" visible="yes" transparentlevel="128" anchor_left="10">
      <widgets><widget type="test_box" name="box" visible="yes" width="4" height="4" color="$FFFF0000"/></widgets>
    </widget>
    <widget type="group_widget" name="plain" visible="yes" transparentlevel="128" caching="no" anchor_left="20">
      <widgets><widget type="test_box" name="box" visible="yes" width="4" height="4" color="$FFFF0000"/></widgets>
    </widget>
  </widgets>
</widget>)"));
    H->SetRepaintCheck(true);
    H->Frame(0);
    // A transparent level of 128 is enough to get a cache surface in the first frame, as "g" does
    // not ask for caching itself.
    auto g = H->WidgetAs<TVisualGroupWidget>("g");
    ASSERT_TRUE(g->GetCacheSurface());
    // Pixels are ARGB, so the shift brings red into the low byte. The expected value is (255 x
    // 128) >> 8 = 127 over a black background, with a tolerance of 2 for rounding along the way.
    std::uint32_t red = (H->Pixel(11, 1) >> 16) & 0xFF;
    // Copies weigh by (alpha × level) >> 8, so a level of 128 gives a little under half.
    EXPECT_NEAR(red, 127, 2);
    // This group switches caching off in its XML, and that holds until a Refresh. Until then its
    // level of 128 has no effect and the box appears in full red.
    auto plain = H->WidgetAs<TVisualGroupWidget>("plain");
    EXPECT_FALSE(plain->GetCaching());
    EXPECT_EQ(H->Pixel(21, 1), 0xFFFF0000u) << "without a Refresh a group without caching draws directly";
    H->Widget("plain")->Refresh();
    H->Frame(0);
    EXPECT_TRUE(plain->GetCaching()) << "a translucent group turns caching on at its first Refresh";
    EXPECT_NEAR((H->Pixel(21, 1) >> 16) & 0xFF, 127u, 2u);
}

TEST_F(GroupWidget, CachedGroupKeepsItsPictureUntilRefresh)
{
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes">
  <widgets>
    <widget type="group_widget" name="g" visible="yes" caching="yes">
      <widgets>
        <widget type="test_box" name="a" visible="yes" width="4" height="4" color="$FFFF0000"/>
        <widget type="test_box" name="b" visible="yes" width="4" height="4" anchor_left="10" color="$FFFF0000"/>
      </widgets>
    </widget>
  </widgets>
</widget>)"));
    H->SetRepaintCheck(true);
    H->Frame(0);
    auto g = H->WidgetAs<TVisualGroupWidget>("g");
    // Holding the first surface keeps it alive, so a rebuilt cache cannot turn up at the same
    // address and pass for the old one in the comparisons below.
    ISurfacePtr cache = g->GetCacheSurface();
    ASSERT_TRUE(cache);
    // The picture reaches the screen as a blended copy, which may cost one step of brightness, so
    // 0xFE is accepted as well as 0xFF.
    EXPECT_GE((H->Pixel(11, 1) >> 16) & 0xFF, 0xFEu);
    // The path in the property name reaches the child through the group. The box moves from 10 to
    // 20, yet the screen goes on showing it at 10 because the stored picture is reused.
    g->SetPropertyValue("b/anchor_left", TVariant(20));
    H->Frame(0);
    EXPECT_EQ(g->GetCacheSurface(), cache) << "a child's move alone does not rebuild the picture";
    EXPECT_GE((H->Pixel(11, 1) >> 16) & 0xFF, 0xFEu);
    // Caching is already on, but writing the property again still discards the picture. The next
    // frame builds a new surface with the box at 20 and background where it stood before.
    g->SetPropertyValue("caching", TVariant(true));
    H->Frame(0);
    EXPECT_NE(g->GetCacheSurface(), cache);
    EXPECT_EQ(H->Pixel(11, 1), 0xFF000000u);
    EXPECT_GE((H->Pixel(21, 1) >> 16) & 0xFF, 0xFEu);
    // Switching caching off has to release the surface too, at the latest by the end of the next
    // frame.
    g->SetPropertyValue("caching", TVariant(false));
    H->Frame(0);
    EXPECT_FALSE(g->GetCacheSurface());
}

TEST_F(GroupWidget, InvisibleChildGetsNoEndOfFrameButItsFlagCleared)
{
    // The box has no visible attribute, which leaves it hidden.
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes">
  <widgets><widget type="test_box" name="hidden" width="4" height="4"/></widgets>
</widget>)"));
    auto hidden = H->WidgetAs<TTestBoxWidget>("hidden");
    int afterLoad = hidden->AfterUpdateCount;  // the list tells every added child once
    // Three frames give three updates and no end-of-frame call. The count is compared with the
    // value after loading, not with zero, since adding the child already made one call.
    H->Frames(3, 10);
    EXPECT_EQ(hidden->AfterUpdateCount, afterLoad);
    EXPECT_EQ(hidden->Updates.size(), 3u) << "it is updated all the same";
    // The flag is normally dealt with in the end-of-frame pass. A hidden child is left out of that
    // pass, so its flag has to be cleared separately.
    EXPECT_FALSE(hidden->GetUpdated());
}

TEST_F(GroupWidget, ChildAddedDuringAnUpdateBeyondTheInitialCountWaitsAFrame)
{
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes">
  <widgets><widget type="test_box" name="spawner"/></widgets>
</widget>)"));
    auto spawner = H->WidgetAs<TTestBoxWidget>("spawner");
    auto late = Box("late", 10);
    auto early = Box("early", -10);
    IWidgetCollectionPtr list = H->Root()->GetWidgets();
    spawner->OnUpdate = [&] {
        list->Add(late);
        list->Add(early);
        // Removing the hook makes it run once. Otherwise the second frame would try to add the
        // same two boxes again.
        spawner->OnUpdate = nullptr;
    };
    // The list starts as [spawner], and the walk fixes its count at 1. The hook turns it into
    // [early, spawner, late], so early now sits at the visited index 0 and the others lie beyond
    // the count.
    H->Frame(10);
    EXPECT_TRUE(late->Updates.empty());
    EXPECT_TRUE(early->Updates.empty()) << "inserted before the spawner, it lands at an index already visited";
    EXPECT_EQ(spawner->Updates.size(), 1u) << "pushed to a later index, the spawner is not updated twice";
    // This frame starts with a count of 3, so both new boxes get their first update.
    H->Frame(10);
    EXPECT_EQ(late->Updates.size(), 1u);
    EXPECT_EQ(early->Updates.size(), 1u);
}

TEST_F(GroupWidget, DeadChildIsEndedAndRemoved)
{
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes">
  <widgets><widget type="test_box" name="box" visible="yes" width="2" height="2"/></widgets>
</widget>)"));
    // The local pointer keeps the box alive after its removal, so the missing owner can show that
    // it was ended and not merely taken off the list.
    IWidgetPtr box = H->Widget("box");
    box->SetPropertyValue("dead", TVariant(true));
    H->Frame(10);
    EXPECT_FALSE(H->Widget("box"));
    EXPECT_FALSE(box->GetOwner());
}

TEST_F(GroupWidget, RefusedDuplicateNeverReachesAGoneOwner)
{
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes">
  <widgets><widget type="test_box" name="box"/></widgets>
</widget>)"));
    Diagnostics::TCapture capture;
    // Names are compared without regard to case, so "BOX" collides with the "box" already there.
    auto twin = Box("BOX", 0);
    twin->SetVisible(true);
    twin->SetWidth(2);
    // The twin gets its owner during Add and keeps it after the refusal, though the list does not
    // hold it. Ending the list's children therefore cannot reach it, and its link to the owner
    // must be cut in another way.
    H->Root()->GetWidgets()->Add(twin);
    EXPECT_EQ(H->Root()->GetWidgets()->GetCount(), 1);
    EXPECT_TRUE(twin->GetOwner()) << "initialised before it is refused";
    EXPECT_TRUE(capture.Contains("a sibling of that name exists")) << capture.Text();
    H->Host->Clear();
    EXPECT_FALSE(twin->GetOwner());
    // With the owner gone, calls that would otherwise turn to it must cope without one: the sound
    // call gives 0 and the mouse coordinate reads as 0.
    twin->SetAnchorLeft(5);
    twin->AfterUpdate(true, true);
    EXPECT_EQ(twin->PlaySound("any", false, 0, 0), 0u);
    EXPECT_EQ(twin->GetPropertyValue("mouse_x").AsInteger(), 0);
}

// --- Mouse -----------------------------------------------------------------------------

struct TMouseCase {
    // Becomes the last part of the test's name, so googletest needs it to be unique and free of
    // spaces and punctuation.
    const char* name;
    // One of the six names the test body looks up, or text that matches none of them, which leaves
    // the type at 7.
    const char* type;
    // Applies to "top" alone: "low" handles the mouse in every case, and "far" does not ask to.
    const char* topHandles;   // "yes" / "no"
    const char* childStop;    // mouse stop of the children
    // Relative to the group; the test adds the group's anchor of 100 to X.
    TPoint point;
    const char* hit;          // widget given by the hit test ("" none, "." the group)
    const char* received;     // children that got the press, topmost first
    bool result;
};

// Within the group "low" spans x from 0 to 10, "top" 5 to 15 and "far" 30 to 40. So x = 7 is over
// low and top, 2 over low only, 32 over far only, and 20 over none. In the by-position modes that
// pick one child, the result is that child's own: at x = 7 "top" declines and "low" is not asked.
const TMouseCase kMouseCases[] = {
    {"TopByPosTopmost", "top_by_pos", "no", "yes", {7, 5}, "top", "top", false},
    {"TopByPosLower", "top_by_pos", "no", "yes", {2, 5}, "low", "low", true},
    {"TopByPosGap", "top_by_pos", "no", "yes", {20, 5}, "", "", false},
    {"TopOrSelfChildWithoutStopGivesGroup", "top_or_self_by_pos", "no", "no", {7, 5}, ".", "", false},
    {"TopOrSelfGapGivesNothing", "top_or_self_by_pos", "no", "no", {20, 5}, "", "", false},
    {"TopOrSelfChildWithStop", "top_or_self_by_pos", "no", "yes", {32, 5}, "far", "far", false},
    {"SelfByPosKeepsTheMessage", "self_by_pos", "yes", "yes", {7, 5}, ".", "", false},
    {"GiveToAll", "give_to_all", "no", "no", {32, 5}, ".", "far,top,low", true},
    {"GiveToAllByPos", "give_to_all_by_pos", "yes", "yes", {7, 5}, ".", "top,low", true},
    {"GiveUntilProcessStopsAtFirstTrue", "give_until_process_by_pos", "yes", "yes", {7, 5}, ".", "top", true},
    {"GiveUntilProcessGoesOnAfterFalse", "give_until_process_by_pos", "no", "yes", {7, 5}, ".", "top,low", true},
    {"OutOfRangeHitsNothing", "7", "yes", "yes", {7, 5}, "", "", false},
};

class GroupMouse : public TWidgetTest, public testing::WithParamInterface<TMouseCase> {};

TEST_P(GroupMouse, HitTestAndDistribution)
{
    const TMouseCase& c = GetParam();
    std::string stop = c.childStop;
    std::string xml = std::string(R"(<widget type="group_widget" name="g" visible="yes" mousestop="yes" anchor_left="100">
  <widgets>
    <widget type="test_box" name="low" visible="yes" width="10" height="10" handles_mouse="yes" mousestop=")") + stop +
                      R"("/>
    <widget type="test_box" name="top" visible="yes" width="10" height="10" anchor_left="5" handles_mouse=")" +
                      c.topHandles + R"(" mousestop=")" + stop + R"("/>
    <widget type="test_box" name="far" visible="yes" width="10" height="10" anchor_left="30" mousestop=")" + stop +
                      R"("/>
  </widgets>
</widget>)";
    ASSERT_TRUE(H->Load(xml));
    // An empty path names the root of the loaded tree, which here is the group under test.
    auto group = H->WidgetAs<TVisualGroupWidget>("");
    std::int32_t type = 7;
    const char* names[] = {"top_by_pos", "top_or_self_by_pos", "self_by_pos", "give_to_all", "give_to_all_by_pos",
                           "give_until_process_by_pos"};
    // The index in the array is the number stored in the property, so the names have to stay in
    // the order of the numeric values.
    for (std::int32_t i = 0; i < 6; ++i) {
        if (std::string(c.type) == names[i])
            type = i;
    }
    // Written as a number after loading, so that the out-of-range 7 takes the same way in as the
    // valid types. It reads back unchanged and then matches no mode: no hit and no delivery.
    group->SetPropertyValue("process_mouse_type", TVariant(type));
    EXPECT_EQ(group->GetPropertyValue("process_mouse_type").AsInteger(), type) << "stored without a range check";

    TPoint screen{c.point.X + 100, c.point.Y};
    IWidgetPtr hit = H->Host->GetWidgetByPos(screen);
    std::string want = c.hit;
    IWidgetPtr wantWidget = want.empty() ? nullptr : H->Widget(want == "." ? "" : want);
    EXPECT_EQ(hit, wantWidget) << (hit ? hit->GetName() : "nothing");

    bool result = H->Press(screen);
    std::string received;
    // The names run from the topmost child down, matching the table. The string shows who got the
    // press, not the order in which they got it.
    for (const char* name : {"far", "top", "low"}) {
        if (!H->WidgetAs<TTestBoxWidget>(name)->MouseCalls.empty())
            received += (received.empty() ? "" : ",") + std::string(name);
    }
    EXPECT_EQ(received, c.received);
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, GroupMouse, testing::ValuesIn(kMouseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupWidget, HostRoutesToCaptureAndMouseStopAndKeyboardCapture)
{
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes" mousestop="yes" process_mouse_type="top_or_self_by_pos">
  <widgets>
    <widget type="test_box" name="a" visible="yes" mousestop="yes" width="10" height="10" handles_mouse="yes"/>
    <widget type="test_box" name="b" visible="yes" width="10" height="10" anchor_left="20"/>
  </widgets>
</widget>)"));
    auto a = H->WidgetAs<TTestBoxWidget>("a");
    auto b = H->WidgetAs<TTestBoxWidget>("b");
    // A click is two messages, the press and the release, and both go to "a" because its mouse
    // stop is on.
    EXPECT_TRUE(H->Click(TPoint{5, 5}));
    ASSERT_EQ(a->MouseCalls.size(), 2u);
    EXPECT_EQ(a->MouseCalls[0].Message, static_cast<std::uint32_t>(MM_LeftDown));
    EXPECT_EQ(a->MouseCalls[1].Message, static_cast<std::uint32_t>(MM_LeftUp));
    EXPECT_FALSE(H->Press(TPoint{25, 5})) << "the group without its own handling takes it";
    EXPECT_TRUE(b->MouseCalls.empty());

    H->Host->SetMouseCapture(b);
    // The point lies over "a", but the capture sends the move to "b".
    H->Move(TPoint{5, 5}, MB_Left);
    ASSERT_EQ(b->MouseCalls.size(), 1u);
    EXPECT_EQ(b->MouseCalls[0].Buttons, MB_Left);
    EXPECT_EQ(H->Engine->GetCursorPos(), (TPoint{5, 5}));
    // The property follows the cursor, so "a" reads the new position although the message went to
    // another widget.
    EXPECT_EQ(H->Widget("a")->GetPropertyValue("mouse_y").AsInteger(), 5);
    // Handing the capture over tells the widget that loses it, and so does releasing it; each box
    // hears of its own loss once.
    H->Host->SetMouseCapture(a);
    EXPECT_EQ(b->LostMouseCaptureCount, 1);
    H->Host->ReleaseMouseCapture();
    EXPECT_EQ(a->LostMouseCaptureCount, 1);

    EXPECT_FALSE(H->KeyDown(KEY_Home)) << "no keyboard capture";
    // With the capture set, all three kinds of key message reach the box in the order they were
    // sent.
    H->Host->SetKeyboardCapture(a);
    H->KeyDown('x');
    H->KeyUp('x');
    H->Char('x');
    EXPECT_EQ(a->KeyCalls, (std::vector<std::uint32_t>{KK_Down, KK_Up, KK_Char}));
}

TEST_F(GroupWidget, DragMovesWithTheButtonHeld)
{
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes" mousestop="yes">
  <widgets><widget type="test_box" name="a" visible="yes" mousestop="yes" width="50" height="50"/></widgets>
</widget>)"));
    auto a = H->WidgetAs<TTestBoxWidget>("a");
    // Two steps from x = 1 to x = 9 give moves at 5 and 9. With the press before and the release
    // after them that makes four calls, and the button is still reported as held during the last
    // move.
    H->Drag(TPoint{1, 1}, TPoint{9, 1}, 2);
    ASSERT_EQ(a->MouseCalls.size(), 4u);
    EXPECT_EQ(a->MouseCalls[1].Point, (TPoint{5, 1}));
    EXPECT_EQ(a->MouseCalls[2].Buttons, MB_Left);
    EXPECT_EQ(a->MouseCalls[3].Message, static_cast<std::uint32_t>(MM_LeftUp));
}

}  // namespace
