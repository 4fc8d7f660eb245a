/*
 * Fits a design of fixed size onto a display of another shape. CheckWideScreenGeometry compares
 * the two aspect ratios, extends the game area along one axis towards the display's ratio within
 * the given limits, and centres the picture. When nothing makes the result wide, it hands the view
 * over to LetterboxRect instead. The functions work only on their arguments, so calls may come in
 * any order.
 */
#include "engine/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/Rounding.h"

namespace {

TRect CentredRect(std::int32_t width, std::int32_t height, TPoint display)
{
    // An odd leftover pixel goes to the right or bottom bar, since the division truncates.
    const std::int32_t left = (display.X - width) / 2;
    const std::int32_t top = (display.Y - height) / 2;
    return Rect(left, top, left + width, top + height);
}

std::int32_t RoundToInt(long double value)
{
    return static_cast<std::int32_t>(RoundHalfEven(static_cast<double>(value)));
}

}  // namespace

TRect LetterboxRect(TPoint content, TPoint display)
{
    if (content.X <= 0 || content.Y <= 0 || display.X <= 0 || display.Y <= 0)
        return Rect(0, 0, display.X, display.Y);
    // Cross products compare the ratios without rounding, in 64 bits so that large sizes cannot
    // overflow. For 1024 × 768 in 1920 × 1080 they are 1474560 and 1105920, giving width 1440 and
    // bars of 240.
    const std::int64_t wideSide = static_cast<std::int64_t>(display.X) * content.Y;
    const std::int64_t tallSide = static_cast<std::int64_t>(display.Y) * content.X;
    if (wideSide >= tallSide) {
        // Bars left and right.
        const auto width = static_cast<std::int32_t>(tallSide / content.Y);
        return CentredRect(width, display.Y, display);
    }
    const auto height = static_cast<std::int32_t>(wideSide / content.X);
    return CentredRect(display.X, height, display);
}

TScreenGeometry CheckWideScreenGeometry(std::int32_t width, std::int32_t height, TPoint display,
                                        std::string_view wideScreenMode, float minRatio, float maxRatio)
{
    TScreenGeometry g;
    if (width <= 0 || height <= 0) {
        g.SurfaceRect = Rect(0, 0, std::max(width, 0), std::max(height, 0));
        g.ViewRect = Rect(0, 0, display.X, display.Y);
        return g;
    }
    // Without a usable display the design size stands in, so the ratios match and nothing is
    // widened.
    if (display.X <= 0 || display.Y <= 0)
        display = TPoint{width, height};

    const long double w = width;
    const long double h = height;
    const bool design4To3 = w / 4 * 3 == h;
    bool wide = !design4To3;

    const long double displayRatio = static_cast<long double>(display.X) / display.Y;
    const long double difference = displayRatio - w / h;
    if (design4To3) {
        if (wideScreenMode.empty() || wideScreenMode == "system")
            wide = std::fabs(difference) >= 0.1L;
        else
            wide = wideScreenMode == "yes";
    }

    std::int32_t areaWidth = width;
    std::int32_t areaHeight = height;
    TPoint picture = display;
    g.SurfaceAspectRatio = static_cast<float>(displayRatio);
    if (difference > 0) {
        // The limits are widened to take in the design's own ratio.
        const long double limit = std::max(static_cast<long double>(maxRatio), w / h);
        // For 1024 × 768 on 1920 × 1080 with maxRatio 1.6, the ratio stops at 1.6: the picture is
        // 1728 wide, the area 1228 (1228.8 truncated) and ShiftLeft 102.
        const float ratio = static_cast<float>(std::min(displayRatio, limit));
        picture.X = RoundToInt(static_cast<long double>(ratio) * display.Y);
        areaWidth = static_cast<std::int32_t>(static_cast<long double>(ratio) * h);
        g.SurfaceAspectRatio = ratio;
    } else if (difference < 0) {
        const long double limit = std::min(static_cast<long double>(minRatio), w / h);
        const float ratio = static_cast<float>(std::max(displayRatio, limit));
        picture.Y = RoundToInt(display.X / static_cast<long double>(ratio));
        // The width stays and the height grows: 1024 × 768 on 1280 × 1024 with minRatio 1.25 gives
        // 819, so ShiftTop is 25.
        areaHeight = RoundToInt(w / ratio);
        g.SurfaceAspectRatio = ratio;
    }
    // Single-precision ratios may land one pixel short of the design.
    areaWidth = std::max(areaWidth, width);
    areaHeight = std::max(areaHeight, height);
    picture.X = std::min(picture.X, display.X);
    picture.Y = std::min(picture.Y, display.Y);

    g.SurfaceRect = Rect(0, 0, areaWidth, areaHeight);
    g.ShiftLeft = (areaWidth - width) / 2;
    g.ShiftTop = (areaHeight - height) / 2;
    // A non-zero offset overrides the mode's choice, because the letterbox branch below resets the
    // surface to the design size.
    if (g.ShiftLeft != 0 || g.ShiftTop != 0)
        wide = true;

    g.Wide = wide;
    if (wide) {
        g.ViewRect = CentredRect(picture.X, picture.Y, display);
    } else {
        // A widening too small to shift anything is dropped.
        g.SurfaceRect = Rect(0, 0, width, height);
        g.ViewRect = LetterboxRect(TPoint{width, height}, display);
    }
    return g;
}
