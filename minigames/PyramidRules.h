// The rules of the pyramid, apart from widgets: the kinds in groups, the dealing of a target
// column per stage from a pool of copies, piece names and the check of a building.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PyramidRules {

struct TItem {
    std::string Name;
    std::int32_t Group = 0;
};

// Kinds joined by "-" share a group, ";" starts the next; an empty text gives none.
std::vector<TItem> ParseItems(const std::string& text);
// The kinds as text again: "-" within a group, ";" between groups.
std::string ItemsText(const std::vector<TItem>& items);
// The kind of a piece name: after its last "/", up to the first "_" that is not the last character.
std::string GetNam(const std::string& name);
// A target piece's name: kind_index_stage.
std::string PieceName(const std::string& kind, std::int32_t index, std::int32_t stage);

// One stage's target, bottom first (index 0), as piece names.
struct TDeal {
    std::int32_t Size = 0;
    std::vector<std::string> Pieces;
};

// Whether the kinds allow a deal: a crowning kind (group 0) and a body kind (group 1 or up).
bool CanDeal(const std::vector<TItem>& items);
// Deals stage `stage` of `size` pieces: the size is raised to G + 1 and clamped to the pool plus
// one; draws thin the pool (the last entry of a group is kept), then one draw picks the crown.
TDeal Deal(const std::vector<TItem>& items, std::int32_t size, std::int32_t dubl, std::int32_t stage);

// Whether the built kinds match the target's, position by position, in the same count.
bool Check(const std::vector<std::string>& built, const std::vector<std::string>& target);

}  // namespace PyramidRules
