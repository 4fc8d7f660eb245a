// The moves that win the jigsaw of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/core/Types.h"
#include "minigames/PuzzleWidget.h"

namespace BenchMoves {

// Jigsaw: a free piece beside the locked piece's group and how far to drag it to its solved
// offset from its neighbour there; one candidate per such piece, in the pieces' order.
struct TJigsawDrag {
    std::string Piece;
    TPoint Offset;
};
std::vector<TJigsawDrag> JigsawDrags(const PuzzleRules::TBoard& rules, std::int32_t anchor);
// A point near the piece's centre (screen coordinates) that the game's hit test gives to the piece
// itself (others may lie over parts of it); {-1, -1} when none of the tried points does.
TPoint JigsawGrabPoint(TPuzzleWidget& game, const std::string& piece, TPoint centre);

}  // namespace BenchMoves
