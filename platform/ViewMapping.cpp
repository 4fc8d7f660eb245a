/*
 * Both axes run through MapAxis, which scales an offset within the view to surface pixels.
 */
#include "platform/ViewMapping.h"

namespace {

std::int32_t MapAxis(std::int32_t pos, std::int32_t viewStart, std::int32_t viewEnd, std::int32_t surfaceSize)
{
    // 64 bits keep the difference and the product below from overflowing.
    const std::int64_t offset = static_cast<std::int64_t>(pos) - viewStart;
    const std::int64_t viewSize = static_cast<std::int64_t>(viewEnd) - viewStart;
    if (viewSize <= 0)
        return static_cast<std::int32_t>(offset);
    // Offset 100 in a 1280-pixel view of a 640-pixel surface gives 50.
    return static_cast<std::int32_t>(offset * surfaceSize / viewSize);
}

}  // namespace

TPoint MapWindowToSurface(TPoint windowPos, const TRect& view, std::int32_t surfaceWidth, std::int32_t surfaceHeight)
{
    return TPoint{MapAxis(windowPos.X, view.Left, view.Right, surfaceWidth),
                  MapAxis(windowPos.Y, view.Top, view.Bottom, surfaceHeight)};
}
