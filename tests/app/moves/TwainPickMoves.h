// The moves that win the pair-pick of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <string>
#include <utility>

#include "minigames/TwainPickWidget.h"

namespace BenchMoves {

// Pair-pick: the first two items of the first group that still has a pair; empty names when none.
std::pair<std::string, std::string> TwainPickNext(const TTwainPickWidget& game);

}  // namespace BenchMoves
