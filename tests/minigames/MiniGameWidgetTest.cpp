// The mini-game base on the headless harness: followers, properties, areas, parsing, the
// animation queue and the way it takes the mouse.
#include "tests/minigames/MiniGameFixture.h"

#include <tuple>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"

namespace {

// Loads a test game as the root widget, with `attributes` pasted into its element and `inside` as
// its content. The result is null when the load fails or the root is of another class, so callers
// assert on it before use.
std::shared_ptr<TTestMiniGame> LoadBaseGame(TWidgetHarness& h, const std::string& attributes,
                                            const std::string& inside = "")
{
    if (!h.Load("<widget type=\"test_minigame\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" " + attributes + ">" + inside +
                "</widget>"))
        return nullptr;
    return Supports<TTestMiniGame>(h.Root());
}

// A flash scenario that runs `duration` ms once started, then dies.
std::string NodeXml(const std::string& name, const std::string& extra = "")
{
    // Nodes start paused, so a test can tell from GetPaused whether PushAnim started one or left
    // it waiting. With "dead_on_end" a finished node also disappears from its parent, which shows
    // that it really ran.
    return "<widget type=\"flash_scenario\" name=\"" + name + "\" paused=\"yes\" actiontype=\"idle\" duration=\"100\" "
           "dead_on_end=\"yes\" " + extra + "/>";
}

TEST_F(MiniGameTest, FollowWidgetsParseEachEntryAndSkipOnlyMalformedOnes)
{
    using TWant = std::vector<std::tuple<std::string, double, double, double, double>>;
    struct TCase {
        std::string text;
        TWant want;  // name, kx, ky, dx, dy
        int warnings;
    };
    // An entry reads name:kx_dx, then "x", then ky_dy. So "a:2_3x4_5" gives the factors 2 and 4
    // and the offsets 3 and 5, listed here as 2, 4, 3, 5. With no numbers at all both factors are
    // 1, but once a number part is given, whatever it leaves out is 0: "lens:0.5" has a ky of 0.
    const std::vector<TCase> cases = {
        {"lens", {{"lens", 1, 1, 0, 0}}, 0},
        {"a;b", {{"a", 1, 1, 0, 0}, {"b", 1, 1, 0, 0}}, 0},
        {"lens:", {{"lens", 1, 1, 0, 0}}, 0},
        {"lens:0.5", {{"lens", 0.5, 0, 0, 0}}, 0},
        {"a:2_3x4_5", {{"a", 2, 4, 3, 5}}, 0},
        {"a:_5x_7", {{"a", 0, 0, 5, 7}}, 0},
        {"a:-1.5x2", {{"a", -1.5, 2, 0, 0}}, 0},
        // A ":" with nothing after it before ";" is a number that does not convert; an unparsable
        // entry is dropped with a warning, the rest read.
        {"a:;b", {{"b", 1, 1, 0, 0}}, 1},
        {"a;b:", {{"a", 1, 1, 0, 0}, {"b", 1, 1, 0, 0}}, 0},
        // An empty name would name the game itself: it is passed over.
        {"lens;", {{"lens", 1, 1, 0, 0}}, 0},
        {":2;lens", {{"lens", 1, 1, 0, 0}}, 0},
        {"a:q", {}, 1},
        {"a:q;b:2", {{"b", 2, 0, 0, 0}}, 1},
        {"a:1_", {}, 1},
        {"a:1x2x3", {}, 1},
        {"a:1x", {}, 1},
        {"", {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        Diagnostics::TCapture capture;
        auto game = LoadBaseGame(*H, "follow_widgets=\"" + c.text + "\"");
        ASSERT_TRUE(game);
        TWant got;
        for (const TFollower& f : game->GetFollowers())
            got.emplace_back(f.Name, f.Kx, f.Ky, f.Dx, f.Dy);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(capture.Count(), c.warnings) << capture.Text();
        // A warning has to name both the widget and the attribute, so that the faulty entry can be
        // found in the data.
        if (c.warnings > 0) {
            EXPECT_NE(capture.Text().find("minigame"), std::string::npos) << capture.Text();
            EXPECT_NE(capture.Text().find("follow_widgets"), std::string::npos) << capture.Text();
        }
    }
}

TEST_F(MiniGameTest, IdCountsFromLoadAndIsSharedWithGetSufIdAndInitAnimParams)
{
    auto game = LoadBaseGame(*H, "");
    ASSERT_TRUE(game);
    // Reading "id" changes the game: each read hands out the current number and moves the counter
    // on. GetSuf_ID draws from the same counter, so after the reads 0, 1 and 2 it returns 3.
    EXPECT_EQ(game->GetPropertyValue("id").AsInteger(), 0);
    EXPECT_EQ(game->GetPropertyValue("id").AsInteger(), 1);
    EXPECT_EQ(game->GetPropertyValue("id").AsInteger(), 2);
    EXPECT_EQ(game->GetSuf_ID(), 3);
    // InitAnimParams: a fresh id (replacing one given) and dest1, dest2 while they read something.
    ASSERT_TRUE(H->Load("<widget type=\"group_widget\" name=\"root\" visible=\"yes\"><widgets>"
                        "<widget type=\"test_minigame\" name=\"minigame\" visible=\"yes\"/>"
                        "<widget type=\"test_box\" name=\"source\" extraparams=\"\\dest1=a\\dest2=b\\dest4=d\"/>"
                        "</widgets></widget>"));
    // This is a newly loaded game, so its counter starts at 0 again, which is the id expected
    // below in place of 99.
    game = Supports<TTestMiniGame>(H->Widget("minigame"));
    ASSERT_TRUE(game);
    IParamCollectionPtr params = Params::CreateParamsByString("id=99");
    // The prefix "dest" is tried with 1, 2, 3 and so on. The source has no dest3, so the copying
    // stops there and dest4 is not reached although it has a value.
    game->InitAnimParams(params, H->Widget("source"), "dest");
    EXPECT_EQ(params->GetParamValue("id", TVariant()).AsInteger(), 0);
    EXPECT_EQ(VarToStr(params->GetParamValue("dest1", TVariant())), "a");
    EXPECT_EQ(VarToStr(params->GetParamValue("dest2", TVariant())), "b");
    EXPECT_TRUE(params->GetParamValue("dest4", TVariant()).IsEmpty());
}

TEST_F(MiniGameTest, NeedSkipHoldsFromInitUntilWinAndAnyWriteSkips)
{
    // The game is created and loaded without the harness, so the test itself decides when Init and
    // Done run and can look at the state before Init or win ahead of it.
    auto load = [] {
        auto game = Supports<TTestMiniGame>(GeneralClasses::CreateObjectByString("test_minigame"));
        EngineGeneralClasses::LoadItemFromStorage(
            game, XMLStorage::CreateStorageFromUTF8("<widget type=\"test_minigame\" name=\"minigame\"/>"));
        return game;
    };
    const IWidgetOwnerPtr owner = Supports<IWidgetOwner>(H->Host);
    auto game = load();
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    game->Init(owner);
    EXPECT_TRUE(game->GetPropertyValue("need_skip").AsBoolean());
    game->Win(nullptr);
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean());
    game->Done();

    // A write of false skips all the same.
    game = load();
    game->Init(owner);
    game->SetPropertyValue("need_skip", TVariant(false));
    EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean());
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    // The fixture's DoLoad made the game active, so it is the skip that turned this off.
    EXPECT_FALSE(game->GetActive());
    game->Done();

    // A game won before its Init offers no skip.
    game = load();
    game->Win(nullptr);
    game->Init(owner);
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    game->Done();
}

// Checks that Win can be repeated: the win widget is made from its template once, while the cursor
// reset happens each time.
TEST_F(MiniGameTest, ASecondWinMakesNoSecondWinWidgetAndResetsTheCursorAgain)
{
    auto game = LoadBaseGame(*H, "",
                             "<widgetfactories>" +
                                 FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\" "
                                                   "extraparams=\"\\id=%id%\"/>") +
                                 "</widgetfactories><widgets>" + BoxXml("a", 0, 0) + "</widgets>");
    ASSERT_TRUE(game);
    // The id given here fills %id% in the template's extraparams, so the win widget made from it
    // reads "7".
    auto params = Params::CreateParamsByString("id=7");
    game->Win(params);
    IWidgetPtr win = game->GetWidget("win");
    ASSERT_TRUE(win);
    // The template says paused="yes", so it is Win that starts the widget after making it.
    EXPECT_FALSE(win->GetPaused());
    EXPECT_EQ(VarToStr(win->GetPropertyValue("id")), "7");
    // Moves the cursor off the default, since otherwise the reset by the second win could not be
    // seen.
    Cursors->SetCurrentCursor("none");
    game->Skip();
    EXPECT_EQ(CurrentCursor(), "default");
    // The two children are the box "a" and the one win widget. The next check compares pointers,
    // so a win widget replaced by a new one of the same name would fail too.
    EXPECT_EQ(game->GetWidgets()->GetCount(), 2);
    EXPECT_EQ(game->GetWidget("win"), win);
}

// A write of "win" is the group's own: it ends nothing, whatever the value. Any write of
// "need_skip" ends the game, and Skip is Win with no parameters: the template hears none.
TEST_F(MiniGameTest, AWriteOfWinEndsNothingAndSkipHandsTheWinTemplateNoParameters)
{
    // The template copies the parameter "turns" into its own "heard" property, so "heard" shows
    // what Win passed on.
    const std::string inside =
        "<widgetfactories>" +
        FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" extraparams=\"\\heard=%turns%\"/>") +
        "</widgetfactories><widgets>" + BoxXml("a", 0, 0) + "</widgets>";
    for (const TVariant& value : {TVariant(true), TVariant(std::string("yes")), TVariant(std::string("1"))}) {
        SCOPED_TRACE(VarToStr(value));
        auto game = LoadBaseGame(*H, "", inside);
        ASSERT_TRUE(game);
        game->SetPropertyValue("win", value);
        EXPECT_FALSE(game->GetWin());
        EXPECT_TRUE(game->GetNeedSkip());
        EXPECT_FALSE(game->GetWidget("win"));
        EXPECT_FALSE(game->GetPropertyValue("win").AsBoolean());
    }
    for (const TVariant& value : {TVariant(true), TVariant(false)}) {
        auto game = LoadBaseGame(*H, "", inside);
        ASSERT_TRUE(game);
        game->SetPropertyValue("need_skip", value);
        EXPECT_TRUE(game->GetWin());
        const IWidgetPtr win = game->GetWidget("win");
        ASSERT_TRUE(win);
        // With no parameters the placeholder is not replaced, so its literal text remains.
        EXPECT_EQ(VarToStr(win->GetPropertyValue("heard")), "%turns%");
    }
    auto game = LoadBaseGame(*H, "", inside);
    ASSERT_TRUE(game);
    IParamCollectionPtr params = Params::CreateParamsByString("turns=0");
    ASSERT_TRUE(params);
    // Replace overwrites the 0 parsed above with "0;", and the template must receive that value
    // whole, semicolon included.
    params->Replace("turns", TVariant("0;"));
    game->Win(params);
    EXPECT_EQ(VarToStr(game->GetWidget("win")->GetPropertyValue("heard")), "0;");
}

TEST_F(MiniGameTest, BlockAndFollowAreasKeepTheirEdges)
{
    auto game = LoadBaseGame(*H, "block_drag=\"yes\" block_left=\"10\" block_top=\"10\" block_width=\"100\" "
                                 "block_height=\"100\" follow_width=\"100\" follow_height=\"50\"");
    ASSERT_TRUE(game);
    // PosInBlockArea is true for a point outside the rectangle. Both edges count as inside: with
    // left 10 and width 100, the values 10 and 110 are in, while 9 and 111 are out.
    const std::vector<std::pair<TPoint, bool>> block = {
        {{10, 10}, false}, {{110, 110}, false}, {{9, 50}, true}, {{50, 111}, true}, {{50, 50}, false}};
    for (const auto& [point, want] : block)
        EXPECT_EQ(game->PosInBlockArea(point), want) << point.X << "," << point.Y;
    // The follow area starts at 0 and leaves out its far edge: with width 100, x = 99 is caught
    // and x = 100 is not. This differs from the block area, whose far edge belongs to it.
    const std::vector<std::pair<TPoint, bool>> follow = {
        {{0, 0}, true}, {{99, 49}, true}, {{100, 10}, false}, {{10, 50}, false}, {{-1, 10}, false}};
    for (const auto& [point, want] : follow)
        EXPECT_EQ(game->FollowAreaCatch(point), want) << point.X << "," << point.Y;

    // Here block_drag, block_height and follow_width are left out. No point is then reported as
    // outside the block, not even (9, 50), and the follow area does not catch even its own corner.
    game = LoadBaseGame(*H, "block_left=\"10\" block_top=\"10\" block_width=\"100\" follow_height=\"50\"");
    ASSERT_TRUE(game);
    for (const auto& [point, want] : block)
        EXPECT_FALSE(game->PosInBlockArea(point)) << point.X << "," << point.Y;
    EXPECT_FALSE(game->FollowAreaCatch(TPoint{0, 0}));
}

TEST_F(MiniGameTest, TheFollowerTracksTheMouseAndTheCursorHidesInsideTheArea)
{
    auto game = LoadBaseGame(*H, "follow_widgets=\"lens:1_-5x1_-5\" follow_width=\"100\" follow_height=\"100\"",
                             "<widgets>" + BoxXml("a", 0, 0) + BoxXml("b", 150, 150) +
                                 "<widget type=\"test_box\" name=\"lens\" visible=\"yes\" width=\"4\" "
                                 "height=\"4\"/></widgets>");
    ASSERT_TRUE(game);
    IWidgetPtr lens = game->GetWidget("lens");
    // The lens is placed at factor times mouse plus offset: 10 * 1 - 5 = 5 across and 12 * 1 - 5 =
    // 7 down. The point lies over box "a", as the game is given mouse messages over its children.
    H->Move(TPoint{10, 12});
    EXPECT_EQ(CurrentCursor(), "none");
    EXPECT_EQ(lens->GetAnchorLeft(), 5);
    EXPECT_EQ(lens->GetAnchorTop(), 7);
    EXPECT_TRUE(lens->GetVisible());
    // Over box "b" but beyond the 100 by 100 follow area, so the lens is hidden and the pointer
    // comes back.
    H->Move(TPoint{160, 160});
    EXPECT_EQ(CurrentCursor(), "default");
    EXPECT_FALSE(lens->GetVisible());
    // Once won the followers stay hidden and the pointer is the default one.
    H->Move(TPoint{10, 12});
    game->Skip();
    EXPECT_EQ(CurrentCursor(), "default");
    EXPECT_FALSE(lens->GetVisible());
    H->Move(TPoint{12, 12});
    EXPECT_EQ(CurrentCursor(), "default");
}

TEST_F(MiniGameTest, AnEmptyFollowerNameLeavesTheGameInItsPlace)
{
    // "lens;" ends with an empty name, which as a path names the game itself.
    auto game = LoadBaseGame(*H, "follow_widgets=\"lens;\" follow_width=\"100\" follow_height=\"100\"",
                             "<widgets>" + BoxXml("a", 0, 0) +
                                 "<widget type=\"test_box\" name=\"lens\" visible=\"yes\" width=\"4\" "
                                 "height=\"4\"/></widgets>");
    ASSERT_TRUE(game);
    // With factors of 1 and no offsets a follower lands on the mouse point itself. Had the empty
    // name been kept, the game would have moved to (10, 12) along with the lens.
    H->Move(TPoint{10, 12});
    H->Frame(10);
    EXPECT_EQ(game->GetAnchorLeft(), 0);
    EXPECT_EQ(game->GetAnchorTop(), 0);
    EXPECT_EQ(game->GetWidget("lens")->GetAnchorLeft(), 10);
}

TEST_F(MiniGameTest, EveryMouseMessageOverAChildGoesToTheGameWithThePickedChild)
{
    auto game = LoadBaseGame(*H, "", "<widgets>" + BoxXml("a", 0, 0) + BoxXml("b", 40, 0) + "</widgets>");
    ASSERT_TRUE(game);
    H->Click(TPoint{45, 5});
    // This point lies over neither box, so no message reaches the game: the call count stays at 2
    // and the last mouse point stays at the click. The pick is cleared all the same, and its name
    // then reads "null_widget".
    H->Move(TPoint{100, 100});
    ASSERT_EQ(game->Calls.size(), 2u);  // the press and the release over b
    for (const auto& call : game->Calls)
        EXPECT_EQ(call.Picked, "b");
    EXPECT_EQ(game->GetLastMousePoint().X, 45);
    EXPECT_EQ(game->PickedWidgetName(), "null_widget");
    H->Move(TPoint{5, 5});
    EXPECT_EQ(game->PickedWidgetName(), "a");
}

TEST_F(MiniGameTest, ParseStringToArrayAndAliasesGiveTheirPieces)
{
    // Empty pieces are kept, so positions in the list stay meaningful, and an empty text gives one
    // empty piece, not an empty list.
    EXPECT_EQ(TMiniGameWidget::ParseStringToArray("a;;b", ';'), (TStrArray{"a", "", "b"}));
    EXPECT_EQ(TMiniGameWidget::ParseStringToArray("", ';'), (TStrArray{""}));
    ASSERT_TRUE(H->Load("<widget type=\"group_widget\" name=\"g\" aliases=\"\\next = glow.next\\x=y.z\"/>"));
    // The spaces around "=" in the alias text are not part of the key or the value.
    EXPECT_EQ(TMiniGameWidget::GetAliasePropertyValue(H->Root(), "next"), "glow.next");
    EXPECT_EQ(TMiniGameWidget::GetAliasePropertyValue(H->Root(), "x"), "y.z");
    // "glow" appears only inside a value. The lookup goes by key, so it finds nothing and returns
    // an empty string, as it does for a null widget.
    EXPECT_EQ(TMiniGameWidget::GetAliasePropertyValue(H->Root(), "glow"), "");
    EXPECT_EQ(TMiniGameWidget::GetAliasePropertyValue(nullptr, "next"), "");
}

// PushAnim looks at the animation pushed before. If that one is alive and its "next" reads as a
// list, the new name is appended there and the new animation stays paused; otherwise it is started
// at once. Each step below sets up one of these cases.
TEST_F(MiniGameTest, PushAnimChainsOnlyAfterALivePreviousWithANextList)
{
    auto game = LoadBaseGame(*H, "", "<widgets>" + NodeXml("first", "next=\"x\"") + NodeXml("second") +
                                         NodeXml("dead") + "<widget type=\"test_box\" name=\"plain\" paused=\"yes\"/>" +
                                         NodeXml("after_plain") + NodeXml("after_dead") + "</widgets>");
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->IsAnimate());
    IWidgetPtr first = game->GetWidget("first");
    IWidgetPtr second = game->GetWidget("second");
    // No previous animation: at once.
    game->PushAnim(first);
    EXPECT_FALSE(first->GetPaused());
    EXPECT_TRUE(game->IsAnimate());
    // A live previous whose "next" is a list: chained.
    game->PushAnim(second);
    EXPECT_TRUE(second->GetPaused());
    EXPECT_EQ(VarToStr(first->GetPropertyValue("next")), "x;second");
    // A live previous whose "next" reads null: at once.
    IWidgetPtr plain = game->GetWidget("plain");
    // Pushing "plain" makes it the previous animation for the next push. A test_box has no "next"
    // to append to, so "after_plain" cannot be chained and has to start at once.
    game->PushAnim(plain);
    game->PushAnim(game->GetWidget("after_plain"));
    EXPECT_FALSE(game->GetWidget("after_plain")->GetPaused());
    // A dead previous: at once.
    IWidgetPtr dead = game->GetWidget("dead");
    game->PushAnim(dead);
    // Killed after its push, so that the queue's previous animation is a dead one when
    // "after_dead" arrives.
    dead->SetDead(true);
    game->PushAnim(game->GetWidget("after_dead"));
    EXPECT_FALSE(game->GetWidget("after_dead")->GetPaused());
    // The chain runs: the first ends and starts the second; the queue ends with the last.
    EXPECT_TRUE(RunUntilStill(*game));
    // The queue follows "after_dead", the last one pushed, which runs alongside "first". As
    // "second" starts only when "first" ends, it needs these extra frames to play out its own
    // duration and be removed.
    H->Frames(15, 20);
    EXPECT_FALSE(game->GetWidget("second"));
}

// A group can stand in for an animation: its alias "next" leads to the property of an inner node,
// and the queue then has to watch that node, not the group.
TEST_F(MiniGameTest, IsAnimateFollowsTheNextNodeOfAGroupWithAnAlias)
{
    auto game = LoadBaseGame(*H, "",
                             "<widgets><widget type=\"group_widget\" name=\"fx\" paused=\"yes\" "
                             "aliases=\"\\next=glow/next\"><widgets>" +
                                 NodeXml("glow", "widgets_owner=\"..\"") + "</widgets></widget>" + NodeXml("later") + "</widgets>");
    ASSERT_TRUE(game);
    IWidgetPtr fx = game->GetWidget("fx");
    game->PushAnim(fx);
    EXPECT_FALSE(fx->GetPaused());
    // Starting the group does not have to start the node inside it, which was loaded paused, so
    // the test starts it by hand.
    game->GetWidget("fx/glow")->SetPaused(false);
    game->PushAnim(game->GetWidget("later"));
    // Chaining wrote through the group's alias into the inner node. Its list was empty, so
    // appending with ";" leaves an empty first piece before "later".
    EXPECT_EQ(VarToStr(game->GetWidget("fx/glow")->GetPropertyValue("next")), ";later");
    // The group lives on; the queue follows its node, then the chained one.
    EXPECT_TRUE(RunUntilStill(*game));
    // The group never ends here, so a queue that waited for the group itself would use up the
    // frame limit of RunUntilStill and fail the check above. "later" is gone because it was
    // started in its turn and died at its end.
    EXPECT_TRUE(game->GetWidget("fx"));
    EXPECT_FALSE(game->GetWidget("later"));
}

}  // namespace
