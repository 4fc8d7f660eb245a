#include "platform/dummy/DummyVideo.h"

#include <cstring>

bool TDummyVideo::CreateMode(std::int32_t width, std::int32_t height, bool fullScreen)
{
    DestroyMode();
    const TPoint size = fullScreen ? m_desktopSize : TPoint{width, height};
    if (size.X <= 0 || size.Y <= 0)
        return false;
    m_outputSize = size;
    m_fullScreen = fullScreen;
    m_hasWindow = true;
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
    if (!m_hasWindow || !pixels || width <= 0 || height <= 0 || pitch / 4 < width)
        return false;
    if (view.Right <= view.Left || view.Bottom <= view.Top)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    m_lastFrame.Width = width;
    m_lastFrame.Height = height;
    m_lastFrame.Pixels.resize(rowBytes * height);
    const auto* source = static_cast<const std::uint8_t*>(pixels);
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(m_lastFrame.Pixels.data() + rowBytes * y, source + static_cast<std::size_t>(pitch) * y, rowBytes);
    m_lastView = view;
    ++m_presentCount;
    return true;
}
