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
// A point near the vertex's centre (screen coordinates) that the game's hit test gives to the vertex
// itself (a vertex scattered later lies over it where they overlap); {-1, -1} when none of the tried
// points does.
TPoint GraphGrabPoint(TGraphWidget& game, const std::string& vertex, TPoint centre);
// The screen point a vertex grabbed at `grab` is dragged to so that its anchor lands on `target`.
TPoint GraphDropPoint(const TGraphWidget& game, const std::string& vertex, TPoint grab, TPoint target);
// Whether the vertex's anchor is at `target`.
bool GraphOnPlace(const TGraphWidget& game, const std::string& vertex, TPoint target);

}  // namespace BenchMoves
