// The window and the presenter: one window (or desktop full screen) showing a 32-bit surface.
// Takes raw pixels so that nothing here depends on the engine's surface type.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/core/Types.h"

// A copy of shown pixels: rows of Width pixels, bytes blue, green, red, alpha, no padding.
struct TVideoFrame {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint8_t> Pixels;
    // The pixel at (x, y), which must lie inside the frame.
    TRGBQuad At(std::int32_t x, std::int32_t y) const
    {
        const std::uint8_t* p = Pixels.data() + (static_cast<std::size_t>(y) * Width + x) * 4;
        return TRGBQuad{p[0], p[1], p[2], p[3]};
    }
};

class IVideo {
public:
    virtual ~IVideo() = default;
    // Undoes the current mode, then makes a window of width × height pixels, or, with fullScreen, a
    // borderless window over the whole desktop (no display-mode switch). The first window is centred
    // on the display; a re-made window opens where the last windowed one was. False on failure: no
    // window is left, and falling back to another mode is the caller's choice.
    virtual bool CreateMode(std::int32_t width, std::int32_t height, bool fullScreen) = 0;
    // Closes the window, keeping its position for the next windowed mode.
    virtual void DestroyMode() = 0;
    virtual bool HasWindow() const = 0;

    // Pixel size of the desktop the window is (or will be) on; (0, 0) when unknown.
    virtual TPoint DesktopSize() = 0;
    // Pixel size of the window's drawing area; (0, 0) without a window.
    virtual TPoint OutputSize() const = 0;

    // UTF-8 window title; kept and applied to every window made later.
    virtual void SetTitle(const std::string& caption) = 0;

    // Uploads the whole surface (rows of width pixels, bytes blue, green, red, alpha; pitch in bytes)
    // and shows it scaled into `view` (window pixels, right and bottom excluded) on black, then waits
    // for the display's refresh. Alpha is ignored. False without a window or on a backend failure.
    virtual bool Present(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                         const TRect& view) = 0;
    // The same for a surface of which only the `changed` rectangles (surface pixels, right and bottom
    // excluded) may differ from the surface last presented; none when nothing was drawn. A backend
    // that keeps the last frame compares and uploads only those; the default presents it whole.
    virtual bool PresentChanged(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                                const TRect& view, std::span<const TRect> changed)
    {
        static_cast<void>(changed);
        return Present(pixels, width, height, pitch, view);
    }
};
