/*
 * Runs the hint recharge as a count of play time, m_elapsed, measured against m_period. Start and
 * AddPlayTime move the count towards the period, UpdateReadiness tells when the button has to
 * follow, and Use starts the count over with a longer period. m_angle links AimAt to ArrowsStep,
 * where 0 means that no aim is held.
 */
#include "play/HintTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

void THintTimer::Clear()
{
    m_period = ClearedPeriod;
    m_elapsed = -1;
    m_hintsUsed = 0;
    m_angle = 0.0;
    m_activation = false;
}

void THintTimer::Start()
{
    m_period = StartPeriod;
    // 22500 of the 23000 ms count as already played, so 500 ms more make the hint ready.
    m_elapsed = StartPeriod - ReadyAfterStart;
    m_activation = false;
}

void THintTimer::AddPlayTime(std::int32_t clickTime)
{
    // Past the period the exact time no longer matters; it must only not wrap round.
    const std::int64_t elapsed = static_cast<std::int64_t>(m_elapsed) + clickTime;
    m_elapsed = static_cast<std::int32_t>(std::clamp<std::int64_t>(elapsed, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
}

std::optional<bool> THintTimer::UpdateReadiness(bool buttonEnabled)
{
    // Only a change: a ready button is not made ready again while the time stands at the period.
    if (buttonEnabled == Ready())
        return std::nullopt;
    m_angle = 0.0;
    return Ready();
}

void THintTimer::Use()
{
    m_elapsed = 0;
    if (m_hintsUsed < std::numeric_limits<std::int32_t>::max())
        ++m_hintsUsed;
    // The period grows 23000, 30000, 37000 and so on; one that would overflow stays as it is.
    if (m_period <= std::numeric_limits<std::int32_t>::max() - PeriodGrowth)
        m_period += PeriodGrowth;
}

std::int32_t THintTimer::StartActivation()
{
    m_activation = true;
    m_elapsed = 0;
    return m_period;
}

bool THintTimer::EndActivation()
{
    const bool wasRunning = m_activation;
    m_activation = false;
    return wasRunning;
}

THintFlight THintTimer::AimAt(std::int32_t x, std::int32_t y)
{
    const double dx = static_cast<double>(x) - ButtonX;
    const double dy = static_cast<double>(y) - ButtonY;
    // The y difference is turned round so that a target above the button gives a positive angle:
    // (55, 128) gives 90 degrees, and its 600 pixels take 1000 ms.
    m_angle = std::atan2(static_cast<double>(ButtonY) - y, dx) * 180.0 / std::numbers::pi;
    const double duration = std::trunc(std::sqrt(dx * dx + dy * dy) * 1000.0 / FlightSpeed);
    return {m_angle, static_cast<std::int32_t>(std::min(duration, double(std::numeric_limits<std::int32_t>::max())))};
}

THintArrows THintTimer::ArrowsStep(bool mouseOnButton, bool frontTurning, double frontAngle)
{
    if (mouseOnButton) {
        if (!frontTurning && m_angle == 0.0)
            return THintArrows::StartTurning;
        // With an aim of 90 the arrows keep turning until the front one stands at 90 or more.
        if (m_angle != 0.0 && m_angle <= frontAngle)
            return THintArrows::StopOnTarget;
        return THintArrows::Keep;
    }
    if (frontAngle != 0.0) {
        m_angle = 0.0;
        return THintArrows::Reset;
    }
    return THintArrows::Keep;
}
