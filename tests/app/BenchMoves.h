// The moves that win the bench's mini-games, read from each game's rule core: shared by the
// headless bench tests and the scripts of the real-window runner, so both play the same game.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/core/Types.h"
#include "minigames/CompareWidget.h"
#include "minigames/GraphWidget.h"
#include "minigames/Match3Widget.h"
#include "minigames/Puzzle15Widget.h"
#include "minigames/PuzzleWidget.h"
#include "minigames/PyramidWidget.h"
#include "minigames/ShootingGalleryWidget.h"
#include "minigames/ThimbleWidget.h"
#include "minigames/TwainPickWidget.h"
#include "minigames/XMatchWidget.h"

namespace BenchMoves {

// Find-the-pairs: the first member of the first group left; empty when none is left.
std::string CompareNext(const TCompareWidget& game);

// Pair-pick: the first two items of the first group that still has a pair; empty names when none.
std::pair<std::string, std::string> TwainPickNext(const TTwainPickWidget& game);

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

// Sliding tiles: the home numbers of the board, row by row.
std::string TilesState(const TilesRules::TBoard& board);
// The tiles (by home number) to click, in order, to take a 3 × 3 board with the hole '8' home;
// a tile beside the hole clicked twice when the board is solved already.
std::vector<int> SolveTiles(const std::string& start);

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

// Linked cells: a swap that makes a line on the current board: the two cells, or {-1, -1}.
std::pair<std::int32_t, std::int32_t> XMatchFindSwap(const XMatchRules::TBoard& rules);
// The pieces collected so far, of every kind.
std::int32_t XMatchCollected(const XMatchRules::TBoard& rules);

// Pyramid: the current stage's target as displayed (display 0's pieces, bottom first by their
// index), as the menu's kind names; empty when a displayed piece has no index in range.
std::vector<std::string> PyramidShownKinds(TPyramidWidget& board);

// Shell game: the cup that holds the ball, as the core reports it; empty when none does.
std::string ShellBallCup(const TThimbleWidget& game);

// Shooting gallery: a target that has just come up (it stands for the whole click); empty when none.
std::string GalleryFreshTarget(TShootingGalleryWidget& game);

// Untangling graph: the bench's vertices by widget name and where each anchor goes for a layout
// without crossings (the cycle on a convex hexagon, its chords from one corner), in drag order.
std::vector<std::pair<std::string, TPoint>> GraphPlanarLayout();
// The screen point a vertex grabbed at `grab` (its screen centre) is dragged to so that its anchor
// lands on `target`.
TPoint GraphDropPoint(const TGraphWidget& game, const std::string& vertex, TPoint grab, TPoint target);

}  // namespace BenchMoves
