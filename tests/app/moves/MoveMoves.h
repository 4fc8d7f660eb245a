// The drags that win the free-drag board of the bench: each picture into the empty frame.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/core/Types.h"
#include "widgets/core/WidgetInterfaces.h"

namespace BenchMoves {

// A picture and the anchor (board coordinates) that lays it wholly inside the frame; the three
// places do not overlap.
struct TMovePlace {
    const char* Name;
    TPoint To;
};
inline const std::vector<TMovePlace>& MovePlaces()
{
    static const std::vector<TMovePlace> places{{"key", {309, 101}}, {"flower", {240, 174}}, {"clock", {376, 200}}};
    return places;
}

// The press on the picture's middle and the release that brings its anchor to `to`, in screen
// coordinates from the screen centre of the board (its background, 720 × 400).
inline std::pair<TPoint, TPoint> MoveDrag(IWidget& item, TPoint to, TPoint boardCentre)
{
    const TPoint origin{boardCentre.X - 360, boardCentre.Y - 200};
    const auto left = static_cast<std::int32_t>(item.GetAnchorLeft());
    const auto top = static_cast<std::int32_t>(item.GetAnchorTop());
    const TPoint from{origin.X + left + item.GetWidth() / 2, origin.Y + top + item.GetHeight() / 2};
    return {from, TPoint{from.X + to.X - left, from.Y + to.Y - top}};
}

}  // namespace BenchMoves
