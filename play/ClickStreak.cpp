/*
 * Turns judged clicks into counters and small results that the caller acts on. Successful clicks
 * lengthen a streak, wrong ones end it and may add heat, and ProcessClickCounts has to run on each
 * tick because it alone lets the streak expire and the meter cool. A time of -1 means no such
 * click.
 */
#include "play/ClickStreak.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "model/Declarations.h"

void TClickStreak::Clear()
{
    m_successStreak = 0;
    m_streakClickTime = -1;
    m_lastSuccessClickTime = -1;
    m_heat = 0;
    m_wrongClicks = 0;
}

TSuccessClickResult TClickStreak::SuccessClick(std::int32_t playTime)
{
    TSuccessClickResult result;
    ++m_successStreak;
    for (std::size_t i = 0; i < BV_SuccessClicksBonus.size(); ++i) {
        if (m_successStreak != BV_SuccessClicksBonus[i])
            continue;
        // The longest streak has no score of its own: it only starts the streak again.
        if (i < BV_SuccessClicksScores.size())
            result.Bonus = BV_SuccessClicksScores[i];
        else
            m_successStreak = 0;
        break;
    }
    m_streakClickTime = playTime;
    m_lastSuccessClickTime = playTime;
    return result;
}

TWrongClickResult TClickStreak::WrongClick(std::int32_t playTime, const TWrongClickTerms& terms)
{
    TWrongClickResult result;
    if (terms.PauseLocked)
        return result;
    result.Counted = true;
    m_successStreak = 0;
    // No heat without a task or in a tt_Quest one. Untimed levels never empty the meter by
    // penalty, so the sum is capped.
    if (terms.TaskType && *terms.TaskType != tt_Quest)
        m_heat = static_cast<std::int32_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(m_heat) + HeatPerWrongClick,
                                   std::numeric_limits<std::int32_t>::max()));
    // Must be exceeded: without cooling, five wrong clicks give 10000 and no penalty, the sixth
    // 12000 and one.
    if (terms.Timed && m_heat > PenaltyHeat) {
        result.Penalty = true;
        m_heat = 0;
    }
    m_streakClickTime = playTime;
    // The count may come from a damaged profile.
    if (m_wrongClicks < std::numeric_limits<std::int32_t>::max())
        ++m_wrongClicks;
    return result;
}

void TClickStreak::ProcessClickCounts(std::int32_t elapsed, std::int32_t playTime)
{
    // A click at 1000 keeps the streak open until 5000, when it closes; the sum is 64-bit so it
    // cannot overflow.
    if (m_streakClickTime > -1 && static_cast<std::int64_t>(m_streakClickTime) + StreakWindow <= playTime) {
        m_successStreak = 0;
        m_streakClickTime = -1;
    }
    // The meter may dip below 0 for one tick.
    if (m_heat > 0)
        m_heat -= elapsed;
    else if (m_heat < 0)
        m_heat = 0;
}

std::int32_t TClickStreak::LastSuccessClickPastTime(std::int32_t playTime) const
{
    return playTime - m_lastSuccessClickTime;
}
