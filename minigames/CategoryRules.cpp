/*
 * Tests whether the categories picked for one card match a control list. SetControl comes first,
 * since it drops the groups; AddGroup and Pick then fill them. CheckWin stores the name of the
 * first complete group, and Report uses that name to separate the winner from the other
 * candidates.
 */
#include "minigames/CategoryRules.h"

#include <algorithm>

#include "minigames/MiniGameKit.h"

namespace CategoryRules {

namespace {

bool Holds(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::vector<std::string> SplitCategories(const std::string& text)
{
    // Empty and repeated entries are kept: a client with one of them can never be matched by picking.
    if (text.empty())
        return {};
    return MiniGameKit::Split(text, ';');
}

// Compares whole entries: "red;blue" holds "red" but not "re". An empty list holds nothing, not
// even an empty name.
bool IsWholeEntry(const std::string& list, const std::string& name)
{
    return !list.empty() && Holds(MiniGameKit::Split(list, ';'), name);
}

void TTest::SetControl(const std::string& text)
{
    m_groups.clear();
    m_control = SplitCategories(text);
}

void TTest::AddGroup(const std::string& text)
{
    TCategoryPickGroup group;
    // "card:a;b:x" gives the name "card" and the list a, b; text from the second colon on is
    // dropped. Without a colon the whole text is the name and the list stays empty.
    const std::size_t colon = text.find(':');
    group.Name = text.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string rest = text.substr(colon + 1);
        group.List = SplitCategories(rest.substr(0, rest.find(':')));
    }
    m_groups.push_back(std::move(group));
}

TPick TTest::Pick(const std::string& category, const std::string& card)
{
    if (card.empty())
        return TPick::Ignored;
    if (!Holds(m_control, category))
        return TPick::Wrong;
    // Searched from the back, so of several groups with the same name the latest one receives the
    // pick.
    auto last = std::find_if(m_groups.rbegin(), m_groups.rend(),
                             [&](const TCategoryPickGroup& group) { return group.Name == card; });
    TCategoryPickGroup* group = nullptr;
    if (last == m_groups.rend()) {
        m_groups.push_back(TCategoryPickGroup{card, {}});
        group = &m_groups.back();
    } else {
        group = &*last;
    }
    // A repeated pick still counts as right but is not added twice, which would upset the size
    // comparison in CheckWin.
    if (!Holds(group->List, category))
        group->List.push_back(category);
    return TPick::Right;
}

bool TTest::CheckWin()
{
    // Without this, an empty group would match an empty control list and win at once.
    if (m_control.empty())
        return false;
    for (const TCategoryPickGroup& group : m_groups) {
        const bool complete =
            group.List.size() == m_control.size() &&
            std::all_of(group.List.begin(), group.List.end(), [&](const std::string& c) { return Holds(m_control, c); });
        if (complete) {
            m_idealMatch = group.Name;
            return true;
        }
    }
    return false;
}

TWinReport TTest::Report() const
{
    TWinReport report{m_client, m_idealMatch, -1, {}};
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        // For groups A, B, A with A matched, the slot is 0 and the only candidate is B. The slot
        // stays -1 when no group has the matched name.
        if (m_groups[i].Name != m_idealMatch)
            report.Candidates.push_back(m_groups[i].Name);
        else if (report.SplitSlot < 0)
            report.SplitSlot = static_cast<std::int32_t>(i);
    }
    return report;
}

void TTest::Reset()
{
    m_client.clear();
    m_control.clear();
    m_groups.clear();
    m_idealMatch.clear();
}

}  // namespace CategoryRules
