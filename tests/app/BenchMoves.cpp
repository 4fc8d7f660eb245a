// The moves that win the bench's mini-games, read from each game's rule core: shared by the
// headless bench tests and the scripts of the real-window runner, so both play the same game.
// One header a game (tests/app/moves/), so a test rebuilds only with the games it plays.
#include "tests/app/moves/CategoryMoves.h"
#include "tests/app/moves/CompareMoves.h"
#include "tests/app/moves/GalleryMoves.h"
#include "tests/app/moves/GatheringMoves.h"
#include "tests/app/moves/GearMoves.h"
#include "tests/app/moves/GraphMoves.h"
#include "tests/app/moves/GraphPathMoves.h"
#include "tests/app/moves/JigsawMoves.h"
#include "tests/app/moves/Match3Moves.h"
#include "tests/app/moves/PackageMoves.h"
#include "tests/app/moves/PipeMoves.h"
#include "tests/app/moves/PyramidMoves.h"
#include "tests/app/moves/RhythmMoves.h"
#include "tests/app/moves/RingMoves.h"
#include "tests/app/moves/ScalesMoves.h"
#include "tests/app/moves/ShellMoves.h"
#include "tests/app/moves/TilesMoves.h"
#include "tests/app/moves/TwainPickMoves.h"
#include "tests/app/moves/WordsMoves.h"
#include "tests/app/moves/XMatchMoves.h"
#include "tests/app/SceneDrawn.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <unordered_map>

#include "minigames/MiniGameKit.h"
#include "minigames/PyramidRules.h"
#include "minigames/ThimbleRules.h"

namespace BenchMoves {

// Takes the first member of the first group that still has any. An empty name means that no group
// has members left.
std::string CompareNext(const TCompareWidget& game)
{
    for (const auto& group : game.Rules().Groups()) {
        if (!group.Members().empty())
            return group.Members().front();
    }
    return {};
}

// Gives the first two items of the first group that reports a twain, or two empty names when none
// does. The items are indexed without a size test, so this relies on HaveTwain() being true just
// for groups of two or more.
std::pair<std::string, std::string> TwainPickNext(const TTwainPickWidget& game)
{
    const auto& groups = game.Rules().Groups();
    const auto group = std::find_if(groups.begin(), groups.end(), [](const auto& g) { return g.HaveTwain(); });
    if (group == groups.end())
        return {};
    return {group->Items()[0], group->Items()[1]};
}

// Works out where every piece belongs once the anchor piece stands at the frame's corner, by going
// breadth first from neighbour to neighbour. The result is indexed like the board's pieces. Pieces
// that can't be reached from the anchor keep {-1, -1}, and so do all pieces when the frame is
// missing or the anchor is negative.
std::vector<TPoint> JigsawPlaces(TPuzzleWidget& game, std::int32_t anchor)
{
    const PuzzleRules::TBoard& rules = game.Rules();
    std::vector<TPoint> places(static_cast<std::size_t>(rules.Count()), TPoint{-1, -1});
    const IWidgetPtr frame = game.GetWidget("picture_frame");
    if (!frame || anchor < 0)
        return places;
    // The anchor piece goes 4 pixels right of and below the frame's top left corner; all other
    // places follow from this one.
    places[static_cast<std::size_t>(anchor)] =
        TPoint{static_cast<std::int32_t>(frame->GetAnchorLeft()) + 4, static_cast<std::int32_t>(frame->GetAnchorTop()) + 4};
    std::deque<std::int32_t> open{anchor};
    while (!open.empty()) {
        const std::int32_t i = open.front();
        open.pop_front();
        for (const PuzzleRules::TNeighbour& n : rules.At(i).Neighbours) {
            // A negative index means no neighbour on that side. X >= 0 doubles as the mark of a
            // piece already placed, which keeps the walk from going round in circles, so it needs
            // places whose X is not negative.
            if (n.Index < 0 || places[static_cast<std::size_t>(n.Index)].X >= 0)
                continue;
            // The neighbour's place is this piece's minus its offset from the neighbour.
            const TPoint at = places[static_cast<std::size_t>(i)];
            // Example: a piece placed at X 104 whose neighbour stands 60 pixels to its right has
            // offset -60, so the neighbour gets 104 + 60 = 164.
            places[static_cast<std::size_t>(n.Index)] = TPoint{at.X - n.Offset.X, at.Y - n.Offset.Y};
            open.push_back(n.Index);
        }
    }
    return places;
}

// Lists the drags that are possible from the present state, as piece names and shifts. While the
// anchor stands alone and off its place, the single answer is the drag that brings it to the
// frame. After that, pieces that adjoin the anchor's group are drawn to it. Shifts are worked out
// from the positions at the time of the call, so they go stale once pieces move.
std::vector<TJigsawDrag> JigsawDrags(TPuzzleWidget& game, std::int32_t anchor)
{
    const PuzzleRules::TBoard& rules = game.Rules();
    std::vector<TJigsawDrag> drags;
    const std::int32_t placedGroup = rules.At(anchor).Group;
    // True while no other piece shares the anchor's group, that is, before anything has been
    // joined to it.
    bool alone = true;
    for (std::int32_t i = 0; i < rules.Count(); ++i)
        alone = alone && (i == anchor || rules.At(i).Group != placedGroup);
    if (alone && !rules.At(anchor).Locked) {
        const TPoint place = JigsawPlaces(game, anchor)[static_cast<std::size_t>(anchor)];
        // A negative X means JigsawPlaces found no frame. In that case, or with the anchor already
        // on its place, the code goes on to the neighbours.
        if (place.X >= 0 && (place.X != rules.At(anchor).X || place.Y != rules.At(anchor).Y))
            return {{rules.At(anchor).Name, TPoint{place.X - rules.At(anchor).X, place.Y - rules.At(anchor).Y}}};
    }
    for (std::int32_t i = 0; i < rules.Count(); ++i) {
        const PuzzleRules::TElement& piece = rules.At(i);
        if (piece.Group == placedGroup)
            continue;
        for (const PuzzleRules::TNeighbour& n : piece.Neighbours) {
            const PuzzleRules::TElement& placed = rules.At(n.Index);
            if (placed.Group != placedGroup)
                continue;
            // The shift is the target less the piece's present position. With the placed piece at
            // (100, 50), an offset of (60, 0) and this piece at (300, 200), the drag is (-140,
            // -150).
            drags.push_back({piece.Name, TPoint{placed.X + n.Offset.X - piece.X, placed.Y + n.Offset.Y - piece.Y}});
            // One drag a piece is enough, even when it touches the group on several sides.
            break;
        }
    }
    return drags;
}

namespace {

// The first point, the centre and then the centre moved by `step` into each of eight directions
// for each of `rings` rings, that the game's hit test gives to the child itself (another child may
// lie over it); {-1, -1} when none does.
TPoint GrabPointNear(TMiniGameWidget& game, const std::string& child, TPoint centre, std::int32_t step, int rings)
{
    for (int ring = 0; ring <= rings; ++ring)
        for (const TPoint d : {TPoint{0, 0}, TPoint{-1, -1}, TPoint{1, -1}, TPoint{-1, 1}, TPoint{1, 1}, TPoint{0, -1},
                               TPoint{0, 1}, TPoint{-1, 0}, TPoint{1, 0}}) {
            // Ring 0 has just the centre and the other rings just the eight directions; without
            // this the centre would be tried again on every ring.
            if ((ring == 0) != (d.X == 0 && d.Y == 0))
                continue;
            const TPoint at{centre.X + d.X * step * ring, centre.Y + d.Y * step * ring};
            // The returned widget is not used: the call is made so that GetPickedWidget() answers
            // for this point. The game is therefore left with the pick of the last point tried.
            game.GetWidgetByPos(game.ScreenToWidget(at));
            if (game.GetPickedWidget() && game.GetPickedWidget()->GetName() == child)
                return at;
        }
    return TPoint{-1, -1};
}

}  // namespace

TPoint JigsawGrabPoint(TPuzzleWidget& game, const std::string& piece, TPoint centre)
{
    // Tries 33 points, the centre and four rings of eight, up to 44 pixels away along each axis.
    return GrabPointNear(game, piece, centre, 11, 4);
}

// Writes the board row by row, one character a cell, which is the form SolveTiles takes. A tile's
// Home must be a single digit; a solved board of three by three reads "012345678".
std::string TilesState(const TilesRules::TBoard& board)
{
    std::string state;
    for (std::int32_t y = 0; y < board.Rows(); ++y) {
        for (std::int32_t x = 0; x < board.Columns(); ++x)
            state += static_cast<char>('0' + board.At(TPoint{x, y}).Home);
    }
    return state;
}

// Finds the shortest list of tiles to click by a breadth first search over board states. The start
// must hold each of the digits 0 to 8 once, with 8 as the hole. An empty answer means the goal
// can't be reached, which is true of half of all arrangements.
std::vector<int> SolveTiles(const std::string& start)
{
    const std::string goal = "012345678";
    // Maps a state to the state before it and the tile clicked to get here. The start's -1 is not
    // read, since the walk back stops at the start.
    std::unordered_map<std::string, std::pair<std::string, int>> from{{start, {"", -1}}};
    std::deque<std::string> queue{start};
    while (!queue.empty() && !from.count(goal)) {
        const std::string state = queue.front();
        queue.pop_front();
        const int hole = static_cast<int>(state.find('8'));
        for (const int d : {-1, 1, -3, 3}) {
            const int cell = hole + d;
            // A step to the left or right must stay in its row. With the hole at 3, d = -1 gives
            // cell 2, which is next in the string but lies at the end of the row above.
            if (cell < 0 || cell > 8 || ((d == -1 || d == 1) && cell / 3 != hole / 3))
                continue;
            std::string next = state;
            std::swap(next[static_cast<std::size_t>(hole)], next[static_cast<std::size_t>(cell)]);
            // Inserting succeeds just for states not met before, so the first and therefore
            // shortest way to a state is kept. The tile recorded is the one that slides into the
            // hole.
            if (from.emplace(next, std::make_pair(state, state[static_cast<std::size_t>(cell)] - '0')).second)
                queue.push_back(next);
        }
    }
    std::vector<int> clicks;
    if (!from.count(goal))
        return clicks;
    // The chain runs from the goal back to the start, so the clicks come out last first and are
    // reversed below.
    for (std::string at = goal; at != start; at = from.at(at).first)
        clicks.push_back(from.at(at).second);
    std::reverse(clicks.begin(), clicks.end());
    // For a board already solved: tile 7 lies beside the hole, so clicking it twice moves it out
    // and back. The answer stays different from the empty one for an unsolvable board.
    if (clicks.empty())
        clicks = {7, 7};
    return clicks;
}

// Tries every swap of two neighbouring visible cells on a copy of the board and returns the one
// with the highest gain. When no swap makes a match, the result is a default TMatch3Swap.
TMatch3Swap BestMatch3Swap(const T3MatchWidget& game, std::int32_t minsize)
{
    Match3Rules::TBoard board = game.Board();
    const auto& targets = game.Targets();
    TMatch3Swap best;
    for (std::int32_t x = 0; x < board.DeskX(); ++x) {
        // The cells in play are the rows from DeskY() up to twice DeskY(); the rows before them
        // are not searched.
        for (std::int32_t y = board.DeskY(); y < 2 * board.DeskY(); ++y) {
            // Looking just right and down meets each neighbouring pair once, as the left and upper
            // neighbours were paired from their own side.
            for (const Match3Rules::TCellPos other : {Match3Rules::TCellPos{x + 1, y}, Match3Rules::TCellPos{x, y + 1}}) {
                if (!board.IsVisible(other.X, other.Y))
                    continue;
                const Match3Rules::TCellPos cell{x, y};
                board.Swap(cell, other);
                // Check() must run before Mark() is read, as the marks counted below are those of
                // this trial swap.
                if (board.Check(minsize)) {
                    int gain = 0;
                    for (std::int32_t cx = 0; cx < board.DeskX(); ++cx) {
                        for (std::int32_t cy = board.DeskY(); cy < 2 * board.DeskY(); ++cy) {
                            if (!board.Mark(cx, cy))
                                continue;
                            const auto kind = static_cast<std::size_t>(board.Kind(cx, cy));
                            // A marked cell of a kind still wanted counts 100 and any other counts
                            // 1, so three wanted cells (300) beat a match of five unwanted ones
                            // (5).
                            gain += kind < targets.size() && targets[kind].Count > 0 ? 100 : 1;
                        }
                    }
                    // Strictly greater, so the first of several equal swaps stays and the choice
                    // is the same on every run.
                    if (gain > best.Gain)
                        best = TMatch3Swap{cell, other, gain};
                }
                // Swapped back whether or not it matched, so the next trial starts from the game's
                // real board.
                board.Swap(cell, other);
            }
        }
    }
    return best;
}

// Counts from the board's top left corner, with rows starting at DeskY(). With a pitch of 40, a
// desk of 8 by 8 and the board's centre at (400, 300), cell (0, 8) gives 400 - 160 + 20 = 260 and
// 300 - 160 + 20 = 160.
TPoint Match3CellCentre(const T3MatchWidget& game, TPoint boardCentre, Match3Rules::TCellPos cell)
{
    const std::int32_t pitch = game.GetPitch();
    const std::int32_t deskx = game.Board().DeskX();
    const std::int32_t desky = game.Board().DeskY();
    return TPoint{boardCentre.X - pitch * deskx / 2 + pitch * cell.X + pitch / 2,
                  boardCentre.Y - pitch * desky / 2 + pitch * (cell.Y - desky) + pitch / 2};
}

// Returns the first linked pair of cells whose exchange makes a line, or {-1, -1} when there is
// none. Cells that are respawning or hold no piece (a negative group) are left out on both sides
// of the link.
std::pair<std::int32_t, std::int32_t> XMatchFindSwap(const XMatchRules::TBoard& rules)
{
    for (std::int32_t i = 0; i < rules.CellCount(); ++i) {
        const XMatchRules::TCell& cell = rules.Cells[i];
        if (cell.Respawn || cell.Piece.Group < 0)
            continue;
        for (const XMatchRules::TLink& link : cell.Links) {
            // IsCell() stands first because the tests after it index Cells with the link's number.
            if (!rules.IsCell(link.Cell) || rules.Cells[link.Cell].Respawn || rules.Cells[link.Cell].Piece.Group < 0)
                continue;
            // A new copy for each trial, so one trial's exchange and marks don't reach the next,
            // and the game's own board stays as it was.
            XMatchRules::TBoard trial = rules;
            trial.SwitchBlip(i, link.Cell);
            if (trial.MarkLine())
                return {i, link.Cell};
        }
    }
    return {-1, -1};
}

// Adds up what has been collected over all elements, so progress can be followed as one number.
std::int32_t XMatchCollected(const XMatchRules::TBoard& rules)
{
    std::int32_t collected = 0;
    for (const auto& element : rules.Elements)
        collected += element.Collected;
    return collected;
}

// Puts the kinds of the shown pieces in the order of the index within their names, which may
// differ from the order of the children. The result is empty when the inner widget is missing or a
// name has no usable index.
std::vector<std::string> PyramidShownKinds(TPyramidWidget& board)
{
    const IWidgetPtr inner = board.GetWidget("tasks/task0/inner");
    if (!inner)
        return {};
    IWidgetCollectionPtr shown = inner->GetWidgets();
    std::vector<std::string> kinds(static_cast<std::size_t>(shown->GetCount()));
    for (int i = 0; i < shown->GetCount(); ++i) {
        const std::string name = shown->GetItemsI(i)->GetName();
        // The index: the digits after the first '_'.
        const std::size_t mark = name.find('_');
        std::size_t index = 0;
        std::size_t digits = 0;
        // Stops at the first character that is not a digit, and also as soon as the index passes
        // the last slot, so a long number can't overflow. With three children "a_2_b" gives 2,
        // while "a_12" stops at 12 and is refused below.
        for (std::size_t i = mark == std::string::npos ? name.size() : mark + 1;
             i < name.size() && name[i] >= '0' && name[i] <= '9' && index < kinds.size(); ++i, ++digits)
            index = index * 10 + static_cast<std::size_t>(name[i] - '0');
        if (digits == 0 || index >= kinds.size())
            return {};
        kinds[index] = PyramidRules::GetNam(name);
    }
    return kinds;
}

// Reads the answer from the rules and not from the picture, so it knows the ball's cup even while
// it is covered. The id is used as a position in Slots(); one out of range gives an empty name.
std::string ShellBallCup(const TThimbleWidget& game)
{
    const std::int32_t ball = ThimbleRules::GetBallThimbleId(game.Slots());
    if (ball < 0 || static_cast<std::size_t>(ball) >= game.Slots().size())
        return {};
    return game.Slots()[static_cast<std::size_t>(ball)].Widget;
}

// Answers from the drawn scene, unlike ShellBallCup: the first cup whose "ball" child has more
// than half of itself shown, or an empty name while the ball is hidden.
std::string ShellBallShown(const std::shared_ptr<TEngine>& engine, TThimbleWidget& game)
{
    for (const ThimbleRules::TElement& cup : game.Slots())
        if (SceneShownShare(engine, game.GetWidget(cup.Widget + "/ball")) > 0.5)
            return cup.Widget;
    return {};
}

namespace {

TPoint BoxCentre(const TRect& box)
{
    return TPoint{(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
}

// The boxes of the 8-connected patches of a sampled grid, patches whose boxes come within `gap`
// cells of each other taken as one (a highlight across a cup may split it), of at least `least` cells.
std::vector<TRect> GridPatches(const std::vector<char>& grid, std::int32_t width, std::int32_t height, int gap,
                               int least)
{
    // Cells counts the set cells themselves and not the area of the box, so a thin or broken patch
    // is not taken for a big one.
    struct TPatch {
        TRect Box;
        int Cells = 0;
    };
    std::vector<TPatch> patches;
    std::vector<char> seen(grid.size(), 0);
    std::vector<std::int32_t> stack;
    for (std::int32_t start = 0; start < width * height; ++start) {
        if (!grid[static_cast<std::size_t>(start)] || seen[static_cast<std::size_t>(start)])
            continue;
        // Right and Bottom lie one past the last cell: the cell (3, 2) alone has the box {3, 2, 4,
        // 3}. Cells starts at 0 because the first cell is counted when it is taken off the stack.
        TPatch patch{TRect{start % width, start / width, start % width + 1, start / width + 1}, 0};
        stack.assign(1, start);
        seen[static_cast<std::size_t>(start)] = 1;
        while (!stack.empty()) {
            const std::int32_t at = stack.back();
            stack.pop_back();
            const std::int32_t x = at % width, y = at / width;
            ++patch.Cells;
            patch.Box = TRect{std::min(patch.Box.Left, x), std::min(patch.Box.Top, y), std::max(patch.Box.Right, x + 1),
                              std::max(patch.Box.Bottom, y + 1)};
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const auto next = static_cast<std::size_t>(ny * width + nx);
                    if (grid[next] && !seen[next]) {
                        // Marked when pushed and not when taken off, so a cell reached from
                        // several neighbours enters the stack once.
                        seen[next] = 1;
                        stack.push_back(ny * width + nx);
                    }
                }
        }
        patches.push_back(patch);
    }
    // Starts over after each join, because the larger box may now come near a patch that was too
    // far from both parts before.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < patches.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < patches.size() && !merged; ++j) {
                const TRect& a = patches[i].Box;
                const TRect& b = patches[j].Box;
                // Both boxes are widened by the gap in this test. With a gap of 4, a box ending at
                // 10 joins one starting at 13 (13 - 4 < 10) but not one starting at 14.
                if (a.Left - gap < b.Right && b.Left - gap < a.Right && a.Top - gap < b.Bottom && b.Top - gap < a.Bottom) {
                    patches[i].Box = TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                                           std::max(a.Bottom, b.Bottom)};
                    patches[i].Cells += patches[j].Cells;
                    // The references a and b are no longer valid after this erase. Setting merged
                    // ends both loops at once, so they are not used again.
                    patches.erase(patches.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
    std::vector<TRect> boxes;
    // The size is tested after joining, so the parts of a split patch count together.
    for (const TPatch& patch : patches)
        if (patch.Cells >= least)
            boxes.push_back(patch.Box);
    return boxes;
}

}  // namespace

// Finds the cups and the ball by colour alone in a part of the drawn frame, without asking the
// game. Samples are sorted into a red and a blue grid, grouped into patches, and the boxes turned
// back into frame pixels.
TShellSight ShellSight(const std::shared_ptr<TEngine>& engine, TRect area)
{
    // Every second pixel each way.
    constexpr std::int32_t step = 2;
    // An area that is empty or turned inside out gives a size of 0, and so no cups and no ball.
    const std::int32_t width = std::max(0, (area.Right - area.Left) / step);
    const std::int32_t height = std::max(0, (area.Bottom - area.Top) / step);
    std::vector<char> red(static_cast<std::size_t>(width * height), 0), blue(red.size(), 0);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const TRGBQuad p = SceneFramePixel(engine, TPoint{area.Left + x * step, area.Top + y * step});
            const int r = p.rgbRed, g = p.rgbGreen, b = p.rgbBlue;
            const auto at = static_cast<std::size_t>(y * width + x);
            // The cups are red; the gold of the texts is not red enough.
            red[at] = r >= 0x60 && r - g >= 70 && r - b >= 70;
            // Blue needs at least 144 and a lead of 60 over red; green is not looked at.
            blue[at] = b >= 0x90 && b - r >= 60;
        }
    // Turns a box in samples into frame pixels: with the area's left edge at 100, a box starting
    // at sample 5 starts at 100 + 5 * 2 = 110.
    const auto onScreen = [&](const TRect& box) {
        return TRect{area.Left + box.Left * step, area.Top + box.Top * step, area.Left + box.Right * step,
                     area.Top + box.Bottom * step};
    };
    TShellSight sight;
    // The limits are in samples: a gap of 4 is 8 pixels, and 150 samples stand for about 600
    // pixels.
    for (const TRect& box : GridPatches(red, width, height, 4, 150))
        sight.Cups.push_back(onScreen(box));
    const std::vector<TRect> balls = GridPatches(blue, width, height, 2, 20);
    // Accepted just when there is exactly one blue patch; with several there is no telling which
    // is the ball, so it counts as not seen.
    if (balls.size() == 1)
        sight.Ball = onScreen(balls.front());
    return sight;
}

// Follows the cups from one look to the next and returns the index of the cup with the ball under
// it, or -1 while no ball is seen. The first look that finds cups numbers them from left to right,
// and later looks keep those numbers as the cups move. When a look finds a different number of
// cups, the last known places stay. Looks must come often enough that a cup moves little between
// two of them, or the numbers may change over.
int TShellEye::Look(const std::shared_ptr<TEngine>& engine)
{
    const TShellSight sight = ShellSight(engine, m_area);
    std::vector<TPoint> seen;
    for (const TRect& box : sight.Cups)
        seen.push_back(BoxCentre(box));
    const auto distance = [](TPoint a, TPoint b) {
        const std::int64_t dx = a.X - b.X, dy = a.Y - b.Y;
        return dx * dx + dy * dy;
    };
    if (m_cups.empty()) {
        std::sort(seen.begin(), seen.end(), [](TPoint a, TPoint b) { return a.X < b.X; });
        m_cups = seen;
    } else if (seen.size() == m_cups.size() && seen.size() <= 6) {
        // The pairing of followed cups with cups seen that moves them least.
        std::vector<std::size_t> order(seen.size()), best;
        // Starting from ascending order is what lets next_permutation reach every pairing. The
        // limit of six cups keeps that to 720 at most.
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::int64_t least = -1;
        do {
            std::int64_t sum = 0;
            // Adds squared distances. Cups followed at X 100 and 200 and now seen at 190 and 110
            // give 16200 in the order seen but 200 when exchanged, so the exchange is chosen and
            // each cup keeps its number.
            for (std::size_t i = 0; i < order.size(); ++i)
                sum += distance(m_cups[i], seen[order[i]]);
            if (least < 0 || sum < least) {
                least = sum;
                best = order;
            }
        } while (std::next_permutation(order.begin(), order.end()));
        for (std::size_t i = 0; i < best.size(); ++i)
            m_cups[i] = seen[best[i]];
    }
    if (seen.size() == m_cups.size() && !seen.empty()) {
        const auto [low, high] = std::minmax_element(seen.begin(), seen.end(), [](TPoint a, TPoint b) { return a.Y < b.Y; });
        // How far apart in height the cups' centres are, taken just when all followed cups are in
        // sight. It grows when a cup is lifted or passes above or below another.
        m_spread = high->Y - low->Y;
    }
    if (!sight.Ball || m_cups.empty())
        return -1;
    // The ball shows under the cup lifted over it: the cup nearest it across.
    const TPoint ball = BoxCentre(*sight.Ball);
    // Only the distance across counts, since the lifted cup stands higher than the ball. On a tie
    // the lower index stays.
    int nearest = 0;
    for (std::size_t i = 1; i < m_cups.size(); ++i)
        if (std::abs(m_cups[i].X - ball.X) < std::abs(m_cups[static_cast<std::size_t>(nearest)].X - ball.X))
            nearest = static_cast<int>(i);
    return nearest;
}

// The place of a cup at the last look that saw them all, under the number given at the first one;
// {-1, -1} for an index out of range.
TPoint TShellEye::Cup(int index) const
{
    if (index < 0 || index >= CupCount())
        return TPoint{-1, -1};
    return m_cups[static_cast<std::size_t>(index)];
}

// Takes the first target that is still in its initial state and whose widget exists in the game; a
// target in the rules without a widget is passed over.
std::string GalleryFreshTarget(TShootingGalleryWidget& game)
{
    for (const GalleryRules::TTarget& target : game.Rules().Targets) {
        if (target.State == GalleryRules::TTargetState::Init && game.GetWidget(target.Name))
            return target.Name;
    }
    return {};
}

// A fixed solution, not worked out from the rules, so it must be changed together with the bench's
// board. The targets lie on a pitch of 64 pixels, with columns at 64, 128 and 192. The last point
// of "notch" says that its first cell lies one cell right of its corner, which is where
// PackageDropPoint aims.
std::vector<TPackageMove> PackageMoves()
{
    return {
        {"bar", {64, 72}, 0},                   // the left column
        {"corner", {128, 72}, 1},               // the top of the second and third columns
        {"stick", {128, 200}, 9},               // the bottom of the second column
        {"notch", {192, 72}, 3, TPoint{64, 0}},  // the amber top right
        {"square", {192, 200}, 15},             // the bottom right
    };
}

// Gives the screen point at the middle of the item's first filled cell, since the item's own
// corner may be an empty cell. Item anchors are counted from a point 360 left of and 200 above the
// board's centre. With the centre at (400, 300), an anchor of (500, 100) and the first cell at (0,
// 0), the point is (572, 232).
TPoint PackageGrabPoint(IWidget& item, TPoint boardCentre)
{
    // Stays at (0, 0) when the owner is not a package game or the rules list no cells for this
    // item.
    TPoint first{0, 0};
    if (const auto game = std::dynamic_pointer_cast<TPackageWidget>(item.GetOwner()))
        for (const auto& rules : game->Rules().Items())
            if (rules.Name == item.GetName() && !rules.Cells.empty())
                first = rules.Cells.front();
    return TPoint{boardCentre.X - 360 + static_cast<std::int32_t>(item.GetAnchorLeft()) + first.X + 32,
                  boardCentre.Y - 200 + static_cast<std::int32_t>(item.GetAnchorTop()) + first.Y + 32};
}

// Uses the same origin and cell middle as PackageGrabPoint, so an item held there lands on its
// target, but 4 pixels right and 3 up: the game has to accept a near drop. For "notch" with the
// board's centre at (400, 300) this gives (332, 201).
TPoint PackageDropPoint(const TPackageMove& move, TPoint boardCentre)
{
    return TPoint{boardCentre.X - 360 + move.Target.X + move.First.X + 32 + 4,
                  boardCentre.Y - 200 + move.Target.Y + move.First.Y + 32 - 3};
}

// Turns the game's list of turns into the clicks that undo them, leaving out pieces that already
// stand right. The result is empty when nothing needs turning, and also when the list does not fit
// the pieces or holds something other than numbers.
std::vector<TPipeClicks> PipeClicksBack(TPipeWidget& game)
{
    const std::vector<std::string> turns = MiniGameKit::Split(VarToStr(game.GetPropertyValue("turns")), ';');
    const std::size_t count = game.Rules().Elements.size();
    // "turns" ends in ';': one empty text after the last piece.
    if (turns.size() != count + 1)
        return {};
    std::vector<TPipeClicks> clicks;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<std::int32_t> value = MiniGameKit::ParseInteger(turns[i]);
        if (!value)
            return {};
        // Brings any count into 0 to 3, negative ones too: -1 % 4 is -1 in C++, and the added 4
        // makes it 3.
        const int r = ((*value % 4) + 4) % 4;
        // Takes the shorter way round, two clicks at most: 1 gives one click with the flag true, 3
        // gives one click with it false, and 2 gives two clicks with it false.
        if (r != 0)
            clicks.push_back({static_cast<std::int32_t>(i), r >= 2 ? 4 - r : r, r < 2});
    }
    return clicks;
}

// Copies the elements of the current task in the order of its ids. An id without an element makes
// the whole answer empty, so a partial task is not taken for the full one.
std::vector<GatheringRules::TElement> GatheringTask(const TMiniGameGathering& game)
{
    const GatheringRules::TiArray* ids = game.Rules().Current();
    if (!ids)
        return {};
    std::vector<GatheringRules::TElement> elements;
    for (const std::int32_t id : *ids) {
        const GatheringRules::TElement* element = game.Rules().GetElement(id);
        if (!element)
            return {};
        elements.push_back(*element);
    }
    return elements;
}

// A fixed route, not worked out from Train().Pins(), so it must follow any change to the pins of
// the bench's game.
std::vector<TGearMove> GearRoute()
{
    // The small gear next to the driver, the medium one, the large one on the goal.
    return {{"gear_small", 1}, {"gear_medium", 2}, {"gear_large", 4}};
}

// Finds where a pin is on screen from a gear whose screen centre is known: that centre less the
// gear's anchor is the origin from which pins are counted. A gear at (530, 420) with anchor (130,
// 120) and a pin at (200, 90) give (600, 390).
TPoint GearPinPoint(TMiniGameGear& game, const std::string& gear, std::int32_t pin, TPoint gearCentre)
{
    const IWidgetPtr widget = game.GetWidget(gear);
    const auto& pins = game.Train().Pins();
    if (!widget || pin < 0 || static_cast<std::size_t>(pin) >= pins.size())
        return TPoint{-1, -1};
    const TPoint at = pins[static_cast<std::size_t>(pin)].Position;
    return TPoint{gearCentre.X - static_cast<std::int32_t>(widget->GetAnchorLeft()) + at.X,
                  gearCentre.Y - static_cast<std::int32_t>(widget->GetAnchorTop()) + at.Y};
}

// Brings an angle into the range above -180 up to and including 180, so a drag goes the short way:
// 270 becomes -90, and both 540 and -180 become 180.
double RingShortTurn(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d > 180)
        d -= 360;
    else if (d <= -180)
        d += 360;
    return d;
}

// Step 0 turns ring 0 back to angle 0, step 1 brings ring 2 to ring 0's angle, and any other step
// does so for ring 1. Angles are read at the time of the call, so ask for a step after the one
// before has been played; otherwise it aims at ring 0's old angle. With ring 0 at 90 and ring 2 at
// 300, the difference of -210 becomes a turn of 150.
TRingDrag RingStep(const RingRules::TBoard& rules, int step)
{
    const double disc = rules.At(0).Angle;
    switch (step) {
    case 0:
        return {0, -RingShortTurn(disc), 48};
    case 1:
        return {2, RingShortTurn(disc - rules.At(2).Angle), 148};
    default:
        return {1, RingShortTurn(disc - rules.At(1).Angle), 88};
    }
}

// Gives the mouse points of a drag along an arc around the ring's centre, starting to the right of
// it. A straight line between the two ends would leave the ring's circle, so the arc is cut into
// short pieces.
std::vector<TPoint> RingDragPath(TRingPuzzleWidget& game, const TRingDrag& drag)
{
    // The screen's origin where the game's children (and the rings' centres) are anchored.
    const TPoint origin = game.ScreenToWidgetOwner(TPoint{0, 0});
    const TPoint centre = game.Rules().At(drag.Ring).Centre;
    // Taking away the origin turns the game's coordinates into screen ones: with the origin at
    // (-100, -50), a centre at (200, 200) is at (300, 250) on screen.
    const TPoint c{centre.X - origin.X, centre.Y - origin.Y};
    const auto at = [&](double deg) {
        const double a = deg * std::numbers::pi / 180;
        return TPoint{c.X + static_cast<int>(std::lround(drag.Radius * std::cos(a))),
                      c.Y - static_cast<int>(std::lround(drag.Radius * std::sin(a)))};
    };
    // Pieces of 10 degrees at most: a turn of 95 gives ten pieces of 9.5. A turn of 0 gives none,
    // and the path is the starting point alone.
    const int pieces = static_cast<int>(std::ceil(std::abs(drag.Degrees) / 10));
    std::vector<TPoint> path{at(0)};
    for (int i = 1; i <= pieces; ++i)
        path.push_back(at(drag.Degrees * i / pieces));
    return path;
}

// Returns the control of the first lane in which a blip now touches the hit zone, or an empty name
// when there is nothing to press at this moment. Lanes without a control and blips without a
// widget are passed over.
std::string RhythmControlToPress(TRhythmLanesWidget& game)
{
    for (const RhythmRules::TLane& lane : game.Rules().Lanes) {
        // The zone from the rules is used when the lane names no hit widget or the widget is
        // missing; otherwise the widget's bounds take its place.
        RhythmRules::TZone zone = lane.Hit;
        if (IWidgetPtr hit = lane.HitWidget.empty() ? nullptr : game.GetWidget(lane.HitWidget)) {
            TRect rect;
            hit->GetBoundRect(rect);
            zone = RhythmRules::TZone{rect.Left, rect.Top, rect.Right, rect.Bottom};
        }
        for (const RhythmRules::TBlip& blip : lane.Blips) {
            IWidgetPtr w = blip.Widget.empty() ? nullptr : game.GetWidget(blip.Widget);
            if (!w || lane.Control.empty())
                continue;
            const auto x = static_cast<std::int32_t>(w->GetAnchorLeft());
            const auto y = static_cast<std::int32_t>(w->GetAnchorTop());
            // The edges count as touching: a blip at X 80 and 20 wide already meets a zone
            // starting at 100.
            if (zone.Left <= x + w->GetWidth() && x <= zone.Right && zone.Top <= y + w->GetHeight() && y <= zone.Bottom)
                return lane.Control;
        }
    }
    return std::string();
}

// Finds the clicks for one weighing: enough pieces of a cargo to meet the target of a pattern not
// yet done, and a set of plummets that balances them, both within the pattern's tolerance. The
// first pattern that can be met wins; the answer is empty when none can.
std::vector<std::string> ScalesWeighing(const ScalesRules::TBoard& rules)
{
    const auto within = [](std::int64_t a, std::int64_t b, std::int32_t tolerance) {
        return (a > b ? a - b : b - a) <= tolerance;
    };
    const std::size_t plummets = rules.Plummets.size();
    for (const ScalesRules::TPattern& pattern : rules.Patterns) {
        const std::int32_t c = rules.GetCargoById(pattern.Id);
        if (pattern.Done || c < 0)
            continue;
        const ScalesRules::TCargo& cargo = rules.Cargos[static_cast<std::size_t>(c)];
        for (std::int32_t pieces = 1; pieces <= cargo.Amount; ++pieces) {
            // Worked out in 64 bits, so a large amount times a large weight does not overflow.
            const std::int64_t load = std::int64_t{pieces} * cargo.Weight;
            if (!within(pattern.Target, load, pattern.Tolerance))
                continue;
            // Each bit of set stands for one plummet, and starting at 1 leaves out the empty set.
            // With weights 1, 2 and 5 and a load of 6, set 5 (binary 101) gives 1 + 5. From 16
            // plummets on the search is not run, as the number of sets doubles with each one.
            for (std::size_t set = 1; plummets < 16 && set < (std::size_t{1} << plummets); ++set) {
                std::int64_t weight = 0;
                for (std::size_t p = 0; p < plummets; ++p)
                    weight += (set >> p & 1) ? rules.Plummets[p].Weight : 0;
                if (!within(load, weight, pattern.Tolerance))
                    continue;
                // The cargo's name stands once for each piece, followed by each chosen plummet
                // once.
                std::vector<std::string> clicks(static_cast<std::size_t>(pieces), cargo.Name);
                for (std::size_t p = 0; p < plummets; ++p)
                    if (set >> p & 1)
                        clicks.push_back(rules.Plummets[p].Name);
                return clicks;
            }
        }
    }
    return {};
}

// Gives the first and last cell to drag over for the first word not yet found, trying every cell
// as a start and all eight directions. The word's size in bytes is taken as its number of cells,
// so a letter must take one byte.
std::pair<std::string, std::string> WordsNextDrag(const FindWordsRules::TGrid& grid)
{
    const auto& found = grid.Found();
    for (const std::string& word : grid.Words()) {
        if (std::find(found.begin(), found.end(), word) != found.end())
            continue;
        const auto length = static_cast<std::int32_t>(word.size());
        for (const FindWordsRules::TCell& start : grid.Cells())
            for (const TPoint d : {TPoint{1, 0}, TPoint{0, 1}, TPoint{1, 1}, TPoint{-1, 1}, TPoint{-1, 0},
                                   TPoint{0, -1}, TPoint{-1, -1}, TPoint{1, -1}}) {
                // In a rectangular grid a straight line with both ends inside lies wholly inside,
                // so testing the last cell covers the letters between. A word of 4 letters ends 3
                // cells from its start.
                const FindWordsRules::TCell* end =
                    grid.CellAt(start.Row + d.Y * (length - 1), start.Column + d.X * (length - 1));
                if (!end || end->Name.empty())
                    continue;
                // The letters in id order, both ways, as the game reads them.
                std::vector<std::pair<std::int32_t, std::string>> line;
                for (std::int32_t k = 0; k < length; ++k) {
                    const FindWordsRules::TCell* cell = grid.CellAt(start.Row + d.Y * k, start.Column + d.X * k);
                    line.emplace_back(cell->Id, cell->Symbol);
                }
                // The order of the ids counts and not that of the drag: going left over the ids 7,
                // 6, 5 reads the letters as 5, 6, 7. That is why the word is compared both ways
                // below.
                std::stable_sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                std::string forwards;
                for (const auto& letter : line)
                    forwards += letter.second;
                if (forwards == word || std::string(forwards.rbegin(), forwards.rend()) == word)
                    return {start.Name, end->Name};
            }
    }
    return {};
}

// Fixed places for six vertices, going clockwise round a hexagon from v0 at the top. They are in
// the coordinates of the graph's own vertices, as GraphDropPoint and GraphOnPlace expect of a
// target.
std::vector<std::pair<std::string, TPoint>> GraphPlanarLayout()
{
    return {{"v0", {350, 50}},  {"v1", {600, 120}}, {"v2", {600, 270}},
            {"v3", {350, 330}}, {"v4", {100, 270}}, {"v5", {100, 120}}};
}

// Tries 17 points and gives {-1, -1} when other widgets lie over all of them.
TPoint GraphGrabPoint(TGraphWidget& game, const std::string& vertex, TPoint centre)
{
    // A vertex is 32 pixels across: rings 5 and 10 pixels out stay on its disc.
    return GrabPointNear(game, vertex, centre, 5, 2);
}

// Moves the grab point by what the vertex still lacks to its target, so it need not be held at its
// centre. A vertex at (100, 100) with target (350, 50), held at (505, 400), is dropped at (755,
// 350). An unknown vertex gives the grab point back, a drag of no length.
TPoint GraphDropPoint(const TGraphWidget& game, const std::string& vertex, TPoint grab, TPoint target)
{
    const std::int32_t index = game.Graph().GetVertexByWidget(vertex);
    if (index < 0)
        return grab;
    const GraphRules::TVertex& v = game.Graph().Vertices()[static_cast<std::size_t>(index)];
    return TPoint{grab.X + target.X - v.X, grab.Y + target.Y - v.Y};
}

// Compares exactly, with no tolerance, so a drop that is one pixel off counts as not on place. An
// unknown vertex is not on place either.
bool GraphOnPlace(const TGraphWidget& game, const std::string& vertex, TPoint target)
{
    const std::int32_t index = game.Graph().GetVertexByWidget(vertex);
    if (index < 0)
        return false;
    const GraphRules::TVertex& v = game.Graph().Vertices()[static_cast<std::size_t>(index)];
    return v.X == target.X && v.Y == target.Y;
}

namespace {

// The names of a card's category lines, in order.
std::vector<std::string> CategoryLines(TMiniGameCategoryWidget& game, const std::string& card)
{
    std::vector<std::string> names;
    IWidgetPtr group = game.GetWidget(card + "/category");
    // A missing card or a card without a "category" group gives an empty list, which no search
    // finds anything in.
    IWidgetCollectionPtr lines = group ? group->GetWidgets() : nullptr;
    for (int i = 0; lines && i < lines->GetCount(); ++i)
        names.push_back(lines->GetItemsI(i)->GetName());
    return names;
}

bool CategoryListed(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

// Finds the first card whose lines contain every wanted category and returns the paths of the
// lines still to be clicked. Categories already in the group's list are left out, so a call
// halfway through gives just the rest. An empty answer means that no card fits or that the fitting
// one needs nothing more.
std::vector<std::string> CategoryPicks(TMiniGameCategoryWidget& game)
{
    const std::vector<std::string>& control = game.Rules().Control();
    for (const CategoryRules::TCategoryPickGroup& group : game.Rules().Groups()) {
        const std::vector<std::string> lines = CategoryLines(game, group.Name);
        // The test for an empty control list is needed because all_of is true for an empty range,
        // which would make the first card fit.
        if (control.empty() || !std::all_of(control.begin(), control.end(),
                                            [&](const std::string& c) { return CategoryListed(lines, c); }))
            continue;
        std::vector<std::string> picks;
        for (const std::string& category : control)
            if (!CategoryListed(group.List, category))
                picks.push_back(group.Name + "/category/" + category);
        return picks;
    }
    return {};
}

// Gives the first line on any card that is not among the wanted categories, as a path in the same
// form as CategoryPicks; empty when every line shown is wanted.
std::string CategoryWrongPick(TMiniGameCategoryWidget& game)
{
    for (const CategoryRules::TCategoryPickGroup& group : game.Rules().Groups())
        for (const std::string& line : CategoryLines(game, group.Name))
            if (!CategoryListed(game.Rules().Control(), line))
                return group.Name + "/category/" + line;
    return std::string();
}

// A fixed script of clicks, each with the path that belongs to it, so the order matters. The first
// click on v7 leaves the path at its start, and the reset goes back there from {0, 1}. Later
// clicks on a vertex further on take in those between: v5 adds both 4 and 5 to {0, 1, 3}.
std::vector<TGraphPathClick> GraphPathRoute()
{
    return {{"v7", {0}},          {"v1", {0, 1}},          {"button_reset", {0}},
            {"v3", {0, 1, 3}},    {"v5", {0, 1, 3, 4, 5}}, {"v7", {0, 1, 3, 4, 5, 7}}};
}

}  // namespace BenchMoves
