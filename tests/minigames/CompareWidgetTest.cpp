// Find-the-pairs on the headless harness: a click on any member takes its whole group with a pick
// animation per member, the game is won when no group is left, and "hint_target" names a member.
#include "tests/minigames/MiniGameFixture.h"

#include "minigames/CompareWidget.h"
#include "tests/support/StrictRandom.h"

namespace {

// Boxes a…e in a row 40 px apart; "pick" plays 100 ms and dies, "win" is a group named "win".
std::shared_ptr<TCompareWidget> LoadCompare(TWidgetHarness& h, const std::string& elements, bool pickTemplate = true)
{
    std::string factories = FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>");
    if (pickTemplate)
        factories += FactoryXml("pick", "<widget type=\"flash_scenario\" name=\"pick_%id%\" paused=\"yes\" "
                                        "actiontype=\"idle\" duration=\"100\" dead_on_end=\"yes\" "
                                        "extraparams=\"\\elem=%elem%\\counter=%counter%\"/>");
    std::string boxes;
    for (int i = 0; i < 5; ++i)
        boxes += BoxXml(std::string(1, static_cast<char>('a' + i)), 40 * i, 0);
    if (!h.Load("<widget type=\"mg_compare_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" elements=\"" + elements +
                "\"><widgetfactories>" + factories + "</widgetfactories><widgets>" + boxes + "</widgets></widget>"))
        return nullptr;
    return Supports<TCompareWidget>(h.Root());
}

// The picks made so far as "elem:counter", in the order of the children.
std::vector<std::string> Picks(TCompareWidget& game)
{
    std::vector<std::string> picks;
    IWidgetCollectionPtr children = game.GetWidgets();
    for (int i = 0; i < children->GetCount(); ++i) {
        IWidgetPtr child = children->GetItemsI(i);
        if (child->GetName().rfind("pick_", 0) == 0)
            picks.push_back(VarToStr(child->GetPropertyValue("elem")) + ":" +
                            VarToStr(child->GetPropertyValue("counter")));
    }
    return picks;
}

TEST_F(MiniGameTest, CompareAClickTakesTheWholeGroupAndTheLastGroupWins)
{
    auto At = [&](char box) { return CentreOf(std::string(1, box)); };
    auto game = LoadCompare(*H, "a,b;c,d");
    ASSERT_TRUE(game);
    // Moves, releases and double clicks take nothing.
    H->Move(At('a'));
    H->Release(At('a'));
    game->ProcessMouse(MM_LeftDouble, At('a'), 0);
    EXPECT_EQ(game->Rules().GroupCount(), 2);
    H->Press(At('a'));
    EXPECT_EQ(game->Rules().GroupCount(), 1);
    EXPECT_EQ(Picks(*game), (std::vector<std::string>{"a:1", "b:1"}));
    for (const char* name : {"pick_0", "pick_1"}) {
        ASSERT_TRUE(game->GetWidget(name)) << name;
        EXPECT_FALSE(game->GetWidget(name)->GetPaused()) << name;
    }
    H->Release(At('a'));
    // The same picture again finds no group.
    H->Click(At('a'));
    EXPECT_EQ(Picks(*game).size(), 2u);
    EXPECT_FALSE(game->GetWin());
    H->Click(At('d'));
    EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean());
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_TRUE(game->GetWidget("win"));
    EXPECT_EQ(Picks(*game), (std::vector<std::string>{"a:1", "b:1", "c:0", "d:0"}));
    // Won: clicks do nothing more.
    H->Click(At('e'));
    EXPECT_EQ(Picks(*game).size(), 4u);
}

TEST_F(MiniGameTest, CompareGroupsFromTheirText)
{
    struct TCase {
        std::string elements;
        char click;
        int left;         // groups left after the click
        bool won;
        std::vector<std::string> picks;
    };
    const std::vector<TCase> cases = {
        // A picture in two groups takes both.
        {"a,b;a,c;d,e", 'a', 1, false, {"a:1", "b:1", "a:1", "c:1"}},
        // No group: the first press wins.
        {"", 'e', 0, true, {}},
        // A trailing ";" leaves a group with no members, which no click can take: only a skip ends
        // that game; empty pieces count as groups.
        {"a,b;", 'b', 1, false, {"a:1", "b:1"}},
        {"a,,b;;c", 'c', 2, false, {"c:2"}},
        // A member without a widget gets no pick; its group is taken all the same.
        {"a,zz;c,d", 'a', 1, false, {"a:1"}},
        // A click on a picture of no group changes nothing.
        {"a,b", 'e', 1, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.elements);
        auto game = LoadCompare(*H, c.elements);
        ASSERT_TRUE(game);
        H->Click(CentreOf(std::string(1, c.click)));
        EXPECT_EQ(game->Rules().GroupCount(), c.left);
        EXPECT_EQ(game->GetWin(), c.won);
        EXPECT_EQ(Picks(*game), c.picks);
    }
}

TEST_F(MiniGameTest, CompareWithoutAPickTemplateStillTakesAndWins)
{
    auto game = LoadCompare(*H, "a,b", false);
    ASSERT_TRUE(game);
    H->Click(CentreOf("b"));
    EXPECT_TRUE(game->GetWin());
    EXPECT_EQ(game->GetWidgets()->GetCount(), 6);  // the five boxes and "win"
}

TEST_F(MiniGameTest, CompareHintTargetDrawsAGroupThenAMember)
{
    auto game = LoadCompare(*H, "a,b;c,d,e");
    ASSERT_TRUE(game);
    auto random = TStrictRandom::Install();
    random->Draw(1, 2).Draw(2, 3).Draw(0, 2).Draw(1, 2);
    EXPECT_EQ(VarToStr(game->GetPropertyValue("hint_target")), "e");
    EXPECT_EQ(VarToStr(game->GetPropertyValue("hint_target")), "b");
    // With no group left: the empty text, without a draw.
    game->RemoveTwain("a");
    game->RemoveTwain("c");
    EXPECT_EQ(VarToStr(game->GetPropertyValue("hint_target")), "");
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
}

}  // namespace
