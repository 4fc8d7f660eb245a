// The moves that win the rhythm lanes of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <string>

#include "minigames/RhythmLanesWidget.h"

namespace BenchMoves {

// Rhythm lanes: the control of the first lane that has a blip in its hit zone, read from the blips'
// widgets (anchor and size) and the zone's widget (or rectangle); empty when no lane has one.
std::string RhythmControlToPress(TRhythmLanesWidget& game);

}  // namespace BenchMoves
