// Pair-pick on the headless harness: picks, pairs and wrong pairs with their chained animations,
// the end of the game, the shuffle, the begin phase and Save.
#include "tests/minigames/MiniGameFixture.h"

#include <algorithm>
#include <tuple>

#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "minigames/MiniGameKit.h"
#include "minigames/TwainPickWidget.h"
#include "tests/support/StrictRandom.h"

namespace {

// A flash node named `name` that runs 100 ms once started and dies; `extra` as its extra parameters.
std::string TwainNodeXml(const std::string& name, const std::string& extra = "")
{
    return "<widget type=\"flash_scenario\" name=\"" + name + "\" paused=\"yes\" actiontype=\"idle\" duration=\"100\" "
           "dead_on_end=\"yes\" extraparams=\"" + extra + "\"/>";
}

// Boxes a…e in a row 40 px apart (`items` replaces them); every template the game makes, and
// "glow" for an item's own pick animation.
std::shared_ptr<TTwainPickWidget> LoadTwainPick(TWidgetHarness& h, const std::string& list, const std::string& extra = "",
                                                const std::string& items = "", const std::string& moreFactories = "")
{
    std::string factories = FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>") +
                            FactoryXml("wrong", TwainNodeXml("wrong_%id%")) + moreFactories;
    for (const char* kind : {"pick", "unpick", "remove"})
        factories += FactoryXml(std::string(kind) + "_animation", TwainNodeXml(std::string(kind) + "_%name%", "\\x=%x%"));
    factories += FactoryXml("glow", TwainNodeXml("pick_%name%", "\\from=glow\\pickval1=%pickval1%\\x=%x%\\y=%y%"));
    std::string boxes = items;
    for (int i = 0; items.empty() && i < 5; ++i)
        boxes += BoxXml(std::string(1, static_cast<char>('a' + i)), 40 * i, 0);
    if (!h.Load("<widget type=\"TwainPickWidget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" list=\"" + list +
                "\" " + extra + "><widgetfactories>" + factories + "</widgetfactories><widgets>" + boxes +
                "</widgets></widget>"))
        return nullptr;
    return Supports<TTwainPickWidget>(h.Root());
}

// The names of the game's effect children, sorted.
std::vector<std::string> TwainAnims(TTwainPickWidget& game)
{
    std::vector<std::string> names;
    IWidgetCollectionPtr children = game.GetWidgets();
    for (int i = 0; i < children->GetCount(); ++i) {
        const std::string name = children->GetItemsI(i)->GetName();
        if (name.find('_') != std::string::npos || name == "win")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

int TwainWinChildren(TTwainPickWidget& game)
{
    int wins = 0;
    for (int i = 0; i < game.GetWidgets()->GetCount(); ++i)
        wins += game.GetWidgets()->GetItemsI(i)->GetName() == "win";
    return wins;
}

class TwainPick : public MiniGameTest {
protected:
    // Two frames: the begin phase (no "begin_game" template here) is over.
    void Begin()
    {
        H->Frame(0);
        H->Frame(0);
    }
    void ClickItems(const std::string& items)
    {
        for (char item : items)
            H->Click(CentreOf(std::string(1, item)));
    }
};

TEST_F(TwainPick, ClickScriptsTakePairsReleaseWrongOnesAndChainTheirAnimations)
{
    struct TCase {
        std::string list;
        std::string clicks;
        std::string left;                // "list" afterwards
        std::vector<std::string> anims;  // effect children, sorted
        std::string chainedOn;           // the pick animation whose "next" list is checked
        std::string next;
        bool over;                       // the "win" widget has been made
    };
    const std::vector<TCase> cases = {
        {"a-b;c-d", "ab", "c-d", {"pick_a", "pick_b", "remove_a", "remove_b"}, "pick_b", "remove_a;remove_b", false},
        {"a-b;c-d", "ac", "a-b;c-d", {"pick_a", "pick_c", "unpick_a", "unpick_c", "wrong_0"}, "pick_c",
         "unpick_a;unpick_c", false},
        {"a-b;c-d", "aa", "a-b;c-d", {"pick_a", "unpick_a"}, "pick_a", "unpick_a", false},
        // A group of three: the pair leaves it, the single item left counts no more.
        {"a-b-c", "ab", "c", {"pick_a", "pick_b", "remove_a", "remove_b", "win"}, "pick_b", "remove_a;remove_b", true},
        // An item of two groups leaves both; the click on one of no group does nothing.
        {"a-b;b-c-d", "eab", "c-d", {"pick_a", "pick_b", "remove_a", "remove_b"}, "pick_b", "remove_a;remove_b", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.list + " / " + c.clicks);
        auto game = LoadTwainPick(*H, c.list);
        ASSERT_TRUE(game);
        Begin();
        ClickItems(c.clicks);
        EXPECT_EQ(VarToStr(game->GetPropertyValue("list")), c.left);
        EXPECT_EQ(TwainAnims(*game), c.anims);
        EXPECT_EQ(game->CurrentPick(), "");
        EXPECT_EQ(TwainWinChildren(*game), c.over ? 1 : 0);
        EXPECT_FALSE(game->GetWin()) << "the game's own end is its \"win\" widget alone";
        IWidgetPtr chained = game->GetWidget(c.chainedOn);
        ASSERT_TRUE(chained);
        EXPECT_FALSE(chained->GetPaused());
        EXPECT_EQ(VarToStr(chained->GetPropertyValue("next")), c.next);
        // What is chained waits for the pick animation, then runs.
        for (const std::string& name : MiniGameKit::Split(c.next, ';'))
            EXPECT_TRUE(game->GetWidget(name)->GetPaused()) << name;
        if (IWidgetPtr wrong = game->GetWidget("wrong_0")) {
            EXPECT_FALSE(wrong->GetPaused());
            EXPECT_EQ(game->GetLastAnimName(), "wrong_0");
        }
        std::vector<IWidgetPtr> next;
        for (const std::string& name : MiniGameKit::Split(c.next, ';'))
            next.push_back(game->GetWidget(name));
        H->Frames(6, 20);
        for (const IWidgetPtr& widget : next)
            EXPECT_FALSE(widget->GetPaused()) << widget->GetName();
    }
}

TEST_F(TwainPick, AWrongPairWithoutAPickAnimationReleasesBothAtOnce)
{
    // Picked items whose pick animations have ended: the unpick animations start at once.
    auto game = LoadTwainPick(*H, "a-b;c-d");
    ASSERT_TRUE(game);
    Begin();
    ClickItems("a");
    H->Frames(10, 20);
    ASSERT_FALSE(game->GetWidget("pick_a"));
    H->Click(CentreOf("c"));
    H->Frames(10, 20);
    ClickItems("c");
    for (const char* name : {"unpick_a", "unpick_c"}) {
        ASSERT_TRUE(game->GetWidget(name)) << name;
        EXPECT_FALSE(game->GetWidget(name)->GetPaused()) << name;
    }
}

TEST_F(TwainPick, AnItemsOwnFactoryMakesItsAnimationWithItsValues)
{
    auto game = LoadTwainPick(*H, "a-b;c-d", "",
                              BoxXml("a", 0, 0) +
                                  "<widget type=\"test_box\" name=\"b\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"40\" "
                                  "anchor_top=\"7\" width=\"20\" height=\"20\" extraparams=\"\\altpick=glow\\pickval1=5\"/>");
    ASSERT_TRUE(game);
    Begin();
    ClickItems("b");
    IWidgetPtr pick = game->GetWidget("pick_b");
    ASSERT_TRUE(pick);
    EXPECT_EQ(VarToStr(pick->GetPropertyValue("from")), "glow");
    EXPECT_EQ(VarToStr(pick->GetPropertyValue("pickval1")), "5");
    EXPECT_EQ(VarToStr(pick->GetPropertyValue("x")), "40");
    EXPECT_EQ(VarToStr(pick->GetPropertyValue("y")), "7");
    EXPECT_FALSE(pick->GetPaused());
}

TEST_F(TwainPick, AGameWithoutPairsIsOverDuringLoadAndTheLastPairMakesTheWinWidgetAlone)
{
    // Over means the "win" widget is made: Win is not called, so "win" and "need_skip" keep their
    // values and the single items left still answer clicks.
    for (const char* list : {"", "a;b"}) {
        SCOPED_TRACE(list);
        auto game = LoadTwainPick(*H, list);
        ASSERT_TRUE(game);
        Begin();
        EXPECT_EQ(TwainWinChildren(*game), 1);
        EXPECT_FALSE(game->GetPropertyValue("win").AsBoolean());
        EXPECT_TRUE(game->GetPropertyValue("need_skip").AsBoolean());
        EXPECT_TRUE(game->GetActive());
        ClickItems("a");
        EXPECT_EQ(game->GetWidget("pick_a") != nullptr, std::string(list) == "a;b");
    }
    auto game = LoadTwainPick(*H, "a-b;c-d");
    ASSERT_TRUE(game);
    Begin();
    EXPECT_TRUE(game->GetPropertyValue("need_skip").AsBoolean());
    ClickItems("abdc");
    EXPECT_EQ(TwainWinChildren(*game), 1);
    EXPECT_FALSE(game->GetPropertyValue("win").AsBoolean());
    EXPECT_TRUE(game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_EQ(VarToStr(game->GetPropertyValue("list")), "");
    // Nothing is left to pick: clicks make nothing more.
    const std::vector<std::string> before = TwainAnims(*game);
    ClickItems("eab");
    EXPECT_EQ(TwainAnims(*game), before);
    // Skipping it now marks it won and makes no second "win" widget.
    game->Skip();
    EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean());
    EXPECT_EQ(TwainWinChildren(*game), 1);
}

TEST_F(TwainPick, TheShuffleHandsTheSamePlacesBackToTheSameItems)
{
    auto Box = [](const std::string& name, int x, int y, int z) {
        return "<widget type=\"test_box\" name=\"" + name + "\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"" +
               std::to_string(x) + "\" anchor_top=\"" + std::to_string(y) + "\" z=\"" + std::to_string(z) +
               "\" width=\"20\" height=\"20\"/>";
    };
    Diagnostics::TCapture capture;
    auto random = TStrictRandom::Install();
    // Places a (0, 0, 1), b (40, 5, 2), c (80.6 → 81, 10, 3); "zz" has no widget.
    random->Draw(2, 3).Draw(0, 3).Draw(1, 3);
    auto game = LoadTwainPick(*H, "a-b;zz-c", "shuffle=\"yes\"", Box("a", 0, 0, 1) + Box("b", 40, 5, 2) +
                                                                 "<widget type=\"test_box\" name=\"c\" visible=\"yes\" "
                                                                 "anchor_left=\"80.6\" anchor_top=\"10\" z=\"3\" "
                                                                 "width=\"20\" height=\"20\"/>");
    SetGlobalRandom(nullptr);
    ASSERT_TRUE(game);
    EXPECT_EQ(random->Left(), 0u);
    // [P0 P1 P2] → swap 0,2 → [P2 P1 P0] → swap 1,0 → [P1 P2 P0] → swap 2,1 → [P1 P0 P2].
    using TPlace = std::tuple<double, double, int>;
    auto place = [&](const char* name) {
        IWidgetPtr w = game->GetWidget(name);
        return TPlace{w->GetAnchorLeft(), w->GetAnchorTop(), w->GetZ()};
    };
    EXPECT_EQ(place("a"), (TPlace{40, 5, 2}));
    EXPECT_EQ(place("b"), (TPlace{0, 0, 1}));
    EXPECT_EQ(place("c"), (TPlace{81, 10, 3}));
    EXPECT_EQ(VarToStr(game->GetPropertyValue("list")), "a-b;zz-c");
    // The item without a widget is named in one warning.
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_NE(capture.Text().find("\"zz\""), std::string::npos) << capture.Text();
}

TEST_F(TwainPick, ClicksWaitWhileBeginGameLives)
{
    auto game = LoadTwainPick(*H, "a-b;c-d", "", "",
                              FactoryXml("begin_game", "<widget type=\"flash_scenario\" name=\"begin_game\" "
                                                       "actiontype=\"idle\" duration=\"100\" dead_on_end=\"yes\"/>"));
    ASSERT_TRUE(game);
    H->Frame(0);
    ASSERT_TRUE(game->GetWidget("begin_game"));
    ClickItems("a");
    EXPECT_FALSE(game->GetWidget("pick_a"));
    EXPECT_EQ(game->CurrentPick(), "");
    for (int i = 0; i < 50 && !game->GetReady(); ++i)
        H->Frame(20);
    ASSERT_TRUE(game->GetReady());
    EXPECT_FALSE(game->GetWidget("begin_game"));
    ClickItems("a");
    EXPECT_TRUE(game->GetWidget("pick_a"));
}

TEST_F(TwainPick, SaveWritesTheGroupsLeftAndAnEmptyListOnlyOverAnExistingOne)
{
    auto game = LoadTwainPick(*H, "a-b;c-d");
    ASSERT_TRUE(game);
    Begin();
    ClickItems("ba");
    auto saved = XMLStorage::CreateStorageFromUTF8("<widget/>");
    game->Save(saved);
    EXPECT_EQ(VarToStr(saved->GetAttr("list", TVariant())), "c-d");
    ClickItems("cd");
    ASSERT_EQ(TwainWinChildren(*game), 1);
    saved = XMLStorage::CreateStorageFromUTF8("<widget/>");
    game->Save(saved);
    EXPECT_TRUE(saved->GetAttr("list", TVariant::Null()).IsNull());
    saved = XMLStorage::CreateStorageFromUTF8("<widget list=\"a-b\"/>");
    game->Save(saved);
    EXPECT_EQ(VarToStr(saved->GetAttr("list", TVariant::Null())), "");
}

TEST(TwainPickRulesBoard, GroupsKeepEmptyNamesAndLoseTheLastOccurrenceOfAPair)
{
    struct TCase {
        std::string list;
        std::string pick, item;
        std::string left;  // the groups after the pair and RemoveEmpty
    };
    const std::vector<TCase> cases = {
        {"a-b-a;c-d", "a", "b", "a;c-d"},  // the last "a" leaves; one still needs its partner
        {"a-b;b-a-c", "b", "a", "c"},       // out of every group that holds them
        {"a--b;;c-d", "a", "b", ";c-d"},    // empty pieces are names; an empty group goes
        {"", "a", "b", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.list);
        TwainPickRules::TBoard board;
        board.Parse(c.list);
        EXPECT_EQ(board.GetLine(), c.list);
        board.Remove(c.pick, c.item);
        board.RemoveEmpty();
        EXPECT_EQ(board.GetLine(), c.left);
    }
}

}  // namespace
