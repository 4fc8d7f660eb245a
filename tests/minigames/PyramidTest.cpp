// The pyramid: dealing and reading in its rule core, and building on the headless harness (menu
// entries stack pieces, the top is taken back, a match advances the stage, the last one wins).
#include "tests/minigames/MiniGameFixture.h"

#include "foundation/core/Diagnostics.h"
#include "minigames/PyramidRules.h"
#include "minigames/PyramidWidget.h"
#include "tests/support/StrictRandom.h"

namespace {

// Uninstalls the scripted source at the end of a test.
struct TPyramidRandom {
    std::shared_ptr<TStrictRandom> Source = TStrictRandom::Install();
    ~TPyramidRandom() { SetGlobalRandom(nullptr); }
};

TEST(PyramidRules, KindsGroupsAndPieceNames)
{
    const std::vector<PyramidRules::TItem> items = PyramidRules::ParseItems("a;b-c;d");
    ASSERT_EQ(items.size(), 4u);
    const std::vector<std::pair<std::string, std::int32_t>> expected = {{"a", 0}, {"b", 1}, {"c", 1}, {"d", 2}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Name, expected[i].first);
        EXPECT_EQ(items[i].Group, expected[i].second);
    }
    EXPECT_EQ(PyramidRules::ItemsText(PyramidRules::ParseItems("a-b;c")), "a-b;c");
    EXPECT_TRUE(PyramidRules::ParseItems("").empty());
    for (const auto& [name, kind] : std::vector<std::pair<std::string, std::string>>{
             {"pyramid/b_3", "b"}, {"b_2_0", "b"}, {"x_", "x_"}, {"tasks/task0/inner/crown_2_1", "crown"}})
        EXPECT_EQ(PyramidRules::GetNam(name), kind) << name;
}

TEST(PyramidRules, DealThinsThePoolKeepingEveryGroupAndCrownsTheColumn)
{
    TPyramidRandom random;
    // Pool b b c c d d: three removals (the last d is kept once it is alone), then the crown.
    random.Source->Draw(0, 6).Draw(4, 5).Draw(0, 3).Draw(0, 1);
    const PyramidRules::TDeal deal = PyramidRules::Deal(PyramidRules::ParseItems("a;b-c;d"), 4, 2, 0);
    EXPECT_EQ(deal.Size, 4);
    EXPECT_EQ(deal.Pieces, (std::vector<std::string>{"d_0_0", "c_1_0", "c_2_0", "a_3_0"}));
    EXPECT_EQ(random.Source->Left(), 0u);
}

TEST(PyramidRules, DealRaisesClampsOrRefusesTheSize)
{
    struct TCase {
        std::string items;
        std::int32_t size;
        std::vector<std::string> pieces;
    };
    const std::vector<TCase> cases = {
        // Three body groups: 2 is raised to 4 (the pool b c d loses nothing).
        {"a;b;c;d", 2, {"d_0_1", "c_1_1", "b_2_1", "a_3_1"}},
        // Above the pool plus one: clamped, every entry matchable.
        {"a;b", 9, {"b_0_1", "a_1_1"}},
        // No body kind: nothing dealt.
        {"a", 3, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.items);
        TPyramidRandom random;
        if (!c.pieces.empty())
            random.Source->Draw(0, 1);
        const PyramidRules::TDeal deal = PyramidRules::Deal(PyramidRules::ParseItems(c.items), c.size, 1, 1);
        EXPECT_EQ(deal.Pieces, c.pieces);
        EXPECT_EQ(deal.Size, static_cast<std::int32_t>(c.pieces.size()));
    }
}

TEST(PyramidRules, CheckComparesKindsPositionByPosition)
{
    const std::vector<std::string> target = {"c_0_0", "b_1_0", "a_2_0"};
    EXPECT_TRUE(PyramidRules::Check({"pyramid/c_1", "pyramid/b_2", "pyramid/a_3"}, target));
    EXPECT_FALSE(PyramidRules::Check({"pyramid/c_1", "pyramid/c_2", "pyramid/a_3"}, target));
    EXPECT_FALSE(PyramidRules::Check({"pyramid/c_1", "pyramid/b_2"}, target));
}

// Menu entries a…d in a row at the top (each next piece 20 px higher), the building from
// (200, 250), display i from (300 + 50·i, 250), "Trash" at (100, 250).
std::string PyramidXml(const std::string& items, const std::string& stages, int dubl, bool secondDisplay = true)
{
    const std::string factories =
        FactoryXml("win", "<widget type=\"group_widget\" name=\"win\"/>") +
        FactoryXml("pyramiditem", "<widget type=\"test_box\" name=\"%name%\" visible=\"yes\" mousestop=\"yes\" "
                                  "anchor_left=\"%pleft%\" anchor_top=\"%ptop%\" width=\"%width%\" height=\"%height%\"/>");
    std::string menu;
    for (int i = 0; i < 4; ++i)
        menu += "<widget type=\"test_box\" name=\"" + std::string(1, static_cast<char>('a' + i)) +
                "\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"" + std::to_string(40 * i) +
                "\" anchor_top=\"0\" width=\"20\" height=\"20\" extraparams=\"\\px=0\\py=-20\\dx=0\\dy=0"
                "\\resourcename=r\\resourcetop=0\\width=20\\height=20\"/>";
    auto group = [](const std::string& name, const std::string& extra, const std::string& children) {
        return "<widget type=\"group_widget\" name=\"" + name + "\" visible=\"yes\" mousestop=\"yes\"" +
               (extra.empty() ? "" : " extraparams=\"" + extra + "\"") + "><widgets>" + children + "</widgets></widget>";
    };
    std::string displays = group("task0", "", group("inner", "\\px=300\\py=250", ""));
    if (secondDisplay)
        displays += group("task1", "", group("inner", "\\px=350\\py=250", ""));
    return "<widget type=\"pyramid_widget\" name=\"board\" visible=\"yes\" mousestop=\"yes\" dubl=\"" +
           std::to_string(dubl) + "\" items=\"" + items + "\" stages=\"" + stages + "\"><widgetfactories>" + factories +
           "</widgetfactories><widgets>" + group("menu", "", menu) + group("pyramid", "\\px=200\\py=250", "") +
           group("tasks", "\\tasks=2", displays) + BoxXml("Trash", 100, 250) + "</widgets></widget>";
}

class PyramidTest : public MiniGameTest {
protected:
    std::shared_ptr<TPyramidWidget> Load(const std::string& xml)
    {
        if (!H->Load(xml))
            return nullptr;
        return Supports<TPyramidWidget>(H->Root());
    }
    void ClickKinds(const std::string& kinds)
    {
        for (char kind : kinds)
            H->Click(CentreOf("menu/" + std::string(1, kind)));
    }
    std::vector<std::string> BuiltKinds(TPyramidWidget& board)
    {
        std::vector<std::string> kinds;
        for (const std::string& path : board.Built())
            kinds.push_back(PyramidRules::GetNam(path));
        return kinds;
    }
    std::vector<std::string> Children(const std::string& path)
    {
        std::vector<std::string> names;
        IWidgetCollectionPtr children = H->Widget(path)->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i)
            if (!children->GetItemsI(i)->GetDead())
                names.push_back(children->GetItemsI(i)->GetName());
        return names;
    }
};

TEST_F(PyramidTest, BuildingTakingBackAndTheStagesToTheWin)
{
    TPyramidRandom random;
    random.Source->Draw(0, 1).Draw(0, 1);  // the crowns; the pools b, c lose nothing
    auto board = Load(PyramidXml("a;b;c", "3;3", 1));
    ASSERT_TRUE(board);
    EXPECT_EQ(VarToStr(board->GetPropertyValue("stages")), "3;3;");
    EXPECT_EQ(Children("tasks/task0/inner"), (std::vector<std::string>{"c_0_0", "b_1_0", "a_2_0"}));
    EXPECT_EQ(Children("tasks/task1/inner"), (std::vector<std::string>{"c_0_1", "b_1_1", "a_2_1"}));
    // Pieces stack upwards from the building's origin.
    ClickKinds("bba");
    EXPECT_EQ(Children("pyramid"), (std::vector<std::string>{"b_1", "b_2", "a_3"}));
    EXPECT_EQ(H->Widget("pyramid/b_2")->GetTop(), 230);
    EXPECT_EQ(H->Widget("pyramid/a_3")->GetTop(), 210);
    // Equal in length, one kind different: no advance; at the cap nothing is added.
    EXPECT_EQ(board->CurrentStage(), 0);
    ClickKinds("c");
    EXPECT_EQ(BuiltKinds(*board), (std::vector<std::string>{"b", "b", "a"}));
    // A piece below the top does not catch the mouse; the top is taken back.
    H->Click(CentreOf("pyramid/b_2"));
    EXPECT_EQ(board->Built().size(), 3u);
    H->Click(CentreOf("pyramid/a_3"));
    EXPECT_EQ(BuiltKinds(*board), (std::vector<std::string>{"b", "b"}));
    H->Click(CentreOf("pyramid/b_2"));
    EXPECT_EQ(BuiltKinds(*board), (std::vector<std::string>{"b"}));
    H->Click(CentreOf("Trash"));
    EXPECT_TRUE(board->Built().empty());
    // A match clears the building and shows the next stage in display 0; display 1 is hidden.
    ClickKinds("cba");
    EXPECT_EQ(board->CurrentStage(), 1);
    EXPECT_TRUE(board->Built().empty());
    EXPECT_EQ(Children("tasks/task0/inner"), (std::vector<std::string>{"c_0_1", "b_1_1", "a_2_1"}));
    EXPECT_FALSE(H->Widget("tasks/task1")->GetVisible());
    EXPECT_FALSE(board->GetWidget("win"));
    ClickKinds("cba");
    EXPECT_EQ(board->CurrentStage(), 2);
    EXPECT_EQ(board->GetWidgets()->GetItemsI(board->GetWidgets()->GetCount() - 1)->GetName(), "win");
    // Won: the board catches no click any more.
    ClickKinds("c");
    EXPECT_TRUE(board->Built().empty());
    EXPECT_EQ(board->GetWidgets()->GetItemsI(board->GetWidgets()->GetCount() - 2)->GetName(), "Trash");
    EXPECT_EQ(random.Source->Left(), 0u);
}

TEST_F(PyramidTest, APieceTakenBackCanBeStackedAgainAtOnce)
{
    // The piece taken back leaves at once, so the same kind stacked again before the next frame
    // takes its name and place.
    TPyramidRandom random;
    random.Source->Draw(0, 1).Draw(0, 1);
    auto board = Load(PyramidXml("a;b;c", "3;3", 1));
    ASSERT_TRUE(board);
    ClickKinds("ba");
    H->Click(CentreOf("pyramid/a_2"));
    EXPECT_EQ(BuiltKinds(*board), (std::vector<std::string>{"b"}));
    ClickKinds("a");
    EXPECT_EQ(Children("pyramid"), (std::vector<std::string>{"b_1", "a_2"}));
    ASSERT_TRUE(H->Widget("pyramid/a_2"));
    EXPECT_FALSE(H->Widget("pyramid/a_2")->GetDead());
    H->Click(CentreOf("pyramid/a_2"));
    EXPECT_EQ(BuiltKinds(*board), (std::vector<std::string>{"b"}));
}

TEST_F(PyramidTest, ARaisedStageCanBeCompleted)
{
    TPyramidRandom random;
    random.Source->Draw(0, 1);
    auto board = Load(PyramidXml("a;b;c;d", "2", 1));
    ASSERT_TRUE(board);
    EXPECT_EQ(VarToStr(board->GetPropertyValue("stages")), "4;");
    EXPECT_EQ(VarToStr(board->GetPropertyValue("items")), "a;b;c;d");
    ClickKinds("dcba");
    EXPECT_EQ(board->CurrentStage(), 1);
    EXPECT_TRUE(board->GetWidget("win"));
}

TEST_F(PyramidTest, NothingDealtWithoutABodyKind)
{
    Diagnostics::TCapture capture;
    auto board = Load(PyramidXml("a", "3", 2));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->StageCount(), 0);
    EXPECT_EQ(VarToStr(board->GetPropertyValue("stages")), "");
    EXPECT_TRUE(Children("tasks/task0/inner").empty());
    ClickKinds("a");
    EXPECT_TRUE(board->Built().empty());
    EXPECT_FALSE(board->GetWidget("win"));
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
}

TEST_F(PyramidTest, AMissingDisplayLeavesTheOthersWorkingWithOneWarning)
{
    TPyramidRandom random;
    random.Source->Draw(0, 1).Draw(0, 1);
    Diagnostics::TCapture capture;
    auto board = Load(PyramidXml("a;b;c", "3;3", 1, false));
    ASSERT_TRUE(board);
    EXPECT_EQ(Children("tasks/task0/inner"), (std::vector<std::string>{"c_0_0", "b_1_0", "a_2_0"}));
    ClickKinds("cba");
    EXPECT_EQ(Children("tasks/task0/inner"), (std::vector<std::string>{"c_0_1", "b_1_1", "a_2_1"}));
    ASSERT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("board"));
    EXPECT_TRUE(capture.Contains("tasks/task1"));
}

}  // namespace
