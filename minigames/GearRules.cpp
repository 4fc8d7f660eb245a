/*
 * Finds which gears mesh and spreads turning through the train from the pins with a locked
 * impulse. UpdateLinks rebuilds the links stored on the pins, then UpdateImpulses stops the pins
 * that are not locked and walks the links from the turning ones, with TakeImpulse working out one
 * pin's impulse from a neighbour. Links and impulses are stored, not computed on demand, so
 * UpdateLinks has to run after a gear or pin changes and before CheckImpulses is asked.
 */
#include "minigames/GearRules.h"

#include <cmath>

namespace GearRules {

bool Turns(double impulse)
{
    // NaN needs its own test: it compares unequal to 0 and would otherwise count as turning. An
    // infinite impulse does count.
    return !std::isnan(impulse) && impulse != 0.0;
}

std::int32_t TTrain::GetPinID(std::int32_t gear) const
{
    if (gear < 0)
        return -1;
    for (std::int32_t pin = PinCount() - 1; pin >= 0; --pin) {
        if (m_pins[static_cast<std::size_t>(pin)].Gear == gear)
            return pin;
    }
    return -1;
}

double TTrain::PinDistance(std::int32_t a, std::int32_t b) const
{
    if (!ValidPin(a) || !ValidPin(b))
        return NoPinDistance;
    // In doubles: far-apart pins would overflow 32-bit squares.
    const TPoint& pa = m_pins[static_cast<std::size_t>(a)].Position;
    const TPoint& pb = m_pins[static_cast<std::size_t>(b)].Position;
    const double dx = static_cast<double>(pa.X) - pb.X;
    const double dy = static_cast<double>(pa.Y) - pb.Y;
    return std::sqrt(dx * dx + dy * dy);
}

bool TTrain::IsConnected(std::int32_t a, std::int32_t b) const
{
    if (!ValidGear(a) || !ValidGear(b))
        return false;
    const std::int32_t pinA = GetPinID(a);
    const std::int32_t pinB = GetPinID(b);
    // A gear on no pin meshes with nothing, whatever its radius: links join pins.
    if (pinA < 0 || pinB < 0)
        return false;
    const double overlap = m_gears[static_cast<std::size_t>(a)].Radius + m_gears[static_cast<std::size_t>(b)].Radius -
                           PinDistance(pinA, pinB);
    // The rims must touch without sinking too deep. Radii 30 and 20 at distance 48 overlap by 2
    // and mesh if the tolerance is at least 2; at distance 51 the overlap is -1 and they do not.
    return overlap >= 0.0 && overlap <= m_tolerance;
}

std::vector<TImpulsePush> TTrain::UpdateLinks()
{
    for (TPin& pin : m_pins)
        pin.Links.clear();
    for (std::int32_t i = 0; i + 1 < GearCount(); ++i) {
        for (std::int32_t j = i + 1; j < GearCount(); ++j) {
            if (!IsConnected(i, j))
                continue;
            const std::int32_t pinI = GetPinID(i);
            const std::int32_t pinJ = GetPinID(j);
            m_pins[static_cast<std::size_t>(pinI)].Links.push_back(pinJ);
            m_pins[static_cast<std::size_t>(pinJ)].Links.push_back(pinI);
        }
    }
    return UpdateImpulses();
}

std::vector<TImpulsePush> TTrain::UpdateImpulses()
{
    for (TPin& pin : m_pins) {
        if (!pin.LockedImpulse) {
            pin.Impulse = 0.0;
            pin.Phase = 0.0;
        }
    }
    std::vector<TImpulsePush> pushes;
    for (std::int32_t pin = 0; pin < PinCount(); ++pin) {
        // Pins set turning by an earlier ShareImpulse are visited again, so one pin can appear
        // several times in the pushes.
        if (Turns(m_pins[static_cast<std::size_t>(pin)].Impulse))
            ShareImpulse(pin, pushes);
    }
    return pushes;
}

bool TTrain::TakeImpulse(std::int32_t p, std::vector<TImpulsePush>& pushes)
{
    TPin& pin = m_pins[static_cast<std::size_t>(p)];
    if (!ValidGear(pin.Gear))
        return false;
    for (std::int32_t q : pin.Links) {
        const TPin& other = m_pins[static_cast<std::size_t>(q)];
        if (!Turns(other.Impulse))
            continue;
        const double rg = m_gears[static_cast<std::size_t>(pin.Gear)].Radius;
        const double rh = ValidGear(other.Gear) ? m_gears[static_cast<std::size_t>(other.Gear)].Radius : 0.0;
        // The depth by which the two rims overlap.
        const double t = std::fabs(std::fabs(PinDistance(p, q) - rh) - rg);
        // Both radii are reduced by the overlap, and the sign flips because meshing gears turn
        // opposite ways. With rg 12, rh 22 and distance 32, t is 2, and a neighbour's impulse of
        // 1.5 becomes -1.5 * 20 / 10 = -3.
        pin.Impulse = -other.Impulse * (rh - t) / (rg - t);
        pin.Phase = 0.0;
        pushes.push_back(TImpulsePush{p, pin.Gear, pin.Impulse});
        return true;
    }
    return false;
}

void TTrain::ShareImpulse(std::int32_t start, std::vector<TImpulsePush>& pushes)
{
    struct TFrame {
        std::int32_t Pin;
        std::size_t NextLink;
    };
    std::vector<TFrame> stack;
    TakeImpulse(start, pushes);
    stack.push_back(TFrame{start, 0});
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        const TPin& pin = m_pins[static_cast<std::size_t>(frame.Pin)];
        if (!Turns(pin.Impulse) || frame.NextLink >= pin.Links.size()) {
            stack.pop_back();
            continue;
        }
        // NextLink moves on before the push_back below, which may reallocate the stack and leave
        // frame dangling.
        const std::int32_t q = pin.Links[frame.NextLink++];
        // Still standing when its turn in the link order comes.
        if (Turns(m_pins[static_cast<std::size_t>(q)].Impulse))
            continue;
        TakeImpulse(q, pushes);
        stack.push_back(TFrame{q, 0});
    }
}

bool TTrain::CheckImpulses() const
{
    for (const TPin& pin : m_pins) {
        if (pin.NeedsImpulse && !Turns(pin.Impulse))
            return false;
    }
    return true;
}

bool TTrain::FreeGear(std::int32_t gear)
{
    bool freed = false;
    for (TPin& pin : m_pins) {
        // Without the test for gear >= 0, -1 would match the empty pins and report them as freed.
        // Links and impulses stay as they were until UpdateLinks runs.
        if (gear >= 0 && pin.Gear == gear) {
            pin.Gear = -1;
            freed = true;
        }
    }
    return freed;
}

std::int32_t TTrain::FindPin(double x, double y) const
{
    return FindNear(x, y, false);
}

std::int32_t TTrain::FindTakenPin(double x, double y) const
{
    return FindNear(x, y, true);
}

std::int32_t TTrain::FindNear(double x, double y, bool taken) const
{
    for (std::int32_t i = 0; i < PinCount(); ++i) {
        const TPin& pin = m_pins[static_cast<std::size_t>(i)];
        if ((pin.Gear != -1) != taken)
            continue;
        // The first pin in order within the tolerance wins, not the nearest; a distance equal to
        // the tolerance is a miss.
        if (std::hypot(pin.Position.X - x, pin.Position.Y - y) < m_tolerance)
            return i;
    }
    return -1;
}

double PullInside(double start, double size, double blockStart, double blockSize)
{
    // The far end is pulled in first and the start last, so a piece larger than its block lines up
    // with the block's start: size 120 in a block from 0 to 100 goes from 10 to -20, then to 0.
    if (start + size > blockStart + blockSize)
        start = blockStart + blockSize - size;
    if (start < blockStart)
        start = blockStart;
    return start;
}

}  // namespace GearRules
