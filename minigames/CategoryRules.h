// The rules of the category test, apart from widgets: the client's categories (the control list),
// one pick group per card on which categories are picked, and the test that a group holds every
// control category. A category list never holds an empty entry or one entry twice, so a group
// completes exactly when all of the client's categories have been picked on its card.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CategoryRules {

// A ";"-separated category text as a list, empty and repeated entries included; an empty text gives none.
std::vector<std::string> SplitCategories(const std::string& text);
// Whether `name` is a whole ";"-entry of `list` (never a part of an entry).
bool IsWholeEntry(const std::string& list, const std::string& name);

// The categories picked on one card, named by the card (the participant's name).
struct TCategoryPickGroup {
    std::string Name;
    std::vector<std::string> List;
};

enum class TPick : std::uint8_t { Ignored, Right, Wrong };

// What the win template is told: the ideal match's slot among the groups (-1 when no group bears
// its name) and the other groups' names in order.
struct TWinReport {
    std::string Client;
    std::string IdealMatch;
    std::int32_t SplitSlot = -1;
    std::vector<std::string> Candidates;
};

class TTest {
public:
    void SetClient(const std::string& name) { m_client = name; }
    const std::string& Client() const { return m_client; }
    // A new test: every group dropped, then the control list from the text.
    void SetControl(const std::string& text);
    // "name[:cat;cat[:…]]": a group named up to the first ":", its list the text up to a further ":".
    void AddGroup(const std::string& text);
    // A category clicked on the card `card`: a control category joins the card's group (the last one
    // of that name, made when there is none) unless it holds it already; anything else is wrong; a
    // card without a name ignores the click.
    TPick Pick(const std::string& category, const std::string& card);
    // The first group that holds every control category becomes the ideal match; false (nothing
    // changed) when none does or the control list is empty.
    bool CheckWin();
    // The report for the win: the ideal match kept from the last regular win (empty before any).
    TWinReport Report() const;
    // Everything emptied, the ideal match included.
    void Reset();

    const std::vector<std::string>& Control() const { return m_control; }
    const std::vector<TCategoryPickGroup>& Groups() const { return m_groups; }
    const std::string& IdealMatch() const { return m_idealMatch; }

private:
    std::string m_client;
    std::vector<std::string> m_control;
    std::vector<TCategoryPickGroup> m_groups;
    std::string m_idealMatch;
};

}  // namespace CategoryRules
