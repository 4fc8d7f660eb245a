/*
 * Holds the match board as cells joined by links and searches it without touching widgets.
 * MarkLine finds lines by starting GetLineLength from each free cell, and GetTurn tries swaps and
 * asks MarkLine about the result. Both work through the Mark field, so the order of calls matters:
 * marks left by MarkLine tell the caller which cells to clear, and GetTurn wipes them. Deal
 * combines the two searches to reach a playable board, using callbacks to make and dispose of
 * pieces.
 */
#include "minigames/XMatchRules.h"

#include "minigames/MiniGameKit.h"

namespace XMatchRules {

bool TBoard::MarkLine()
{
    // Ends the visits of one start cell, 1 back to 0 and −2 back to −1, so that the next start
    // counts its run afresh while found cells stay marked.
    auto settle = [this] {
        for (TCell& cell : Cells) {
            if (cell.Mark == 1)
                cell.Mark = 0;
            else if (cell.Mark == -2)
                cell.Mark = -1;
        }
    };
    bool found = false;
    for (std::int32_t i = 0; i < CellCount(); ++i) {
        settle();
        TCell& cell = Cells[i];
        // Cells already at −1 are no starting points, so the result tells whether this call marked
        // something new, not whether marks exist.
        if (cell.Mark != 0 || cell.Piece.Group == -1 || cell.Respawn)
            continue;
        for (std::size_t k = 0; k < cell.Links.size(); ++k) {
            // Only the start cell is marked; the others get their turn as starts. In a row 0, 1, 2
            // of one group, linked both ways on one axis, each start counts 3 and so all three end
            // at −1.
            const std::int32_t length = GetLineLength(i, Cells[i].Links[k].Direction, 0, Cells[i].Piece.Group);
            if (length >= MinLength) {
                Cells[i].Mark = -1;
                found = true;
            }
        }
    }
    settle();
    return found;
}

std::int32_t TBoard::GetLineLength(std::int32_t c, std::int32_t d, std::int32_t count, std::int32_t g)
{
    if (!IsCell(c) || Cells[c].Piece.Group != g)
        return count;
    ++count;
    if (Cells[c].Mark == 0)
        Cells[c].Mark = 1;
    else if (Cells[c].Mark == -1)
        Cells[c].Mark = -2;
    // The count is passed along and handed back, so it adds up over both sides: from the middle of
    // three, 1 becomes 2 on one side and 3 on the other.
    for (const TLink& link : Cells[c].Links) {
        if (link.Direction != d || !IsCell(link.Cell))
            continue;
        // A visited cell keeps its visit (1 or −2) until the next start cell, so a cell on a
        // line is counted once and a ring of marked cells cannot recurse without end.
        const TCell& target = Cells[link.Cell];
        if (!target.Respawn && target.Mark != 1 && target.Mark != -2)
            count = GetLineLength(link.Cell, d, count, g);
    }
    return count;
}

void TBoard::ResetMark()
{
    for (TCell& cell : Cells)
        cell.Mark = 0;
}

std::int32_t TBoard::GetTurn()
{
    std::int32_t candidate = -1;
    for (std::int32_t i = 0; i < CellCount(); ++i) {
        if (Cells[i].Respawn || Cells[i].Links.empty())
            continue;
        for (std::size_t k = 0; k < Cells[i].Links.size(); ++k) {
            const std::int32_t j = Cells[i].Links[k].Cell;
            if (!IsCell(j) || Cells[j].Respawn)
                continue;
            // An empty cell can be neither clicked nor swapped into.
            if (Cells[i].Piece.Group == -1 || Cells[j].Piece.Group == -1)
                continue;
            // The swap is really made, tested and undone by the same exchange. Marks are wiped
            // after each trial, as MarkLine would skip cells left at −1. It searches the whole
            // board, so a line that already stands makes unrelated swaps look like moves; callers
            // therefore check MarkLine as well.
            SwitchBlip(i, j);
            if (MarkLine())
                candidate = i;
            SwitchBlip(i, j);
            ResetMark();
        }
        // A later cell replaces the candidate, and the draw decides whether to look further, so
        // the same board can give different moves.
        if (candidate >= 0 && MiniGameKit::RandomBelow(2) > 0)
            break;
    }
    ResetMark();
    return candidate;
}

void TBoard::SwitchBlip(std::int32_t a, std::int32_t b)
{
    if (IsCell(a) && IsCell(b))
        std::swap(Cells[a].Piece, Cells[b].Piece);
}

std::int32_t TBoard::GetCellByWidget(const std::string& name) const
{
    if (name == NoWidget)
        return -1;
    for (std::int32_t i = CellCount() - 1; i >= 0; --i) {
        if (Cells[i].Piece.Widget == name)
            return i;
    }
    return -1;
}

bool TBoard::Linked(std::int32_t a, std::int32_t b) const
{
    if (!IsCell(a))
        return false;
    for (const TLink& link : Cells[a].Links) {
        if (link.Cell == b)
            return true;
    }
    return false;
}

std::int32_t TBoard::Donator(std::int32_t cell, const std::function<bool(const TCell&)>& animating) const
{
    if (!IsCell(cell))
        return -1;
    const std::vector<TLink>& links = Cells[cell].Links;
    std::vector<std::int32_t> qualifying;
    double heaviest = 0.0;
    for (std::size_t k = 0; k < links.size(); ++k) {
        const std::int32_t t = links[k].Cell;
        if (!IsCell(t) || Cells[t].Piece.Widget == NoWidget || (animating && animating(Cells[t])))
            continue;
        // The first qualifying link sets the maximum even at 0 or below; the test after the loop
        // then rejects it.
        if (qualifying.empty() || links[k].Weight > heaviest)
            heaviest = links[k].Weight;
        qualifying.push_back(static_cast<std::int32_t>(k));
    }
    if (qualifying.empty() || !(heaviest > 0.0))
        return -1;
    std::vector<std::int32_t> best;
    for (const std::int32_t k : qualifying) {
        // Exact comparison works because the maximum was copied from one of these weights. Weights
        // 0.5, 1 and 1 leave two links to draw from.
        if (links[k].Weight == heaviest)
            best.push_back(k);
    }
    return best[MiniGameKit::RandomBelow(static_cast<std::int32_t>(best.size()))];
}

void TBoard::Credit(std::int32_t group)
{
    // The group number is used directly as a position in Elements; −1, an empty cell, credits
    // nothing.
    if (group < 0 || group >= ElementCount())
        return;
    TElement& element = Elements[group];
    ++element.Collected;
    ++element.NewlyCollected;
    element.Changed = true;
}

bool TBoard::AllTargetsMet() const
{
    for (const TElement& element : Elements) {
        if (element.Target > element.Collected)
            return false;
    }
    return true;
}

void TBoard::NewPiece(std::int32_t c, const TPieceMaker& make, const TPieceKiller& kill)
{
    TCell& cell = Cells[c];
    // The old widget goes first, while its name is still in the cell.
    if (kill && cell.Piece.Widget != NoWidget)
        kill(cell.Piece.Widget);
    const std::int32_t element = MiniGameKit::RandomBelow(ElementCount());
    cell.Piece = make ? make(element, cell) : TBlip{};
    cell.Mark = 0;
}

bool TBoard::Deal(const TPieceMaker& make, const TPieceKiller& kill, int attempts)
{
    if (Cells.empty())
        return true;
    for (std::int32_t i = 0; i < CellCount(); ++i) {
        const std::int32_t element = MiniGameKit::RandomBelow(ElementCount());
        Cells[i].Piece = make ? make(element, Cells[i]) : TBlip{};
    }
    // With attempts = 2 the board is checked up to three times and redealt twice.
    for (int round = 0;; ++round) {
        // GetTurn leaves all marks at 0. Without a move MarkLine is not called, so no cell is
        // marked and the redeal below relies on the second step.
        if (GetTurn() >= 0 && !MarkLine())
            return true;
        if (round >= attempts)
            break;
        for (std::int32_t i = 0; i < CellCount(); ++i) {
            if (Cells[i].Mark == -1)
                NewPiece(i, make, kill);
        }
        if (GetTurn() < 0) {
            // Replaces the cells from 0 up to a drawn one, at least one and at most all.
            const std::int32_t n = MiniGameKit::RandomBelow(CellCount());
            for (std::int32_t i = 0; i <= n; ++i)
                NewPiece(i, make, kill);
        }
    }
    // The last check may have marked a line, and those marks must not outlive the deal.
    ResetMark();
    return false;
}

}  // namespace XMatchRules
