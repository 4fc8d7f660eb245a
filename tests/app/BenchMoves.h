// The moves that win the bench's mini-games, read from each game's rule core: shared by the
// headless bench tests and the scripts of the real-window runner, so both play the same game.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/core/Types.h"
#include "minigames/CompareWidget.h"
#include "minigames/GatheringWidget.h"
#include "minigames/GraphWidget.h"
#include "minigames/Match3Widget.h"
#include "minigames/MiniGameGear.h"
#include "minigames/PackageWidget.h"
#include "minigames/PipeWidget.h"
#include "minigames/Puzzle15Widget.h"
#include "minigames/PuzzleWidget.h"
#include "minigames/PyramidWidget.h"
#include "minigames/RhythmLanesWidget.h"
#include "minigames/RingPuzzleWidget.h"
#include "minigames/ShootingGalleryWidget.h"
#include "minigames/ThimbleWidget.h"
#include "minigames/TwainPickWidget.h"
#include "minigames/XMatchWidget.h"
#include "minigames/ScalesRules.h"
#include "minigames/FindWordsRules.h"
#include "minigames/MiniGameCategoryWidget.h"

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

// Packing: a known solution of the demo's mask: each item, the anchor that lays it on its own
// group's cells and a cell it then occupies.
struct TPackageMove {
    std::string Item;
    TPoint Target;
    std::size_t Cell = 0;
};
std::vector<TPackageMove> PackageMoves();
// The press that takes an item up (inside its first square, on a painted pixel) and the point of
// its drop (4 px off the target's cells, within the demo's tolerance), in screen coordinates from
// the screen centre of the board (its background, 720 × 400).
TPoint PackageGrabPoint(IWidget& item, TPoint boardCentre);
TPoint PackageDropPoint(const TPackageMove& move, TPoint boardCentre);

// Pipes: the clicks that turn every piece back to its start, read from "turns": a piece turned r
// steps (mod 4) takes r right clicks, or 4 − r left ones when that is fewer. Empty when "turns"
// does not read as one whole number per piece.
struct TPipeClicks {
    std::int32_t Piece = 0;
    int Count = 0;
    bool Right = false;
};
std::vector<TPipeClicks> PipeClicksBack(TPipeWidget& game);

// Gathering: the elements of the current task's ids, in order (a click on each one's push widget
// takes it); empty when there is no current task or an id names no element.
std::vector<GatheringRules::TElement> GatheringTask(const TMiniGameGathering& game);

// Gear train: the demo's known route, each loose gear and the pin it goes on.
struct TGearMove {
    std::string Gear;
    std::int32_t Pin = -1;
};
std::vector<TGearMove> GearRoute();
// Where the pin shows on the screen, from where the gear's own anchor shows (its screen centre).
TPoint GearPinPoint(TMiniGameGear& game, const std::string& gear, std::int32_t pin, TPoint gearCentre);

// Ring puzzle: an angle difference in degrees taken the short way round, in (−180, 180].
double RingShortTurn(double degrees);
// The turn to drag at each step, from the rings' angles then: 0 the inner disc back by its
// scramble (it takes the middle band half along), 1 the outer band, 2 the middle band to the
// disc's angle; the radius of the circle to drag on fits the demo's rings.
struct TRingDrag {
    std::int32_t Ring = 0;
    double Degrees = 0.0;
    int Radius = 0;
};
constexpr int RingSteps = 3;
TRingDrag RingStep(const RingRules::TBoard& rules, int step);
// The screen points of the drag: from right of the ring's centre along the circle, at most 10° a
// piece (each consecutive pair is one drag).
std::vector<TPoint> RingDragPath(TRingPuzzleWidget& game, const TRingDrag& drag);

// Rhythm lanes: the control of the first lane that has a blip in its hit zone, read from the blips'
// widgets (anchor and size) and the zone's widget (or rectangle); empty when no lane has one.
std::string RhythmControlToPress(TRhythmLanesWidget& game);

// Scales: the clicks (pieces of one cargo, then plummets) of a weighing that an undone pattern
// accepts, from empty bowls; empty when no pattern is left or none can be met.
std::vector<std::string> ScalesWeighing(const ScalesRules::TBoard& rules);

// Word search: the first and last cells (widget names) of a straight line whose reading spells a
// listed word not found yet; empty names when none is left.
std::pair<std::string, std::string> WordsNextDrag(const FindWordsRules::TGrid& grid);

// Untangling graph: the bench's vertices by widget name and where each anchor goes for a layout
// without crossings (the cycle on a convex hexagon, its chords from one corner), in drag order.
std::vector<std::pair<std::string, TPoint>> GraphPlanarLayout();
// The screen point a vertex grabbed at `grab` (its screen centre) is dragged to so that its anchor
// lands on `target`.
TPoint GraphDropPoint(const TGraphWidget& game, const std::string& vertex, TPoint grab, TPoint target);

// Category test: the lines (paths from the game, "card/category/line") to pick for the client's
// categories not yet picked on the first announced card whose lines hold them all; empty when
// no card does.
std::vector<std::string> CategoryPicks(TMiniGameCategoryWidget& game);
// A line of an announced card that is not one of the client's (a wrong pick); empty when none.
std::string CategoryWrongPick(TMiniGameCategoryWidget& game);
// Path-finding graph: the bench's stored route, one click a step on a child of the game, with the
// path the token has after it: a refused click (the goal three roads away), a step and the home
// button's walk back, then through both must-visit places to the goal.
struct TGraphPathClick {
    std::string Child;
    std::vector<std::int32_t> Path;
};
std::vector<TGraphPathClick> GraphPathRoute();

}  // namespace BenchMoves
