// The rules of sliding tiles, apart from widgets: a board of columns × rows cells, each holding a
// tile with its home number (the row-major index of its home cell); some tiles are holes. A
// tile next to a hole may be exchanged with it ("all_neibours": any two cells are neighbours);
// the board is solved when every tile is home.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/core/Types.h"

namespace TilesRules {

struct TItem {
    std::int32_t Home = 0;
    std::string Name;
    bool Hole = false;
};

class TBoard {
public:
    // An empty board of columns × rows cells; a dimension below 1 gives no cells (a warning
    // naming the widget), and so does a board of one column or one row (its neighbours stay
    // inside it).
    void Setup(std::int32_t columns, std::int32_t rows, bool freeSwapping, bool allHoles, const std::string& widget);
    // Fills the board from the ";"-lists of tile names (row by row) and hole home numbers; an
    // empty "items" leaves it as it is. A hole entry that is no number is passed over with a warning.
    void ItemsParse(const std::string& items, const std::string& holeIds, const std::string& widget);

    std::int32_t Columns() const { return m_columns; }
    std::int32_t Rows() const { return m_rows; }
    bool Inside(TPoint cell) const { return cell.X >= 0 && cell.Y >= 0 && cell.X < m_columns && cell.Y < m_rows; }
    const TItem& At(TPoint cell) const { return m_cells[Index(cell)]; }

    // The neighbours of a cell, left, right, up, down (free swapping: every other cell, columns
    // from 0, rows within a column from 0); only cells inside the board.
    std::vector<TPoint> GetNeibours(TPoint cell) const;
    // The hole cells, columns from 0, rows within a column from 0.
    std::vector<TPoint> GetAllHoles() const;
    std::int32_t GetHolesCount() const { return static_cast<std::int32_t>(GetAllHoles().size()); }
    // One hole drawn uniformly; (−1, −1) without a draw when there is none.
    TPoint GetRandomHole() const;
    // The cell of the last tile of that name (columns from 0, rows within a column); (−1, −1) when none.
    TPoint GetPosByName(const std::string& name) const;
    // Whether the named tile stands among the neighbours of some hole.
    bool Appertain(const std::string& name) const;
    // The first neighbour of the cell whose tile is a hole; (−1, −1) when none.
    TPoint FirstHoleNeighbour(TPoint cell) const;
    // Exchanges the tiles of two cells (the hole flag travels with its tile).
    void Exchange(TPoint a, TPoint b);
    // Every tile home, read row by row.
    bool Check() const;

private:
    std::size_t Index(TPoint cell) const
    {
        return static_cast<std::size_t>(cell.X) * static_cast<std::size_t>(m_rows) + static_cast<std::size_t>(cell.Y);
    }

    std::int32_t m_columns = 0;
    std::int32_t m_rows = 0;
    bool m_freeSwapping = false;
    bool m_allHoles = false;
    // Column by column, rows within a column.
    std::vector<TItem> m_cells;
};

}  // namespace TilesRules
