// The moves that win the path-finding graph of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace BenchMoves {

// Path-finding graph: the bench's stored route, one click a step on a child of the game, with the
// path the token has after it: a refused click (the goal three roads away), a step and the home
// button's walk back, then through both must-visit places to the goal.
struct TGraphPathClick {
    std::string Child;
    std::vector<std::int32_t> Path;
};
std::vector<TGraphPathClick> GraphPathRoute();

}  // namespace BenchMoves
