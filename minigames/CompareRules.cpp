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
    for (const std::string& group : MiniGameKit::Split(text, ';')) {
        std::vector<std::string> members = MiniGameKit::Split(group, ',');
        std::erase(members, std::string());
        if (!members.empty())
            m_groups.emplace_back(std::move(members));
    }
}

std::vector<TTwain> TBoard::RemoveTwain(const std::string& name)
{
    std::vector<TTwain> taken;
    std::vector<TTwain> kept;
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
    if (members.empty())
        return std::string();
    return members[static_cast<std::size_t>(MiniGameKit::RandomBelow(static_cast<std::int32_t>(members.size())))];
}

}  // namespace CompareRules
