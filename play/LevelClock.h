// The level clock of the play screen: the remaining time of a timed level or the elapsed time of
// an untimed one, fed at most 1000 ms per tick through a backlog, and the timer's display. The
// screen's widgets, its click timers and the loss are reached only through ILevelClockView.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class TClockHand { Second, Minute };

class ILevelClockView {
public:
    // A timed clock is not above 0: the level is lost. Asked once per start.
    virtual void TimeOut() = 0;
    // Click time of the tick: the elapsed time, or 0 while a backlog is worked off.
    virtual void ClickTimePassed(std::int32_t clickTime) = 0;
    // The display; each call does nothing when its widget is missing. The text is written when the
    // shown second changes and after a start.
    virtual void SetTimerText(const std::string& text) = 0;
    // The timer text's transparency level; empty without a timer text.
    virtual std::optional<std::int32_t> TimerTransparency() = 0;
    virtual void SetTimerTransparency(std::int32_t level) = 0;
    // The timer text plays its sound "sound_accent_time".
    virtual void PlayAccentSound() = 0;
    // A hand's "angle"; empty without that hand.
    virtual std::optional<double> HandAngle(TClockHand hand) = 0;
    virtual void SetHandAngle(TClockHand hand, double angle) = 0;

protected:
    ~ILevelClockView() = default;
};

class TLevelClock {
public:
    static constexpr std::int32_t MaxStep = 1000;
    static constexpr std::int32_t BlinkBelow = 10000;
    static constexpr std::int32_t BlinkStep = 7;

    // Backlog, blink and the first-tick skip cleared; the level time and the mode are kept.
    void Clear();
    // A level starts at this time; its first tick does not change the clock.
    void Start(std::int32_t levelTime);
    void SetTimed(bool timed) { m_timed = timed; }
    bool Timed() const { return m_timed; }
    std::int32_t LevelTime() const { return m_levelTime; }
    void SetLevelTime(std::int32_t levelTime)
    {
        m_levelTime = levelTime;
        m_shownSeconds.reset();
    }
    std::int64_t Backlog() const { return m_backlog; }
    void SetBacklog(std::int64_t backlog) { m_backlog = backlog; }
    std::int32_t TimerBlinkStep() const { return m_blinkStep; }
    // The next tick is the first after a start and leaves the clock as it is.
    bool FirstTickPending() const { return m_firstTick; }

    // One tick of `elapsed` ms (a frame, or a penalty). Nothing while the clock stands still
    // (the screen is paused or a quest text shows).
    void Tick(std::int32_t elapsed, bool standsStill, ILevelClockView& view);

private:
    void ShowTime(ILevelClockView& view);
    void Blink(ILevelClockView& view);

    std::int32_t m_levelTime = 0;
    std::int64_t m_backlog = 0;
    std::int32_t m_blinkStep = 0;
    bool m_timed = false;
    bool m_firstTick = false;
    bool m_timedOut = false;
    // The second the timer text shows; the text is written again only when it changes.
    std::optional<std::int32_t> m_shownSeconds;
};
