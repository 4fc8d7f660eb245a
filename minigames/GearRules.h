// The rules of the gear train, apart from widgets: gears with radii standing on fixed pins, the
// meshing of two gears (their rims overlap by 0 to the tolerance), the impulses that spread
// depth-first from the driving pins, snapping a dropped gear onto a free pin, and the win test.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/core/Types.h"

namespace GearRules {

// The distance of two pins when either index is −1.
inline constexpr double NoPinDistance = 6000.0;

struct TGear {
    double Radius = 0.0;
    std::int32_t Group = 0;
    double ToothAngle = 360.0;
};

struct TPin {
    std::int32_t Gear = -1;
    TPoint Position;
    double Impulse = 1.0;
    bool NeedsImpulse = false;
    bool LockedImpulse = false;
    bool LockedGear = false;
    std::vector<std::int32_t> Links;
    double Phase = 0.0;
};

// A pin that received its impulse from a turning neighbour, in the order the spreading reached it.
struct TImpulsePush {
    std::int32_t Pin = -1;
    std::int32_t Gear = -1;
    double Impulse = 0.0;
};

// Whether an impulse turns its gear: 0 and not-a-number stand still.
bool Turns(double impulse);

class TTrain {
public:
    void SetTolerance(std::int32_t value) { m_tolerance = value; }
    std::int32_t Tolerance() const { return m_tolerance; }
    std::vector<TGear>& Gears() { return m_gears; }
    const std::vector<TGear>& Gears() const { return m_gears; }
    std::vector<TPin>& Pins() { return m_pins; }
    const std::vector<TPin>& Pins() const { return m_pins; }
    std::int32_t GearCount() const { return static_cast<std::int32_t>(m_gears.size()); }
    std::int32_t PinCount() const { return static_cast<std::int32_t>(m_pins.size()); }

    // The last pin carrying the gear, −1 when none.
    std::int32_t GetPinID(std::int32_t gear) const;
    // Euclidean distance of two pins; NoPinDistance when either is −1 (or no pin).
    double PinDistance(std::int32_t a, std::int32_t b) const;
    // Both gears on pins whose rims overlap by 0 to the tolerance.
    bool IsConnected(std::int32_t a, std::int32_t b) const;
    // Rebuilds every pin's links, then the impulses (see UpdateImpulses).
    std::vector<TImpulsePush> UpdateLinks();
    // Clears every impulse but the driving ones and spreads them anew from the pins in index
    // order; the pushes made, in order.
    std::vector<TImpulsePush> UpdateImpulses();
    // No pin that needs to turn stands still.
    bool CheckImpulses() const;
    // Every pin carrying the gear becomes free; whether there was one.
    bool FreeGear(std::int32_t gear);
    // The first free pin strictly nearer than the tolerance to (x, y); −1 when none.
    std::int32_t FindPin(double x, double y) const;
    // The first taken pin strictly nearer than the tolerance to (x, y): one a gear put down there
    // would have taken were it free; −1 when none.
    std::int32_t FindTakenPin(double x, double y) const;

private:
    bool ValidPin(std::int32_t pin) const { return pin >= 0 && pin < PinCount(); }
    bool ValidGear(std::int32_t gear) const { return gear >= 0 && gear < GearCount(); }
    // The pin's impulse from its first turning neighbour; whether it took one.
    bool TakeImpulse(std::int32_t pin, std::vector<TImpulsePush>& pushes);
    // Gives the pin its impulse and spreads it depth-first (an explicit stack: no recursion).
    void ShareImpulse(std::int32_t pin, std::vector<TImpulsePush>& pushes);
    // The first pin, taken or free as asked, strictly nearer than the tolerance to (x, y).
    std::int32_t FindNear(double x, double y, bool taken) const;

    std::int32_t m_tolerance = 0;
    std::vector<TGear> m_gears;
    std::vector<TPin> m_pins;
};

// The start (left or top) that puts a span of `size` inside the block's span: the far edge
// first, then the near one, so a span larger than the block ends at its near edge.
double PullInside(double start, double size, double blockStart, double blockSize);

}  // namespace GearRules
