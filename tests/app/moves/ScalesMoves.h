// The moves that win the scales of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <string>
#include <vector>

#include "minigames/ScalesRules.h"

namespace BenchMoves {

// Scales: the clicks (pieces of one cargo, then plummets) of a weighing that an undone pattern
// accepts, from empty bowls; empty when no pattern is left or none can be met.
std::vector<std::string> ScalesWeighing(const ScalesRules::TBoard& rules);

}  // namespace BenchMoves
