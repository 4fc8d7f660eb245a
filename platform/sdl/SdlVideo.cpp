#include "platform/sdl/SdlVideo.h"

#include <cstring>
#include <limits>

#include "platform/sdl/SdlInternal.h"

namespace {

int FindRenderDriver(const char* name)
{
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, name) == 0)
            return i;
    }
    return -1;
}

}  // namespace

TSdlVideo::~TSdlVideo()
{
    Close();
}

bool TSdlVideo::Open()
{
    if (m_open)
        return true;
    SdlSetStartupHints();
    m_open = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return m_open;
}

void TSdlVideo::Close()
{
    if (!m_open)
        return;
    DestroyMode();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_open = false;
}

bool TSdlVideo::CreateMode(std::int32_t width, std::int32_t height, bool fullScreen)
{
    DestroyMode();
    if (!m_open)
        return false;
    if (m_displayIndex < 0 || m_displayIndex >= SDL_GetNumVideoDisplays())
        m_displayIndex = 0;

    // Hidden until the renderer exists: making an OpenGL renderer may re-create the window.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    int x = 0;
    int y = 0;
    if (fullScreen) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(m_displayIndex, &bounds) != 0)
            return false;
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        x = bounds.x;
        y = bounds.y;
        width = bounds.w;
        height = bounds.h;
    } else if (m_positionValid) {
        x = m_savedPosition.X;
        y = m_savedPosition.Y;
    } else {
        x = y = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(m_displayIndex));
    }
    if (width <= 0 || height <= 0)
        return false;

    m_window = SDL_CreateWindow(m_title.c_str(), x, y, width, height, flags);
    if (!m_window)
        return false;
    if (!CreateRenderer()) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    m_fullScreen = fullScreen;
    SDL_ShowWindow(m_window);
    return true;
}

bool TSdlVideo::CreateRenderer()
{
    // OpenGL first; then whatever SDL has, with and without vsync.
    const int opengl = FindRenderDriver("opengl");
    if (opengl >= 0)
        m_renderer = SDL_CreateRenderer(m_window, opengl, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    return m_renderer != nullptr;
}

void TSdlVideo::DestroyMode()
{
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_textureWidth = m_textureHeight = 0;
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    m_framePresented = false;
    if (!m_window)
        return;
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display >= 0)
        m_displayIndex = display;
    if (!m_fullScreen) {
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(m_window, &x, &y);
        m_savedPosition = TPoint{x, y};
        m_positionValid = true;
    }
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_fullScreen = false;
}

TPoint TSdlVideo::DesktopSize()
{
    if (!m_open)
        return TPoint{};
    int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : m_displayIndex;
    if (display < 0 || display >= SDL_GetNumVideoDisplays())
        display = 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return TPoint{};
    return TPoint{mode.w, mode.h};
}

TPoint TSdlVideo::OutputSize() const
{
    int w = 0;
    int h = 0;
    if (m_renderer && SDL_GetRendererOutputSize(m_renderer, &w, &h) == 0)
        return TPoint{w, h};
    if (m_window)
        SDL_GetWindowSize(m_window, &w, &h);
    return TPoint{w, h};
}

void TSdlVideo::SetTitle(const std::string& caption)
{
    m_title = caption;
    if (m_window)
        SDL_SetWindowTitle(m_window, m_title.c_str());
}

bool TSdlVideo::EnsureTexture(std::int32_t width, std::int32_t height)
{
    if (m_texture && m_textureWidth == width && m_textureHeight == height)
        return true;
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_textureWidth = m_textureHeight = 0;
    // ARGB8888 holds exactly the surface's bytes: blue, green, red, alpha.
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!m_texture)
        return false;
    // The surface's alpha must not let the desktop show through.
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    m_textureWidth = width;
    m_textureHeight = height;
    return true;
}

bool TSdlVideo::DrawLastFrame()
{
    const SDL_Rect dest{m_lastView.Left, m_lastView.Top, m_lastView.Right - m_lastView.Left,
                        m_lastView.Bottom - m_lastView.Top};
    return SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255) == 0 && SDL_RenderClear(m_renderer) == 0 &&
           SDL_RenderCopy(m_renderer, m_texture, nullptr, &dest) == 0;
}

bool TSdlVideo::Present(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                        const TRect& view)
{
    if (!m_renderer || !pixels || width <= 0 || height <= 0 || pitch / 4 < width)
        return false;
    if (view.Right <= view.Left || view.Bottom <= view.Top)
        return false;
    if (!EnsureTexture(width, height))
        return false;
    if (SDL_UpdateTexture(m_texture, nullptr, pixels, pitch) != 0)
        return false;
    m_lastView = view;
    if (!DrawLastFrame())
        return false;
    SDL_RenderPresent(m_renderer);
    m_framePresented = true;
    return true;
}

bool TSdlVideo::ReadBackFrame(TVideoFrame& frame)
{
    frame = TVideoFrame{};
    if (!m_renderer || !m_framePresented)
        return false;
    const TPoint size = OutputSize();
    if (size.X <= 0 || size.Y <= 0 || size.X > std::numeric_limits<int>::max() / 4)
        return false;
    // The texture still holds the last surface: draw it again into the back buffer and read that,
    // since what was presented is gone from it. The next Present clears it anyway.
    if (!DrawLastFrame())
        return false;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.X) * size.Y * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), size.X * 4) != 0)
        return false;
    frame.Width = size.X;
    frame.Height = size.Y;
    frame.Pixels = std::move(pixels);
    return true;
}

std::string TSdlVideo::RendererName() const
{
    SDL_RendererInfo info;
    if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0 || !info.name)
        return std::string();
    return info.name;
}

std::string TSdlVideo::LastError()
{
    return SDL_GetError();
}

void TSdlVideo::ShowSystemCursor(bool show)
{
    if (m_open)
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}
