// The linked-cell match rules without widgets: the line and move searches, the donor choice, the
// deal and the elements' credit.
#include <gtest/gtest.h>

#include "foundation/core/Random.h"
#include "minigames/XMatchRules.h"
#include "tests/support/StrictRandom.h"

namespace {

using XMatchRules::TBlip;
using XMatchRules::TBoard;
using XMatchRules::TCell;
using XMatchRules::TLink;

// A piece of the group with a widget named after the cell.
TBlip XPiece(std::int32_t group, int cell)
{
    return group < 0 ? TBlip{} : TBlip{group, "p" + std::to_string(cell), XMatchRules::NoWidget};
}

// Cells in a chain, each linked both ways with its neighbours (weight 1, `direction`), one piece a cell.
TBoard XChain(const std::vector<std::int32_t>& groups, std::int32_t direction = 0)
{
    TBoard board;
    const int n = static_cast<int>(groups.size());
    for (int i = 0; i < n; ++i) {
        TCell cell;
        if (i > 0)
            cell.Links.push_back(TLink{i - 1, 1.0, direction});
        if (i + 1 < n)
            cell.Links.push_back(TLink{i + 1, 1.0, direction});
        cell.Piece = XPiece(groups[i], i);
        board.Cells.push_back(cell);
    }
    return board;
}

std::vector<std::int32_t> XMarks(const TBoard& board)
{
    std::vector<std::int32_t> marks;
    for (const TCell& cell : board.Cells)
        marks.push_back(cell.Mark);
    return marks;
}

TEST(XMatchRules, LinesAlongOneDirectionOfThreeCells)
{
    struct TCase {
        const char* what;
        std::vector<std::int32_t> groups;
        std::int32_t direction12;
        bool respawn2;
        bool line;
    };
    const TCase cases[] = {
        {"A A A", {0, 0, 0}, 0, false, true},
        {"A A B", {0, 0, 1}, 0, false, false},
        {"link 1-2 of another direction", {0, 0, 0}, 1, false, false},
        {"cell 2 respawns", {0, 0, 0}, 0, true, false},
        {"cell 2 emptied", {0, 0, -1}, 0, false, false},
    };
    for (const TCase& c : cases) {
        TBoard board = XChain(c.groups);
        board.Cells[1].Links[1].Direction = c.direction12;
        board.Cells[2].Links[0].Direction = c.direction12;
        board.Cells[2].Respawn = c.respawn2;
        EXPECT_EQ(board.MarkLine(), c.line) << c.what;
        const std::int32_t on = c.line ? -1 : 0;
        EXPECT_EQ(XMarks(board), (std::vector<std::int32_t>{on, on, on})) << c.what;
        if (c.line) {
            // The run is the same from each of its cells.
            for (int start = 0; start < 3; ++start) {
                board.ResetMark();
                EXPECT_EQ(board.GetLineLength(start, 0, 0, 0), 3) << start;
            }
        }
    }
    // Exactly min_length explodes, one shorter does not.
    TBoard four = XChain({0, 0, 0, 1});
    four.MinLength = 4;
    EXPECT_FALSE(four.MarkLine());
    four.Cells[3].Piece.Group = 0;
    EXPECT_TRUE(four.MarkLine());
}

TEST(XMatchRules, OneStartCellCountsACellOncePerSearchAcrossItsDirections)
{
    // 0-1 along direction 0; 0-2 and 2-1 along direction 1.
    TBoard board;
    board.Cells.resize(3);
    board.Cells[0].Links = {TLink{1, 1.0, 0}, TLink{2, 1.0, 1}};
    board.Cells[1].Links = {TLink{0, 1.0, 0}};
    board.Cells[2].Links = {TLink{0, 1.0, 1}, TLink{1, 1.0, 1}};
    for (int i = 0; i < 3; ++i)
        board.Cells[i].Piece = XPiece(0, i);
    EXPECT_EQ(board.GetLineLength(0, 0, 0, 0), 2);
    // Cell 1 was visited by direction 0 and is not counted again.
    EXPECT_EQ(board.GetLineLength(0, 1, 0, 0), 2);
    // A ring of cells already on a line: each counted once, and the search ends.
    TBoard ring = XChain(std::vector<std::int32_t>(8, 0));
    ring.Cells.front().Links.push_back(TLink{7, 1.0, 0});
    ring.Cells.back().Links.push_back(TLink{0, 1.0, 0});
    for (TCell& cell : ring.Cells)
        cell.Mark = -1;
    EXPECT_EQ(ring.GetLineLength(0, 0, 0, 0), 8);
    ring.ResetMark();
    EXPECT_TRUE(ring.MarkLine());
    EXPECT_EQ(XMarks(ring), std::vector<std::int32_t>(8, -1));
}

TEST(XMatchRules, MovesNeedTwoPiecesOffRespawnCellsAndLeaveTheMarksClear)
{
    auto random = TStrictRandom::Install();
    random->ThrowPastScript();
    // Swapping 2 and 3 makes A A A: a move (one Random(2) after the candidate's cell, 1 stops).
    TBoard board = XChain({0, 0, 1, 0});
    random->Draw(1, 2);
    EXPECT_EQ(board.GetTurn(), 2);
    EXPECT_EQ(XMarks(board), (std::vector<std::int32_t>{0, 0, 0, 0}));
    // An emptied cell offers no move though a piece swapped into it would make a line.
    TBoard hole = XChain({0, 0, -1, 0});
    hole.Cells[2].Mark = -1;
    EXPECT_EQ(hole.GetTurn(), -1);
    EXPECT_FALSE(hole.MarkLine());
    // The move search ignores respawn cells: a swap into one, or out of one, is no move, though
    // the pieces would line up.
    TBoard into = XChain({0, 0, 1, 0});
    into.Cells[3].Respawn = true;
    EXPECT_EQ(into.GetTurn(), -1);
    // Respawn cell 0 hangs off cell 1 by another direction: swapping them would make 1, 2, 3.
    TBoard outOf = XChain({0, 1, 0, 0, 1});
    outOf.Cells[0].Links = {TLink{1, 1.0, 1}};
    outOf.Cells[1].Links[0].Direction = 1;
    outOf.Cells[0].Respawn = true;
    EXPECT_EQ(outOf.GetTurn(), -1);
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
}

TEST(XMatchRules, DonorsAreTheHeaviestFreeLinks)
{
    auto random = TStrictRandom::Install();
    random->ThrowPastScript();
    TBoard board;
    board.Cells.resize(4);
    for (int i = 1; i < 4; ++i)
        board.Cells[i].Piece = XPiece(0, i);
    board.Cells[0].Links = {TLink{1, 2.0, 0}, TLink{2, 5.0, 0}, TLink{3, 5.0, 0}};
    // The second of the two links of weight 5.
    random->Draw(1, 2);
    EXPECT_EQ(board.Donator(0, nullptr), 2);
    // Weight 0 never donates; an animating target is skipped.
    board.Cells[0].Links = {TLink{1, 0.0, 0}, TLink{2, 3.0, 0}, TLink{3, 1.0, 0}};
    random->Draw(0, 1);
    EXPECT_EQ(board.Donator(0, [](const TCell& c) { return c.Piece.Widget == "p2"; }), 2);
    // No positive weight: the cell waits, without a draw.
    board.Cells[0].Links = {TLink{1, 0.0, 0}, TLink{2, -1.0, 0}};
    EXPECT_EQ(board.Donator(0, nullptr), -1);
    // An empty neighbour and a link outside the board give nothing.
    board.Cells[0].Links = {TLink{9, 4.0, 0}, TLink{0, 4.0, 0}};
    EXPECT_EQ(board.Donator(0, nullptr), -1);
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
}

// Deals onto a ring of `cells` cells (direction 0 both ways) with `elements` groups.
bool XDeal(TBoard& board, int cells, int elements, int& killed)
{
    std::vector<std::int32_t> groups(cells, -1);
    board = XChain(groups);
    board.Cells.front().Links.push_back(TLink{cells - 1, 1.0, 0});
    board.Cells.back().Links.push_back(TLink{0, 1.0, 0});
    board.Elements.resize(elements);
    for (int e = 0; e < elements; ++e)
        board.Elements[e].Group = e;
    int made = 0;
    return board.Deal([&](std::int32_t e, const TCell&) { return e < elements ? XPiece(e, made++) : TBlip{}; },
                      [&](const std::string&) { ++killed; }, 50);
}

TEST(XMatchRules, TheDealEndsWithAMoveAndNoLineOrGivesUp)
{
    SetGlobalRandom(std::make_shared<TRandom>(7));
    TBoard board;
    int killed = 0;
    ASSERT_TRUE(XDeal(board, 8, 2, killed));
    EXPECT_FALSE(board.MarkLine());
    board.ResetMark();
    EXPECT_GE(board.GetTurn(), 0);
    // One element always stands in a line, no element never gives a move: the deal stops.
    for (int elements : {1, 0}) {
        killed = 0;
        EXPECT_FALSE(XDeal(board, 8, elements, killed)) << elements;
        EXPECT_EQ(XMarks(board), std::vector<std::int32_t>(8, 0)) << elements;
        EXPECT_EQ(killed > 0, elements == 1) << elements;
    }
    // No cells: nothing to deal.
    TBoard empty;
    EXPECT_TRUE(empty.Deal(nullptr, nullptr, 50));
    SetGlobalRandom(nullptr);
}

TEST(XMatchRules, ExplodedPiecesCreditTheElementAtTheirGroup)
{
    TBoard board;
    board.Elements.resize(3);
    board.Elements[1].Target = 2;
    board.Credit(5);
    board.Credit(-1);
    for (const auto& element : board.Elements)
        EXPECT_FALSE(element.Changed);
    EXPECT_FALSE(board.AllTargetsMet());
    board.Credit(1);
    board.Credit(1);
    EXPECT_EQ(board.Elements[1].Collected, 2);
    EXPECT_EQ(board.Elements[1].NewlyCollected, 2);
    EXPECT_TRUE(board.Elements[1].Changed);
    // Elements without a target never block.
    EXPECT_TRUE(board.AllTargetsMet());
}

}  // namespace
