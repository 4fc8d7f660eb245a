/*
 * Keeps the groups of a pair game as lists of names and answers which names still belong together.
 * Parse cuts a text at ";" into groups and TTwain::Create cuts a group at "-" into items; the two
 * GetLine methods join them back the same way, so the text of a board in play can be parsed again.
 * Removal shortens groups but leaves an emptied one in its place, so indices hold until
 * RemoveEmpty runs.
 */
#include "minigames/TwainPickRules.h"

#include <algorithm>
#include <utility>

#include "minigames/MiniGameKit.h"

namespace TwainPickRules {

TTwain TTwain::Create(std::string_view text)
{
    TTwain twain;
    if (!text.empty())
        twain.m_items = MiniGameKit::Split(text, '-');
    return twain;
}

bool TTwain::Apertain(const std::string& name) const
{
    return std::find(m_items.begin(), m_items.end(), name) != m_items.end();
}

void TTwain::Remove(const std::string& name)
{
    const auto last = std::find(m_items.rbegin(), m_items.rend(), name);
    // base() of a reverse iterator points one past its element, hence the extra step: in a, b, a
    // the match is the third item, and next(last).base() is that item itself.
    if (last != m_items.rend())
        m_items.erase(std::next(last).base());
}

std::string TTwain::GetLine() const
{
    std::string line;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        line += (i ? "-" : "") + m_items[i];
    return line;
}

void TBoard::Parse(const std::string& text)
{
    m_groups.clear();
    if (text.empty())
        return;
    for (const std::string& group : MiniGameKit::Split(text, ';'))
        m_groups.push_back(TTwain::Create(group));
}

std::int32_t TBoard::Apertain(const std::string& item) const
{
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i].Apertain(item))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

bool TBoard::Check(const std::string& pick, const std::string& item) const
{
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [&](const TTwain& group) { return group.Apertain(pick) && group.Apertain(item); });
}

void TBoard::Remove(const std::string& pick, const std::string& item)
{
    // A group that holds just one of the two names loses that one too.
    for (TTwain& group : m_groups) {
        group.Remove(pick);
        group.Remove(item);
    }
}

void TBoard::RemoveEmpty()
{
    std::erase_if(m_groups, [](const TTwain& group) { return group.IsEmpty(); });
}

bool TBoard::HaveTwain() const
{
    return std::any_of(m_groups.begin(), m_groups.end(), [](const TTwain& group) { return group.HaveTwain(); });
}

std::string TBoard::GetLine() const
{
    std::string line;
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        line += (i ? ";" : "") + m_groups[i].GetLine();
    return line;
}

void ShufflePlaces(std::vector<TPlace>& places)
{
    const auto n = static_cast<std::int32_t>(places.size());
    // The partner is drawn from all n places, so a place may be exchanged with itself or moved
    // again later.
    for (std::int32_t i = 0; i < n; ++i)
        std::swap(places[static_cast<std::size_t>(i)], places[static_cast<std::size_t>(MiniGameKit::RandomBelow(n))]);
}

}  // namespace TwainPickRules
