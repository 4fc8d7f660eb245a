// The streak and heat meter of the play screen's judged clicks: successful clicks in a row earn
// streak bonuses; wrong clicks break the streak and heat a meter that cools with play time and, in
// a timed level, costs time once it runs over. The meter answers what the screen must then do
// (points, the penalty, sounds) and does none of it itself.
#pragma once

#include <cstdint>
#include <optional>

#include "model/Enumerations.h"

// After a successful click the screen always plays "sound_success_click", bursts the stars at the
// point and restarts the idle shine; Bonus points, when not 0, go to the score.
struct TSuccessClickResult {
    std::int32_t Bonus = 0;
};

// What the screen knows of the level when a wrong click is judged.
struct TWrongClickTerms {
    bool PauseLocked = false;
    bool Timed = false;
    // Empty without a task.
    std::optional<TUGDTaskType> TaskType;
};

// Counted: the click was judged ("sound_wrong_click" plays); false while the pause lock is set,
// when nothing happened. Penalty: first the clock loses PenaltyTime, "wrong_clicks_penalty"
// shows and "sound_wrong_clicks_penalty" plays.
struct TWrongClickResult {
    bool Counted = false;
    bool Penalty = false;
};

class TClickStreak {
public:
    static constexpr std::int32_t StreakWindow = 4000;
    static constexpr std::int32_t HeatPerWrongClick = 2000;
    static constexpr std::int32_t PenaltyHeat = 10000;
    static constexpr std::int32_t PenaltyTime = 30000;

    // The values of a level start (the wrong clicks too).
    void Clear();

    // `playTime` is the level's play time (ms) at the click.
    TSuccessClickResult SuccessClick(std::int32_t playTime);
    TWrongClickResult WrongClick(std::int32_t playTime, const TWrongClickTerms& terms);
    // Once per clock tick with its click time: closes the streak window, cools the meter.
    void ProcessClickCounts(std::int32_t elapsed, std::int32_t playTime);

    // Play time since the last successful click; playTime + 1 before the first.
    std::int32_t LastSuccessClickPastTime(std::int32_t playTime) const;

    std::int32_t SuccessStreak() const { return m_successStreak; }
    std::int32_t WrongClickHeat() const { return m_heat; }
    std::int32_t StreakClickTime() const { return m_streakClickTime; }
    std::int32_t LastSuccessClickTime() const { return m_lastSuccessClickTime; }
    std::int32_t WrongClicks() const { return m_wrongClicks; }
    // The task's stored count, which the level counts on from.
    void SetWrongClicks(std::int32_t count) { m_wrongClicks = count; }

private:
    std::int32_t m_successStreak = 0;
    std::int32_t m_streakClickTime = -1;
    std::int32_t m_lastSuccessClickTime = -1;
    std::int32_t m_heat = 0;
    std::int32_t m_wrongClicks = 0;
};
