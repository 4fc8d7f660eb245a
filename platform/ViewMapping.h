// Maps window positions back through the view rectangle that a surface is shown in.
#pragma once

#include <cstdint>

#include "foundation/core/Types.h"

// Position in surface pixels of the window position `windowPos`, for a surface of
// surfaceWidth × surfaceHeight shown scaled into `view`: (X − view.Left) × surfaceWidth ÷ view width,
// the same for Y; integer division truncating towards zero. Positions outside the view map outside
// the surface (negative or beyond its size). An empty view only subtracts its corner.
TPoint MapWindowToSurface(TPoint windowPos, const TRect& view, std::int32_t surfaceWidth, std::int32_t surfaceHeight);
