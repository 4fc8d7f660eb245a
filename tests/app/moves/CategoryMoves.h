// The moves that win the category test of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <string>
#include <vector>

#include "minigames/MiniGameCategoryWidget.h"

namespace BenchMoves {

// Category test: the lines (paths from the game, "card/category/line") to pick for the client's
// categories not yet picked on the first announced card whose lines hold them all; empty when
// no card does.
std::vector<std::string> CategoryPicks(TMiniGameCategoryWidget& game);
// A line of an announced card that is not one of the client's (a wrong pick); empty when none.
std::string CategoryWrongPick(TMiniGameCategoryWidget& game);

}  // namespace BenchMoves
