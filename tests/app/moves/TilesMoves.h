// The moves that win the sliding tiles of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <string>
#include <vector>

#include "minigames/Puzzle15Widget.h"

namespace BenchMoves {

// Sliding tiles: the home numbers of the board, row by row.
std::string TilesState(const TilesRules::TBoard& board);
// The tiles (by home number) to click, in order, to take a 3 × 3 board with the hole '8' home;
// a tile beside the hole clicked twice when the board is solved already.
std::vector<int> SolveTiles(const std::string& start);

}  // namespace BenchMoves
