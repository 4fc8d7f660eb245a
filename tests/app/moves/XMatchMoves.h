// The moves that win the linked cells of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <cstdint>
#include <utility>

#include "minigames/XMatchWidget.h"

namespace BenchMoves {

// Linked cells: a swap that makes a line on the current board: the two cells, or {-1, -1}.
std::pair<std::int32_t, std::int32_t> XMatchFindSwap(const XMatchRules::TBoard& rules);
// The pieces collected so far, of every kind.
std::int32_t XMatchCollected(const XMatchRules::TBoard& rules);

}  // namespace BenchMoves
