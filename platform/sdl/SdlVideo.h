// The window and presenter over SDL: an OpenGL-backed SDL renderer (or whatever SDL offers) showing
// the surface as one streaming texture. SDL_RENDER_DRIVER chooses another renderer; an OpenGL that
// draws on the CPU gives way to SDL's own software renderer, which is several times cheaper. Only
// the pixels that changed since the last frame are uploaded (looked for only in the areas the caller
// says were drawn), and a frame that changed nothing is not drawn again. Also the system cursor, which needs SDL's video subsystem.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/ISystemCursor.h"
#include "platform/IVideo.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

class TSdlVideo : public IVideo, public ISystemCursor {
public:
    TSdlVideo() = default;
    ~TSdlVideo() override;
    TSdlVideo(const TSdlVideo&) = delete;
    TSdlVideo& operator=(const TSdlVideo&) = delete;

    // Starts SDL's video subsystem; false when there is no video driver.
    bool Open();
    // Undoes the mode and stops the subsystem.
    void Close();

    bool CreateMode(std::int32_t width, std::int32_t height, bool fullScreen) override;
    void DestroyMode() override;
    bool HasWindow() const override { return m_window != nullptr; }
    TPoint DesktopSize() override;
    TPoint OutputSize() const override;
    void SetTitle(const std::string& caption) override;
    bool Present(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                 const TRect& view) override;
    bool PresentChanged(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                        const TRect& view, std::span<const TRect> changedAreas) override;

    void ShowSystemCursor(bool show) override;

    // The whole window as the last Present showed it, read back from the renderer (for screenshots
    // and tests). False when nothing was presented or the renderer cannot read back.
    bool ReadBackFrame(TVideoFrame& frame);
    // SDL's message for the last failure, for diagnostics.
    static std::string LastError();
    // Name of the SDL render driver in use ("opengl", "software", ...); "" without a window.
    std::string RendererName() const;

private:
    bool CreateRenderer();
    bool EnsureTexture(std::int32_t width, std::int32_t height);
    bool UploadChanges(const std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                       std::span<const TRect> areas, bool& changed);
    bool DrawLastFrame();
    static int WatchWindowEvents(void* self, SDL_Event* event);

    bool m_open = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::int32_t m_textureWidth = 0;
    std::int32_t m_textureHeight = 0;
    bool m_fullScreen = false;
    bool m_framePresented = false;
    // The window shows the texture's pixels in m_lastView.
    bool m_windowCurrent = false;
    TRect m_lastView;
    TPoint m_lastOutput;
    // The pixels the texture holds, rows without padding; empty when it must be uploaded whole.
    std::vector<std::uint32_t> m_shown;
    // Set when the window was uncovered or resized: the next frame is drawn even if nothing changed.
    std::atomic<bool> m_redrawNeeded{false};
    // Set once OpenGL turned out to draw on the CPU; it is asked once.
    bool m_preferSoftware = false;
    bool m_glProbed = false;
    std::string m_title;
    // Where the next window goes: the display last used, and the last windowed position.
    int m_displayIndex = 0;
    bool m_positionValid = false;
    TPoint m_savedPosition;
    // Where the windowed window in use was asked to go, and how far from the place asked for the
    // window manager put the last one's drawing area.
    TPoint m_requestedPosition;
    TPoint m_placementShift;
    bool m_placementPending = false;
};
