// The rules of find-the-pairs, apart from widgets: groups of matching pictures named by their
// widgets' names; a click on any member takes every group that has it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CompareRules {

// One group: the names of its members.
class TTwain {
public:
    explicit TTwain(std::vector<std::string> members) : m_members(std::move(members)) {}
    // Whether the name is a member (exact case).
    bool Apertain(const std::string& name) const;
    const std::vector<std::string>& Members() const { return m_members; }

private:
    std::vector<std::string> m_members;
};

class TBoard {
public:
    // Groups separated by ";", members by ","; empty pieces are kept: an empty group (the text
    // empty between two ";") can never be taken, and an empty member never matches a name.
    void Parse(const std::string& text);
    // Takes every group that has the name, in document order; the groups taken.
    std::vector<TTwain> RemoveTwain(const std::string& name);
    std::int32_t GroupCount() const { return static_cast<std::int32_t>(m_groups.size()); }
    const std::vector<TTwain>& Groups() const { return m_groups; }
    // A member of a group drawn among the remaining ones (two draws: the group, the member);
    // empty, without a draw, when no group is left.
    std::string HintTarget() const;

private:
    std::vector<TTwain> m_groups;
};

}  // namespace CompareRules
