// The play screen's level state for tests: the values a level's reset clears, the counters Hide
// writes back, the clock set by hand and the frame's loss and win requests, reached as the
// screen's friend so that its own interface stays the game's.
#pragma once

#include <cstdint>

#include "play/Velmora2GameScreenGame.h"

struct TPlayScreenTestAccess {
    // The level-state values ClearGameScreen resets, by their field names ("FPaused" …).
    struct TLevelState {
        bool blockGameField, pauseLocked, paused, firstClockTick;
        std::int32_t successStreak, wrongClickHeat, hintPeriod;
        bool hintActivation;
        std::int32_t hintElapsed, streakClickTime, lastSuccessClickTime, timerBlinkStep;
        std::int32_t hintsUsed, wrongClicks, successClicks, timeBacklog, pendingScore;
        double hintAngle;
        std::int32_t delayedShowCount;
        bool completeScenePending, levelEnded, notLost;
    };

    static TLevelState LevelState(const TVelmora2GameScreenGame& play)
    {
        return TLevelState{play.m_blockGameField,
                           play.m_pauseLocked,
                           play.m_paused,
                           play.m_clock.FirstTickPending(),
                           play.m_clickStreak.SuccessStreak(),
                           play.m_clickStreak.WrongClickHeat(),
                           play.m_hintTimer.Period(),
                           play.m_hintTimer.Activation(),
                           play.m_hintTimer.Elapsed(),
                           play.m_clickStreak.StreakClickTime(),
                           play.m_clickStreak.LastSuccessClickTime(),
                           play.m_clock.TimerBlinkStep(),
                           play.m_hintTimer.HintsUsed(),
                           play.m_clickStreak.WrongClicks(),
                           play.m_successClicks,
                           static_cast<std::int32_t>(play.m_clock.Backlog()),
                           play.m_scoreRoller.Pending(),
                           play.m_hintTimer.Angle(),
                           static_cast<std::int32_t>(play.m_delayedShows.Pending()),
                           play.m_completeScenePending,
                           play.m_levelEnded,
                           play.m_notLost};
    }

    // The counters Hide writes back into the task.
    static void SetCounters(TVelmora2GameScreenGame& play, std::int32_t totalScore, std::int32_t pendingScore,
                            std::int32_t hintsUsed, std::int32_t successClicks, std::int32_t wrongClicks)
    {
        play.m_scoreRoller.SetTotal(totalScore);
        play.m_scoreRoller.SetPending(pendingScore);
        play.m_hintTimer.SetHintsUsed(hintsUsed);
        play.m_successClicks = successClicks;
        play.m_clickStreak.SetWrongClicks(wrongClicks);
    }

    static void SetLevelTime(TVelmora2GameScreenGame& play, std::int32_t value) { play.m_clock.SetLevelTime(value); }
    static void SetTimeBacklog(TVelmora2GameScreenGame& play, std::int32_t value) { play.m_clock.SetBacklog(value); }

    // How often the frame asked for the loss and for the win since the screen was made.
    static std::int32_t LossRequests(const TVelmora2GameScreenGame& play) { return play.m_lossRequests; }
    static std::int32_t WinRequests(const TVelmora2GameScreenGame& play) { return play.m_winRequests; }
};
