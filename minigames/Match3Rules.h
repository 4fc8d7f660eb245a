// The rules of the match-three board, apart from widgets: the cells of "deskx" columns and twice
// "desky" rows (the upper half a hidden feed), line marking, the search for a move, falling,
// filling and shuffling, the per-kind targets, the completion test and the click arithmetic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Match3Rules {

// Shuffles tried before complete refills, and refills tried before play goes on as it is.
inline constexpr int MaxShuffles = 100;
inline constexpr int MaxRefills = 5;

struct TCellPos {
    std::int32_t X = -1;
    std::int32_t Y = -1;
    bool operator==(const TCellPos&) const = default;
};

// One step of a fall: the item of row Row in column X moves one row down (Kind, −1 for none).
struct TFallStep {
    std::int32_t X = 0;
    std::int32_t Row = 0;
    std::int32_t Kind = -1;
};

struct TSwap {
    TCellPos First;
    TCellPos Second;
};

class TBoard {
public:
    // deskx columns of 2 × desky rows, every cell empty (kind −1) and unmarked.
    void Reset(std::int32_t deskx, std::int32_t desky);
    std::int32_t DeskX() const { return m_deskX; }
    std::int32_t DeskY() const { return m_deskY; }
    bool Contains(std::int32_t x, std::int32_t y) const { return x >= 0 && x < m_deskX && y >= 0 && y < 2 * m_deskY; }
    bool IsVisible(std::int32_t x, std::int32_t y) const { return Contains(x, y) && y >= m_deskY; }
    std::int32_t Kind(std::int32_t x, std::int32_t y) const { return m_kinds[Index(x, y)]; }
    void SetKind(std::int32_t x, std::int32_t y, std::int32_t kind) { m_kinds[Index(x, y)] = kind; }
    bool Mark(std::int32_t x, std::int32_t y) const { return m_marks[Index(x, y)] != 0; }
    void SetMark(std::int32_t x, std::int32_t y, bool mark) { m_marks[Index(x, y)] = mark ? 1 : 0; }
    std::int32_t MarkCount() const;

    // Every empty cell gets a drawn kind (Random(itemcount)) and loses its mark, column by column,
    // rows top to bottom; the cells filled, in that order.
    std::vector<TCellPos> Fill(std::int32_t itemcount);
    // Marks every run of at least minsize equal kinds that starts in a visible row (rightward or
    // downward); whether one stands. The feed never forms lines.
    bool Check(std::int32_t minsize);
    // The last swap of a visible cell with its left, right, upper or lower visible neighbour that
    // makes a line: its first cell; X = −1 when none does. The marks are left as the last trial set them.
    TCellPos GetPass(std::int32_t minsize);
    // Exchanges two cells' kinds and marks.
    void Swap(TCellPos a, TCellPos b);
    // Every marked cell's hole bubbles up to row 0: the items above it move one row down each, in
    // the order of the steps returned; the empty item takes row 0.
    std::vector<TFallStep> Fall();
    // The swaps of one shuffle: each visible cell, column by column and rows top to bottom, with a
    // drawn visible cell (the column drawn before the row). Nothing is swapped here.
    std::vector<TSwap> DrawShuffle() const;

private:
    std::size_t Index(std::int32_t x, std::int32_t y) const
    {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(2 * m_deskY) + static_cast<std::size_t>(y);
    }

    std::int32_t m_deskX = 0;
    std::int32_t m_deskY = 0;
    std::vector<std::int32_t> m_kinds;
    std::vector<std::uint8_t> m_marks;
};

// Whether a board can ever settle and be clicked: two kinds or more, a visible cell, a positive pitch.
bool IsPlayable(std::int32_t deskx, std::int32_t desky, std::int32_t itemcount, std::int32_t pitch);

// A per-kind target: entry k of the list belongs to kind k.
struct TTarget {
    std::int32_t Count = 0;
    std::string Name;
    std::int32_t RemovedNow = 0;
    std::int32_t RemovedTotal = 0;
};

// "count:textwidget" entries separated by ";" (the name ends at a further ":"); an empty text
// gives none. A count that is no whole number keeps its entry with count 0 and is reported once,
// naming the widget.
std::vector<TTarget> ParseTargets(const std::string& text, const std::string& widget);
// A burst piece of this kind counts for its target while the target's count is above 0.
void CountBurstPiece(std::vector<TTarget>& targets, std::int32_t kind);
// The end of a burst for one target: its count less what this burst removed, not below 0; true
// when the target counts as met (an already met one too).
bool SettleTarget(TTarget& target);
// With targets: every count at 0 or less; without: the score reaches the global target.
bool IsComplete(const std::vector<TTarget>& targets, std::int32_t score, std::int32_t globalTarget);

// The cell under a point given relative to the board's origin: the column and the row (feed rows
// counted) by division truncating toward zero; nothing for a pitch of 0 or less.
std::optional<TCellPos> CellAtPoint(std::int64_t x, std::int64_t y, std::int32_t pitch, std::int32_t desky);

enum class TClick { ck_None, ck_Select, ck_Deselect, ck_Swap };

// The selection and what a click on a cell does to it.
class TSelection {
public:
    bool Selected() const { return m_selected; }
    TCellPos First() const { return m_first; }
    TCellPos Second() const { return m_second; }
    void Select(TCellPos cell)
    {
        m_first = cell;
        m_selected = true;
    }
    void Clear()
    {
        m_first = TCellPos{};
        m_selected = false;
    }
    // Outside the visible board: nothing. Nothing selected: select. The first cell's orthogonal
    // neighbour becomes the second cell (a swap); the first cell again deselects; any other cell
    // is selected instead. Only the second cell is stored here.
    TClick Click(const TBoard& board, TCellPos cell);

private:
    bool m_selected = false;
    TCellPos m_first;
    TCellPos m_second;
};

}  // namespace Match3Rules
