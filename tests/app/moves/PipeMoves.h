// The moves that win the pipes of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "minigames/PipeWidget.h"

namespace BenchMoves {

// Pipes: the clicks that turn every piece back to its start, read from "turns": a piece turned r
// steps (mod 4) takes r right clicks, or 4 − r left ones when that is fewer. Empty when "turns"
// does not read as one whole number per piece.
struct TPipeClicks {
    std::int32_t Piece = 0;
    int Count = 0;
    bool Right = false;
};
std::vector<TPipeClicks> PipeClicksBack(TPipeWidget& game);

}  // namespace BenchMoves
