// Sliding tiles: the rule core's neighbours, holes and win test, and the game on the headless
// harness with scripted shuffles (a hole draw, then a neighbour draw, per move).
#include "tests/minigames/MiniGameFixture.h"

#include "foundation/core/Diagnostics.h"
#include "minigames/Puzzle15Widget.h"
#include "tests/support/StrictRandom.h"

namespace {

using S = TMiniGame15PuzzleState;

using TCells = std::vector<TPoint>;
using TShuffle = std::vector<std::pair<std::int32_t, std::int32_t>>;  // (value, n) per draw

const char* const NineTiles = "t0;t1;t2;t3;t4;t5;t6;t7;t8";

// `count` moves of a hole drawn among one, each to the neighbour `pick` of `of`.
TShuffle Repeat(int count, const TShuffle& move)
{
    TShuffle script;
    for (int i = 0; i < count; ++i)
        script.insert(script.end(), move.begin(), move.end());
    return script;
}

TShuffle Then(TShuffle script, const TShuffle& more)
{
    script.insert(script.end(), more.begin(), more.end());
    return script;
}

// 3 × 3 with the hole at home 8: the hole goes left and comes back, 500 times; the board ends solved.
TShuffle PingPong(int pairs)
{
    return Repeat(pairs, {{0, 1}, {0, 2}, {0, 1}, {1, 3}});
}

// The 998 moves of PingPong, then the hole goes left and up: t8 at (1, 1), t4 at (1, 2), t7 at (2, 2).
TShuffle TwoOff()
{
    return Then(PingPong(499), {{0, 1}, {0, 2}, {0, 1}, {2, 3}});
}

class TilesTest : public MiniGameTest {
protected:
    // A game with tiles t0…t8 (20×20, at their home cells 50 px apart, `missing` left out),
    // shuffled by the script; "move" plays 100 ms and dies.
    std::shared_ptr<T15PuzzleWidget> LoadTiles(const std::string& attributes, const TShuffle& script,
                                               const std::string& missing = "", const std::string& items = NineTiles)
    {
        auto random = TStrictRandom::Install();
        for (const auto& [value, n] : script)
            random->Draw(value, n);
        std::string factories = FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>");
        factories += FactoryXml("move", "<widget type=\"flash_scenario\" name=\"move_%id%\" paused=\"yes\" "
                                        "actiontype=\"idle\" duration=\"100\" dead_on_end=\"yes\" extraparams=\"\\move="
                                        "%name1%@%x1%,%y1%/%name2%@%x2%,%y2%\"/>");
        for (const char* name : {"shuffle", "pick", "unpick"})
            factories += FactoryXml(name, std::string("<widget type=\"group_widget\" name=\"") + name +
                                              "_%id%\" paused=\"yes\"/>");
        std::string boxes;
        for (int home = 0; home < 9; ++home) {
            const std::string name = "t" + std::to_string(home);
            if (name != missing)
                boxes += BoxXml(name, 50 * (home % 3), 50 * (home / 3));
        }
        const bool loaded = H->Load("<widget type=\"mg_15puzzle_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" items=\"" +
                                    items + "\" " + attributes + "><widgetfactories>" + factories +
                                    "</widgetfactories><widgets>" + boxes + "</widgets></widget>");
        EXPECT_EQ(random->Left(), 0u);
        Drawn = random->Drawn();
        SetGlobalRandom(nullptr);
        return loaded ? Supports<T15PuzzleWidget>(H->Root()) : nullptr;
    }
    // The "move" exchanges made so far, as "name1@x1,y1/name2@x2,y2".
    std::vector<std::string> Moves()
    {
        std::vector<std::string> moves;
        IWidgetCollectionPtr children = Game->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i) {
            IWidgetPtr child = children->GetItemsI(i);
            if (child->GetName().rfind("move_", 0) == 0)
                moves.push_back(VarToStr(child->GetPropertyValue("move")));
        }
        return moves;
    }
    int Count(const std::string& prefix)
    {
        int count = 0;
        IWidgetCollectionPtr children = Game->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i)
            count += children->GetItemsI(i)->GetName().rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    std::string TileAt(TPoint cell) { return Game->Rules().At(cell).Name; }
    // Frames until the game has left S::sMOVE (the move has played), at most 200.
    void Settle()
    {
        for (int i = 0; i < 200 && Game->GetState() == S::sMOVE; ++i)
            H->Frame(20);
        EXPECT_NE(Game->GetState(), S::sMOVE);
    }

    std::shared_ptr<T15PuzzleWidget> Game;
    int Drawn = 0;
};

TEST(TilesRules, NeighboursStayOnTheBoardInTheirOrder)
{
    struct TCase {
        int columns;
        int rows;
        bool free;
        TPoint cell;
        TCells neighbours;
    };
    const std::vector<TCase> cases = {
        {3, 3, false, {0, 0}, {{1, 0}, {0, 1}}},
        {3, 3, false, {1, 0}, {{0, 0}, {2, 0}, {1, 1}}},
        {3, 3, false, {1, 1}, {{0, 1}, {2, 1}, {1, 0}, {1, 2}}},
        {3, 3, false, {2, 2}, {{1, 2}, {2, 1}}},
        {1, 3, false, {0, 0}, {{0, 1}}},
        {1, 3, false, {0, 1}, {{0, 0}, {0, 2}}},
        {3, 1, false, {2, 0}, {{1, 0}}},
        {1, 1, false, {0, 0}, {}},
        {2, 2, true, {1, 0}, {{0, 0}, {0, 1}, {1, 1}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " at " + std::to_string(c.cell.X) +
                     "," + std::to_string(c.cell.Y));
        TilesRules::TBoard board;
        Diagnostics::TCapture capture;
        board.Setup(c.columns, c.rows, c.free, false, "screen/minigame");
        EXPECT_EQ(board.GetNeibours(c.cell), c.neighbours);
        // Boards of one column or one row are reported.
        EXPECT_EQ(capture.Count(), c.columns == 1 || c.rows == 1 ? 1 : 0);
        EXPECT_EQ(capture.Contains("screen/minigame"), capture.Count() == 1);
    }
}

TEST(TilesRules, HolesAndTheWinTest)
{
    TilesRules::TBoard board;
    board.Setup(4, 3, false, false, "g");
    board.ItemsParse("a;b;;d;e;f;g;h;i;j;k;l;extra", "", "g");
    EXPECT_TRUE(board.Check());
    EXPECT_EQ(board.At(TPoint{2, 0}).Name, "null_widget");
    EXPECT_EQ(board.At(TPoint{1, 2}).Home, 9);
    board.Exchange(TPoint{0, 0}, TPoint{3, 2});
    EXPECT_FALSE(board.Check());
    board.Exchange(TPoint{0, 0}, TPoint{3, 2});
    EXPECT_TRUE(board.Check());
    // Holes by home number: empty entries and numbers outside the board are passed over, and an
    // entry that is no number too, with one warning.
    board.Setup(3, 3, false, false, "screen/minigame");
    Diagnostics::TCapture capture;
    board.ItemsParse(NineTiles, "8;x;;9;-1;0", "screen/minigame");
    EXPECT_EQ(board.GetAllHoles(), (TCells{{0, 0}, {2, 2}}));
    ASSERT_EQ(capture.Count(), 1);
    EXPECT_TRUE(capture.Contains("screen/minigame") && capture.Contains("\"hole_ids\""));
    // A tile beside a hole may be clicked, another not.
    EXPECT_TRUE(board.Appertain("t5"));
    EXPECT_TRUE(board.Appertain("t1"));
    EXPECT_FALSE(board.Appertain("t4"));
    EXPECT_FALSE(board.Appertain("nobody"));
}

TEST_F(TilesTest, TilesClassicPlayExchangesWithTheHoleAndWinsOnSolving)
{
    Game = LoadTiles("hole_ids=\"8\" shift_left=\"100\" shift_width=\"60\"", TwoOff());
    ASSERT_TRUE(Game);
    ASSERT_EQ(TileAt({1, 1}), "t8");
    EXPECT_EQ(Game->GetState(), S::sIDLE);
    EXPECT_TRUE(Game->GetActive());
    // Not beside the hole: nothing.
    H->Click(CentreOf("t0"));
    EXPECT_TRUE(Moves().empty());
    H->Click(CentreOf("t4"));
    EXPECT_EQ(Moves(), (std::vector<std::string>{"t4@160,50/t8@160,100"}));
    EXPECT_EQ(Game->GetState(), S::sMOVE);
    // A press while the move plays is ignored.
    H->Click(CentreOf("t7"));
    EXPECT_EQ(Moves().size(), 1u);
    Settle();
    EXPECT_EQ(Game->GetState(), S::sIDLE);
    EXPECT_FALSE(Game->GetWin());
    // Column 2 stands at 100 + 2 × 60.
    H->Click(CentreOf("t7"));
    EXPECT_EQ(Moves(), (std::vector<std::string>{"t7@160,100/t8@220,100"}));
    Settle();
    EXPECT_EQ(Game->GetState(), S::sFIN);
    EXPECT_TRUE(Game->GetPropertyValue("win").AsBoolean());
    EXPECT_FALSE(Game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_TRUE(Game->GetWidget("win"));
}

TEST_F(TilesTest, TilesAShuffleEndingSolvedIsNotWonUntilAMoveLeavesItSolved)
{
    Game = LoadTiles("hole_ids=\"8\"", PingPong(500));
    ASSERT_TRUE(Game);
    EXPECT_TRUE(Game->Rules().Check());
    EXPECT_EQ(Count("shuffle_"), 1000);
    H->Frames(3, 20);
    EXPECT_FALSE(Game->GetWin());
    H->Click(CentreOf("t5"));
    Settle();
    EXPECT_EQ(Game->GetState(), S::sIDLE);
    H->Click(CentreOf("t5"));
    Settle();
    EXPECT_EQ(Game->GetState(), S::sFIN);
    EXPECT_TRUE(Game->GetWin());
}

TEST_F(TilesTest, TilesAllHolesAndFreeSwapping)
{
    // Every tile a hole: each of 1000 moves exchanges (0, 0) with (1, 0), so the board ends home.
    Game = LoadTiles("all_holes=\"yes\"", Repeat(1000, {{0, 9}, {0, 2}}));
    ASSERT_TRUE(Game);
    H->Click(CentreOf("t4"));
    EXPECT_EQ(Moves(), (std::vector<std::string>{"t4@0,50/t3@50,50"}));

    // Free swapping (the hole goes to (0, 0) and back): the same tile twice is a self-exchange, after which the win test runs.
    Game = LoadTiles("all_neibours=\"yes\" hole_ids=\"8\"", Repeat(500, {{0, 1}, {0, 8}, {0, 1}, {7, 8}}));
    ASSERT_TRUE(Game);
    H->Click(CentreOf("t3"));
    EXPECT_EQ(Count("pick_"), 1);
    // Added as its template makes it (here paused): neither queued nor started by the game.
    for (int i = 0; i < Game->GetWidgets()->GetCount(); ++i) {
        const IWidgetPtr child = Game->GetWidgets()->GetItemsI(i);
        if (child->GetName().rfind("pick_", 0) == 0) {
            EXPECT_TRUE(child->GetPaused());
        }
    }
    EXPECT_TRUE(Moves().empty());
    EXPECT_EQ(Game->GetState(), S::sIDLE);
    H->Click(CentreOf("t3"));
    EXPECT_EQ(Count("unpick_"), 1);
    EXPECT_EQ(Moves(), (std::vector<std::string>{"t3@0,50/t3@0,50"}));
    EXPECT_EQ(Game->GetState(), S::sMOVE);
    Settle();
    EXPECT_EQ(Game->GetState(), S::sFIN);
    EXPECT_TRUE(Game->GetWin());
}

TEST_F(TilesTest, TilesARefusedShuffleMoveStillCounts)
{
    // Every move draws t5 (up from the hole), whose widget is missing: 1000 refused moves.
    Game = LoadTiles("hole_ids=\"8\"", Repeat(1000, {{0, 1}, {1, 2}}), "t5");
    ASSERT_TRUE(Game);
    EXPECT_EQ(Drawn, 2000);
    EXPECT_TRUE(Game->Rules().Check());
    EXPECT_EQ(Game->GetLastAnimName(), "null_widget");
}

TEST_F(TilesTest, TilesSkipWinsAndKeepsTheState)
{
    Game = LoadTiles("hole_ids=\"8\"", TwoOff());
    ASSERT_TRUE(Game);
    Game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_TRUE(Game->GetWin());
    EXPECT_TRUE(Game->GetWidget("win"));
    EXPECT_EQ(Game->GetState(), S::sIDLE);
}

TEST_F(TilesTest, TilesAnEmptyBoardTakesNoClicksAndCanBeSkipped)
{
    Diagnostics::TCapture capture;
    Game = LoadTiles("dim_x=\"0\" hole_ids=\"8\"", {});
    ASSERT_TRUE(Game);
    EXPECT_EQ(capture.Count(), 1);
    EXPECT_TRUE(capture.Contains("minigame") && capture.Contains("\"dim_x\""));
    H->Click(CentreOf("t0"));
    H->Frame(20);
    EXPECT_TRUE(Moves().empty());
    EXPECT_FALSE(Game->GetWin());
    Game->SetPropertyValue("need_skip", TVariant(false));
    EXPECT_TRUE(Game->GetWin());
}

}  // namespace
