/*
 * Stores the letter cells and the word list and turns presses, hovers and releases into ordered
 * display events. SetSize comes first, then AddCell fills the places; Press starts a chain of cell
 * ids, Hover rebuilds it from its first cell, and Release reads it as a word and ends it. The
 * chain holds ids, not pointers, so cells are looked up again through CellById.
 */
#include "minigames/FindWordsRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace FindWordsRules {

void TGrid::SetSize(std::int32_t rows, std::int32_t columns)
{
    m_rows = std::max<std::int32_t>(rows, 0);
    m_columns = std::max<std::int32_t>(columns, 0);
    // Row and Column of a cell were worked out with the old column count, so the cells can't
    // outlive a change of size.
    m_cells.clear();
}

bool TGrid::HasRoom() const
{
    return static_cast<std::int64_t>(m_cells.size()) < std::int64_t{m_rows} * m_columns;
}

void TGrid::AddCell(std::int32_t id, std::string name, const std::string& symbol)
{
    if (!HasRoom())
        return;
    const auto index = static_cast<std::int32_t>(m_cells.size());
    // HasRoom has ruled out zero columns, so the division is defined; with 5 columns, index 7
    // lands in row 1, column 2.
    m_cells.push_back(TCell{id, std::move(name), symbol.substr(0, 1), index / m_columns, index % m_columns});
}

void TGrid::SetWords(const std::vector<std::string>& words)
{
    // Empty words are kept: no selection spells one, so a list holding one can only be skipped.
    m_words = words;
    m_found.clear();
    m_chain.clear();
    m_selecting = false;
    m_lastCell = -1;
}

const TCell* TGrid::CellAt(std::int32_t row, std::int32_t column) const
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return nullptr;
    const std::int64_t index = std::int64_t{row} * m_columns + column;
    // The shared empty cell doesn't carry the place asked for: its Row and Column stay 0.
    return index < static_cast<std::int64_t>(m_cells.size()) ? &m_cells[static_cast<std::size_t>(index)] : &m_empty;
}

const TCell* TGrid::CellById(std::int32_t id) const
{
    for (const TCell& cell : m_cells)
        if (cell.Id == id)
            return &cell;
    // The empty places come after every given cell.
    return id == 0 && HasRoom() ? &m_empty : nullptr;
}

const TCell* TGrid::CellByName(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (const TCell& cell : m_cells)
        if (cell.Name == name)
            return &cell;
    return nullptr;
}

bool TGrid::IsCell(const std::string& name) const
{
    return CellByName(name) != nullptr;
}

bool TGrid::Listed(const std::string& word) const
{
    return std::find(m_words.begin(), m_words.end(), word) != m_words.end();
}

bool TGrid::AllFound() const
{
    // A word listed twice needs finding once. An empty list would pass, but Release asks only
    // after a listed word was found.
    return std::all_of(m_words.begin(), m_words.end(), [&](const std::string& word) {
        return std::find(m_found.begin(), m_found.end(), word) != m_found.end();
    });
}

void TGrid::Select(std::int32_t id, std::vector<TEvent>& events) const
{
    const TCell* cell = CellById(id);
    events.push_back(TEvent{TEventKind::Select, cell ? cell->Name : std::string()});
}

void TGrid::Deselect(std::int32_t id, std::vector<TEvent>& events) const
{
    const TCell* cell = CellById(id);
    events.push_back(TEvent{TEventKind::Deselect, cell ? cell->Name : std::string()});
}

std::vector<TEvent> TGrid::Press(const std::string& name)
{
    std::vector<TEvent> events;
    const TCell* cell = CellByName(name);
    if (!cell)
        return events;
    m_selecting = true;
    m_lastCell = cell->Id;
    m_chain = {cell->Id};
    Select(cell->Id, events);
    return events;
}

void TGrid::BuildChain(const TCell& first, const TCell& last)
{
    // The first cell stays in the chain even when the target lies on no allowed line.
    m_chain = {first.Id};
    const std::int64_t dx = std::int64_t{last.Column} - first.Column;
    const std::int64_t dy = std::int64_t{last.Row} - first.Row;
    if (dx == 0 && dy == 0)
        return;
    // |dx| / √(dx² + dy²) cut to six decimals: 0 down, 1 across, 0.707106 at 45°.
    const double ratio = static_cast<double>(std::llabs(dx)) / std::sqrt(static_cast<double>(dx * dx + dy * dy));
    // Three right and three down gives 3 / √18 = 0.7071…, cut to 707106, a diagonal; two right and
    // one down gives 894427, which fits no case, so steps stays 0.
    const auto classed = static_cast<std::int64_t>(ratio * 1e6);
    std::int64_t stepX = 0;
    std::int64_t stepY = 0;
    std::int64_t steps = 0;
    if (classed == 0) {
        stepY = dy > 0 ? 1 : -1;
        steps = std::llabs(dy);
    } else if (classed == 1000000) {
        stepX = dx > 0 ? 1 : -1;
        steps = std::llabs(dx);
    } else if (classed == 707106) {
        stepX = dx > 0 ? 1 : -1;
        stepY = dy > 0 ? 1 : -1;
        steps = std::llabs(dy);
    }
    for (std::int64_t k = 1; k <= steps; ++k) {
        const TCell* cell = CellAt(static_cast<std::int32_t>(first.Row + k * stepY),
                                   static_cast<std::int32_t>(first.Column + k * stepX));
        // A line leaving the grid ends there.
        if (!cell)
            break;
        m_chain.push_back(cell->Id);
    }
}

std::vector<TEvent> TGrid::Hover(const std::string& name)
{
    std::vector<TEvent> events;
    if (!m_selecting || m_chain.empty())
        return events;
    const TCell* first = CellById(m_chain.front());
    if (!first)
        return events;
    if (const TCell* cell = CellByName(name)) {
        // The widget calls Hover on every update while selecting, so a cursor resting on the same
        // cell must give no events.
        if (cell->Id == m_lastCell)
            return events;
        // BuildChain overwrites m_chain, and the old ids are still needed for the Deselect events.
        // Growing from 1, 2 to 1, 2, 3 deselects 1 and 2, then selects all three.
        const std::vector<std::int32_t> old = m_chain;
        BuildChain(*first, *cell);
        for (std::int32_t id : old)
            Deselect(id, events);
        for (std::int32_t id : m_chain)
            Select(id, events);
        m_lastCell = cell->Id;
        return events;
    }
    // Off the grid: back to the first cell alone.
    for (std::size_t i = 1; i < m_chain.size(); ++i)
        Deselect(m_chain[i], events);
    // Once cut to one cell, further updates off the grid find nothing to deselect.
    m_chain.resize(1);
    m_lastCell = first->Id;
    return events;
}

std::string TGrid::BuildWord(std::int32_t direction) const
{
    // Order follows the ids, not the drag: a chain 7, 4, 1 reads 1, 4, 7 for direction 1 and 7, 4,
    // 1 for -1.
    std::vector<std::int32_t> sorted = m_chain;
    if (direction > 0)
        std::stable_sort(sorted.begin(), sorted.end());
    else
        std::stable_sort(sorted.begin(), sorted.end(), std::greater<>());
    std::string word;
    for (std::int32_t id : sorted)
        if (const TCell* cell = CellById(id))
            word += cell->Symbol;
    return word;
}

std::vector<TEvent> TGrid::Release(const std::string& name)
{
    std::vector<TEvent> events;
    if (!m_selecting)
        return events;
    m_selecting = false;
    for (std::int32_t id : m_chain)
        Deselect(id, events);
    m_lastCell = -1;
    const auto unfound = [&](const std::string& word) {
        return Listed(word) && std::find(m_found.begin(), m_found.end(), word) == m_found.end();
    };
    std::string word;
    if (IsCell(name)) {
        word = BuildWord(1);
        // The descending reading is tried when the ascending one is unlisted or already found; if
        // both fail, the word is emptied and no Correct follows.
        if (!unfound(word)) {
            word = BuildWord(-1);
            if (!unfound(word))
                word.clear();
        }
    }
    m_chain.clear();
    if (word.empty())
        return events;
    m_found.push_back(word);
    events.push_back(TEvent{TEventKind::Correct, word});
    events.push_back(TEvent{TEventKind::Select, std::string(), false});
    if (AllFound())
        events.push_back(TEvent{TEventKind::Won, std::string()});
    return events;
}

}  // namespace FindWordsRules
