/*
 * Turns frame times into level time and keeps the timer's text, blink and hands in step with it.
 * Tick picks the step and the click time, moves the clock, reports the click time and, for a timed
 * level, calls ShowTime, which also drives Blink. The backlog, the blink step and the last shown
 * second carry over between ticks.
 */
#include "play/LevelClock.h"

#include "foundation/files/EngineRoutines.h"

void TLevelClock::Clear()
{
    m_backlog = 0;
    m_blinkStep = 0;
    m_firstTick = false;
    m_timedOut = false;
    m_shownSeconds.reset();
}

void TLevelClock::Start(std::int32_t levelTime)
{
    m_levelTime = levelTime;
    m_firstTick = true;
    m_timedOut = false;
    m_shownSeconds.reset();
}

void TLevelClock::Tick(std::int32_t elapsed, bool standsStill, ILevelClockView& view)
{
    if (standsStill)
        return;
    // A long frame or a penalty goes through the backlog; while it is worked off, click time stands still.
    std::int32_t step = 0;
    std::int32_t clickTime = 0;
    if (m_backlog <= 0 && elapsed < MaxStep) {
        step = elapsed;
        clickTime = elapsed;
    } else {
        // A frame of 2500 ms steps 1000 and leaves 1500; two more ticks of 16 ms then step 1000
        // and the last 532.
        m_backlog += elapsed;
        if (m_backlog > MaxStep) {
            step = MaxStep;
            m_backlog -= MaxStep;
        } else {
            step = static_cast<std::int32_t>(m_backlog);
            m_backlog = 0;
        }
    }

    if (m_firstTick) {
        m_firstTick = false;
    } else if (!m_timed) {
        m_levelTime += step;
    } else if (m_levelTime > 0) {
        // The step may take the time below 0; the loss is then reported by the next tick, not by
        // this one.
        m_levelTime -= step;
    } else if (!m_timedOut) {
        m_timedOut = true;
        view.TimeOut();
    }

    view.ClickTimePassed(clickTime);
    if (m_timed)
        ShowTime(view);
}

void TLevelClock::ShowTime(ILevelClockView& view)
{
    const std::int32_t seconds = m_levelTime / 1000;
    if (m_shownSeconds != seconds) {
        view.SetTimerText(EngineRoutines::FormatTime(seconds, false, ""));
        m_shownSeconds = seconds;
    }
    Blink(view);

    // Six degrees a second from a base of 180: 45 seconds give 450, which is 90.
    const double secondAngle = (seconds * 6 + 180) % 360;
    const std::optional<double> second = view.HandAngle(TClockHand::Second);
    if (!second || *second == secondAngle)
        return;
    view.SetHandAngle(TClockHand::Second, secondAngle);
    // One degree per ten seconds, looked at only when the second hand has moved.
    const double minuteAngle = (seconds / 10 + 180) % 360;
    const std::optional<double> minute = view.HandAngle(TClockHand::Minute);
    if (minute && *minute != minuteAngle)
        view.SetHandAngle(TClockHand::Minute, minuteAngle);
}

void TLevelClock::Blink(ILevelClockView& view)
{
    // Once begun, the blink goes on until Clear sets the step to 0, even if the level time is
    // raised again.
    if (m_blinkStep == 0) {
        if (m_levelTime >= BlinkBelow)
            return;
        m_blinkStep = BlinkStep;
        view.PlayAccentSound();
    }
    const std::optional<std::int32_t> level = view.TimerTransparency();
    if (!level)
        return;
    // The step turns back at either end, so the level stays within 0 to 255 whatever it was.
    if (*level < BlinkStep)
        m_blinkStep = BlinkStep;
    else if (*level > 255 - BlinkStep)
        m_blinkStep = -BlinkStep;
    view.SetTimerTransparency(*level + m_blinkStep);
}
