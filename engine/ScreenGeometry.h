// Where the game area lies on a full-screen display: the wide-screen widening of the design
// size up to the configured aspect limits, and the letter-boxed view rectangle. Pure functions.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/core/Types.h"

struct TScreenGeometry {
    // The game area is wider or taller than the design size, or the design is not 4 : 3.
    bool Wide = false;
    // (0, 0, game area width, game area height): the size of the screen surface.
    TRect SurfaceRect;
    // Where the surface is shown, in display pixels; black bars around it.
    TRect ViewRect;
    // Offset of the design area inside the game area.
    std::int32_t ShiftLeft = 0;
    std::int32_t ShiftTop = 0;
    float SurfaceAspectRatio = 0.0f;
};

// The largest rectangle of content's proportions centred in display.
TRect LetterboxRect(TPoint content, TPoint display);

// Geometry of a width × height design on a display of the given size. wideScreenMode is the
// parameter "WideScreenMode" ("system", "yes", "no"; empty when missing); minRatio and maxRatio
// are the aspect limits of the widened game area, widened where needed to take in the design's own
// ratio, so the game area is never smaller than the design.
TScreenGeometry CheckWideScreenGeometry(std::int32_t width, std::int32_t height, TPoint display,
                                        std::string_view wideScreenMode, float minRatio, float maxRatio);
