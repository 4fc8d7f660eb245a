// The play screen's hint as state and time: the recharge period that grows with every hint used,
// the play time since the last one, readiness, the recharge sweep's start and end, the aim of a
// hint flight from the button and the turning of the button's arrows. The button's widgets and
// the hint's templates stay with the screen.
#pragma once

#include <cstdint>
#include <optional>

// A hint flight from the button's centre to a target on the screen.
struct THintFlight {
    double Angle = 0.0;         // degrees, the screen's y axis pointing down
    std::int32_t Duration = 0;  // ms at the flight speed
};

// What the button's arrows do in a frame while the button is ready.
enum class THintArrows {
    Keep,
    // Start turning ("rotationtime" -2000, "currenttime" 0, "rotate" true); aim at the hint target.
    StartTurning,
    // Stop on the target: "rotate" false, "angle" the hint's angle.
    StopOnTarget,
    // Back to rest: "currenttime" 0, "angle" 0, "rotate" false.
    Reset,
};

class THintTimer {
public:
    static constexpr std::int32_t StartPeriod = 23000;
    static constexpr std::int32_t ReadyAfterStart = 500;
    static constexpr std::int32_t PeriodGrowth = 7000;
    static constexpr std::int32_t ClearedPeriod = 30000;
    // The button's centre: the origin of every flight and the place of the ready burst.
    static constexpr std::int32_t ButtonX = 55;
    static constexpr std::int32_t ButtonY = 728;
    // The recharge sweep's anchor and the radius of the sweep and the burst.
    static constexpr std::int32_t SweepLeft = 20;
    static constexpr std::int32_t SweepTop = 693;
    static constexpr std::int32_t SweepRadius = 35;
    static constexpr std::int32_t FlightSpeed = 600;  // pixels per second

    // The screen cleared: no level, no recharge, the angle forgotten.
    void Clear();
    // A level starts: ready after ReadyAfterStart ms of play.
    void Start();
    // Click time of a clock tick.
    void AddPlayTime(std::int32_t clickTime);

    bool Ready() const { return m_elapsed >= m_period; }
    // The button's enabled state when it must change, else empty; a change forgets the hint's angle.
    std::optional<bool> UpdateReadiness(bool buttonEnabled);

    // A hint flew: the recharge starts over and takes PeriodGrowth longer.
    void Use();
    // The recharge sweep starts; its duration is the answer.
    std::int32_t StartActivation();
    // The button became ready; true when a recharge was running, so "sound_hint_ready" plays.
    bool EndActivation();
    bool Activation() const { return m_activation; }

    // Aims a flight from the button's centre at a screen point and keeps its angle as the hint's angle.
    THintFlight AimAt(std::int32_t x, std::int32_t y);
    double Angle() const { return m_angle; }
    void ResetAngle() { m_angle = 0.0; }
    // The arrows of a ready button: `mouseOnButton` (its "image_selected" shows), and the front
    // arrow's "rotate" and "angle". Reset also forgets the hint's angle.
    THintArrows ArrowsStep(bool mouseOnButton, bool frontTurning, double frontAngle);

    std::int32_t Period() const { return m_period; }
    std::int32_t Elapsed() const { return m_elapsed; }
    std::int32_t HintsUsed() const { return m_hintsUsed; }
    // The task's stored count, which the level counts on from.
    void SetHintsUsed(std::int32_t count) { m_hintsUsed = count; }

private:
    std::int32_t m_period = ClearedPeriod;
    std::int32_t m_elapsed = -1;
    std::int32_t m_hintsUsed = 0;
    double m_angle = 0.0;
    bool m_activation = false;
};
