// The rules of the word search, apart from widgets: a grid of one-letter cells read in row-major
// order, a selection that runs in a straight line (across, down or at 45°) from the pressed cell
// to the cell under the cursor, and the reading of a released selection by cell id in both
// directions against the word list. Each step gives the ordered list of what to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FindWordsRules {

// This game's own cell record. A place of the grid that no cell element filled reads as the
// empty cell (id 0, no name, no letter).
struct TCell {
    std::int32_t Id = 0;
    std::string Name;
    std::string Symbol;  // at most one byte
    std::int32_t Row = 0;
    std::int32_t Column = 0;
};

enum class TEventKind : std::uint8_t { Select, Deselect, Correct, Won };

// Select and Deselect name a cell's widget; Correct gives the word found and is followed by one
// Select without a name.
struct TEvent {
    TEventKind Kind = TEventKind::Select;
    std::string Text;
    bool Named = true;
};

class TGrid {
public:
    // The grid's size; the cells are added in row-major order after it.
    void SetSize(std::int32_t rows, std::int32_t columns);
    // Whether the grid has room for another cell.
    bool HasRoom() const;
    // The next place's cell: its id, widget name and the first byte of its symbol.
    void AddCell(std::int32_t id, std::string name, const std::string& symbol);
    // The words to find; empty entries are left out.
    void SetWords(const std::vector<std::string>& words);

    // A press on the child of that name: a selection starts when it is a cell.
    std::vector<TEvent> Press(const std::string& name);
    // Every update while selecting: the cell under the cursor (empty when over none).
    std::vector<TEvent> Hover(const std::string& name);
    // A release over the child of that name (empty when over none).
    std::vector<TEvent> Release(const std::string& name);

    bool IsCell(const std::string& name) const;
    std::int32_t Rows() const { return m_rows; }
    std::int32_t Columns() const { return m_columns; }
    const std::vector<TCell>& Cells() const { return m_cells; }
    const std::vector<std::string>& Words() const { return m_words; }
    const std::vector<std::string>& Found() const { return m_found; }
    const std::vector<std::int32_t>& Chain() const { return m_chain; }
    bool Selecting() const { return m_selecting; }
    std::int32_t LastCell() const { return m_lastCell; }
    bool AllFound() const;
    // The cell at a place, the empty cell where none was given; nothing outside the grid.
    const TCell* CellAt(std::int32_t row, std::int32_t column) const;
    // The first cell in row-major order with that id or name; nothing when none.
    const TCell* CellById(std::int32_t id) const;
    const TCell* CellByName(const std::string& name) const;
    // The symbols of the chain's cells sorted by id, ascending for a direction above 0, else descending.
    std::string BuildWord(std::int32_t direction) const;

private:
    void BuildChain(const TCell& first, const TCell& last);
    void Select(std::int32_t id, std::vector<TEvent>& events) const;
    void Deselect(std::int32_t id, std::vector<TEvent>& events) const;
    bool Listed(const std::string& word) const;

    std::int32_t m_rows = 0;
    std::int32_t m_columns = 0;
    std::vector<TCell> m_cells;
    TCell m_empty;
    std::vector<std::string> m_words;
    std::vector<std::string> m_found;
    std::vector<std::int32_t> m_chain;
    bool m_selecting = false;
    std::int32_t m_lastCell = -1;
};

}  // namespace FindWordsRules
