// The panel manager base through the small test layout: counting down, the scheduler, closing the
// gap, duplicates, the record array and its spare record, the visibility check and the lookups.
#include "tests/levelsupport/LabHarness.h"

#include <algorithm>

#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/levelsupport/TestPanelLayout.h"

namespace {

// Drives a panel layout through adding, finding and removing items, and judges it mostly by the
// steps the test layout logs. Each test starts with an empty layout set as manager of the lab's
// item panel. An added object gets one record with its count, flags and widget; removals lower the
// count, and the last one hides the item, at once or when animations allow. Later frames delete
// hidden items and close the gap, so tests advance frame by frame and compare each frame's log. An
// entry such as "count 0 2" means that record 0 now shows 2.
class PanelManager : public TLabTest {
protected:
    void SetUp() override
    {
        TLabTest::SetUp();
        ASSERT_TRUE(H->LoadXml(TestPanelLabXml()));
        H->Show();
        Panel = H->Owner()->GetPanelGroup();
        ASSERT_TRUE(Panel);
        Layout = TAbstractObject::Create<TTestPanelLayout>();
        Panel->SetManager(Layout);
        // A capacity of -1 asks for the default number of records. The record array test relies on
        // this: after 19 additions it still finds 20 places.
        Layout->Init(H->Owner(), -1);
    }
    void TearDown() override
    {
        // Layout is still null when an ASSERT in SetUp returned early, because the framework runs
        // TearDown even then. Done comes before the base teardown, since the item widgets it kills
        // stand in the lab's panel.
        if (Layout)
            Layout->Done();
        TLabTest::TearDown();
    }
    // Each call makes a new object, so two calls give two records even for equal names. To raise
    // the count of one record, a test passes the same object to AddItemForObj again.
    std::shared_ptr<TStubSceneObjectDef> Add(const std::string& name, std::int32_t width = 40)
    {
        auto object = TStubSceneObjectDef::Make(name, sot_HiddenObject, width, 10);
        Layout->AddItemForObj(object);
        return object;
    }
    // The layout steps logged during one frame.
    std::vector<std::string> FrameLog()
    {
        // Steps logged between frames, for example by a direct DeleteItemByObj, are dropped here,
        // so the result holds only what the frame itself did.
        Layout->Log.clear();
        H->Frame();
        return Layout->Log;
    }
    int SoundsPlayed(const std::string& name)
    {
        // Counts from the engine's whole list of played sounds, which this helper doesn't clear. A
        // test that loops has to take the number beforehand and compare with the difference.
        return static_cast<int>(std::count_if(H->Engine->PlayedSounds.begin(), H->Engine->PlayedSounds.end(),
                                              [&](const TSoundCall& call) { return call.Name == name; }));
    }
    using Log = std::vector<std::string>;

    IItemListPanelWidgetPtr Panel;
    std::shared_ptr<TTestPanelLayout> Layout;
};

TEST_F(PanelManager, ObjectFoundThreeTimesLeavesAfterTheThirdCountDown)
{
    const auto cup = Add("cup");
    Layout->AddItemForObj(cup);
    Layout->AddItemForObj(cup);
    EXPECT_EQ(Layout->GetItemsCount(), 1);
    // The first addition logs no count step; only the second and third do, with the new count
    // after the record index.
    EXPECT_EQ(Layout->Log, (Log{"count 0 2", "count 0 3"}));
    Layout->Log.clear();
    EXPECT_TRUE(Layout->DeleteItemByObj(cup));
    EXPECT_TRUE(Layout->DeleteItemByObj(cup));
    EXPECT_EQ(Layout->Log, (Log{"count 0 2", "count 0 1"}));
    EXPECT_EQ(SoundsPlayed("sound_panel_item_hide"), 0);
    Layout->Log.clear();
    EXPECT_TRUE(Layout->DeleteItemByObj(cup));
    // The third removal takes the count from 1 to nothing, so a hide step replaces the count step.
    // No animation is running, hence it comes inside the call and not in a later frame.
    EXPECT_EQ(Layout->Log, (Log{"hide 0"}));
    EXPECT_EQ(SoundsPlayed("sound_panel_item_hide"), 1);
    // The gap is filled by the last record. With a single item the last record is the gap itself,
    // which gives "replace 0 0".
    EXPECT_EQ(FrameLog(), (Log{"delete 0", "replace 0 0"}));
    EXPECT_EQ(Layout->GetItemsCount(), 0);
    EXPECT_FALSE(H->Widget("ui_group/panel_scrollarea/ui_obj_list_panel/cup"));
    // The frame after a start finds nothing more to do.
    EXPECT_EQ(FrameLog(), Log{});
    EXPECT_FALSE(Layout->GetWorkPending());
}

TEST_F(PanelManager, TwoRemovalsInOneFrameStartInConsecutiveFrames)
{
    const auto cup = Add("cup");
    const auto book = Add("book");
    const auto key = Add("key");
    // Both items are hidden right away, but a frame starts only one removal. The records are cup
    // 0, book 1, key 2 at this point.
    Layout->DeleteItemByObj(cup);
    Layout->DeleteItemByObj(book);
    // The last item takes the first gap; the book is removed from where it stands.
    EXPECT_EQ(FrameLog(), (Log{"delete 0", "replace 2 0"}));
    EXPECT_EQ(Layout->Item(0).Obj, key);
    // After the first frame the records are key 0, book 1. The book is now the last one, so it
    // replaces itself and only the key remains.
    EXPECT_EQ(FrameLog(), (Log{"delete 1", "replace 1 1"}));
    EXPECT_EQ(Layout->GetItemsCount(), 1);
    EXPECT_EQ(FrameLog(), Log{});
    EXPECT_FALSE(Layout->GetWorkPending());
}

TEST_F(PanelManager, HideWaitsWhileAnActiveItemAnimates)
{
    const auto cup = Add("cup");
    const auto book = Add("book");
    const IWidgetPtr bookWidget = Layout->GetWidgetInPanelByObj(book);
    // The flag is set on another item than the one removed: an animating item in view holds back
    // the hiding of its neighbours too.
    Layout->SetAnimatingItemByWidget(bookWidget, true);
    Layout->DeleteItemByObj(cup);
    // The removal is remembered in the record. Frames log nothing as long as the book animates,
    // however many pass.
    EXPECT_TRUE(Layout->Item(0).HidePending);
    EXPECT_EQ(FrameLog(), Log{});
    EXPECT_EQ(FrameLog(), Log{});
    Layout->SetAnimatingItemByWidget(bookWidget, false);
    // One frame finds no animation any more, the next hides, the one after removes.
    EXPECT_EQ(FrameLog(), Log{});
    EXPECT_EQ(FrameLog(), (Log{"hide 0"}));
    EXPECT_EQ(FrameLog(), (Log{"delete 0", "replace 1 0"}));
}

TEST_F(PanelManager, AnimationOfAnItemOutOfViewHoldsNothingBack)
{
    const auto cup = Add("cup");
    // Scrolling before the addition puts the new item outside the visible part, so it starts out
    // inactive although it has a record and a widget.
    Layout->SetCurX(1000);
    const auto far = Add("far");
    EXPECT_FALSE(Layout->IsObjActive(far));
    Layout->SetAnimatingItemByWidget(Layout->GetWidgetInPanelByObj(far), true);
    Layout->DeleteItemByObj(cup);
    // The hide is still put off to the frames: the first finds no active item animating, the
    // second hides. With the item in view both would log nothing.
    EXPECT_EQ(FrameLog(), Log{});
    EXPECT_EQ(FrameLog(), (Log{"hide 0"}));
}

TEST_F(PanelManager, DuplicateRaisesTheCountUnlessAllLocationsAreEnabled)
{
    for (const bool allEnabled : {false, true}) {
        SCOPED_TRACE(allEnabled);
        // Init again empties the layout, so the second pass starts without the first pass's cup
        // and the item count of 1 holds for both.
        Layout->Init(H->Owner(), -1);
        auto cup = TStubSceneObjectDef::Make("cup");
        cup->SetLocationsAllEnabled(allEnabled);
        Layout->AddItemForObj(cup);
        Layout->Log.clear();
        Layout->AddItemForObj(cup);
        EXPECT_EQ(Layout->GetItemsCount(), 1);
        EXPECT_EQ(Layout->Item(0).Count, allEnabled ? 1 : 2);
        EXPECT_EQ(Layout->Log, allEnabled ? Log{} : Log{"count 0 2"});
    }
}

TEST_F(PanelManager, RecordArrayKeepsItsSpareRecord)
{
    // Nineteen items and the spare record fill the 20 places exactly. The twentieth item needs a
    // place for the spare as well, so the array grows to 23.
    for (int i = 0; i < 19; ++i)
        Add("o" + std::to_string(i), 1);
    EXPECT_EQ(Layout->ItemsCapacity(), 20);
    Add("o19", 1);
    EXPECT_EQ(Layout->ItemsCapacity(), 23);

    // A capacity of 0 would leave no spare record: it gives the default.
    Layout->Init(H->Owner(), 0);
    EXPECT_EQ(Layout->ItemsCapacity(), 20);
    Layout->Init(H->Owner(), 2);
    EXPECT_EQ(Layout->ItemsCapacity(), 2);
    // A capacity of 2 holds one item and the spare, so these additions have to grow the array.
    // Three items need at least four places.
    Add("a");
    Add("b");
    Add("c");
    EXPECT_EQ(Layout->GetItemsCount(), 3);
    EXPECT_GT(Layout->ItemsCapacity(), 3);
    // Lowering the count to 1 leaves four places, so the array isn't cut down to the number of
    // items.
    Layout->SetItemsCount(1);
    EXPECT_EQ(Layout->ItemsCapacity(), 4);
    Layout->SetItemsCount(30);
    EXPECT_EQ(Layout->ItemsCapacity(), 30);
    // Index 29 is the last of the 30 records. Its FindTime reads 0, unlike the -1 that the lookups
    // test reads from the spare record.
    EXPECT_EQ(Layout->Item(29).FindTime, 0);
}

TEST_F(PanelManager, SwitchItemExchangesWholeRecords)
{
    const auto cup = Add("cup");
    const auto book = Add("book");
    // Values that differ from a new record's show whether count, flag and widget travel together
    // with the object. The book's count of 1 must arrive in record 0 in return.
    Layout->EditItem(0).Count = 3;
    Layout->EditItem(0).Animating = true;
    const IWidgetPtr cupWidget = Layout->Item(0).Widget;
    Layout->SwitchItem(cup, book);
    EXPECT_EQ(Layout->Item(1).Obj, cup);
    EXPECT_EQ(Layout->Item(1).Count, 3);
    EXPECT_TRUE(Layout->Item(1).Animating);
    EXPECT_EQ(Layout->Item(1).Widget, cupWidget);
    EXPECT_EQ(Layout->Item(0).Obj, book);
    EXPECT_EQ(Layout->Item(0).Count, 1);
    // An object without an item switches nothing.
    Layout->SwitchItem(cup, TStubSceneObjectDef::Make("stranger"));
    EXPECT_EQ(Layout->Item(1).Obj, cup);
}

TEST_F(PanelManager, GetOutWidgetShowsOneLessThanItKeeps)
{
    const auto cup = Add("cup");
    Layout->AddItemForObj(cup);
    Layout->AddItemForObj(cup);
    const IWidgetPtr widget = Layout->GetWidgetInPanelByObj(cup);
    Layout->Log.clear();
    // With a count of 3 the widget is made to show 2, while the record keeps 3. The real count
    // drops only through DeleteItemByObj.
    Layout->GetOutWidget(widget);
    EXPECT_EQ(Layout->Log, (Log{"count 0 2"}));
    EXPECT_EQ(Layout->Item(0).Count, 3);
    EXPECT_TRUE(widget->GetVisible());

    const auto book = Add("book");
    // A count of 1 would show as 0, so the widget is hidden instead. The record stays, as the
    // lookup in the next line still finds it.
    Layout->GetOutWidget(Layout->GetWidgetInPanelByObj(book));
    EXPECT_FALSE(Layout->GetWidgetInPanelByObj(book)->GetVisible());
}

TEST_F(PanelManager, VisibilityCheckAtTheEdgesAndInFlight)
{
    const auto cup = Add("cup", 40);
    const IWidgetPtr widget = Layout->GetWidgetInPanelByObj(cup);
    // The shift is subtracted from the left edge, and the whole item must fit. With a width of 40,
    // left 360 ends at 400 and fits, 361 ends at 401 and doesn't; 370 shifted by 10 is 360 again;
    // 5 shifted by 6 starts at -1 and is out. A set fly_obj makes the item inactive even at 100,
    // well inside.
    struct TCase {
        double left;
        std::int32_t shift;
        std::int32_t flying;
        bool active;
    };
    // The visible width is 400.
    for (const TCase& c : {TCase{360, 0, 0, true}, TCase{361, 0, 0, false}, TCase{370, 10, 0, true},
                           TCase{0, 0, 0, true}, TCase{5, 6, 0, false}, TCase{100, 0, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.left << " shift " << c.shift << " fly_obj " << c.flying);
        widget->SetAnchorLeft(c.left);
        widget->SetPropertyValue("fly_obj", TVariant(c.flying));
        Layout->CheckVisibleItemByWidget(widget, c.shift);
        EXPECT_EQ(Layout->IsObjActive(cup), c.active);
        EXPECT_EQ(widget->GetVisible(), c.active);
    }
}

TEST_F(PanelManager, LookupsWithoutAnItemFindTheEmptySpareRecordAndWritesChangeNothing)
{
    const auto cup = Add("cup");
    const auto stranger = TStubSceneObjectDef::Make("stranger");
    // A real widget of the lab that belongs to no item, to tell a failed lookup from a null
    // argument.
    const IWidgetPtr loose = H->Widget("lab_log");
    EXPECT_FALSE(Layout->IsObjActive(stranger));
    EXPECT_FALSE(Layout->GetWidgetInPanelByObj(stranger));
    EXPECT_FALSE(Layout->GetObjectByWidget(loose, false));
    EXPECT_FALSE(Layout->GetObjectByWidget(nullptr, false));
    EXPECT_EQ(Layout->GetActiveObjectItemsCount(stranger), 0);
    EXPECT_FALSE(Layout->DeleteItemByObj(stranger));
    // No object is no item's missing twin.
    EXPECT_FALSE(Layout->DeleteItemByObj(nullptr));
    EXPECT_EQ(Layout->Item(0).Count, 1);
    EXPECT_EQ(Layout->GetAnotherSceneObj(cup), nullptr);
    EXPECT_EQ(Layout->GetObjectByWidget(Layout->GetWidgetInPanelByObj(cup), false), cup);

    std::int32_t delay = 100;
    double x = 1.0;
    double y = 2.0;
    // These three writes find no item. The checks below read the record just behind the last item,
    // which failed lookups land on: a value left there would show up in every later failed lookup.
    Layout->SetFindObjTime(stranger, delay, x, y);
    Layout->SetAnimatingItemByWidget(loose, true);
    Layout->CheckVisibleItemByWidget(loose, 0);
    const TPanelItem& spare = Layout->Item(Layout->GetItemsCount());
    EXPECT_EQ(spare.FindTime, -1);
    EXPECT_FALSE(spare.Animating);
    EXPECT_FALSE(spare.Active);
    EXPECT_FALSE(spare.Obj);
    EXPECT_FALSE(Layout->GetWaitAnimation());
    EXPECT_FALSE(Layout->GetWorkPending());
    EXPECT_TRUE(loose->GetVisible());

    // For an object with an item the time is stored as the panel's current time plus the delay, so
    // FindTime is a moment and not a duration.
    Layout->SetFindObjTime(cup, delay, x, y);
    const std::int32_t now = static_cast<std::int32_t>(VarToFloat(Panel->GetPropertyValue("currenttime")));
    EXPECT_EQ(Layout->Item(0).FindTime, now + 100);
}

TEST_F(PanelManager, FlightTargetIsTheItemsPlaceOnTheScreen)
{
    // The spacer is 5 wide, which moves the cup's place to x 5 within the panel and the target to
    // 21 on the screen. Without it the item's own offset would be 0 and go unchecked.
    Add("spacer", 5);
    const auto cup = Add("cup");
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    Layout->PreparePlaceParamsForObj(cup, params);
    // The panel's scroll area lies at (16, 612).
    EXPECT_EQ(VarToFloat(params->GetParamValue("endposx", TVariant())), 16 + 5);
    EXPECT_EQ(VarToFloat(params->GetParamValue("endposy", TVariant())), 612);
    // The same parameters are passed again, so the 0 shows that the 21 from the cup was
    // overwritten and not left behind.
    Layout->PreparePlaceParamsForObj(TStubSceneObjectDef::Make("stranger"), params);
    EXPECT_EQ(VarToFloat(params->GetParamValue("endposx", TVariant())), 0);
    EXPECT_DOUBLE_EQ(Layout->GetParamOfObjWidget(cup, "zoomy"), 1.0);
    EXPECT_DOUBLE_EQ(Layout->GetParamOfObjWidget(cup, "angle"), 0.0);
}

TEST_F(PanelManager, GapClosingByAddType)
{
    // Unlike the replacing of a gap by the last item, both types move each later item in turn, so
    // book and key keep their order. Moving up by column also asks the layout before each move,
    // which logs the "up" steps.
    struct TCase {
        TItemsAddType type;
        Log steps;
    };
    for (const TCase& c : {TCase{iat_MoveLeftByNum, {"delete 0", "move 1", "move 2"}},
                           // A layout that keeps answering true stops at the last item.
                           TCase{iat_MoveUpByCol, {"delete 0", "up 1", "move 1", "up 2", "move 2"}}}) {
        SCOPED_TRACE(c.type);
        Layout->Init(H->Owner(), -1);
        Layout->SetAddType(c.type);
        const auto cup = Add("cup");
        const auto book = Add("book");
        const auto key = Add("key");
        const int slides = SoundsPlayed("sound_panel_items_move");
        Layout->DeleteItemByObj(cup);
        EXPECT_EQ(FrameLog(), c.steps);
        EXPECT_EQ(Layout->GetItemsCount(), 2);
        EXPECT_EQ(Layout->Item(0).Obj, book);
        EXPECT_EQ(Layout->Item(1).Obj, key);
        // The place behind the two remaining items is emptied, so the spare record doesn't keep
        // the key alive or findable twice.
        EXPECT_FALSE(Layout->Item(2).Obj);
        // One slide sound after the hide.
        EXPECT_EQ(SoundsPlayed("sound_panel_items_move"), slides + 1);
    }
}

TEST_F(PanelManager, DoneKillsTheItemWidgetsAndIsSafeTwice)
{
    const auto cup = Add("cup");
    const IWidgetPtr widget = Layout->GetWidgetInPanelByObj(cup);
    Layout->Done();
    EXPECT_TRUE(widget->GetDead());
    EXPECT_EQ(Panel->GetWidgets()->GetCount(), 0);
    EXPECT_EQ(Layout->GetItemsCount(), 0);
    Layout->Done();
    // After Done the layout is still the panel's manager, so calls and frames can reach it.
    // Lookups answer as for an unknown object, and the frame at the end must run with no items.
    // TearDown calls Done once more.
    EXPECT_FALSE(Layout->DeleteItemByObj(cup));
    EXPECT_FALSE(Layout->GetWidgetInPanelByObj(cup));
    EXPECT_FALSE(Layout->CheckForNewAnimationNeeded());
    H->Frame();
}

}  // namespace
