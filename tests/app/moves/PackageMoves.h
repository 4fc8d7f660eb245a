// The moves that win the packing of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "foundation/core/Types.h"
#include "minigames/PackageWidget.h"

namespace BenchMoves {

// Packing: the solution of the demo's mask: each item, the anchor that lays it on its own group's
// cells, a cell it then occupies and the offset of its first square from its anchor.
struct TPackageMove {
    std::string Item;
    TPoint Target;
    std::size_t Cell = 0;
    TPoint First{0, 0};
};
std::vector<TPackageMove> PackageMoves();
// The press that takes an item up (inside its first square, on a painted pixel) and the point of
// its drop (the same point of it 4 px off the target's cells, within the demo's tolerance), in
// screen coordinates from the screen centre of the board (its background, 720 × 400).
TPoint PackageGrabPoint(IWidget& item, TPoint boardCentre);
TPoint PackageDropPoint(const TPackageMove& move, TPoint boardCentre);

}  // namespace BenchMoves
