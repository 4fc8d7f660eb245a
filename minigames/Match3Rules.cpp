/*
 * Keeps the board, goals and click logic of a match-three game apart from any drawing. Each column
 * holds twice the board's height: new pieces wait in the upper half, and lines are looked for only
 * in the lower. A round runs Check to mark the lines, Fall to sink pieces into the marked cells,
 * then Fill to replace what became empty; the marks carry the state between these steps. Goals are
 * matched to pieces by position in the list.
 */
#include "minigames/Match3Rules.h"

#include <algorithm>
#include <utility>

#include "minigames/MiniGameKit.h"

namespace Match3Rules {

void TBoard::Reset(std::int32_t deskx, std::int32_t desky)
{
    // One bad dimension zeroes both, so the loops over the board simply find no cells. A 6 by 8
    // board gets 6 * 16 = 96 entries.
    m_deskX = deskx > 0 && desky > 0 ? deskx : 0;
    m_deskY = deskx > 0 && desky > 0 ? desky : 0;
    const std::size_t size = static_cast<std::size_t>(m_deskX) * static_cast<std::size_t>(2 * m_deskY);
    m_kinds.assign(size, -1);
    m_marks.assign(size, 0);
}

std::int32_t TBoard::MarkCount() const
{
    std::int32_t count = 0;
    // Marks are 0 or 1, so their sum is the number of marked cells; a cell where two lines cross
    // counts once.
    for (std::uint8_t mark : m_marks)
        count += mark;
    return count;
}

std::vector<TCellPos> TBoard::Fill(std::int32_t itemcount)
{
    std::vector<TCellPos> filled;
    for (std::int32_t x = 0; x < m_deskX; ++x) {
        for (std::int32_t y = 0; y < 2 * m_deskY; ++y) {
            if (Kind(x, y) != -1)
                continue;
            SetKind(x, y, MiniGameKit::RandomBelow(itemcount));
            // Fall leaves its marks on the cells it emptied, so a refilled cell must drop its mark
            // or the next Fall would remove the new piece.
            SetMark(x, y, false);
            filled.push_back(TCellPos{x, y});
        }
    }
    return filled;
}

bool TBoard::Check(std::int32_t minsize)
{
    std::fill(m_marks.begin(), m_marks.end(), 0);
    bool found = false;
    for (std::int32_t x = 0; x < m_deskX; ++x) {
        for (std::int32_t y = m_deskY; y < 2 * m_deskY; ++y) {
            const std::int32_t kind = Kind(x, y);
            // An empty cell is no piece and makes no line.
            if (kind == -1)
                continue;
            std::int32_t right = x;
            while (right + 1 < m_deskX && Kind(right + 1, y) == kind)
                ++right;
            // The run is measured again from every cell. With minsize 3, a row of four is marked
            // from its first cell and again from its second, which changes nothing.
            if (right - x + 1 >= minsize) {
                for (std::int32_t i = x; i <= right; ++i)
                    SetMark(i, y, true);
                found = true;
            }
            std::int32_t down = y;
            while (down + 1 < 2 * m_deskY && Kind(x, down + 1) == kind)
                ++down;
            if (down - y + 1 >= minsize) {
                for (std::int32_t i = y; i <= down; ++i)
                    SetMark(x, i, true);
                found = true;
            }
        }
    }
    return found;
}

// Tries each swap with a neighbour and undoes it, so the kinds end unchanged but the old marks are
// lost. The last cell that works is returned. Check scans the whole visible half, so the answer is
// meaningful only when no line stands beforehand.
TCellPos TBoard::GetPass(std::int32_t minsize)
{
    TCellPos pass;
    for (std::int32_t x = 0; x < m_deskX; ++x) {
        for (std::int32_t y = m_deskY; y < 2 * m_deskY; ++y) {
            const TCellPos cell{x, y};
            const TCellPos neighbours[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const TCellPos& other : neighbours) {
                if (!IsVisible(other.X, other.Y))
                    continue;
                Swap(cell, other);
                if (Check(minsize))
                    pass = cell;
                Swap(cell, other);
            }
        }
    }
    return pass;
}

void TBoard::Swap(TCellPos a, TCellPos b)
{
    std::swap(m_kinds[Index(a.X, a.Y)], m_kinds[Index(b.X, b.Y)]);
    std::swap(m_marks[Index(a.X, a.Y)], m_marks[Index(b.X, b.Y)]);
}

std::vector<TFallStep> TBoard::Fall()
{
    std::vector<TFallStep> steps;
    for (std::int32_t x = 0; x < m_deskX; ++x) {
        for (std::int32_t y = 0; y < 2 * m_deskY; ++y) {
            if (!Mark(x, y))
                continue;
            // Bubbles the mark to the top while every piece above moves down one row, the lowest
            // first so none is overwritten before it is copied. Rows below y stay untouched, so
            // going downwards meets each remaining mark in its place. Marks at rows 4 and 5 give 4
            // and then 5 steps, and end on rows 0 and 1.
            for (std::int32_t k = y - 1; k >= 0; --k) {
                std::swap(m_marks[Index(x, k)], m_marks[Index(x, k + 1)]);
                steps.push_back(TFallStep{x, k, Kind(x, k)});
                SetKind(x, k + 1, Kind(x, k));
                SetKind(x, k, -1);
            }
        }
    }
    return steps;
}

// Only draws the pairs; the board is unchanged until the caller applies them. A cell may be paired
// with itself.
std::vector<TSwap> TBoard::DrawShuffle() const
{
    std::vector<TSwap> swaps;
    for (std::int32_t x = 0; x < m_deskX; ++x) {
        for (std::int32_t y = m_deskY; y < 2 * m_deskY; ++y) {
            const std::int32_t column = MiniGameKit::RandomBelow(m_deskX);
            const std::int32_t row = m_deskY + MiniGameKit::RandomBelow(m_deskY);
            swaps.push_back(TSwap{TCellPos{x, y}, TCellPos{column, row}});
        }
    }
    return swaps;
}

bool IsPlayable(std::int32_t deskx, std::int32_t desky, std::int32_t itemcount, std::int32_t pitch)
{
    return itemcount >= 2 && deskx > 0 && desky > 0 && pitch > 0;
}

std::vector<TTarget> ParseTargets(const std::string& text, const std::string& widget)
{
    std::vector<TTarget> targets;
    // An empty list makes IsComplete go by the score instead.
    if (text.empty())
        return targets;
    for (const std::string& entry : MiniGameKit::Split(text, ';')) {
        const std::vector<std::string> parts = MiniGameKit::Split(entry, ':');
        TTarget target;
        if (const std::optional<std::int32_t> count = MiniGameKit::ParseInteger(parts[0]))
            target.Count = *count;
        else
            MiniGameKit::WarnMalformed(widget, "targets", text,
                                       "the count \"" + parts[0] + "\" of target " +
                                           std::to_string(targets.size()) + " is no whole number; it counts as 0");
        if (parts.size() > 1)
            target.Name = parts[1];
        // A malformed entry is still added, since dropping it would shift later targets onto the
        // wrong kinds.
        targets.push_back(std::move(target));
    }
    return targets;
}

void CountBurstPiece(std::vector<TTarget>& targets, std::int32_t kind)
{
    if (kind < 0 || static_cast<std::size_t>(kind) >= targets.size())
        return;
    TTarget& target = targets[static_cast<std::size_t>(kind)];
    if (target.Count <= 0)
        return;
    ++target.RemovedNow;
    ++target.RemovedTotal;
}

bool SettleTarget(TTarget& target)
{
    // Subtracted in 64 bits so that extreme values cannot overflow. Count 5 with RemovedNow 7
    // leaves -2, stored as 0 and reported as settled. RemovedNow is not reset here.
    const std::int64_t left = std::int64_t{target.Count} - target.RemovedNow;
    target.Count = left > 0 ? static_cast<std::int32_t>(left) : 0;
    return left <= 0;
}

bool IsComplete(const std::vector<TTarget>& targets, std::int32_t score, std::int32_t globalTarget)
{
    if (targets.empty())
        return score >= globalTarget;
    for (const TTarget& target : targets) {
        if (target.Count > 0)
            return false;
    }
    return true;
}

std::optional<TCellPos> CellAtPoint(std::int64_t x, std::int64_t y, std::int32_t pitch, std::int32_t desky)
{
    if (pitch <= 0)
        return std::nullopt;
    const std::int64_t column = x / pitch;
    // Skips the hidden upper half: with pitch 40 and desky 8, the point (85, 130) gives column 2
    // and row 3 + 8 = 11.
    const std::int64_t row = y / pitch + desky;
    // Far outside the board: no cell (the board is smaller than 2^31 cells a side).
    if (column < INT32_MIN || column > INT32_MAX || row < INT32_MIN || row > INT32_MAX)
        return TCellPos{-1, -1};
    return TCellPos{static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)};
}

TClick TSelection::Click(const TBoard& board, TCellPos cell)
{
    if (!board.IsVisible(cell.X, cell.Y))
        return TClick::ck_None;
    if (!m_selected)
        return TClick::ck_Select;
    const std::int32_t dx = cell.X - m_first.X;
    const std::int32_t dy = cell.Y - m_first.Y;
    if (dx == 0 && dy == 0)
        return TClick::ck_Deselect;
    // Only a side neighbour swaps. From (2, 9), cell (3, 9) does, while the diagonal (3, 10) is
    // answered as a new selection. The first cell and the selected flag are left unchanged here.
    if ((dx == 0 && (dy == 1 || dy == -1)) || (dy == 0 && (dx == 1 || dx == -1))) {
        m_second = cell;
        return TClick::ck_Swap;
    }
    return TClick::ck_Select;
}

}  // namespace Match3Rules
