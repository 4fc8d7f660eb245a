/*
 * Models a window as a few flags and sizes, and presenting as a copy into m_lastFrame. Present is
 * PresentChanged with one area covering the whole surface, so both share the same checks and copy
 * loop. CreateMode must succeed before either accepts a frame.
 */
#include "platform/dummy/DummyVideo.h"

#include <algorithm>
#include <cstring>

bool TDummyVideo::CreateMode(std::int32_t width, std::int32_t height, bool fullScreen)
{
    // Done before the size check, so a refused mode leaves no window behind.
    DestroyMode();
    const TPoint size = fullScreen ? m_desktopSize : TPoint{width, height};
    if (size.X <= 0 || size.Y <= 0)
        return false;
    m_outputSize = size;
    m_fullScreen = fullScreen;
    m_hasWindow = true;
    m_lastFrame = TVideoFrame{};
    ++m_modeCount;
    return true;
}

void TDummyVideo::DestroyMode()
{
    m_hasWindow = false;
    m_fullScreen = false;
}

bool TDummyVideo::Present(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                          const TRect& view)
{
    const TRect whole{0, 0, width, height};
    return PresentChanged(pixels, width, height, pitch, view, std::span<const TRect>(&whole, 1));
}

bool TDummyVideo::PresentChanged(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                                 const TRect& view, std::span<const TRect> changed)
{
    // pitch is in bytes at four per pixel: a width of 640 needs at least 2560.
    if (!m_hasWindow || !pixels || width <= 0 || height <= 0 || pitch / 4 < width)
        return false;
    if (view.Right <= view.Left || view.Bottom <= view.Top)
        return false;
    // Declared at this level because changed may point at it until the copy loop ends.
    const TRect whole{0, 0, width, height};
    // A new window or size takes the whole surface.
    if (m_lastFrame.Width != width || m_lastFrame.Height != height) {
        m_lastFrame.Width = width;
        m_lastFrame.Height = height;
        m_lastFrame.Pixels.resize(static_cast<std::size_t>(width) * height * 4);
        changed = std::span<const TRect>(&whole, 1);
    }
    const auto* source = static_cast<const std::uint8_t*>(pixels);
    for (const TRect& area : changed) {
        // Areas are cut to the surface: at width 100, Left -5 and Right 20 copy columns 0 to 19,
        // while 120 to 130 clamps to 100 and 100 and copies nothing.
        const std::int32_t left = std::clamp(area.Left, 0, width), right = std::clamp(area.Right, 0, width);
        const std::int32_t top = std::clamp(area.Top, 0, height), bottom = std::clamp(area.Bottom, 0, height);
        for (std::int32_t y = top; left < right && y < bottom; ++y)
            std::memcpy(m_lastFrame.Pixels.data() + (static_cast<std::size_t>(y) * width + left) * 4,
                        source + static_cast<std::size_t>(pitch) * y + static_cast<std::size_t>(left) * 4,
                        static_cast<std::size_t>(right - left) * 4);
    }
    m_lastView = view;
    ++m_presentCount;
    return true;
}
