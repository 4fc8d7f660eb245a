// The rules of the shooting gallery, apart from widgets: targets that pass through appearing,
// standing, leaving and hit states, the spawn period that shrinks with every hit and returns to
// its start on a miss, and the score. Every draw is one Random(n) of the process-wide source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GalleryRules {

enum class TTargetState : std::uint8_t { Free, Init, Idle, Leave, Dead };

struct TTarget {
    TTargetState State = TTargetState::Free;
    std::string Name;
    std::int32_t Cost = 1;
    std::string Init = "null_widget";
    std::string Idle = "null_widget";
    std::string Dead = "null_widget";
    std::string Leave = "null_widget";
    // The animation widget now playing for the target.
    std::string CurrentWidget = "null_widget";

    // The template played on entering the state; empty for Free.
    const std::string& Template(TTargetState state) const;
};

// The state after the target's animation has gone.
TTargetState After(TTargetState state);

class TGallery {
public:
    void Reset(std::int32_t startPeriod, double factor, std::int32_t winningScore);

    // The first free target after `index`, searching cyclically; −1 when none is free.
    std::int32_t Next(std::int32_t index) const;
    // The target to spawn: Random(target count), then that many + 1 steps of Next from index 0;
    // −1 when none is free.
    std::int32_t SpawnIndex() const;
    // The highest index of a target with that name, −1 when none.
    std::int32_t Number(const std::string& name) const;
    // Whether a shot at the index hits: a target on the board and not yet hit.
    bool Shootable(std::int32_t index) const;
    // Scores the target and shortens the period; whether the winning score is reached. The
    // caller sends the target to Dead.
    bool Hit(std::int32_t index);
    void Miss() { m_period = m_startPeriod; }
    // The period in whole milliseconds, halves to even.
    std::int32_t PeriodParam() const;

    std::vector<TTarget> Targets;
    double Period() const { return m_period; }
    std::int32_t Score() const { return m_score; }
    std::int32_t WinningScore() const { return m_winningScore; }

private:
    std::int32_t m_startPeriod = 500;
    double m_period = 500.0;
    double m_factor = 1.0;
    std::int32_t m_score = 0;
    std::int32_t m_winningScore = 10;
};

}  // namespace GalleryRules
