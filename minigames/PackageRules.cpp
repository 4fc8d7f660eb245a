/*
 * Decides where items of one or more cells may lie on a board. The mask m_occupants holds one item
 * name per cell, empty for a free cell, while item positions are read from and written to m_view.
 * A press goes through BringOn, which takes the item off the mask; pressing the held item again
 * goes through TakeOff to Check, which picks cells, writes the mask and snaps the item into place
 * or refuses it. SetCells sizes the mask, so it must run before play.
 */
#include "minigames/PackageRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/core/Rounding.h"
#include "minigames/MiniGameKit.h"

namespace PackageRules {

namespace {

// Positions as 64-bit pairs: an anchor plus an offset may leave the 32-bit range.
struct TSpot {
    std::int64_t X = 0;
    std::int64_t Y = 0;
};

TSpot ItemCellAt(TPoint anchor, TPoint offset)
{
    return TSpot{std::int64_t{anchor.X} + offset.X, std::int64_t{anchor.Y} + offset.Y};
}

double Distance(TSpot a, const TCell& cell)
{
    const double dx = static_cast<double>(a.X - cell.X);
    const double dy = static_cast<double>(a.Y - cell.Y);
    return std::sqrt(dx * dx + dy * dy);
}

std::int32_t Clamp32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

const double NoBest = 1366.0;

}  // namespace

// "0x0;40x0" gives the offsets (0, 0) and (40, 0). Empty text is a valid empty list, but one bad
// piece, such as "10" without an "x", rejects the whole text.
std::optional<std::vector<TPoint>> ParseCells(std::string_view text)
{
    std::vector<TPoint> cells;
    if (text.empty())
        return cells;
    for (const std::string& piece : MiniGameKit::Split(text, ';')) {
        const std::size_t x = piece.find('x');
        if (x == std::string::npos)
            return std::nullopt;
        const std::optional<std::int32_t> left = MiniGameKit::ParseInteger(std::string_view(piece).substr(0, x));
        const std::optional<std::int32_t> top = MiniGameKit::ParseInteger(std::string_view(piece).substr(x + 1));
        if (!left || !top)
            return std::nullopt;
        cells.push_back(TPoint{*left, *top});
    }
    return cells;
}

void TBoard::Clear()
{
    m_cells.clear();
    m_occupants.clear();
    m_items.clear();
    m_heldName.clear();
    m_grab = TPoint{};
    m_holding = false;
    m_won = false;
    m_ownCell = 0;
}

void TBoard::SetCells(std::vector<TCell> cells)
{
    m_cells = std::move(cells);
    m_occupants.assign(m_cells.size(), std::string());
}

const TPackageItem* TBoard::GetItem(const std::string& name) const
{
    // Searched from the back, so of two items with the same name the later one is found.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (it->Name == name)
            return &*it;
    }
    return nullptr;
}

void TBoard::PressItem(const std::string& name, TPoint grab)
{
    if (name == m_heldName) {
        TakeOff();
        return;
    }
    m_heldName = name;
    m_grab = grab;
    BringOn(name);
}

void TBoard::PressNothing()
{
    // The item left the mask when it was picked up and no Check runs here, so it stays off.
    m_heldName.clear();
    m_holding = false;
}

void TBoard::Release()
{
    m_heldName.clear();
    m_holding = false;
}

bool TBoard::InReach(std::int64_t x, std::int64_t y, const TCell& cell) const
{
    // The edges count: with tolerances 20 and 10, a spot (20, 10) away is in reach and (21, 0) is
    // not.
    return std::llabs(x - cell.X) <= m_options.InfelicityX && std::llabs(y - cell.Y) <= m_options.InfelicityY;
}

double TBoard::ReachRadius() const
{
    const double x = m_options.InfelicityX;
    const double y = m_options.InfelicityY;
    return std::sqrt(x * x + y * y);
}

std::int32_t TBoard::ItemGroupOf(const std::string& occupant) const
{
    const TPackageItem* item = GetItem(occupant);
    return item ? item->Group : 0;
}

bool TBoard::IsFree(std::int64_t index) const
{
    return index >= 0 && index < static_cast<std::int64_t>(m_occupants.size()) && m_occupants[index].empty();
}

void TBoard::TakeOff()
{
    if (!Check(m_heldName)) {
        // Tries the cell noted in m_ownCell at pick-up; without this option the item is not moved
        // back.
        if (m_options.Return)
            Return(m_heldName);
        m_holding = false;
        const std::string name = m_heldName;
        m_heldName.clear();
        m_view.Sound("unpick");
        m_view.Refused(name);
    }
    if (m_options.HideFullGroup) {
        FullGroup();
        Mark("null_widget");
    }
    if (IsComplete() && !m_won) {
        m_won = true;
        m_view.Completed();
    }
}

void TBoard::BringOn(const std::string& name)
{
    m_view.Sound("pick");
    m_holding = true;
    // The own cell must be found before RemoveFromMask, because GetOwnCell looks for cells that
    // still carry this name.
    m_ownCell = GetOwnCell(name);
    RemoveFromMask(name);
    m_view.Picked(name);
}

// Settles the item where it lies now; when it does not fit, it is taken off the mask. The name may
// refer to m_heldName, which changes below, so the later steps use item.Name.
bool TBoard::Check(const std::string& name)
{
    const TPackageItem* found = GetItem(name);
    const std::optional<TPoint> anchor = found ? m_view.ItemAnchor(name) : std::nullopt;
    if (!anchor)
        return false;
    // A copy: taking the displaced item up below must not reach into the list.
    const TPackageItem item = *found;

    // Other items under the item's cells; one met on consecutive hits counts once.
    int aliens = 0;
    std::string lastCounted;
    for (const TPoint& offset : item.Cells) {
        const TSpot at = ItemCellAt(*anchor, offset);
        for (std::size_t c = 0; c < m_cells.size(); ++c) {
            if (!m_occupants[c].empty() && InReach(at.X, at.Y, m_cells[c]) && m_occupants[c] != lastCounted) {
                ++aliens;
                lastCounted = m_occupants[c];
            }
        }
    }

    // The best cell of each item cell, chosen after scanning every cell in reach; nothing is
    // written until the whole item fits.
    bool fits = aliens == 0 || (m_options.Switch && aliens == 1);
    std::vector<std::size_t> chosen;
    std::string alien;
    TSpot offsetOfLast;
    for (std::size_t k = 0; fits && k < item.Cells.size(); ++k) {
        const TSpot at = ItemCellAt(*anchor, item.Cells[k]);
        double best = 9999.0;
        std::optional<std::size_t> winner;
        for (std::size_t c = 0; c < m_cells.size(); ++c) {
            const TCell& cell = m_cells[c];
            if (!InReach(at.X, at.Y, cell))
                continue;
            const bool taken = !m_occupants[c].empty() || std::find(chosen.begin(), chosen.end(), c) != chosen.end();
            // For an item of group 2, a free cell of group 2 at distance 30 scores 30 and beats a
            // free cell of group 1 at distance 5, which scores 1005. A penalised cell still wins
            // when nothing better is in reach. Groups are compared without their sign.
            const double score = Distance(at, cell) + (taken ? 1000.0 : 0.0) +
                                 (std::llabs(cell.Group) != std::llabs(item.Group) ? 1000.0 : 0.0);
            if (score < best) {
                // The kept score is rounded, so a cell at 10.4 is kept as 10 and a later one at
                // 10.2 does not replace it.
                best = static_cast<double>(RoundHalfEven(score));
                winner = c;
            }
        }
        if (!winner) {
            fits = false;
            break;
        }
        const std::string& occupant = m_occupants[*winner];
        if (!occupant.empty() && occupant != item.Name)
            alien = occupant;
        offsetOfLast = TSpot{at.X - m_cells[*winner].X, at.Y - m_cells[*winner].Y};
        chosen.push_back(*winner);
    }
    if (fits) {
        // A cell won twice, or cells the item held already, leave the count wrong.
        std::size_t held = 0;
        // Two item cells that both won cell 4 give a count of 1 against 2, so the item is refused.
        for (std::size_t c = 0; c < m_occupants.size(); ++c)
            held += m_occupants[c] == item.Name || std::find(chosen.begin(), chosen.end(), c) != chosen.end();
        fits = held == item.Cells.size();
    }
    if (!fits) {
        RemoveFromMask(item.Name);
        return false;
    }

    for (std::size_t c : chosen)
        m_occupants[c] = item.Name;
    m_view.SetItemZ(item.Name, 3);
    // Puts the item's last cell exactly on the cell it won: with anchor 103, last offset 40 and a
    // cell at 140, the overshoot is 3 and the anchor becomes 100.
    m_view.MoveItem(item.Name, TPoint{Clamp32(anchor->X - offsetOfLast.X), Clamp32(anchor->Y - offsetOfLast.Y)});
    // Must come before m_heldName changes, since the verdict sound is for the held item; with
    // nothing held no verdict plays.
    Mark(m_heldName);
    // The displaced item becomes the held one, and BringOn frees the cells it has left. An item
    // merely in reach, with none of its cells chosen, stays on the board.
    if (!alien.empty() && m_options.Switch) {
        m_heldName = alien;
        BringOn(alien);
    } else {
        m_holding = false;
        m_heldName.clear();
    }
    return true;
}

void TBoard::Return(const std::string& name)
{
    const TPackageItem* item = GetItem(name);
    if (name.empty() || !item || m_cells.empty())
        return;
    if (!item->Cells.empty() && m_ownCell >= 0 && m_ownCell < static_cast<std::int32_t>(m_cells.size()))
        MoveFirstCellOnto(*item, m_cells[m_ownCell]);
    Check(name);
}

void TBoard::MoveFirstCellOnto(const TPackageItem& item, const TCell& cell)
{
    // The item must have at least one cell, which both callers check. A cell at 200 and a first
    // offset of 40 give an anchor of 160.
    const TPoint first = item.Cells.front();
    m_view.MoveItem(item.Name, TPoint{Clamp32(std::int64_t{cell.X} - first.X), Clamp32(std::int64_t{cell.Y} - first.Y)});
}

void TBoard::RemoveFromMask(const std::string& name)
{
    // The cells are cleared before Mark runs, because Mark can call back here for occupants of a
    // wrong group; each such call empties at least one cell, so the recursion ends.
    for (std::string& occupant : m_occupants) {
        if (occupant == name)
            occupant.clear();
    }
    m_view.SetItemZ(name, 5);
    Mark("null_widget");
}

void TBoard::Mark(const std::string& name)
{
    // 1 is right, -1 wrong and 0 no verdict. A wrong cell outweighs right ones: green, red, green
    // ends as wrong.
    int verdict = 0;
    // Each offending occupant leaves the mask once per marking.
    std::vector<std::string> removed;
    for (std::size_t c = 0; c < m_cells.size(); ++c) {
        const std::int32_t id = m_view.NextId();
        // A copy, because RemoveFromMask clears entries of m_occupants while it still compares
        // them with the name it was given.
        const std::string occupant = m_occupants[c];
        if (occupant.empty()) {
            m_view.Marker(c, id, "no_cell", occupant);
            continue;
        }
        std::string marker;
        // The sign counts here, unlike in Check: an item of group 2 on a cell of group -2 is not
        // green.
        if (m_cells[c].Group == ItemGroupOf(occupant)) {
            marker = "green_cell";
            if (verdict >= 0 && occupant == name)
                verdict = 1;
        } else if (!m_options.EngageAlien) {
            marker = "no_cell";
            verdict = 0;
            m_view.Sound("unpick");
            if (std::find(removed.begin(), removed.end(), occupant) == removed.end()) {
                removed.push_back(occupant);
                RemoveFromMask(occupant);
            }
        } else {
            marker = "red_cell";
            if (occupant == name)
                verdict = -1;
        }
        m_view.Marker(c, id, marker, occupant);
    }
    if (verdict == 1)
        m_view.Sound("correct");
    else if (verdict == -1)
        m_view.Sound("wrong");
}

void TBoard::FullGroup()
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const std::int32_t group = m_items[i].Group;
        // Each group is decided at its first item.
        bool decided = false;
        for (std::size_t j = 0; j < i && !decided; ++j)
            decided = m_items[j].Group == group;
        if (decided)
            continue;
        bool full = true;
        for (std::size_t j = i; j < m_items.size() && full; ++j) {
            if (m_items[j].Group == group)
                full = BCheck(m_items[j]);
        }
        for (std::size_t c = 0; c < m_cells.size(); ++c) {
            // Cells are chosen by the group of the item on them, not their own, and occupied ones
            // are shown again once that group is no longer full.
            if (!m_occupants[c].empty() && ItemGroupOf(m_occupants[c]) == group)
                m_cells[c].Visible = !full;
        }
        if (full)
            m_view.FullGroup(group);
    }
}

bool TBoard::BCheck(const TPackageItem& item)
{
    const std::optional<TPoint> anchor = m_view.ItemAnchor(item.Name);
    if (!anchor)
        return false;
    const double radius = ReachRadius();
    for (const TPoint& offset : item.Cells) {
        const TSpot at = ItemCellAt(*anchor, offset);
        bool covered = false;
        for (std::size_t c = 0; c < m_cells.size() && !covered; ++c) {
            const double d = Distance(at, m_cells[c]);
            covered = !m_occupants[c].empty() && d <= radius && d < NoBest;
        }
        if (!covered)
            return false;
    }
    return true;
}

bool TBoard::IsComplete() const
{
    for (const TPackageItem& item : m_items) {
        bool own = false;
        // One occupied cell of the item's group, sign ignored, is enough for an item; an empty
        // item list counts as complete.
        for (std::size_t c = 0; c < m_cells.size() && !own; ++c)
            own = m_occupants[c] == item.Name && std::llabs(m_cells[c].Group) == std::llabs(item.Group);
        if (!own)
            return false;
    }
    return true;
}

void TBoard::Shuffle()
{
    std::fill(m_occupants.begin(), m_occupants.end(), std::string());
    const std::size_t count = m_cells.size();
    // A counter of the items dealt, not of the cells left free: an item of several cells takes
    // more than one.
    std::int64_t freeCount = static_cast<std::int64_t>(count);
    for (const TPackageItem& original : m_items) {
        const TPackageItem item = original;
        if (item.Cells.empty())
            continue;
        std::size_t cell = 0;
        if (freeCount < 0) {
            // More items than cells dealt: cell 0 when it is free, else the item stays where it is.
            if (count == 0 || !m_occupants[0].empty())
                continue;
        } else {
            const std::int32_t r = MiniGameKit::RandomBelow(static_cast<std::int32_t>(std::min<std::int64_t>(freeCount, INT32_MAX)));
            // The free cells counted forward from cell 1, wrapping to cell 0 last.
            std::vector<std::size_t> free;
            for (std::size_t step = 1; step <= count; ++step) {
                const std::size_t c = step % count;
                if (m_occupants[c].empty())
                    free.push_back(c);
            }
            // None left: the forward count would never end; the item stays where it is, off the mask.
            if (free.empty())
                continue;
            // With four cells and cell 2 taken, the list is 1, 3, 0: a draw of 0 picks cell 3, and
            // a draw of 2 wraps to cell 1. The counter can exceed the cells really free, hence the
            // remainder.
            cell = free[(static_cast<std::size_t>(r) + 1) % free.size()];
        }
        MoveFirstCellOnto(item, m_cells[cell]);
        // A failed Check leaves the item at its new place but off the mask, and the counter drops
        // either way.
        Check(item.Name);
        --freeCount;
    }
}

std::int32_t TBoard::GetFreeCell()
{
    // Searched from the end: with cells 0 and 3 free, 3 is returned.
    for (std::size_t c = m_occupants.size(); c-- > 0;) {
        if (m_occupants[c].empty())
            return static_cast<std::int32_t>(c);
    }
    return m_view.Active() ? m_ownCell : 0;
}

std::int32_t TBoard::GetOwnCell(const std::string& name)
{
    std::int32_t result = GetFreeCell();
    const TPackageItem* item = GetItem(name);
    const std::optional<TPoint> anchor = item ? m_view.ItemAnchor(name) : std::nullopt;
    if (!anchor || item->Cells.empty())
        return result;
    const TSpot first = ItemCellAt(*anchor, item->Cells.front());
    const double radius = ReachRadius();
    double best = NoBest;
    for (std::size_t c = 0; c < m_cells.size(); ++c) {
        // Only cells the item still occupies can replace the fallback from GetFreeCell; the one
        // nearest its first cell wins.
        if (m_occupants[c] != name || !InReach(first.X, first.Y, m_cells[c]))
            continue;
        const double d = Distance(first, m_cells[c]);
        if (d <= radius && d < best) {
            best = d;
            result = static_cast<std::int32_t>(c);
        }
    }
    return result;
}

}  // namespace PackageRules
