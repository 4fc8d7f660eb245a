// Free-drag on the headless harness: items carried with their grab offset, put down by a release,
// a press or a corner leaving the block rectangle, and pushed back inside it.
#include "tests/minigames/MiniGameFixture.h"

#include "foundation/core/Diagnostics.h"
#include "minigames/MoverWidget.h"
#include "tests/support/StrictRandom.h"

namespace {

// A box `name` of that size at (x, y).
std::string MoverBoxXml(const std::string& name, int x, int y, int width, int height, const std::string& extra = "")
{
    return "<widget type=\"test_box\" name=\"" + name + "\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"" +
           std::to_string(x) + "\" anchor_top=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" " + extra + "/>";
}

// The board "back" 200×100 at (0, 0), the items p (50×20 at 20, 40) and q (300×20 at 10, 70),
// the sounds and templates "pick" and "unpick".
std::shared_ptr<TMoverWidget> LoadMover(TWidgetHarness& h, const std::string& attributes,
                                        const std::string& itemCount = "2",
                                        const std::string& items = "<item name=\"p\"/><item name=\"q\"/>")
{
    std::string factories;
    for (const char* name : {"pick", "unpick"})
        factories += FactoryXml(name, "<widget type=\"flash_scenario\" name=\"" + std::string(name) +
                                          "_%id%\" paused=\"yes\" actiontype=\"idle\" duration=\"50\" dead_on_end=\"yes\"/>");
    if (!h.Load("<widget type=\"mg_move_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" itemcount=\"" + itemCount + "\" " +
                attributes + "><sounds><sound name=\"pick\"/><sound name=\"unpick\"/></sounds><widgetfactories>" +
                factories + "</widgetfactories>" + items + "<widgets>" +
                MoverBoxXml("back", 0, 0, 200, 100, "z=\"-1\"") + MoverBoxXml("p", 20, 40, 50, 20) +
                MoverBoxXml("q", 10, 70, 300, 20) + "</widgets></widget>"))
        return nullptr;
    return Supports<TMoverWidget>(h.Root());
}

const char* const MoverBlock = "block_left=\"0\" block_top=\"0\" block_width=\"200\" block_height=\"100\"";

class Mover : public MiniGameTest {
protected:
    TPoint At(const std::string& name) const
    {
        IWidgetPtr w = H->Widget(name);
        return TPoint{static_cast<std::int32_t>(w->GetAnchorLeft()), static_cast<std::int32_t>(w->GetAnchorTop())};
    }
    // The cursor moved to the point and one frame run.
    void MoveTo(TPoint point)
    {
        H->Move(point, MB_Left);
        H->Frame(20);
    }
    std::vector<std::string> Sounds() const
    {
        std::vector<std::string> names;
        for (const TSoundCall& call : H->Engine->PlayedSounds)
            names.push_back(call.Name);
        return names;
    }
    int Made(TMoverWidget& game, const std::string& prefix) const
    {
        int count = 0;
        for (int i = 0; i < game.GetWidgets()->GetCount(); ++i)
            count += game.GetWidgets()->GetItemsI(i)->GetName().rfind(prefix, 0) == 0;
        return count;
    }
};

TEST_F(Mover, ADroppedItemIsPushedInsideTheBlockRectangle)
{
    struct TCase {
        std::string attributes;
        std::string item;
        TPoint cursor;  // where the item's centre is carried to
        TPoint want;    // its anchors after the release
    };
    const std::string block = MoverBlock;
    const std::vector<TCase> cases = {
        {block, "p", {205, 50}, {150, 40}},   // left 180: the right edge comes back
        {block, "p", {15, 50}, {0, 40}},      // left −10
        {block, "p", {100, 105}, {75, 80}},   // top 95: the bottom edge comes back
        {block, "q", {160, 80}, {0, 70}},     // wider than the rectangle: its left edge wins
        // No block attributes: the board's size as loaded (q makes it 310 wide), although it grows with p.
        {"", "p", {340, 50}, {260, 40}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.item + " to " + std::to_string(c.cursor.X) + "," + std::to_string(c.cursor.Y) + " " +
                     c.attributes);
        auto game = LoadMover(*H, c.attributes);
        ASSERT_TRUE(game);
        H->Press(CentreOf(c.item));
        MoveTo(c.cursor);
        H->Release(c.cursor);
        EXPECT_EQ(game->Rules().Dragged(), "null_widget");
        EXPECT_EQ(At(c.item).X, c.want.X);
        EXPECT_EQ(At(c.item).Y, c.want.Y);
    }
}

TEST_F(Mover, TheCarriedItemKeepsItsGrabOffsetAndComesBackOnlyOnRelease)
{
    auto game = LoadMover(*H, MoverBlock);
    ASSERT_TRUE(game);
    // Grabbed 10 px right of its left edge and 10 px below its top.
    H->Press(TPoint{30, 50});
    EXPECT_EQ(game->Rules().Dragged(), "p");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"pick"});
    EXPECT_EQ(Made(*game, "pick_"), 1);
    MoveTo(TPoint{100, 60});
    EXPECT_EQ(At("p").X, 90);
    EXPECT_EQ(At("p").Y, 50);
    // "block_drag" off: it follows outside the rectangle.
    MoveTo(TPoint{300, 60});
    EXPECT_EQ(At("p").X, 290);
    EXPECT_EQ(game->Rules().Dragged(), "p");
    H->Release(TPoint{300, 60});
    EXPECT_EQ(At("p").X, 150);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"pick", "unpick"}));
    EXPECT_EQ(Made(*game, "unpick_"), 1);
    MoveTo(TPoint{100, 10});
    EXPECT_EQ(At("p").X, 150);
}

TEST_F(Mover, WithBlockDragTheItemIsPutDownInTheUpdateACornerLeaves)
{
    auto game = LoadMover(*H, std::string(MoverBlock) + " block_drag=\"yes\"");
    ASSERT_TRUE(game);
    H->Press(TPoint{30, 50});
    MoveTo(TPoint{160, 50});  // right edge 200: on the edge, still inside
    EXPECT_EQ(game->Rules().Dragged(), "p");
    MoveTo(TPoint{165, 50});  // right edge 205: put down while the button is held
    EXPECT_EQ(game->Rules().Dragged(), "null_widget");
    EXPECT_FALSE(game->Rules().Dragging());
    EXPECT_EQ(At("p").X, 150);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"pick", "unpick"}));
    MoveTo(TPoint{100, 50});
    EXPECT_EQ(At("p").X, 150);
}

TEST_F(Mover, AReleaseOffTheBoardLeavesTheItemFollowingUntilTheNextPressOnAnItem)
{
    auto game = LoadMover(*H, MoverBlock);
    ASSERT_TRUE(game);
    H->Press(CentreOf("p"));
    H->Move(TPoint{350, 250}, MB_Left);
    H->Release(TPoint{350, 250});  // nothing of the board lies there yet
    H->Frame(20);
    EXPECT_EQ(game->Rules().Dragged(), "p");
    MoveTo(TPoint{360, 260});
    EXPECT_EQ(At("p").X, 335);
    EXPECT_EQ(At("p").Y, 250);
    // The press on q puts p down and picks nothing up.
    H->Press(CentreOf("q"));
    EXPECT_EQ(game->Rules().Dragged(), "null_widget");
    EXPECT_EQ(At("p").X, 150);
    EXPECT_EQ(At("p").Y, 80);
    H->Release(CentreOf("q"));
    MoveTo(TPoint{10, 10});
    EXPECT_EQ(At("q").X, 10);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"pick", "unpick"}));
}

TEST_F(Mover, APressOnAChildThatIsNoItemOnlyForgetsTheCarriedName)
{
    auto game = LoadMover(*H, MoverBlock);
    ASSERT_TRUE(game);
    H->Press(CentreOf("p"));
    H->Move(TPoint{350, 250}, MB_Left);
    H->Release(TPoint{350, 250});
    MoveTo(TPoint{250, 50});
    ASSERT_EQ(At("p").X, 225);
    H->Press(TPoint{100, 10});  // the board's background
    EXPECT_EQ(game->Rules().Dragged(), "null_widget");
    H->Release(TPoint{100, 10});
    MoveTo(TPoint{120, 20});
    EXPECT_EQ(At("p").X, 225);  // left where it was: no push
    EXPECT_EQ(Sounds(), std::vector<std::string>{"pick"});
    EXPECT_EQ(Made(*game, "unpick_"), 0);
    // The next press on an item picks it up.
    H->Press(CentreOf("q"));
    EXPECT_EQ(game->Rules().Dragged(), "q");
}

TEST_F(Mover, ShuffleChangesNothingAndASkipPutsDownTheCarriedItem)
{
    auto random = TStrictRandom::Install();
    auto game = LoadMover(*H, std::string(MoverBlock) + " shuffle=\"yes\"");
    SetGlobalRandom(nullptr);
    ASSERT_TRUE(game);
    EXPECT_EQ(random->Drawn(), 0);
    EXPECT_EQ(At("p").X, 20);
    EXPECT_EQ(At("q").X, 10);
    H->Press(CentreOf("p"));
    MoveTo(TPoint{300, 50});
    game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_TRUE(game->GetWin());
    EXPECT_EQ(game->Rules().Dragged(), "null_widget");
    EXPECT_EQ(At("p").X, 150);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"pick", "unpick"}));
    MoveTo(TPoint{100, 10});
    EXPECT_EQ(At("p").X, 150);
    H->Release(TPoint{100, 10});
}

// The board has no goal of its own: goal-like attributes are nothing to it, and items carried into
// any rectangle and put down there never end the game; only a skip does.
TEST_F(Mover, ItemsPutDownAnywhereNeverWinTheBoard)
{
    auto game = LoadMover(*H, std::string(MoverBlock) +
                                  " goal_left=\"0\" goal_top=\"0\" goal_width=\"400\" goal_height=\"200\"");
    ASSERT_TRUE(game);
    H->Frames(5, 20);
    H->Press(CentreOf("p"));
    MoveTo(TPoint{60, 30});
    H->Release(TPoint{60, 30});
    H->Frames(10, 20);
    EXPECT_FALSE(game->GetWin());
    EXPECT_TRUE(game->GetActive());
    EXPECT_FALSE(game->GetWidget("win"));
    game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_TRUE(game->GetWin());
}

TEST_F(Mover, ItemDataThatNamesNothingIsLeftOutWithOneWarning)
{
    {
        // More items counted than there are elements: those there, without a huge list.
        Diagnostics::TCapture capture;
        auto game = LoadMover(*H, "", "2000000000");
        ASSERT_TRUE(game);
        EXPECT_EQ(game->Rules().Items(), (std::vector<std::string>{"p", "q"}));
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_NE(capture.Text().find("itemcount"), std::string::npos) << capture.Text();
    }
    // An item that names no child is never picked up.
    Diagnostics::TCapture capture;
    auto game = LoadMover(*H, "", "2", "<item name=\"zz\"/><item name=\"q\"/>");
    ASSERT_TRUE(game);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_NE(capture.Text().find("\"zz\""), std::string::npos) << capture.Text();
    H->Press(CentreOf("p"));
    EXPECT_EQ(game->Rules().Dragged(), "null_widget");
}

}  // namespace
