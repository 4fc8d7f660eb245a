/*
 * Keeps the sliding-tile board as a flat array of tiles and answers which tiles may move and
 * whether all are home. Setup fixes the size and ItemsParse then lays every tile on its home cell;
 * from there on only Exchange moves tiles. Home numbers count row by row while the array is stored
 * column by column, so cells go through Index and are not addressed by home number. Searches that
 * find nothing return NoCell, which callers must test before using it as a cell.
 */
#include "minigames/Puzzle15Rules.h"

#include <optional>
#include <utility>

#include "foundation/core/Diagnostics.h"
#include "minigames/MiniGameKit.h"

namespace TilesRules {

namespace {

const TPoint NoCell{-1, -1};

}  // namespace

void TBoard::Setup(std::int32_t columns, std::int32_t rows, bool freeSwapping, bool allHoles,
                   const std::string& widget)
{
    m_freeSwapping = freeSwapping;
    m_allHoles = allHoles;
    // Dropping the old cells first makes the resize below create default tiles only, so nothing of
    // an earlier board survives a second Setup.
    m_cells.clear();
    if (columns < 1 || rows < 1) {
        Diagnostics::Warning("mini-game '" + widget + "': \"dim_x\" " + std::to_string(columns) + " × \"dim_y\" " +
                             std::to_string(rows) + " gives no cells; the board is empty and can only be skipped");
        m_columns = m_rows = 0;
        return;
    }
    if (columns == 1 || rows == 1)
        Diagnostics::Warning("mini-game '" + widget + "': a board of one " + (columns == 1 ? "column" : "row") +
                             "; tiles move only along it");
    m_columns = columns;
    m_rows = rows;
    // Widened before multiplying, so the cell count is not formed in 32 bits.
    m_cells.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
}

void TBoard::ItemsParse(const std::string& items, const std::string& holeIds, const std::string& widget)
{
    // This also skips the hole list, so holes are not marked without "items".
    if (items.empty())
        return;
    const std::vector<std::string> names = MiniGameKit::Split(items, ';');
    std::size_t next = 0;
    for (std::int32_t y = 0; y < m_rows; ++y) {
        for (std::int32_t x = 0; x < m_columns; ++x) {
            TItem& item = m_cells[Index(TPoint{x, y})];
            // On 3 columns × 2 rows, cell (1, 1) gets home 1 × 3 + 1 = 4 and the fifth name, yet
            // is stored at index 1 × 2 + 1 = 3. Missing or empty names become "null_widget", so
            // several tiles may share that name.
            item.Home = y * m_columns + x;
            item.Name = next < names.size() && !names[next].empty() ? names[next] : "null_widget";
            item.Hole = m_allHoles;
            ++next;
        }
    }
    if (holeIds.empty())
        return;
    const std::int64_t cells = std::int64_t{m_columns} * m_rows;
    for (const std::string& entry : MiniGameKit::Split(holeIds, ';')) {
        if (entry.empty())
            continue;
        const std::optional<std::int32_t> number = MiniGameKit::ParseInteger(entry);
        if (!number) {
            MiniGameKit::WarnMalformed(widget, "hole_ids", holeIds, "\"" + entry + "\" is no number; passed over");
            continue;
        }
        if (*number < 0 || *number >= cells)
            continue;
        // Turns a home number back into its cell: with 3 columns, 4 gives (4 % 3, 4 / 3) = (1, 1).
        // This is valid because the loop above has just put every tile on its home cell.
        m_cells[Index(TPoint{*number % m_columns, *number / m_columns})].Hole = true;
    }
}

// The order of the result matters, because FirstHoleNeighbour takes the first match. A cell is not
// its own neighbour in either mode, and a 1 × 1 board gives an empty list.
std::vector<TPoint> TBoard::GetNeibours(TPoint cell) const
{
    std::vector<TPoint> neighbours;
    if (m_freeSwapping) {
        for (std::int32_t x = 0; x < m_columns; ++x) {
            for (std::int32_t y = 0; y < m_rows; ++y) {
                if (TPoint{x, y} != cell)
                    neighbours.push_back(TPoint{x, y});
            }
        }
        return neighbours;
    }
    for (TPoint near : {TPoint{cell.X - 1, cell.Y}, TPoint{cell.X + 1, cell.Y}, TPoint{cell.X, cell.Y - 1},
                        TPoint{cell.X, cell.Y + 1}}) {
        if (Inside(near))
            neighbours.push_back(near);
    }
    return neighbours;
}

std::vector<TPoint> TBoard::GetAllHoles() const
{
    std::vector<TPoint> holes;
    for (std::int32_t x = 0; x < m_columns; ++x) {
        for (std::int32_t y = 0; y < m_rows; ++y) {
            if (At(TPoint{x, y}).Hole)
                holes.push_back(TPoint{x, y});
        }
    }
    return holes;
}

TPoint TBoard::GetRandomHole() const
{
    const std::vector<TPoint> holes = GetAllHoles();
    if (holes.empty())
        return NoCell;
    return holes[static_cast<std::size_t>(MiniGameKit::RandomBelow(static_cast<std::int32_t>(holes.size())))];
}

// The scan goes on after a match, so among tiles of the same name the last one is always meant.
TPoint TBoard::GetPosByName(const std::string& name) const
{
    TPoint found = NoCell;
    for (std::int32_t x = 0; x < m_columns; ++x) {
        for (std::int32_t y = 0; y < m_rows; ++y) {
            if (At(TPoint{x, y}).Name == name)
                found = TPoint{x, y};
        }
    }
    return found;
}

// Being neighbours is mutual in both modes, so true here means that FirstHoleNeighbour finds a
// hole for the same tile. A lone hole does not qualify itself.
bool TBoard::Appertain(const std::string& name) const
{
    const TPoint cell = GetPosByName(name);
    if (cell == NoCell)
        return false;
    for (TPoint hole : GetAllHoles()) {
        for (TPoint near : GetNeibours(hole)) {
            if (near == cell)
                return true;
        }
    }
    return false;
}

TPoint TBoard::FirstHoleNeighbour(TPoint cell) const
{
    for (TPoint near : GetNeibours(cell)) {
        if (At(near).Hole)
            return near;
    }
    return NoCell;
}

// Does not check that the cells are neighbours or inside the board; callers must. Home moves with
// the tile, which is what lets Check notice the move.
void TBoard::Exchange(TPoint a, TPoint b)
{
    std::swap(m_cells[Index(a)], m_cells[Index(b)]);
}

// Compares home numbers, not names, so two tiles of the same name that have changed places still
// count as unsolved. An empty board counts as solved.
bool TBoard::Check() const
{
    for (std::int32_t y = 0; y < m_rows; ++y) {
        for (std::int32_t x = 0; x < m_columns; ++x) {
            if (At(TPoint{x, y}).Home != y * m_columns + x)
                return false;
        }
    }
    return true;
}

}  // namespace TilesRules
