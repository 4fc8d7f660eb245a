/*
 * Turns a text of kinds into grouped items, deals a random target column from them and compares a
 * building with it. `Deal` relies on the order `ParseItems` gives: groups numbered from 0 without
 * gaps, the crowning kinds in front. Names tie the steps together: `PieceName` appends position
 * and stage to a kind, and `GetNam` cuts them off again so that `Check` compares kinds alone.
 */
#include "minigames/PyramidRules.h"

#include <algorithm>

#include "minigames/MiniGameKit.h"

namespace PyramidRules {

std::vector<TItem> ParseItems(const std::string& text)
{
    std::vector<TItem> items;
    if (text.empty())
        return items;
    std::int32_t group = 0;
    std::string name;
    // "a-b;c" gives a and b in group 0 and c in group 1.
    for (char c : text) {
        if (c == ';' || c == '-') {
            items.push_back(TItem{name, group});
            name.clear();
            if (c == ';')
                ++group;
        } else {
            name += c;
        }
    }
    // The last name has no separator after it; a text that ends in one yields a last item with an
    // empty name.
    items.push_back(TItem{name, group});
    return items;
}

std::string ItemsText(const std::vector<TItem>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Parsed items give back their own text, since the group number changes exactly where a
        // ";" stood.
        if (i > 0)
            text += items[i].Group == items[i - 1].Group ? "-" : ";";
        text += items[i].Name;
    }
    return text;
}

std::string GetNam(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    const std::string tail = slash == std::string::npos ? name : name.substr(slash + 1);
    // "x/red_3_0" gives "red", while "red_" stays whole. Kinds that agree up to their first
    // underscore count as the same.
    const std::size_t under = tail.find('_');
    if (under == std::string::npos || under + 1 == tail.size())
        return tail;
    return tail.substr(0, under);
}

std::string PieceName(const std::string& kind, std::int32_t index, std::int32_t stage)
{
    return kind + "_" + std::to_string(index) + "_" + std::to_string(stage);
}

namespace {

std::int32_t HighestGroup(const std::vector<TItem>& items)
{
    std::int32_t highest = 0;
    for (const TItem& item : items)
        highest = std::max(highest, item.Group);
    return highest;
}

}  // namespace

bool CanDeal(const std::vector<TItem>& items)
{
    // Looking at the front item is enough, since group numbers never fall along a parsed list.
    return !items.empty() && items.front().Group == 0 && HighestGroup(items) > 0;
}

TDeal Deal(const std::vector<TItem>& items, std::int32_t size, std::int32_t dubl, std::int32_t stage)
{
    TDeal deal;
    if (!CanDeal(items))
        return deal;
    const std::int32_t highest = HighestGroup(items);
    enum class TState { Active, Protected, Removed };
    struct TEntry {
        std::int32_t Kind;
        TState State;
    };
    // Entries lie by group, then kind, then copy: "a;b-c;d" with a dubl of 2 gives b b c c d d.
    // Nothing reorders them later, so the column follows this order from the top down.
    std::vector<TEntry> pool;
    for (std::int32_t g = 1; g <= highest; ++g)
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k].Group == g)
                for (std::int32_t c = 0; c < dubl; ++c)
                    pool.push_back(TEntry{static_cast<std::int32_t>(k), TState::Active});
    const std::int32_t poolSize = static_cast<std::int32_t>(pool.size());
    // Every body group fits, and no entry stays that no building could match.
    size = std::min(std::max(size, highest + 1), poolSize + 1);
    deal.Size = size;
    deal.Pieces.assign(static_cast<std::size_t>(std::max(size, 0)), std::string());
    for (std::int32_t removal = 0; removal < poolSize - (size - 1); ++removal) {
        // Before each draw a group down to its last active entry has it protected, so no group
        // vanishes from the column.
        for (std::int32_t g = 1; g <= highest; ++g) {
            std::int32_t left = 0;
            TEntry* last = nullptr;
            for (TEntry& e : pool)
                if (items[static_cast<std::size_t>(e.Kind)].Group == g && e.State == TState::Active) {
                    ++left;
                    last = &e;
                }
            if (left == 1)
                last->State = TState::Protected;
        }
        const auto open = static_cast<std::int32_t>(
            std::count_if(pool.begin(), pool.end(), [](const TEntry& e) { return e.State == TState::Active; }));
        // Keeps `RandomBelow` from being asked for a range of 0.
        if (open == 0)
            continue;
        std::int32_t r = MiniGameKit::RandomBelow(open) + 1;
        // `r` counts down on active entries alone, so a protected or removed one cannot be hit.
        for (TEntry& e : pool)
            if (e.State == TState::Active && --r == 0) {
                e.State = TState::Removed;
                break;
            }
    }
    const std::int32_t crownKinds = static_cast<std::int32_t>(
        std::count_if(items.begin(), items.end(), [](const TItem& i) { return i.Group == 0; }));
    const std::int32_t top = size - 1;
    // The draw indexes `items` directly, which is right only because the group 0 kinds stand at
    // its front.
    deal.Pieces[static_cast<std::size_t>(top)] =
        PieceName(items[static_cast<std::size_t>(MiniGameKit::RandomBelow(crownKinds))].Name, top, stage);
    std::int32_t index = top - 1;
    // Protected entries are dealt like active ones; the first survivor lands just below the crown
    // and index 0 is filled last.
    for (const TEntry& e : pool) {
        if (e.State == TState::Removed || index < 0)
            continue;
        deal.Pieces[static_cast<std::size_t>(index)] = PieceName(items[static_cast<std::size_t>(e.Kind)].Name, index, stage);
        --index;
    }
    return deal;
}

bool Check(const std::vector<std::string>& built, const std::vector<std::string>& target)
{
    // Tested first, so that `target[i]` stays in range below.
    if (built.size() != target.size())
        return false;
    for (std::size_t i = 0; i < built.size(); ++i)
        if (GetNam(built[i]) != GetNam(target[i]))
            return false;
    return true;
}

}  // namespace PyramidRules
