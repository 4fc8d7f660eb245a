// The moves that win the jigsaw of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/core/Types.h"
#include "minigames/PuzzleWidget.h"

namespace BenchMoves {

// Jigsaw: a free piece beside the anchor piece's group and how far to drag it to its solved
// offset from its neighbour there; one candidate per such piece, in the pieces' order. While the
// anchor lies loose (no piece is locked), the one drag is the anchor's onto its place in the frame.
struct TJigsawDrag {
    std::string Piece;
    TPoint Offset;
};
std::vector<TJigsawDrag> JigsawDrags(TPuzzleWidget& game, std::int32_t anchor);
// Each piece's place in the finished picture (the game's coordinates): the anchor's the inside
// corner of the frame ("picture_frame" and its 4 px border), the others by their solved offsets.
std::vector<TPoint> JigsawPlaces(TPuzzleWidget& game, std::int32_t anchor);
// A point near the piece's centre (screen coordinates) that the game's hit test gives to the piece
// itself (others may lie over parts of it); {-1, -1} when none of the tried points does.
TPoint JigsawGrabPoint(TPuzzleWidget& game, const std::string& piece, TPoint centre);

}  // namespace BenchMoves
