// The rules of the shell game, apart from widgets: cups in slots, exchange orders and where the
// ball is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ThimbleRules {

struct TElement {
    std::int32_t Spare = 0;
    std::string Widget = "null_widget";
    std::string FailAnim = "fail";
    std::string SuccessAnim = "success";
    std::string ShowBallAnim = "show_ball_anim";
    std::string ShowEmptyAnim = "show_empty_anim";
    bool Ball = false;
};

using TOrder = std::vector<std::int32_t>;

// Whether the order is made of exchanges within `cupCount` slots: every listed slot i names a
// slot j below the count, and j, when listed, names i.
bool IsExchangeOrder(const TOrder& order, std::int32_t cupCount);
// Applies an exchange order to the slots, working on a copy so a pair listed from both sides
// changes places once.
void SetOrder(std::vector<TElement>& slots, const TOrder& order);
// The slot of the last cup with that widget name, −1 when none.
std::int32_t GetId(const std::vector<TElement>& slots, const std::string& name);
// The slot of the last cup holding the ball, −1 when none.
std::int32_t GetBallThimbleId(const std::vector<TElement>& slots);

}  // namespace ThimbleRules
