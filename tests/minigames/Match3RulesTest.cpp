// The match-three rule core: lines, moves, falls, targets, completion and the click arithmetic.
#include <gtest/gtest.h>

#include "foundation/core/Diagnostics.h"
#include "minigames/Match3Rules.h"
#include "tests/support/StrictRandom.h"

// Named, so that its using-directive stays out of the files compiled with it.
namespace match3_rules_test {

using namespace Match3Rules;

// A board from its rows top to bottom, the feed half first: "A".."E" are kinds 0..4, "." an
// empty cell, a lower-case letter a marked piece of that kind.
TBoard BoardOf(const std::vector<std::string>& rows)
{
    TBoard board;
    const auto desky = static_cast<std::int32_t>(rows.size() / 2);
    const auto deskx = static_cast<std::int32_t>(rows.front().size());
    board.Reset(deskx, desky);
    for (std::int32_t y = 0; y < 2 * desky; ++y) {
        for (std::int32_t x = 0; x < deskx; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (c == '.')
                continue;
            const bool marked = c >= 'a' && c <= 'z';
            board.SetKind(x, y, marked ? c - 'a' : c - 'A');
            board.SetMark(x, y, marked);
        }
    }
    return board;
}

// The rows again, marked cells in lower case.
std::vector<std::string> RowsOf(const TBoard& board)
{
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < 2 * board.DeskY(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < board.DeskX(); ++x) {
            const std::int32_t kind = board.Kind(x, y);
            row += kind < 0 ? '.' : static_cast<char>((board.Mark(x, y) ? 'a' : 'A') + kind);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Match3Rules, CheckMarksRunsOfMinsizeInTheVisibleRowsOnly)
{
    struct TCase {
        const char* what;
        std::vector<std::string> rows;
        std::int32_t marked;
    };
    const std::vector<TCase> cases = {
        {"three of four", {"BCDE", "CDEB", "AAAB", "DEBC"}, 3},
        {"four", {"BCDE", "CDEB", "AAAA", "DEBC"}, 4},
        {"a row and a column sharing a cell", {"BCD", "DEB", "CED", "AAA", "CAD", "DAB"}, 5},
        {"a gap", {"BCDE", "CDEB", "AABA", "DEBC"}, 0},
        {"three only in the feed", {"AAAB", "CDEB", "BCDE", "DEBC"}, 0},
        {"a column running up into the feed", {"A", "A", "A", "B"}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TBoard board = BoardOf(c.rows);
        EXPECT_EQ(board.Check(3), c.marked > 0);
        EXPECT_EQ(board.MarkCount(), c.marked);
    }
}

TEST(Match3Rules, GetPassFindsTheOnlyMoveOrNone)
{
    // Swapping (1,2) with (1,3) makes "AAA" in row 2; no other swap makes a line.
    TBoard one = BoardOf({"ABC", "CAB", "ACA", "BAB"});
    EXPECT_EQ(one.GetPass(3), (TCellPos{1, 3}));
    // The swap is also found from the other side; the board itself is left as it was.
    EXPECT_EQ(RowsOf(one), (std::vector<std::string>{"ABC", "CAB", "ACA", "BAB"}));
    TBoard none = BoardOf({"AB", "BA", "AB", "BA"});
    EXPECT_EQ(none.GetPass(3).X, -1);
}

TEST(Match3Rules, HolesBubbleUpWithOneStepPerHoleBelow)
{
    // One column, top to bottom: B, a hole, A, a hole.
    TBoard board = BoardOf({"B", "a", "A", "a"});
    const std::vector<TFallStep> steps = board.Fall();
    EXPECT_EQ(RowsOf(board), (std::vector<std::string>{".", ".", "B", "A"}));
    EXPECT_EQ(board.MarkCount(), 2);
    std::vector<std::pair<std::int32_t, std::int32_t>> pieces;  // (kind, from row) of each step moving a piece
    for (const TFallStep& step : steps) {
        if (step.Kind >= 0)
            pieces.emplace_back(step.Kind, step.Row);
    }
    // B falls 0 → 1 for the upper hole, then A 2 → 3 and B 1 → 2 for the lower one.
    EXPECT_EQ(pieces, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}, {0, 2}, {1, 1}}));
}

TEST(Match3Rules, FillDrawsEveryEmptyCellColumnByColumnAndShuffleDrawsColumnThenRow)
{
    auto random = TStrictRandom::Install();
    TBoard board = BoardOf({".A", "..", "B.", "CD"});
    random->Draw(4, 5).Draw(3, 5).Draw(2, 5).Draw(1, 5);
    const std::vector<TCellPos> filled = board.Fill(5);
    EXPECT_EQ(filled, (std::vector<TCellPos>{{0, 0}, {0, 1}, {1, 1}, {1, 2}}));
    EXPECT_EQ(RowsOf(board), (std::vector<std::string>{"EA", "DC", "BB", "CD"}));
    // Per visible cell: Random(deskx) for the column, then Random(desky) for the row.
    random->Draw(0, 2).Draw(1, 2).Draw(1, 2).Draw(1, 2).Draw(0, 2).Draw(0, 2).Draw(1, 2).Draw(0, 2);
    const std::vector<TSwap> swaps = board.DrawShuffle();
    ASSERT_EQ(swaps.size(), 4u);
    EXPECT_EQ(swaps[0].First, (TCellPos{0, 2}));
    EXPECT_EQ(swaps[0].Second, (TCellPos{0, 3}));
    EXPECT_EQ(swaps[3].First, (TCellPos{1, 3}));
    EXPECT_EQ(swaps[3].Second, (TCellPos{1, 2}));
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
}

TEST(Match3Rules, TargetsCountTheirKindDownToZero)
{
    std::vector<TTarget> targets = ParseTargets("3:t0;2:t1", "game");
    ASSERT_EQ(targets.size(), 2u);
    auto burst = [&](std::vector<std::int32_t> kinds) {
        for (TTarget& target : targets)
            target.RemovedNow = 0;
        for (std::int32_t kind : kinds)
            CountBurstPiece(targets, kind);
        std::vector<bool> met;
        for (TTarget& target : targets)
            met.push_back(SettleTarget(target));
        return met;
    };
    EXPECT_EQ(burst({0, 0}), (std::vector<bool>{false, false}));
    EXPECT_EQ(targets[0].Count, 1);
    // Each piece counts while the count before the burst is above 0. without a target, and a negative one, count nothing.
    EXPECT_EQ(burst({0, 0, 4, -1}), (std::vector<bool>{true, false}));
    EXPECT_EQ(targets[0].Count, 0);
    EXPECT_EQ(targets[0].RemovedTotal, 4);
    // A met target counts no more, and still counts as met.
    EXPECT_EQ(burst({0, 1}), (std::vector<bool>{true, false}));
    EXPECT_EQ(targets[0].Count, 0);
    EXPECT_EQ(targets[0].RemovedTotal, 4);
    EXPECT_EQ(targets[1].Count, 1);
}

TEST(Match3Rules, ParseTargetsKeepsAMalformedEntryInItsPlace)
{
    Diagnostics::TCapture capture;
    const std::vector<TTarget> targets = ParseTargets("x:t0;3:t1:extra;5", "board_game");
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].Count, 0);
    EXPECT_EQ(targets[0].Name, "t0");
    EXPECT_EQ(targets[1].Count, 3);
    EXPECT_EQ(targets[1].Name, "t1");
    EXPECT_EQ(targets[2].Count, 5);
    EXPECT_EQ(targets[2].Name, "");
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_NE(capture.Text().find("board_game"), std::string::npos) << capture.Text();
    EXPECT_TRUE(ParseTargets("", "board_game").empty());
}

TEST(Match3Rules, CompletionByTargetsOrByTheGlobalTarget)
{
    struct TCase {
        const char* what;
        std::vector<std::int32_t> counts;
        std::int32_t score;
        std::int32_t global;
        bool complete;
    };
    const std::vector<TCase> cases = {
        {"nothing to reach", {}, 0, 0, true},
        {"score below the global target", {}, 9, 10, false},
        {"score at the global target", {}, 10, 10, true},
        {"one target left, whatever the score", {0, 1}, 500, 10, false},
        {"every target met, whatever the score", {0, 0}, 0, 10, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TTarget> targets;
        for (std::int32_t count : c.counts)
            targets.push_back(TTarget{count, "", 0, 0});
        EXPECT_EQ(IsComplete(targets, c.score, c.global), c.complete);
    }
}

TEST(Match3Rules, ClicksTruncateTowardZeroAndMoveOnlyBetweenNeighbours)
{
    struct TCase {
        std::int64_t x, y;
        std::int32_t pitch;
        TCellPos cell;
    };
    const std::vector<TCase> cases = {
        {-1, 0, 64, {0, 4}},     // one pixel left of the board: column 0
        {-64, 0, 64, {-1, 4}},   // a pitch left: outside
        {63, -1, 64, {0, 4}},    // one pixel above: the first visible row
        {64, 130, 64, {1, 6}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(CellAtPoint(c.x, c.y, c.pitch, 4), c.cell);
    }
    EXPECT_FALSE(CellAtPoint(5, 5, 0, 4));

    TBoard board;
    board.Reset(4, 4);
    TSelection selection;
    EXPECT_EQ(selection.Click(board, TCellPos{-1, 4}), TClick::ck_None);
    EXPECT_EQ(selection.Click(board, TCellPos{0, 3}), TClick::ck_None);  // the feed
    EXPECT_EQ(selection.Click(board, TCellPos{1, 5}), TClick::ck_Select);
    selection.Select(TCellPos{1, 5});
    EXPECT_EQ(selection.Click(board, TCellPos{1, 5}), TClick::ck_Deselect);
    EXPECT_EQ(selection.Click(board, TCellPos{3, 5}), TClick::ck_Select);
    EXPECT_EQ(selection.Click(board, TCellPos{2, 6}), TClick::ck_Select);  // diagonal
    EXPECT_EQ(selection.Click(board, TCellPos{1, 4}), TClick::ck_Swap);
    EXPECT_EQ(selection.Second(), (TCellPos{1, 4}));
    EXPECT_EQ(selection.Click(board, TCellPos{2, 5}), TClick::ck_Swap);
}

TEST(Match3Rules, PlayableOnlyWithTwoKindsACellAndAPitch)
{
    EXPECT_TRUE(IsPlayable(6, 6, 5, 48));
    EXPECT_FALSE(IsPlayable(6, 6, 1, 48));
    EXPECT_FALSE(IsPlayable(0, 6, 5, 48));
    EXPECT_FALSE(IsPlayable(6, 0, 5, 48));
    EXPECT_FALSE(IsPlayable(6, 6, 5, 0));
    EXPECT_FALSE(IsPlayable(6, 6, 5, -2));
}

}  // namespace match3_rules_test
