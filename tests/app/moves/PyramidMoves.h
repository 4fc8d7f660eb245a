// The moves that win the pyramid of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <string>
#include <vector>

#include "minigames/PyramidWidget.h"

namespace BenchMoves {

// Pyramid: the current stage's target as displayed (display 0's pieces, bottom first by their
// index), as the menu's kind names; empty when a displayed piece has no index in range.
std::vector<std::string> PyramidShownKinds(TPyramidWidget& board);

}  // namespace BenchMoves
