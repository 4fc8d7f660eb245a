// The moves that win the ring puzzle of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/core/Types.h"
#include "minigames/RingPuzzleWidget.h"

namespace BenchMoves {

// Ring puzzle: an angle difference in degrees taken the short way round, in (−180, 180].
double RingShortTurn(double degrees);
// The turn to drag at each step, from the rings' angles then: 0 the inner disc back by its
// scramble (it takes the middle band half along), 1 the outer band, 2 the middle band to the
// disc's angle; the radius of the circle to drag on fits the demo's rings.
struct TRingDrag {
    std::int32_t Ring = 0;
    double Degrees = 0.0;
    int Radius = 0;
};
constexpr int RingSteps = 3;
TRingDrag RingStep(const RingRules::TBoard& rules, int step);
// The screen points of the drag: from right of the ring's centre along the circle, at most 10° a
// piece (each consecutive pair is one drag).
std::vector<TPoint> RingDragPath(TRingPuzzleWidget& game, const TRingDrag& drag);

}  // namespace BenchMoves
