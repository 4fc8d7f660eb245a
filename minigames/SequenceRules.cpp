/*
 * Deals a random sequence of elements, judges the player's picks against it and changes it from
 * stage to stage. The sequence holds positions in m_elements, not names, so whatever alters that
 * list must also renumber the sequence or deal it anew. The Set methods come first, SetElements
 * before SetIndexBuffer, then Start and Deal; Judge moves m_input along the sequence, and
 * NextStage prepares the next length and elements.
 */
#include "minigames/SequenceRules.h"

#include <algorithm>

#include "minigames/MiniGameKit.h"

namespace SequenceRules {

namespace {

std::int32_t Count(const std::vector<std::string>& list)
{
    return static_cast<std::int32_t>(list.size());
}

std::int32_t LastIndexOf(const std::vector<std::string>& list, const std::string& name)
{
    for (std::int32_t i = Count(list) - 1; i >= 0; --i) {
        if (list[static_cast<std::size_t>(i)] == name)
            return i;
    }
    return -1;
}

}  // namespace

// An empty text keeps the list already set.
void TBoard::SetElements(const std::string& text)
{
    if (!text.empty())
        m_elements = MiniGameKit::Split(text, ';');
}

void TBoard::SetLocked(const std::string& text)
{
    if (!text.empty())
        m_locked = MiniGameKit::Split(text, ';');
}

// Turns each entry's names into positions in a copy of the elements, one entry per stage. The copy
// is needed because Deal rebuilds m_elements from it.
void TBoard::SetIndexBuffer(const std::string& text)
{
    m_buffer.clear();
    if (text.empty())
        return;
    m_loaded = m_elements;
    for (const std::string& entry : MiniGameKit::Split(text, ';')) {
        std::vector<std::int32_t> positions;
        // A name that is not found gives −1, which is raised to 0 and so stands for the first
        // element.
        for (const std::string& name : MiniGameKit::Split(entry, ','))
            positions.push_back(std::max(0, LastIndexOf(m_loaded, name)));
        m_buffer.push_back(std::move(positions));
    }
}

void TBoard::Start(std::int32_t startSize)
{
    m_length = std::max(0, startSize);
    m_stage = 1;
    m_input = 0;
    m_sequence.clear();
}

// Avoids repeating the previous entry by stepping to the next one, wrapping at the end: with 4
// elements and previous 3, a draw of 3 becomes 4 and then 0. A single element still repeats.
// Callers make sure the list is not empty.
std::int32_t TBoard::DrawEntry(std::int32_t previous) const
{
    std::int32_t entry = MiniGameKit::RandomBelow(Count(m_elements));
    if (entry == previous)
        ++entry;
    return entry >= Count(m_elements) ? 0 : entry;
}

void TBoard::FillFrom(std::size_t from)
{
    if (m_elements.empty())
        return;
    // Only ever grows the sequence; a caller that wants it shorter cuts it first.
    m_sequence.resize(std::max<std::size_t>(m_sequence.size(), static_cast<std::size_t>(m_length)));
    for (std::size_t i = from; i < m_sequence.size(); ++i)
        m_sequence[i] = DrawEntry(i > 0 ? m_sequence[i - 1] : -1);
}

bool TBoard::Deal()
{
    if (!m_buffer.empty()) {
        m_elements.clear();
        // Stages count from 1 and buffer entries from 0. A stage past the last entry leaves no
        // elements, so Deal returns false unless the length is 0.
        const std::size_t entry = static_cast<std::size_t>(m_stage - 1);
        if (entry < m_buffer.size()) {
            for (std::int32_t position : m_buffer[entry]) {
                if (position < Count(m_loaded))
                    m_elements.push_back(m_loaded[static_cast<std::size_t>(position)]);
            }
        }
    }
    m_sequence.clear();
    if (m_length > 0 && m_elements.empty())
        return false;
    FillFrom(0);
    return true;
}

TJudgement TBoard::Judge(const std::string& name)
{
    // Recorded before any early return, so even an ignored or wrong pick updates it.
    m_picked = ElementNo(name);
    // Past the sequence (complete, or nothing dealt): nothing to judge.
    if (m_input >= static_cast<std::int32_t>(m_sequence.size()) || Complete())
        return TJudgement::Ignored;
    // By name: a name twice in play is one element to the player.
    if (m_picked < 0 || ElementName(m_sequence[static_cast<std::size_t>(m_input)]) != name)
        return TJudgement::Wrong;
    // Only a right pick moves on; after a wrong one the same entry is still expected.
    ++m_input;
    return TJudgement::Right;
}

std::optional<std::string> TBoard::NextStage()
{
    ++m_stage;
    std::optional<std::string> removed;
    // Runs before the length changes, so the element removed is one from the sequence just played.
    if (Shootout)
        removed = RemoveElement();
    m_length = std::max(0, m_length + Increase);
    if (Snowball) {
        // Keeps the old start and draws only the rest: length 3 with Increase 2 keeps entries 0 to
        // 2 and draws 3 and 4. A negative Increase cuts the end instead.
        const std::size_t kept = std::min(m_sequence.size(), static_cast<std::size_t>(m_length));
        m_sequence.resize(kept);
        FillFrom(kept);
    }
    return removed;
}

std::optional<std::string> TBoard::RemoveElement()
{
    const std::int32_t length = static_cast<std::int32_t>(m_sequence.size());
    if (length == 0)
        return std::nullopt;
    std::int32_t p = MiniGameKit::RandomBelow(length);
    if (std::find(m_locked.begin(), m_locked.end(), ElementName(m_sequence[static_cast<std::size_t>(p)])) !=
        m_locked.end()) {
        if (++p >= length)
            p = 0;
    }
    const std::int32_t gone = m_sequence[static_cast<std::size_t>(p)];
    // Taken before the erase, after which this position names another element or none.
    std::string name = ElementName(gone);
    m_elements.erase(m_elements.begin() + gone);
    if (Snowball) {
        // Positions above the removed one shift down; entries that named it are drawn again.
        std::vector<bool> redraw(m_sequence.size(), false);
        // Renumbers everything before any redraw, so DrawEntry compares with a valid position.
        // Removing 1 from 2, 1, 3 gives 1, a redraw, 2.
        for (std::size_t i = 0; i < m_sequence.size(); ++i) {
            if (m_sequence[i] == gone)
                redraw[i] = true;
            else if (m_sequence[i] > gone)
                --m_sequence[i];
        }
        for (std::size_t i = 0; i < m_sequence.size(); ++i) {
            if (!redraw[i])
                continue;
            if (m_elements.empty()) {
                m_sequence.resize(i);
                break;
            }
            m_sequence[i] = DrawEntry(i > 0 ? m_sequence[i - 1] : -1);
        }
    }
    return name;
}

std::int32_t TBoard::ElementNo(const std::string& name) const
{
    return LastIndexOf(m_elements, name);
}

// A position out of range gives an empty name instead of reading past the list.
std::string TBoard::ElementName(std::int32_t position) const
{
    return position >= 0 && position < Count(m_elements) ? m_elements[static_cast<std::size_t>(position)]
                                                         : std::string();
}

std::vector<std::string> TBoard::SequenceNames() const
{
    std::vector<std::string> names;
    for (std::int32_t position : m_sequence)
        names.push_back(ElementName(position));
    return names;
}

}  // namespace SequenceRules
