// The moves that win the word search of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <string>
#include <utility>

#include "minigames/FindWordsRules.h"

namespace BenchMoves {

// Word search: the first and last cells (widget names) of a straight line whose reading spells a
// listed word not found yet; empty names when none is left.
std::pair<std::string, std::string> WordsNextDrag(const FindWordsRules::TGrid& grid);

}  // namespace BenchMoves
