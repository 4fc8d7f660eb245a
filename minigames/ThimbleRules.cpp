/*
 * Checks and applies cup exchanges on a plain vector of slots and finds a cup or the ball by
 * scanning it, with no state kept between calls.
 */
#include "minigames/ThimbleRules.h"

namespace ThimbleRules {

bool IsExchangeOrder(const TOrder& order, std::int32_t cupCount)
{
    const auto listed = static_cast<std::int32_t>(order.size());
    if (listed > cupCount)
        return false;
    for (std::int32_t i = 0; i < listed; ++i) {
        const std::int32_t j = order[static_cast<std::size_t>(i)];
        if (j < 0 || j >= cupCount)
            return false;
        // With three cups, 1;0 passes, but the rotation 1;2;0 fails at once: slot 0 names 1, while
        // slot 1 names 2.
        if (j < listed && order[static_cast<std::size_t>(j)] != i)
            return false;
    }
    return true;
}

void SetOrder(std::vector<TElement>& slots, const TOrder& order)
{
    if (!IsExchangeOrder(order, static_cast<std::int32_t>(slots.size())))
        return;
    const std::vector<TElement> copy = slots;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto j = static_cast<std::size_t>(order[i]);
        // For cups A, B and the order 1;0, both passes write B, A, because they read the untouched
        // copy.
        slots[i] = copy[j];
        slots[j] = copy[i];
    }
}

std::int32_t GetId(const std::vector<TElement>& slots, const std::string& name)
{
    std::int32_t found = -1;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Widget == name)
            found = static_cast<std::int32_t>(i);
    return found;
}

std::int32_t GetBallThimbleId(const std::vector<TElement>& slots)
{
    std::int32_t found = -1;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Ball)
            found = static_cast<std::int32_t>(i);
    return found;
}

}  // namespace ThimbleRules
