// The moves that win the match-three of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <cstdint>

#include "foundation/core/Types.h"
#include "minigames/Match3Widget.h"

namespace BenchMoves {

// Match-three: the swap that bursts the most pieces whose kind still has a target to meet (then
// the most pieces); Gain -1 when no swap makes a line.
struct TMatch3Swap {
    Match3Rules::TCellPos First;
    Match3Rules::TCellPos Second;
    int Gain = -1;
};
TMatch3Swap BestMatch3Swap(const T3MatchWidget& game, std::int32_t minsize);
// The screen point of a visible cell's centre, from the screen centre of the board (cells square).
TPoint Match3CellCentre(const T3MatchWidget& game, TPoint boardCentre, Match3Rules::TCellPos cell);

}  // namespace BenchMoves
