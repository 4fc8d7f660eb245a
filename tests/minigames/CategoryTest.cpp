// The category test on the headless harness: a page holding the game, whose cards keep their
// category lines in a "category" group; the page's set-up writes, picks on the lines, the win's
// parameters, the report to the page once the "win" child is gone, skipping and "clear".
#include "tests/minigames/MiniGameFixture.h"

#include <algorithm>

#include "foundation/core/Diagnostics.h"
#include "minigames/MiniGameCategoryWidget.h"

namespace {

// A widget that counts how often it is played: a line's "succsess_click" and "wrong_click".
class TPlayCounter : public TAbstractWidget {
public:
    // Counts the call and then passes it on, so the widget still plays as a normal one. Repeated
    // calls add up, which lets a test tell one pick from two.
    void Play() override
    {
        ++Plays;
        TAbstractWidget::Play();
    }
    int Plays = 0;
};

// The page the game reports to (its owner, the default "diary_widget"): it records each
// "match_client" written on it.
class TCategoryPage : public TVisualGroupWidget {
public:
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList()
    {
        using W = TCategoryPage;
        // Built once, on the first call, and linked to the parent's list, so that the page keeps
        // the properties of an ordinary group. The added entry has only a write function, which
        // appends the value instead of replacing the last one.
        static const TWidgetAttributes list(&TVisualGroupWidget::AttributeList(), {
            TPropertyEntry<W>{"match_client", nullptr,
                              [](W& w, const TVariant& v) { w.Matched.push_back(VarToStr(v)); }},
        });
        return list;
    }
    // A list and not a flag, so that a second report of the same client would be noticed.
    std::vector<std::string> Matched;
};

using TCategoryNames = std::vector<std::string>;

// A line of a card: a group hit as itself (its size is its background's), with its two feedback children.
std::string LineXml(const std::string& name, int top)
{
    // The background box of 60 by 20 gives the line its size, and with it the centre that Pick
    // clicks on.
    return "<widget type=\"group_widget\" name=\"" + name +
           "\" visible=\"yes\" mousestop=\"yes\" returnselfbypos=\"yes\" anchor_top=\"" + std::to_string(top) +
           "\"><widgets><widget type=\"test_box\" name=\"back\" visible=\"yes\" width=\"60\" height=\"20\"/>"
           "<widget type=\"test_play_counter\" name=\"succsess_click\"/>"
           "<widget type=\"test_play_counter\" name=\"wrong_click\"/></widgets></widget>";
}

// A card named after its participant, its lines in its "category" group.
std::string CardXml(const std::string& name, int left, const TCategoryNames& lines)
{
    std::string xml;
    // Lines stand 30 apart and are 20 high, so three lines start at 0, 30 and 60 with a gap of 10
    // between them and a click on one centre cannot hit a neighbour.
    for (std::size_t i = 0; i < lines.size(); ++i)
        xml += LineXml(lines[i], 30 * static_cast<int>(i));
    return "<widget type=\"group_widget\" name=\"" + name + "\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"" +
           std::to_string(left) +
           "\"><widgets><widget type=\"group_widget\" name=\"category\" visible=\"yes\" mousestop=\"yes\" "
           "anchor_top=\"20\"><widgets>" +
           xml + "</widgets></widget></widgets></widget>";
}

// The page: a paused hint for Cleo and the game at (30, 20) with Cleo's card and Ann's and Bob's.
std::string PageXml(const std::string& gameAttributes = "", const std::string& extraChildren = "")
{
    // The name itself holds a parameter, so the child's full name is not known beforehand;
    // StartName looks for the fixed beginning instead. The other parameters are copied into
    // properties that Param can read back.
    const std::string startPlay =
        "<widget type=\"test_box\" name=\"start_play_%id%\" extraparams=\"\\control=%control_category%"
        "\\t1=%test_category_1%\\t2=%test_category_2%\\t3=%test_category_3%\"/>";
    const std::string win =
        "<widget type=\"group_widget\" name=\"win\" paused=\"yes\" extraparams=\"\\client=%client_name%"
        "\\ideal=%ideal_match_name%\\slot=%split_slot%\\c1=%candidate_1%\\c2=%candidate_2%\\c3=%candidate_3%\"/>";
    // The hint is a sibling of the game and not its child, so it is found from the page. Only
    // Ann's card has a line "z", which no control list in these tests contains and which serves as
    // the wrong pick. The attributes go inside the game's opening tag, and extra children follow
    // the three cards.
    return "<widget type=\"test_category_page\" name=\"page\" visible=\"yes\" mousestop=\"yes\"><widgets>"
           "<widget type=\"test_box\" name=\"show_minigame_hint_Cleo\" paused=\"yes\"/>"
           "<widget type=\"mg_category_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"30\" "
           "anchor_top=\"20\" " +
           gameAttributes + "><widgetfactories>" + FactoryXml("start_play", startPlay) + FactoryXml("win", win) +
           "</widgetfactories><widgets>" + CardXml("Cleo", 0, {"x", "y"}) + CardXml("Ann", 100, {"x", "y", "z"}) +
           CardXml("Bob", 200, {"x", "y"}) + extraChildren + "</widgets></widget></widgets></widget>";
}

class CategoryTest : public MiniGameTest {
protected:
    void SetUp() override
    {
        MiniGameTest::SetUp();
        // The page text names both types, so they have to be registered before a test calls Load.
        GeneralClasses::AddClass<TPlayCounter>("test_play_counter");
        GeneralClasses::AddClass<TCategoryPage>("test_category_page");
    }
    std::shared_ptr<TMiniGameCategoryWidget> Load(const std::string& xml = PageXml())
    {
        // A page that does not load gives null, which the tests catch with an assertion before
        // they touch the game.
        if (!H->Load(xml))
            return nullptr;
        return H->WidgetAs<TMiniGameCategoryWidget>("minigame");
    }
    // The page's writes in its order: the client, the control categories, the candidates, the start.
    static void SetUpTest(IWidget& game, const std::string& control, const TCategoryNames& candidates)
    {
        game.SetPropertyValue("match_client", TVariant("Cleo"));
        game.SetPropertyValue("control_categories", TVariant(control));
        // One write for each candidate adds one group, so the order of the list becomes the order
        // of the groups and gives the slot numbers, starting at 0.
        for (const std::string& candidate : candidates)
            game.SetPropertyValue("test_categories", TVariant(candidate));
        game.SetPropertyValue("start_play", TVariant(std::int8_t{1}));
    }
    void Pick(const std::string& card, const std::string& line) { H->Click(CentreOf("minigame/" + card + "/category/" + line)); }
    int Plays(const std::string& card, const std::string& line, const std::string& feedback)
    {
        auto counter = H->WidgetAs<TPlayCounter>("minigame/" + card + "/category/" + line + "/" + feedback);
        // A missing counter gives -1, so a wrong path fails even where a test expects zero plays.
        return counter ? counter->Plays : -1;
    }
    // A property of the game's child, empty when its template left the parameter unfilled.
    static std::string Param(IWidget& game, const std::string& child, const std::string& name)
    {
        IWidgetPtr widget = game.GetWidget(child);
        // The text "(none)" marks a missing child and keeps it apart from a child whose parameter
        // is empty.
        const std::string value = widget ? VarToStr(widget->GetPropertyValue(name)) : "(none)";
        // A parameter that the game did not supply leaves its placeholder, percent signs included,
        // in the property. With two candidates "t3" still reads "%test_category_3%" and comes back
        // as empty.
        return value.find('%') == std::string::npos ? value : std::string();
    }
    static std::string StartName(IWidget& game)
    {
        for (int i = 0; i < game.GetWidgets()->GetCount(); ++i) {
            const std::string name = game.GetWidgets()->GetItemsI(i)->GetName();
            // Searching backwards from position 0 can only match at the very beginning, so this is
            // a prefix test. The first such child in the list is returned.
            if (name.rfind("start_play_", 0) == 0)
                return name;
        }
        return std::string();
    }
    static TCategoryNames GroupNames(const TMiniGameCategoryWidget& game)
    {
        TCategoryNames names;
        for (const auto& group : game.Rules().Groups())
            names.push_back(group.Name);
        return names;
    }
};

TEST_F(CategoryTest, AGroupTextIsANameThenItsCategoriesUpToAFurtherColon)
{
    struct TCase {
        const char* text;
        const char* name;
        TCategoryNames list;
    };
    // In "Bob:a;b:c" the first colon ends the name and the second ends the list, so "c" is
    // dropped. "Bob:" has nothing behind its colon and gives an empty list, not one blank entry,
    // whereas "a;;a;" keeps its blanks and its repeat and gives four entries.
    const TCase cases[] = {
        {"Bob:a;b:c", "Bob", {"a", "b"}},
        {"Bob", "Bob", {}},
        {"Bob:", "Bob", {}},
        {"Bob:a;;a;", "Bob", {"a", "", "a", ""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A new game for each text, as the check below expects exactly one group.
        auto game = Load();
        ASSERT_TRUE(game);
        game->SetPropertyValue("test_categories", TVariant(c.text));
        ASSERT_EQ(game->Rules().Groups().size(), 1u);
        EXPECT_EQ(game->Rules().Groups()[0].Name, c.name);
        EXPECT_EQ(game->Rules().Groups()[0].List, c.list);
    }
}

TEST_F(CategoryTest, ThePagesSetUpStartsTheOpeningWithTheClientAndTheCandidatesInOrder)
{
    auto game = Load();
    ASSERT_TRUE(game);
    IWidgetPtr hint = H->Widget("show_minigame_hint_Cleo");
    EXPECT_TRUE(hint->GetPaused());
    EXPECT_FALSE(game->GetActive());
    // Not started: a press picks nothing.
    Pick("Ann", "x");
    // The line's counter exists and stands at 0; a missing one would have given -1.
    EXPECT_EQ(Plays("Ann", "x", "succsess_click"), 0);

    SetUpTest(*game, "x;y", {"Ann", "Bob"});
    // The hint is released by the client's name: the game was given "Cleo", and the widget is
    // called "show_minigame_hint_Cleo".
    EXPECT_FALSE(hint->GetPaused());
    EXPECT_TRUE(game->GetActive());
    EXPECT_EQ(game->Rules().Control(), (TCategoryNames{"x", "y"}));
    const std::string start = StartName(*game);
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(Param(*game, start, "control"), "Cleo");
    EXPECT_EQ(Param(*game, start, "t1"), "Ann");
    EXPECT_EQ(Param(*game, start, "t2"), "Bob");
    EXPECT_EQ(Param(*game, start, "t3"), "");
    EXPECT_EQ(game->GetLastAnimName(), start);
    // The opening is not only created and recorded as the last animation, it is also running.
    EXPECT_FALSE(H->Widget("minigame/" + start)->GetPaused());

    // A new set-up drops the groups; without candidates no "test_category_" is given.
    auto again = Load();
    ASSERT_TRUE(again);
    SetUpTest(*again, "x", {});
    const std::string second = StartName(*again);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(Param(*again, second, "t1"), "");
    EXPECT_TRUE(again->Rules().Groups().empty());
}

TEST_F(CategoryTest, RightPicksGrowTheCardsGroupOnceWrongOnesOnlyPlayAndTheCoveringCardWins)
{
    auto game = Load();
    ASSERT_TRUE(game);
    SetUpTest(*game, "x;y", {"Ann", "Bob"});
    // The second pick of "x" is still right and plays its feedback again, so the counter reaches 2
    // while the group holds "x" once.
    Pick("Ann", "x");
    Pick("Ann", "x");
    EXPECT_EQ(Plays("Ann", "x", "succsess_click"), 2);
    EXPECT_EQ(Plays("Ann", "x", "wrong_click"), 0);
    EXPECT_EQ(game->Rules().Groups()[0].List, TCategoryNames{"x"});
    Pick("Ann", "z");
    EXPECT_EQ(Plays("Ann", "z", "wrong_click"), 1);
    EXPECT_EQ(Plays("Ann", "z", "succsess_click"), 0);
    EXPECT_EQ(game->Rules().Groups()[0].List, TCategoryNames{"x"});
    // Bob's x goes to Bob's group only.
    Pick("Bob", "x");
    EXPECT_EQ(game->Rules().Groups()[1].List, TCategoryNames{"x"});
    EXPECT_FALSE(game->GetWin());

    // Ann's group now holds "x" and "y", the whole control list, while Bob's holds only "x". Ann
    // is group 0, which gives the slot, and Bob is the one group left over, so he becomes the
    // first candidate and the second stays unfilled.
    Pick("Ann", "y");
    EXPECT_TRUE(game->GetWin());
    EXPECT_FALSE(game->GetActive());
    EXPECT_EQ(game->Rules().IdealMatch(), "Ann");
    EXPECT_EQ(Param(*game, "win", "client"), "Cleo");
    EXPECT_EQ(Param(*game, "win", "ideal"), "Ann");
    EXPECT_EQ(Param(*game, "win", "slot"), "0");
    EXPECT_EQ(Param(*game, "win", "c1"), "Bob");
    EXPECT_EQ(Param(*game, "win", "c2"), "");
    // Won: presses pick nothing more.
    Pick("Bob", "y");
    EXPECT_EQ(Plays("Bob", "y", "succsess_click"), 0);
}

TEST_F(CategoryTest, PicksOnTheClientsOwnCardMakeTheClientsGroup)
{
    auto game = Load();
    ASSERT_TRUE(game);
    SetUpTest(*game, "x;y", {"Ann", "Bob"});
    // Cleo is the client and was not written as a candidate, so there is no group for her yet. Her
    // first right pick appends one behind Ann and Bob, at index 2, which is the slot that the win
    // reports below.
    Pick("Cleo", "x");
    EXPECT_EQ(GroupNames(*game), (TCategoryNames{"Ann", "Bob", "Cleo"}));
    Pick("Cleo", "y");
    EXPECT_TRUE(game->GetWin());
    EXPECT_EQ(Param(*game, "win", "ideal"), "Cleo");
    EXPECT_EQ(Param(*game, "win", "slot"), "2");
    EXPECT_EQ(Param(*game, "win", "c1"), "Ann");
    EXPECT_EQ(Param(*game, "win", "c2"), "Bob");
}

TEST_F(CategoryTest, TheWonTestIsReportedOnceInTheFirstUpdateWithoutItsWinChild)
{
    auto game = Load();
    ASSERT_TRUE(game);
    auto page = H->WidgetAs<TCategoryPage>("");
    ASSERT_TRUE(page);
    SetUpTest(*game, "x", {"Ann"});
    Pick("Ann", "x");
    ASSERT_TRUE(game->GetWin());
    // Several frames pass with the "win" child still present. The page hears nothing, and the game
    // goes on counting as won.
    H->Frames(5, 20);
    EXPECT_TRUE(page->Matched.empty());
    EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean());

    // Marking the child as dead stands for the end of its animation. One frame is then enough for
    // the report and for taking back the win.
    game->GetWidget("win")->SetDead(true);
    H->Frame(20);
    // The report carries the client's name and not the ideal match, which is Ann here.
    EXPECT_EQ(page->Matched, TCategoryNames{"Cleo"});
    EXPECT_FALSE(game->GetPropertyValue("win").AsBoolean());
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    // Further frames must not report again, although the "win" child is still absent.
    H->Frames(5, 20);
    EXPECT_EQ(page->Matched, TCategoryNames{"Cleo"});
}

TEST_F(CategoryTest, SkippingWinsWithTheLastRegularIdealMatch)
{
    // Before any win: no ideal match, every group a candidate.
    auto game = Load();
    ASSERT_TRUE(game);
    SetUpTest(*game, "x;y", {"Ann", "Bob"});
    // Nobody has been picked, so the ideal match is empty and its slot is -1. No group is left out
    // of the candidates, and Ann and Bob both appear in their order.
    game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_TRUE(game->GetWin());
    EXPECT_EQ(Param(*game, "win", "ideal"), "");
    EXPECT_EQ(Param(*game, "win", "slot"), "-1");
    EXPECT_EQ(Param(*game, "win", "c1"), "Ann");
    EXPECT_EQ(Param(*game, "win", "c2"), "Bob");

    // After a regular win and a new set-up the last ideal match stays.
    auto second = Load();
    ASSERT_TRUE(second);
    SetUpTest(*second, "x", {"Ann", "Bob"});
    Pick("Bob", "x");
    ASSERT_EQ(second->Rules().IdealMatch(), "Bob");
    // Ending the first win this way lets the same game take a new set-up, as it would after a
    // normal round.
    second->GetWidget("win")->SetDead(true);
    H->Frame(20);
    ASSERT_FALSE(second->GetWin());
    // The new round has no picks at all, so "Bob" can only come from the round before. His slot 1
    // is his place among the new groups, and Ann remains as the single candidate.
    SetUpTest(*second, "y", {"Ann", "Bob"});
    second->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_EQ(Param(*second, "win", "ideal"), "Bob");
    EXPECT_EQ(Param(*second, "win", "slot"), "1");
    EXPECT_EQ(Param(*second, "win", "c1"), "Ann");
}

TEST_F(CategoryTest, AControlListWithRepeatedOrEmptyEntriesCanNeverBeWonByPicking)
{
    // A group never holds a category twice nor an empty one, so it never reaches the control's count.
    for (const char* control : {"x;x", "x;y;", ";x;;y"}) {
        // The counts show why: "x;x" has two entries against a group of one, "x;y;" has three
        // against two, and ";x;;y" has four against two.
        SCOPED_TRACE(control);
        auto game = Load();
        ASSERT_TRUE(game);
        SetUpTest(*game, control, {"Ann"});
        Pick("Ann", "x");
        Pick("Ann", "y");
        // The pick itself is still judged right, because "x" is in the list; only the win is out
        // of reach.
        EXPECT_EQ(Plays("Ann", "x", "succsess_click"), 1);
        EXPECT_FALSE(game->GetWin());
        EXPECT_EQ(game->Rules().IdealMatch(), "");
    }
    // A separator at the start and two in a row each leave a blank entry, and the order is kept.
    EXPECT_EQ(CategoryRules::SplitCategories(";x;;y"), (TCategoryNames{"", "x", "", "y"}));
    // An empty control list never wins.
    auto game = Load();
    ASSERT_TRUE(game);
    SetUpTest(*game, "", {"Ann"});
    Pick("Ann", "x");
    // With nothing in the control list even "x" counts as a wrong pick.
    EXPECT_EQ(Plays("Ann", "x", "wrong_click"), 1);
    EXPECT_FALSE(game->GetWin());
}

TEST_F(CategoryTest, ClearKeepsOnlyChildrenNamedByAWholeEntryOfTheLockList)
{
    // The name "keep" is only a part of the listed "keep_me". It has to go, which shows that
    // entries are compared as a whole and not searched for as text.
    const std::string keep = "<widget type=\"test_box\" name=\"keep\"/><widget type=\"test_box\" name=\"keep_me\"/>"
                             "<widget type=\"test_box\" name=\"frame\"/>";
    auto game = Load(PageXml("lock_widgets=\"keep_me;frame\"", keep));
    ASSERT_TRUE(game);
    SetUpTest(*game, "x", {"Ann"});
    game->SetPropertyValue("clear", TVariant(""));
    // The children are listed only after a frame has run, so that removed ones have left the
    // collection.
    H->Frame(20);
    TCategoryNames left;
    for (int i = 0; i < game->GetWidgets()->GetCount(); ++i)
        left.push_back(game->GetWidgets()->GetItemsI(i)->GetName());
    // Sorted because the test is about which children stay, not about their order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (TCategoryNames{"frame", "keep_me"}));
    // The test itself stays until the next set-up.
    EXPECT_EQ(game->Rules().Control(), TCategoryNames{"x"});
    EXPECT_EQ(GroupNames(*game), TCategoryNames{"Ann"});
}

TEST_F(CategoryTest, LoadsItsAttributesAndNeedsItsTwoTemplates)
{
    auto game = Load(PageXml("diary_widget=\"../show_minigame_hint_Cleo\""));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetDiaryWidget(), "../show_minigame_hint_Cleo");
    EXPECT_EQ(game->GetLockWidgets(), "");
    EXPECT_EQ(game->NeededTemplates(), (TStrArray{"win", "start_play"}));
    auto plain = Load();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetDiaryWidget(), "../.");
    // A value that does not convert is reported and changes nothing.
    plain->SetPropertyValue("control_categories", TVariant("x"));
    // The capture starts after the good write and so counts only the message of the bad one.
    Diagnostics::TCapture capture;
    // An object reference in the variant has no conversion to text, which is what makes this write
    // fail.
    plain->SetPropertyValue("control_categories", TVariant(IInterfacePtr(plain)));
    EXPECT_EQ(plain->Rules().Control(), TCategoryNames{"x"});
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_NE(capture.Text().find("control_categories"), std::string::npos) << capture.Text();
}

}  // namespace
