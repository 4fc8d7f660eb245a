// The rules of the ring puzzle, apart from widgets: rings turned by the pointer's turn around
// their centre (scaled by their weight), the rings each one drags along by a factor (in one or
// both directions), the single ±360 correction of an angle, and the win test (every ring lined up
// with its listed neighbours within a tolerance in degrees).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/core/Types.h"

namespace RingRules {

inline constexpr double DefaultStep = 0.6283185307179586;  // π/5

// A coupling (a ring's id, a factor, a mode) or a neighbour (a ring's position, the difference of
// the two angles after loading, mode 0).
struct TWeight {
    std::int32_t Ring = 0;
    double Value = 0.0;
    std::int32_t Mode = 0;
};

struct TRing {
    std::int32_t Id = 0;
    std::string WidgetName = "null_widget";
    TPoint Centre;
    double Angle = 0.0;  // degrees
    double Step = DefaultStep;  // radians
    bool Locked = false;
    std::string TurnLeft = "turn";
    std::string TurnRight = "turn";
    double Weight = 1.0;
    std::vector<TWeight> Weights;
    std::vector<TWeight> Neighbours;
};

// One ring turned by `Degrees`.
struct TTurn {
    std::int32_t Ring = 0;
    double Degrees = 0.0;
};

// "id:factor" or "id:factor_mode" entries separated by ";"; an empty text gives none. A malformed
// text gives none and one warning naming the widget and the attribute.
std::vector<TWeight> ParseWeights(const std::string& text, const std::string& widget);
// Ring positions separated by ";"; the same rules.
std::vector<TWeight> ParseNeibours(const std::string& text, const std::string& widget);

// The pointer's turn in radians from the last point `last` to `pointer` around `centre`, positive
// counter-clockwise on the screen, taken the short way round: in (−π, π].
double GetAngleDiff(TPoint pointer, TPoint last, TPoint centre);
// The angle plus `degrees`, past ±360 by one correction.
double AddDegrees(double angle, double degrees);
// Whether a coupling of that mode follows a turn of `radians` (1: counter-clockwise only, 2:
// clockwise only, anything else: both).
bool CouplingApplies(std::int32_t mode, double radians);
// A step that is positive and finite: only such a step scrambles a ring or turns it when the
// pointer leaves the rings (a full turn is divided by it).
bool UsableStep(double step);
// The number of whole steps in a full turn; 0 for a step that is not usable.
std::int32_t StepsPerTurn(double step);
// Whether two angles (degrees) agree within the tolerance, by e1 + e2 of the rule.
bool Agree(double a, double b, double tolerance);

class TBoard {
public:
    void SetRings(std::vector<TRing> rings) { m_rings = std::move(rings); }
    const std::vector<TRing>& Rings() const { return m_rings; }
    std::int32_t Count() const { return static_cast<std::int32_t>(m_rings.size()); }
    TRing& At(std::int32_t ring) { return m_rings[static_cast<std::size_t>(ring)]; }
    const TRing& At(std::int32_t ring) const { return m_rings[static_cast<std::size_t>(ring)]; }

    // Neighbour entries that name no ring are dropped: one warning per ring naming the widget.
    void DropStrayNeighbours(const std::string& widget);
    // Every neighbour entry's value := the ring's angle − the neighbour's angle.
    void GetNeibours();
    // The position of the last ring whose widget name equals `name`; −1 when none.
    std::int32_t GetRingByWidget(const std::string& name) const;
    // The position of the last ring with that id; −1 when none.
    std::int32_t GetRingById(std::int32_t id) const;
    // The turns a turn of `radians` of ring `ring` gives: nothing for a locked ring; else the ring
    // by radians × weight, then each applying coupling's ring (locked or not, its own couplings
    // not followed) by radians × factor; a coupling naming no ring is passed over.
    std::vector<TTurn> Turns(std::int32_t ring, double radians) const;
    // Every ring agrees with each of its neighbours; true for a board without neighbours.
    bool Check(double tolerance) const;

private:
    std::vector<TRing> m_rings;
};

}  // namespace RingRules
