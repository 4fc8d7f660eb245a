// Small value types shared by every layer: points, rectangles, pixels, blending modes.
#pragma once

#include <cstdint>

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Copies, fills, clipping and dirty rectangles exclude Right and Bottom; PtInRect includes them.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TRect&) const = default;
};

inline TRect Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    return TRect{left, top, right, bottom};
}

// True when Left <= X <= Right and Top <= Y <= Bottom: all four edges count as inside.
inline bool PtInRect(const TRect& rect, const TPoint& point)
{
    return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top && point.Y <= rect.Bottom;
}

// One pixel: bytes blue, green, red, alpha in memory; read as a little-endian
// 32-bit number it is AARRGGBB. Alpha 0 is transparent, 255 opaque.
struct TRGBQuad {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbAlpha = 0;  // alpha
    bool operator==(const TRGBQuad&) const = default;
};
static_assert(sizeof(TRGBQuad) == 4);
using PRGBQuad = TRGBQuad*;

inline TRGBQuad ColorFromARGB(std::uint32_t argb)
{
    return TRGBQuad{static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 8),
                    static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 24)};
}

inline std::uint32_t ColorToARGB(TRGBQuad c)
{
    return static_cast<std::uint32_t>(c.rgbBlue) | (static_cast<std::uint32_t>(c.rgbGreen) << 8) |
           (static_cast<std::uint32_t>(c.rgbRed) << 16) | (static_cast<std::uint32_t>(c.rgbAlpha) << 24);
}

enum TBlendingMode : std::uint8_t {
    bm_Normal = 0,
    bm_Screen = 1,
    bm_Overlay = 2,
    bm_LinearLight = 3,
    bm_Addition = 4,
    bm_MaxOpaque = 5,
    bm_BltFast = 6,
};
// The blending modes as data names them, in enumeration order, for the enumeration attributes.
inline constexpr const char* BlendingModeNames = "/normal/screen/overlay/linearlight/addition/maxopaque/bltfast";
