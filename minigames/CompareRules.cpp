/*
 * Holds the groups still on the board and answers from that list alone: Parse replaces it,
 * RemoveTwain divides it into taken and kept groups, and HintTarget draws a name from what
 * remains.
 */
#include "minigames/CompareRules.h"

#include <algorithm>

#include "minigames/MiniGameKit.h"

namespace CompareRules {

bool TTwain::Apertain(const std::string& name) const
{
    return std::find(m_members.begin(), m_members.end(), name) != m_members.end();
}

void TBoard::Parse(const std::string& text)
{
    m_groups.clear();
    if (text.empty())
        return;
    // Empty pieces are kept: an empty group can never be taken, an empty member never matches a name.
    for (const std::string& group : MiniGameKit::Split(text, ';'))
        m_groups.emplace_back(group.empty() ? std::vector<std::string>() : MiniGameKit::Split(group, ','));
}

std::vector<TTwain> TBoard::RemoveTwain(const std::string& name)
{
    std::vector<TTwain> taken;
    std::vector<TTwain> kept;
    // Each group is moved into one of the two lists, so one name can take several groups at once.
    for (TTwain& group : m_groups)
        (group.Apertain(name) ? taken : kept).push_back(std::move(group));
    m_groups = std::move(kept);
    return taken;
}

std::string TBoard::HintTarget() const
{
    if (m_groups.empty())
        return std::string();
    const auto& members = m_groups[static_cast<std::size_t>(MiniGameKit::RandomBelow(GroupCount()))].Members();
    // Parse keeps empty groups, so the drawn one may have no member to draw.
    if (members.empty())
        return std::string();
    return members[static_cast<std::size_t>(MiniGameKit::RandomBelow(static_cast<std::int32_t>(members.size())))];
}

}  // namespace CompareRules
