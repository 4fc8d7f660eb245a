/*
 * Places a widget along an eased flight by working out its anchor afresh each frame from the
 * elapsed time, so rounding does not add up.
 */
#include "level/FlyWidget.h"

#include <cmath>
#include <numbers>

#include "foundation/core/Rounding.h"

void TFlyWidget::Update(std::int32_t dt)
{
    TMoveWidget::Update(dt);
    const std::int32_t t = m_currentTime;
    const std::int32_t ttl = m_timeToLive;
    if (t <= 0) {
        PlaceAtStart();
    } else if (t <= ttl) {
        // t is above 0 and at most ttl here, so ttl cannot be zero.
        const double k = static_cast<double>(t) / ttl;
        // Halfway, k = 0.5 gives p ≈ 0.354: a 100-pixel way stands at 35. At k = 1, p is 1.
        const double p = k * std::sin(k * std::numbers::pi / 2.0);
        // Distances in double: hostile ends near the integer limits cannot overflow.
        SetAnchorLeft(static_cast<double>(m_startX) +
                      RoundHalfEven32(p * (static_cast<double>(m_endX) - m_startX)));
        SetAnchorTop(static_cast<double>(m_startY) +
                     RoundHalfEven32(p * (static_cast<double>(m_endY) - m_startY)));
    } else {
        SetDead(true);
    }
}
