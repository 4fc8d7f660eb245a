// The rules of pair-pick, apart from widgets: groups of items (named by their widgets' names) that
// belong together; two picked items of one group leave every group that holds them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TwainPickRules {

// One group: its items in the order written.
class TTwain {
public:
    // The items of the text split at "-"; an empty text gives an empty group.
    static TTwain Create(std::string_view text);
    // Whether some item equals the name (exact case).
    bool Apertain(const std::string& name) const;
    // Removes the last item equal to the name; nothing when there is none.
    void Remove(const std::string& name);
    bool IsEmpty() const { return m_items.empty(); }
    // More than one item.
    bool HaveTwain() const { return m_items.size() > 1; }
    // The items joined with "-".
    std::string GetLine() const;
    const std::vector<std::string>& Items() const { return m_items; }

private:
    std::vector<std::string> m_items;
};

class TBoard {
public:
    // Groups separated by ";"; an empty text gives none.
    void Parse(const std::string& text);
    // The index of the first group holding the item, or −1.
    std::int32_t Apertain(const std::string& item) const;
    // Some group holds both.
    bool Check(const std::string& pick, const std::string& item) const;
    // In every group: one occurrence (the last) of the pick, then one of the item.
    void Remove(const std::string& pick, const std::string& item);
    // Drops the empty groups, keeping the order of the others.
    void RemoveEmpty();
    // Some group has more than one item.
    bool HaveTwain() const;
    // The groups' lines joined with ";".
    std::string GetLine() const;
    const std::vector<TTwain>& Groups() const { return m_groups; }

private:
    std::vector<TTwain> m_groups;
};

// Where an item's widget stands: rounded anchors and z.
struct TPlace {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Z = 0;
    bool operator==(const TPlace&) const = default;
};

// Place i exchanged with place Random(n), for i = 0 … n − 1 in turn.
void ShufflePlaces(std::vector<TPlace>& places);

}  // namespace TwainPickRules
