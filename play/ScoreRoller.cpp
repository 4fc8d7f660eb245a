#include "play/ScoreRoller.h"

#include <algorithm>
#include <limits>

namespace {

// Sums stay within 32 bits: a score never wraps round.
std::int32_t SaturatedSum(std::int32_t a, std::int32_t b)
{
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

TScoreRoll TScoreRoller::Update(std::int32_t points)
{
    m_pending = SaturatedSum(m_pending, points);
    if (m_pending <= 0)
        return {};
    if (static_cast<std::int64_t>(m_step) * m_step < m_pending)
        ++m_step;
    else
        --m_step;
    // The step never falls below 0: at 0 it always climbs while points are pending.
    const std::int32_t chunk = std::min(m_step, m_pending);
    m_pending -= chunk;
    m_total = SaturatedSum(m_total, chunk);
    return {true, chunk};
}

void TScoreRoller::TakePending()
{
    m_total = SaturatedSum(m_total, m_pending);
    m_pending = 0;
}
