/*
 * Keeps one window, its renderer and one streaming texture, and shows the caller's 32-bit surface
 * through them. Open must succeed before CreateMode, and CreateMode before a frame can be
 * presented. PresentChanged passes a frame to EnsureTexture, then to UploadChanges, which compares
 * it with m_shown, the copy of what the texture holds, and to DrawLastFrame unless the window
 * already shows it. DestroyMode remembers the display and the windowed position for the next
 * CreateMode. An event watch reports exposures and resizes through m_redrawNeeded.
 */
#include "platform/sdl/SdlVideo.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/sdl/SdlInternal.h"

namespace {

// The index in SDL's driver list, or -1. Callers must test for -1 before passing it on, since
// SDL_CreateRenderer takes it as "choose one for me".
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

// The GL_RENDERER string of the current OpenGL context; "" without one.
std::string CurrentGlRenderer()
{
    constexpr unsigned kGlRenderer = 0x1F01;
    using TGetString = const unsigned char* (*)(unsigned);
    if (!SDL_GL_GetCurrentContext())
        return std::string();
    // Looked up at run time, so the program needs no link to OpenGL; the lookup is only valid with
    // a current context, hence the test above.
    const auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

// Whether this system's OpenGL draws on the CPU: asked of a bare context on a hidden 1 × 1 window,
// which costs far less than an OpenGL renderer made and dropped. False without OpenGL.
bool OpenGlDrawsOnCpu()
{
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = probe ? SDL_GL_CreateContext(probe) : nullptr;
    // SDL_GL_CreateContext has made the new context current, so the name read here is the probe's.
    // If the window or the context failed, the answer is false.
    const bool software = context && IsSoftwareRasteriser(CurrentGlRenderer().c_str());
    if (context)
        SDL_GL_DeleteContext(context);
    if (probe)
        SDL_DestroyWindow(probe);
    return software;
}

// SDL_GetHint also looks at the environment variable of that name; an empty value counts as no
// choice.
bool HasUserRenderDriver()
{
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return hint && *hint;
}

}  // namespace

// Looks for known names anywhere in the lower-cased string, so "Software Rasterizer" matches
// "software rasterizer". Null gives false.
bool IsSoftwareRasteriser(const char* glRenderer)
{
    if (!glRenderer)
        return false;
    std::string name(glRenderer);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const std::string_view word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (name.find(word) != std::string::npos)
            return true;
    return false;
}

// Close also takes away the event watch, which holds a pointer to this object.
TSdlVideo::~TSdlVideo()
{
    Close();
}

// A second call starts nothing: SDL counts the starts of a subsystem, and Close gives back just
// one.
bool TSdlVideo::Open()
{
    if (m_open)
        return true;
    SdlSetStartupHints();
    m_open = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return m_open;
}

// The mode goes first, as its window and renderer live in the subsystem that is stopped next.
void TSdlVideo::Close()
{
    if (!m_open)
        return;
    DestroyMode();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_open = false;
}

// Replaces the mode in use; that one is gone even if the new one fails. Full screen takes the size
// of the display and ignores the width and height passed in.
bool TSdlVideo::CreateMode(std::int32_t width, std::int32_t height, bool fullScreen)
{
    DestroyMode();
    if (!m_open)
        return false;
    // The remembered display may have been unplugged since; the first one stands in for it.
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
        // Asked for where the window manager put the last window's drawing area, less what it
        // added then (its frame): the window comes back where it was, not a title bar lower.
        x = m_savedPosition.X - m_placementShift.X;
        y = m_savedPosition.Y - m_placementShift.Y;
    } else {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(m_displayIndex, &bounds) == 0) {
            // Centred on that display: 800 wide on a 1920 wide display that starts at x = 1920
            // gives 1920 + 1120 / 2 = 2480.
            x = bounds.x + (bounds.w - width) / 2;
            y = bounds.y + (bounds.h - height) / 2;
        } else {
            x = y = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(m_displayIndex));
        }
    }
    // Tested only now because full screen has replaced the caller's size by the display's.
    if (width <= 0 || height <= 0)
        return false;
    m_requestedPosition = TPoint{x, y};

    m_window = SDL_CreateWindow(m_title.c_str(), x, y, width, height, flags);
    if (!m_window)
        return false;
    if (!CreateRenderer()) {
        // Not through DestroyMode, which would save the place of this never shown window over the
        // player's.
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    m_fullScreen = fullScreen;
    SDL_AddEventWatch(&TSdlVideo::WatchWindowEvents, this);
    // Set, like the watch, before the window is shown, so that its first exposure is not missed.
    m_placementPending = !fullScreen;
    SDL_ShowWindow(m_window);
    return true;
}

// SDL calls this as an event is queued, possibly on another thread, which is why m_redrawNeeded is
// atomic. The result of a watch is ignored, so the event still reaches the queue.
int TSdlVideo::WatchWindowEvents(void* self, SDL_Event* event)
{
    auto& video = *static_cast<TSdlVideo*>(self);
    if (event->type != SDL_WINDOWEVENT || !video.m_window || event->window.windowID != SDL_GetWindowID(video.m_window))
        return 0;
    // First drawn, the window is where the window manager put it; a later move is the player's.
    if (event->window.event == SDL_WINDOWEVENT_EXPOSED && video.m_placementPending) {
        video.m_placementPending = false;
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(video.m_window, &x, &y);
        // Asked for (100, 100) and found at (104, 128), the shift is (4, 28). If the window is
        // closed there, CreateMode asks for (100, 100) again and it lands on the same spot.
        video.m_placementShift = TPoint{x - video.m_requestedPosition.X, y - video.m_requestedPosition.Y};
    }
    switch (event->window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        video.m_redrawNeeded = true;
        break;
    default:
        break;
    }
    return 0;
}

// Each attempt runs only while m_renderer is null, so it relies on DestroyMode having cleared it.
// False when the last one fails too.
bool TSdlVideo::CreateRenderer()
{
    // The renderer named in SDL_RENDER_DRIVER (SDL reads it for index -1); else OpenGL unless it
    // draws on the CPU (asked once), where SDL's software renderer costs a fraction; then whatever
    // SDL has, with and without vsync.
    if (!HasUserRenderDriver()) {
        const int opengl = m_preferSoftware ? -1 : FindRenderDriver("opengl");
        // Held loaded from the probe to the renderer, so the library is loaded once.
        const bool held = opengl >= 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        // Both the probe's answer and the fact that it was asked outlive the mode, so later modes
        // skip the probe window.
        if (held && !m_glProbed) {
            m_glProbed = true;
            m_preferSoftware = OpenGlDrawsOnCpu();
            if (m_preferSoftware)
                // The window's own pixels must not go through that OpenGL either.
                SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        }
        if (held && !m_preferSoftware)
            m_renderer = SDL_CreateRenderer(m_window, opengl, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // SDL counts the loads: this drops only the hold taken above, not the one of a window made
        // for OpenGL.
        if (held)
            SDL_GL_UnloadLibrary();
        const int software = m_preferSoftware ? FindRenderDriver("software") : -1;
        if (!m_renderer && software >= 0)
            m_renderer = SDL_CreateRenderer(m_window, software, SDL_RENDERER_SOFTWARE);
    }
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    return m_renderer != nullptr;
}

// Can be called without a mode: the fields are then just reset, and the saved position stays as it
// was.
void TSdlVideo::DestroyMode()
{
    // First, so that no event reaches the callback while the window is taken apart.
    SDL_DelEventWatch(&TSdlVideo::WatchWindowEvents, this);
    // Before the renderer, which would free its textures itself and leave this pointer dangling.
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_textureWidth = m_textureHeight = 0;
    m_shown.clear();
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    m_framePresented = false;
    m_windowCurrent = false;
    if (!m_window)
        return;
    // Display and position can only be asked while the window exists. A negative index means
    // failure and keeps the display known before.
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display >= 0)
        m_displayIndex = display;
    // A full-screen window sits in the corner of its display, which is no place to bring a
    // windowed one back to.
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

// The display of the window, or without one the display the next window would go to.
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

// The renderer's size is in pixels and can differ from the window's size on high-density displays;
// the latter is only the fallback. Both are 0 without a window.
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

// Kept as well as set, since CreateMode gives m_title to each new window.
void TSdlVideo::SetTitle(const std::string& caption)
{
    m_title = caption;
    if (m_window)
        SDL_SetWindowTitle(m_window, m_title.c_str());
}

// Makes the texture fit the surface. A new one leaves m_shown empty, which tells UploadChanges to
// send the whole surface.
bool TSdlVideo::EnsureTexture(std::int32_t width, std::int32_t height)
{
    if (m_texture && m_textureWidth == width && m_textureHeight == height)
        return true;
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_textureWidth = m_textureHeight = 0;
    m_shown.clear();
    // RGB888 and ARGB8888 both hold exactly the surface's bytes (blue, green, red, then alpha or
    // unused). RGB888 is usually the window's own format, which the software renderer copies
    // without converting, so it comes first.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) == 0 &&
        std::find(info.texture_formats, info.texture_formats + info.num_texture_formats, SDL_PIXELFORMAT_RGB888) !=
            info.texture_formats + info.num_texture_formats)
        format = SDL_PIXELFORMAT_RGB888;
    m_texture = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!m_texture)
        return false;
    // The surface's alpha must not let the desktop show through.
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    // The view may be larger or smaller than the surface, so the copy is smoothed when it scales.
    SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    m_textureWidth = width;
    m_textureHeight = height;
    return true;
}

// Draws the texture into m_lastView of the back buffer without presenting it; PresentChanged and
// ReadBackFrame share it.
bool TSdlVideo::DrawLastFrame()
{
    const SDL_Rect dest{m_lastView.Left, m_lastView.Top, m_lastView.Right - m_lastView.Left,
                        m_lastView.Bottom - m_lastView.Top};
    // Black bars only where the picture leaves some of the window uncovered.
    const TPoint output = OutputSize();
    // On a 1920 × 1080 output, a 1440 × 1080 picture at x = 240 leaves bars and needs the clear;
    // one of 1920 × 1080 at 0, 0 overwrites every pixel.
    const bool covered = dest.x <= 0 && dest.y <= 0 && dest.x + dest.w >= output.X && dest.y + dest.h >= output.Y;
    if (!covered && (SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255) != 0 || SDL_RenderClear(m_renderer) != 0))
        return false;
    return SDL_RenderCopy(m_renderer, m_texture, nullptr, &dest) == 0;
}

bool TSdlVideo::Present(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                        const TRect& view)
{
    const TRect whole{0, 0, width, height};
    return PresentChanged(pixels, width, height, pitch, view, std::span<const TRect>(&whole, 1));
}

// Changes outside changedAreas go unnoticed and stay off the screen until a later call names them,
// except when a new texture takes everything.
bool TSdlVideo::PresentChanged(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                               const TRect& view, std::span<const TRect> changedAreas)
{
    // Four bytes a pixel: a width of 640 needs a pitch of at least 2560. Dividing the pitch avoids
    // overflow in width * 4.
    if (!m_renderer || !pixels || width <= 0 || height <= 0 || pitch / 4 < width)
        return false;
    if (view.Right <= view.Left || view.Bottom <= view.Top)
        return false;
    if (!EnsureTexture(width, height))
        return false;
    bool changed = false;
    if (!UploadChanges(static_cast<const std::uint8_t*>(pixels), width, height, pitch, changedAreas, changed))
        return false;
    const TPoint output = OutputSize();
    // The window still shows this very frame: nothing to draw.
    if (!changed && m_windowCurrent && view == m_lastView && output == m_lastOutput && !m_redrawNeeded.exchange(false))
        return true;
    // Stays false if drawing fails, so the next call draws even with unchanged pixels.
    m_windowCurrent = false;
    // Cleared before drawing: an exposure that arrives during it sets the flag again and is served
    // by the next frame.
    m_redrawNeeded = false;
    m_lastView = view;
    m_lastOutput = output;
    if (!DrawLastFrame())
        return false;
    SDL_RenderPresent(m_renderer);
    m_framePresented = true;
    m_windowCurrent = true;
    return true;
}

// On success m_shown equals the texture again. `changed` is only ever set to true, so the caller
// must start it at false.
bool TSdlVideo::UploadChanges(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                              std::int32_t pitch, std::span<const TRect> areas, bool& changed)
{
    const auto row = [&](std::int32_t y) { return pixels + static_cast<std::ptrdiff_t>(y) * pitch; };
    const auto shown = [&](std::int32_t y) { return m_shown.data() + static_cast<std::size_t>(y) * width; };
    // A new texture takes the whole surface.
    if (m_shown.empty()) {
        changed = true;
        if (SDL_UpdateTexture(m_texture, nullptr, pixels, pitch) != 0)
            return false;
        // Sized only after the upload worked; after a failure it stays empty and the whole surface
        // is tried again.
        m_shown.resize(static_cast<std::size_t>(width) * height);
        for (std::int32_t y = 0; y < height; ++y)
            std::memcpy(shown(y), row(y), static_cast<std::size_t>(width) * 4);
        return true;
    }
    // In each area, runs of changed rows, each uploaded as one rectangle spanning the columns that
    // changed in it.
    for (const TRect& area : areas) {
        // Areas may reach past the surface: with a width of 640, columns -10 to 50 become 0 to 50.
        const std::int32_t areaLeft = std::clamp(area.Left, 0, width);
        const std::int32_t areaRight = std::clamp(area.Right, 0, width);
        const std::int32_t areaTop = std::clamp(area.Top, 0, height);
        const std::int32_t areaBottom = std::clamp(area.Bottom, 0, height);
        if (areaLeft >= areaRight || areaTop >= areaBottom)
            continue;
        const std::size_t spanBytes = static_cast<std::size_t>(areaRight - areaLeft) * 4;
        const auto differs = [&](std::int32_t y) {
            return std::memcmp(shown(y) + areaLeft, row(y) + static_cast<std::size_t>(areaLeft) * 4, spanBytes) != 0;
        };
        std::int32_t y = areaTop;
        while (y < areaBottom) {
            if (!differs(y)) {
                ++y;
                continue;
            }
            const std::int32_t top = y;
            // Starts inside out, so the first changed row sets both edges and later rows can only
            // widen them.
            std::int32_t left = areaRight;
            std::int32_t right = areaLeft;
            for (; y < areaBottom && differs(y); ++y) {
                const std::uint32_t* was = shown(y);
                std::uint32_t now[1];
                std::int32_t first = areaLeft;
                for (; first < areaRight; ++first) {
                    // Copied out because the caller's rows need not be aligned for 32-bit reads.
                    std::memcpy(now, row(y) + static_cast<std::size_t>(first) * 4, 4);
                    if (now[0] != was[first])
                        break;
                }
                // The row is known to differ, so `first` is a changed pixel and the search from
                // the right can stop there.
                std::int32_t last = areaRight - 1;
                for (; last > first; --last) {
                    std::memcpy(now, row(y) + static_cast<std::size_t>(last) * 4, 4);
                    if (now[0] != was[last])
                        break;
                }
                left = std::min(left, first);
                right = std::max(right, last + 1);
            }
            // If rows 10 to 12 changed in columns 5 to 8, 3 to 6 and 7 alone, left is 3 and right
            // is 9: one rectangle at (3, 10), 6 wide and 3 high.
            const SDL_Rect rect{left, top, right - left, y - top};
            if (SDL_UpdateTexture(m_texture, &rect, row(top) + static_cast<std::size_t>(left) * 4, pitch) != 0) {
                // The texture's contents are no longer certain, so the next frame is uploaded
                // whole.
                m_shown.clear();
                return false;
            }
            // Recorded at once, so an overlapping area later in the list does not send these
            // pixels again.
            for (std::int32_t r = top; r < y; ++r)
                std::memcpy(shown(r) + left, row(r) + static_cast<std::size_t>(left) * 4,
                            static_cast<std::size_t>(right - left) * 4);
            changed = true;
        }
    }
    return true;
}

// The frame is emptied first and filled only after the read worked, so a failure leaves no old
// picture in it.
bool TSdlVideo::ReadBackFrame(TVideoFrame& frame)
{
    frame = TVideoFrame{};
    if (!m_renderer || !m_framePresented)
        return false;
    const TPoint size = OutputSize();
    // The row length, size.X * 4, is passed as an int and must fit in one.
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

// SDL keeps the message until another replaces it, so it only means something right after a
// failure.
std::string TSdlVideo::LastError()
{
    return SDL_GetError();
}

// Without the subsystem the request is dropped, not kept for a later Open.
void TSdlVideo::ShowSystemCursor(bool show)
{
    if (m_open)
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}
