// The packing game's rules on a recording view: item cells, placing with its tolerance, aliens and
// "switch", "return", marking, full groups, the completion test and the deal with scripted draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "minigames/PackageRules.h"
#include "tests/support/StrictRandom.h"

namespace {

// Records what the rules ask of the widgets; item anchors are plain points.
class TPackageFakeView : public PackageRules::IPackageView {
public:
    struct TMarker {
        std::size_t Cell = 0;
        std::string Template;
        std::string Occupant;
        bool Visible = false;
    };
    std::optional<TPoint> ItemAnchor(const std::string& name) override
    {
        const auto it = Anchors.find(name);
        return it == Anchors.end() ? std::nullopt : std::optional<TPoint>(it->second);
    }
    void MoveItem(const std::string& name, TPoint anchor) override
    {
        if (Anchors.count(name))
            Anchors[name] = anchor;
    }
    void SetItemZ(const std::string& name, std::int32_t z) override { Z[name] = z; }
    void Sound(const std::string& name) override { Sounds.push_back(name); }
    std::int32_t NextId() override { return Id++; }
    void Marker(std::size_t cell, std::int32_t, const std::string& templateName, const std::string& occupant) override
    {
        Markers.push_back(TMarker{cell, templateName, occupant, Board->Cells()[cell].Visible});
    }
    void Picked(const std::string& name) override { Events.push_back("pick " + name); }
    void Refused(const std::string& name) override { Events.push_back("no_cell " + name); }
    void FullGroup(std::int32_t group) override { Events.push_back("full_group " + std::to_string(group)); }
    void Completed() override { Events.push_back("win"); }
    bool Active() override { return true; }

    // The markers of the last marking (the last `cells` made).
    std::vector<std::string> LastMarking() const
    {
        std::vector<std::string> names;
        const std::size_t cells = Board->Cells().size();
        for (std::size_t i = Markers.size() - std::min(cells, Markers.size()); i < Markers.size(); ++i)
            names.push_back(Markers[i].Template);
        return names;
    }

    std::map<std::string, TPoint> Anchors;
    std::map<std::string, std::int32_t> Z;
    std::vector<std::string> Sounds;
    std::vector<std::string> Events;
    std::vector<TMarker> Markers;
    std::int32_t Id = 0;
    const PackageRules::TBoard* Board = nullptr;
};

class PackageRulesTest : public testing::Test {
protected:
    void SetUp() override { View.Board = &Board; }
    void TearDown() override { SetGlobalRandom(nullptr); }
    // Cells in a row 100 apart at y 0, of these groups.
    void Row(const std::vector<std::int32_t>& groups)
    {
        std::vector<PackageRules::TCell> cells;
        for (std::size_t i = 0; i < groups.size(); ++i)
            cells.push_back(PackageRules::TCell{static_cast<std::int32_t>(i) * 100, 0, true, groups[i], "cell_" + std::to_string(i)});
        Board.SetCells(std::move(cells));
    }
    void Item(const std::string& name, std::int32_t group, std::vector<TPoint> cells, TPoint at)
    {
        Items.push_back(PackageRules::TPackageItem{name, group, std::move(cells)});
        Board.SetItems(Items);
        View.Anchors[name] = at;
    }
    // Taken up with the grab offset, carried to `to` and dropped by a second press.
    void Drop(const std::string& name, TPoint to, TPoint grab = TPoint{-5, -5})
    {
        Board.PressItem(name, grab);
        View.Anchors[name] = to;
        Board.PressItem(name, grab);
    }
    std::vector<std::string> Occupants() const { return Board.Occupants(); }

    TPackageFakeView View;
    PackageRules::TBoard Board{View};
    std::vector<PackageRules::TPackageItem> Items;
};

TEST_F(PackageRulesTest, ItemCellsAreXxYPairs)
{
    struct TCase {
        const char* text;
        std::optional<std::vector<TPoint>> want;
    };
    const std::vector<TCase> cases = {
        {"0x0;40x0", std::vector<TPoint>{{0, 0}, {40, 0}}},
        {"", std::vector<TPoint>{}},
        {"5x-3", std::vector<TPoint>{{5, -3}}},
        {"0x0;", std::nullopt},  // a trailing ";" is an empty piece
        {"0x", std::nullopt},
        {"7", std::nullopt},
        {"1X2", std::nullopt},  // only a lowercase "x" joins
        {"1x2x3", std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PackageRules::ParseCells(c.text), c.want) << c.text;
}

TEST_F(PackageRulesTest, WithInfelicityZeroOnlyAnExactDropIsPlaced)
{
    Row({1, 1});
    Item("a", 1, {{0, 0}}, TPoint{500, 500});
    Drop("a", TPoint{101, 0});
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(View.Events, (std::vector<std::string>{"pick a", "no_cell a"}));
    EXPECT_EQ(View.Sounds, (std::vector<std::string>{"pick", "unpick"}));
    EXPECT_FALSE(Board.Holding());
    EXPECT_EQ(View.Z["a"], 5);

    Drop("a", TPoint{100, 0});
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"", "a"}));
    EXPECT_EQ(View.Z["a"], 3);
    EXPECT_EQ(View.Sounds.back(), "correct");
    EXPECT_EQ(View.Events.back(), "win");
    EXPECT_TRUE(Board.Won());
}

TEST_F(PackageRulesTest, APlacedItemSnapsSoItsLastCellLiesOnItsBoardCell)
{
    Board.Options().InfelicityX = Board.Options().InfelicityY = 10;
    Row({1, 1, 1});
    Item("a", 1, {{0, 0}, {100, 0}}, TPoint{500, 500});
    Drop("a", TPoint{104, -7});
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"", "a", "a"}));
    EXPECT_EQ(View.Anchors["a"], (TPoint{100, 0}));
}

TEST_F(PackageRulesTest, OtherItemsInReachRefuseADropUnlessOneIsSwitched)
{
    // b on cell 1, c on cell 2; a two-cell item dropped over cells 0 and 1, or 1 and 2.
    for (const bool switching : {false, true}) {
        SCOPED_TRACE(switching ? "switch" : "no switch");
        View = TPackageFakeView{};
        View.Board = &Board;
        Items.clear();
        Board.Clear();
        Board.Options().Switch = switching;
        Row({1, 1, 1, 1});
        Item("b", 1, {{0, 0}}, TPoint{500, 500});
        Item("c", 1, {{0, 0}}, TPoint{500, 600});
        Item("a", 1, {{0, 0}, {100, 0}}, TPoint{500, 700});
        Drop("b", TPoint{100, 0});
        Drop("c", TPoint{200, 0});
        // Two others: refused either way, and nobody loses a cell.
        Drop("a", TPoint{100, 0}, TPoint{-7, -3});
        EXPECT_EQ(Occupants(), (std::vector<std::string>{"", "b", "c", ""}));
        EXPECT_EQ(View.Events.back(), "no_cell a");
        // One other.
        Drop("a", TPoint{0, 0}, TPoint{-7, -3});
        if (!switching) {
            EXPECT_EQ(Occupants(), (std::vector<std::string>{"", "b", "c", ""}));
            EXPECT_FALSE(Board.Holding());
            continue;
        }
        // b is displaced and taken up with the grab offset a was carried with.
        EXPECT_EQ(Occupants(), (std::vector<std::string>{"a", "a", "c", ""}));
        EXPECT_EQ(View.Events.back(), "pick b");
        EXPECT_TRUE(Board.Holding());
        EXPECT_EQ(Board.HeldName(), "b");
        EXPECT_EQ(Board.Grab(), (TPoint{-7, -3}));
        EXPECT_EQ(View.Z["b"], 5);
    }
}

TEST_F(PackageRulesTest, ARefusedPlacementChangesNoOtherItem)
{
    // Mend: a failed placement once freed the cells it had just taken from another item.
    Board.Options().Switch = true;
    Board.Options().InfelicityX = Board.Options().InfelicityY = 10;
    Row({1, 1, 1});
    Item("b", 1, {{0, 0}}, TPoint{500, 500});
    // a's first cell lands on b's cell, its second on no cell at all.
    Item("a", 1, {{0, 0}, {50, 0}}, TPoint{500, 600});
    // d's two cells both reach only cell 2: a cell won twice.
    Item("d", 1, {{0, 0}, {6, 0}}, TPoint{500, 700});
    Drop("b", TPoint{100, 0});
    Drop("a", TPoint{100, 0});
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"", "b", ""}));
    EXPECT_FALSE(Board.Holding());
    Drop("d", TPoint{197, 0});
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"", "b", ""}));
    EXPECT_EQ(View.Events.back(), "no_cell d");
}

TEST_F(PackageRulesTest, WithReturnARefusedItemGoesBackToItsOwnCell)
{
    Board.Options().Return = true;
    Row({1, 1, 1});
    Item("a", 1, {{10, 10}}, TPoint{-10, -10});  // its cell on cell 0
    Item("b", 1, {{0, 0}}, TPoint{500, 500});
    Drop("a", TPoint{-10, -10});
    ASSERT_EQ(Occupants(), (std::vector<std::string>{"a", "", ""}));
    // Taken from cell 0 and dropped off the mask: back, placed again, no name left for "no_cell".
    Drop("a", TPoint{333, 333});
    EXPECT_EQ(View.Anchors["a"], (TPoint{-10, -10}));
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"a", "", ""}));
    EXPECT_EQ(View.Events.back(), "no_cell ");
    EXPECT_EQ(View.Sounds.back(), "unpick");
    // b was never in the mask: its own cell is the free cell with the highest index.
    Drop("b", TPoint{333, 333});
    EXPECT_EQ(View.Anchors["b"], (TPoint{200, 0}));
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"a", "", "b"}));
    // A return on a board without cells does nothing.
    Board.SetCells({});
    Board.PressItem("b", TPoint{});
    View.Anchors["b"] = TPoint{40, 40};
    Board.PressItem("b", TPoint{});
    EXPECT_EQ(View.Anchors["b"], (TPoint{40, 40}));
    EXPECT_EQ(View.Events.back(), "no_cell b");
}

TEST_F(PackageRulesTest, MarkingGivesEachCellItsMarkerAndTheDropItsVerdict)
{
    Board.Options().InfelicityX = Board.Options().InfelicityY = 10;
    Row({1, 2, 1, 2});
    Item("a", 1, {{0, 0}}, TPoint{500, 500});
    Item("b", 1, {{0, 0}, {100, 0}}, TPoint{500, 600});
    Item("c", -2, {{0, 0}}, TPoint{500, 700});
    Drop("a", TPoint{0, 0});
    EXPECT_EQ(View.LastMarking(), (std::vector<std::string>{"green_cell", "no_cell", "no_cell", "no_cell"}));
    EXPECT_EQ(View.Sounds.back(), "correct");
    // One cell on another group: placed all the same, it sounds "wrong".
    Drop("b", TPoint{100, 0});
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"a", "b", "b", ""}));
    EXPECT_EQ(View.LastMarking(), (std::vector<std::string>{"green_cell", "red_cell", "green_cell", "no_cell"}));
    EXPECT_EQ(View.Sounds.back(), "wrong");
    EXPECT_EQ(View.Markers.back().Occupant, "");
    EXPECT_EQ(View.Markers[View.Markers.size() - 2].Occupant, "b");
    // Group −2 on a cell of group 2 is marked red but counts for the win, which b already has.
    EXPECT_FALSE(Board.IsComplete());
    Drop("c", TPoint{300, 0});
    EXPECT_EQ(View.LastMarking().back(), "red_cell");
    EXPECT_EQ(View.Events.back(), "win");
}

TEST_F(PackageRulesTest, WithoutEngageAlienAnItemOnAnotherGroupIsTakenOff)
{
    Board.Options().EngageAlien = false;
    Row({1, 2});
    Item("a", 1, {{0, 0}}, TPoint{500, 500});
    Drop("a", TPoint{100, 0});
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(View.Anchors["a"], (TPoint{100, 0}));
    EXPECT_EQ(View.Z["a"], 5);
    EXPECT_FALSE(Board.Holding());
    EXPECT_EQ(View.Sounds, (std::vector<std::string>{"pick", "unpick"}));
    EXPECT_EQ(View.LastMarking(), (std::vector<std::string>{"no_cell", "no_cell"}));
}

TEST_F(PackageRulesTest, AnItemWithoutCellsIsAcceptedAnywhereButNeverCompletes)
{
    Row({1});
    Item("a", 1, {}, TPoint{500, 500});
    Drop("a", TPoint{12345, -77});
    EXPECT_EQ(View.Z["a"], 3);
    EXPECT_EQ(View.Anchors["a"], (TPoint{12345, -77}));
    EXPECT_FALSE(Board.Holding());
    EXPECT_FALSE(Board.IsComplete());
    EXPECT_EQ(std::count(View.Events.begin(), View.Events.end(), "win"), 0);
}

TEST_F(PackageRulesTest, AFullGroupHidesItsMarksAtItsLastItem)
{
    Board.Options().HideFullGroup = true;
    Row({1, 1, 2});
    Item("a", 1, {{0, 0}}, TPoint{500, 500});
    Item("b", 1, {{0, 0}}, TPoint{500, 600});
    Item("c", 2, {{0, 0}}, TPoint{500, 700});
    Drop("a", TPoint{0, 0});
    EXPECT_EQ(std::count(View.Events.begin(), View.Events.end(), "full_group 1"), 0);
    Drop("b", TPoint{100, 0});
    EXPECT_EQ(std::count(View.Events.begin(), View.Events.end(), "full_group 1"), 1);
    EXPECT_FALSE(Board.Cells()[0].Visible);
    EXPECT_FALSE(Board.Cells()[1].Visible);
    EXPECT_TRUE(Board.Cells()[2].Visible);
    // The marking after it shows the hidden marks as not visible.
    ASSERT_GE(View.Markers.size(), 3u);
    EXPECT_FALSE(View.Markers[View.Markers.size() - 3].Visible);
    EXPECT_TRUE(View.Markers.back().Visible);
    // Taking b up again shows them.
    Board.PressItem("b", TPoint{});
    View.Anchors["b"] = TPoint{900, 900};
    Board.PressItem("b", TPoint{});
    EXPECT_TRUE(Board.Cells()[0].Visible);
}

TEST_F(PackageRulesTest, AGroupIsDecidedOnlyAtItsFirstItem)
{
    // A later item of a decided group once passed as group -1 "not full" and showed the marks of
    // a full group -1 again.
    Board.Options().HideFullGroup = true;
    Row({-1, 1, 1});
    Item("a", -1, {{0, 0}}, TPoint{500, 500});
    Item("b", 1, {{0, 0}}, TPoint{500, 600});
    Item("c", 1, {{0, 0}}, TPoint{500, 700});
    Drop("a", TPoint{0, 0});
    Drop("b", TPoint{100, 0});
    EXPECT_FALSE(Board.Cells()[0].Visible);
    EXPECT_TRUE(Board.Cells()[1].Visible);
    EXPECT_EQ(std::count(View.Events.begin(), View.Events.end(), "full_group -1"), 2);
}

TEST_F(PackageRulesTest, TheDealCountsFreeCellsForwardFromCellOne)
{
    auto random = TStrictRandom::Install();
    Row({1, 1, 1});
    Item("a", 1, {{0, 0}}, TPoint{500, 500});
    random->Draw(0, 3);
    Board.Shuffle();
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"", "", "a"}));
    EXPECT_EQ(View.Anchors["a"], (TPoint{200, 0}));
    EXPECT_EQ(random->Drawn(), 1);
}

TEST_F(PackageRulesTest, TheDealDrawsFromACounterOfTheItemsDealtAndEndsWithMoreItemsThanCells)
{
    // The draw's bound starts at the cell count and falls by one per item dealt, whatever the item
    // takes; an item that finds no free cell stays off the mask without a draw.
    auto random = TStrictRandom::Install();
    Board.Options().InfelicityX = Board.Options().InfelicityY = 5;
    Row({1, 1});
    Item("a", 1, {{0, 0}, {100, 0}}, TPoint{500, 500});
    Item("b", 1, {{0, 0}}, TPoint{500, 600});
    Item("c", 1, {{0, 0}}, TPoint{500, 700});
    Item("d", 1, {{0, 0}}, TPoint{500, 800});
    random->Draw(1, 2);  // a: the 3rd free cell from cell 1 is cell 1, its second cell reaches none
    random->Draw(0, 1);  // b: cell 0 (a did not fit and left no cell taken)
    Board.Shuffle();     // c: Random(0) draws nothing and gives 0: cell 1
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(View.Anchors["a"], (TPoint{100, 0}));
    EXPECT_EQ(View.Z["a"], 5);
    // d: the counter is below 0 and cell 0 is taken: left where it is.
    EXPECT_EQ(View.Anchors["d"], (TPoint{500, 800}));
    EXPECT_EQ(random->Drawn(), 2);

    // Below 0 an item goes to cell 0 when that is free: three items too long for the row
    // spend the counter, the fourth lands on cell 0 without a draw.
    Items.clear();
    View.Anchors.clear();
    for (const char* name : {"w1", "w2", "w3"})
        Item(name, 1, {{0, 0}, {100, 0}, {200, 0}}, TPoint{500, 500});
    Item("x", 1, {{0, 0}}, TPoint{500, 900});
    random->Draw(0, 2).Draw(0, 1);  // w1, w2: cell 0, no fit; w3: Random(0), cell 0, no fit
    Board.Shuffle();
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(View.Anchors["x"], (TPoint{0, 0}));
    EXPECT_EQ(random->Drawn(), 4);
}

TEST_F(PackageRulesTest, TheDealOntoAnotherGroupWithoutEngageAlienEnds)
{
    // Mend: the marking takes the occupant off the mask, not the (empty) marked name.
    auto random = TStrictRandom::Install();
    Board.Options().EngageAlien = false;
    Row({1, 2, 1});
    Item("a", 1, {{0, 0}}, TPoint{500, 500});
    Item("b", 1, {{0, 0}}, TPoint{500, 600});
    random->Draw(0, 3);  // a: cell 2
    random->Draw(1, 2);  // b: the 3rd free cell from cell 1 is cell 1, of group 2
    Board.Shuffle();
    EXPECT_EQ(Occupants(), (std::vector<std::string>{"", "", "a"}));
    EXPECT_EQ(View.Anchors["b"], (TPoint{100, 0}));
    EXPECT_EQ(View.Z["b"], 5);
    EXPECT_EQ(std::count(View.Sounds.begin(), View.Sounds.end(), "unpick"), 1);
    EXPECT_FALSE(Board.Holding());
}

TEST_F(PackageRulesTest, APressOnNothingWhileHoldingEndsTheHold)
{
    Row({1});
    Item("a", 1, {{0, 0}}, TPoint{500, 500});
    Board.PressItem("a", TPoint{});
    ASSERT_TRUE(Board.Holding());
    Board.PressNothing();
    EXPECT_FALSE(Board.Holding());
    EXPECT_EQ(Board.HeldName(), "");
    EXPECT_EQ(Occupants(), (std::vector<std::string>{""}));
    EXPECT_EQ(View.Anchors["a"], (TPoint{500, 500}));
}

}  // namespace
