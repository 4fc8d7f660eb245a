// The moves that win the untangling graph of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/core/Types.h"
#include "minigames/GraphWidget.h"

namespace BenchMoves {

// Untangling graph: the bench's vertices by widget name and where each anchor goes for a layout
// without crossings (the cycle on a convex hexagon, its chords from one corner), in drag order.
std::vector<std::pair<std::string, TPoint>> GraphPlanarLayout();
// The screen point a vertex grabbed at `grab` (its screen centre) is dragged to so that its anchor
// lands on `target`.
TPoint GraphDropPoint(const TGraphWidget& game, const std::string& vertex, TPoint grab, TPoint target);

}  // namespace BenchMoves
