// The moves that win the find-the-pairs of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <string>

#include "minigames/CompareWidget.h"

namespace BenchMoves {

// Find-the-pairs: the first member of the first group left; empty when none is left.
std::string CompareNext(const TCompareWidget& game);

}  // namespace BenchMoves
