// The demo title on a real window (run under a virtual X server): the real engine and game over the
// staged application folder on the SDL video and event source, a virtual clock moved a frame at a
// time and a fresh preferences folder. Input is pushed into SDL's own queue between frames, at the
// window pixels that show a point of the game; screenshots are read back from the window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "foundation/core/Clock.h"
#include "framework/Game.h"
#include "platform/IEventSource.h"
#include "platform/IVideo.h"
#include "platform/ISystemCursor.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlVideo.h"
#include "tests/foundation/EnvVar.h"

// The SDL window, keeping the surface size and the view rectangle of the last frame shown.
class TShownVideo : public IVideo, public ISystemCursor {
public:
    explicit TShownVideo(TSdlVideo& video) : m_video(video) {}
    bool CreateMode(std::int32_t width, std::int32_t height, bool fullScreen) override
    {
        return m_video.CreateMode(width, height, fullScreen);
    }
    void DestroyMode() override { m_video.DestroyMode(); }
    bool HasWindow() const override { return m_video.HasWindow(); }
    TPoint DesktopSize() override { return m_video.DesktopSize(); }
    TPoint OutputSize() const override { return m_video.OutputSize(); }
    void SetTitle(const std::string& caption) override { m_video.SetTitle(caption); }
    bool Present(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                 const TRect& view) override;
    bool PresentChanged(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                        const TRect& view, std::span<const TRect> changed) override;
    void ShowSystemCursor(bool show) override { m_video.ShowSystemCursor(show); }

    TPoint SurfaceSize() const { return m_surface; }
    const TRect& LastView() const { return m_view; }

private:
    TSdlVideo& m_video;
    TPoint m_surface;
    TRect m_view;
};

// SDL's events taken between frames and handed to the engine within the frame; the mouse state
// is the one the events handed out so far report (SDL's own follows only the real pointer, which
// pushed events do not move).
class TFrameEvents : public IEventSource {
public:
    explicit TFrameEvents(TSdlEventSource& events) : m_events(events) {}
    // Everything SDL has queued, taken.
    void Pull();
    bool Pending() const { return !m_queue.empty(); }
    bool WaitEvent(TPlatformEvent& event, std::uint32_t timeoutMs) override;
    TMouseState MouseState() override { return m_mouse; }
    void Inject(const TPlatformEvent& event) { m_queue.push_back(event); }

private:
    TSdlEventSource& m_events;
    std::deque<TPlatformEvent> m_queue;
    TMouseState m_mouse;
};

class TXvfbRun {
public:
    // Modules started over the staged application folder and a preferences folder; screenshots go
    // into `looks`.
    TXvfbRun(const std::string& prefsFolder, std::filesystem::path looks);
    ~TXvfbRun();
    TXvfbRun(const TXvfbRun&) = delete;
    TXvfbRun& operator=(const TXvfbRun&) = delete;

    // SDL opened and the engine's Init with the game file; false (with a line on standard error)
    // when the window or the game does not start.
    bool Start();

    // Due input pushed into SDL's queue, SDL's events dispatched, then one frame after `ms`.
    void Frame(std::uint32_t ms = 20);
    void Frames(int count, std::uint32_t ms = 20)
    {
        for (int i = 0; i < count; ++i)
            Frame(ms);
    }
    // Frames until the predicate holds, at most `limit` of them; whether it held.
    bool FramesUntil(const std::function<bool()>& predicate, int limit = 500);

    // Input at game coordinates, pushed a frame apart as TDemoRun queues it: a click, a drag in
    // steps with the button held, a move; a key pressed and released with its typed text.
    void QueueClick(TPoint point, Uint8 button = SDL_BUTTON_LEFT) { QueuePress(point, point, 0, button); }
    void QueueDrag(TPoint from, TPoint to, int steps = 4) { QueuePress(from, to, steps, SDL_BUTTON_LEFT); }
    void QueueMove(TPoint point);
    void QueueKey(SDL_Keycode key, const std::string& text = "");
    bool InputDone() const { return m_pending.empty(); }
    // The same, each followed by its frames.
    void Click(TPoint point, Uint8 button = SDL_BUTTON_LEFT)
    {
        QueueClick(point, button);
        Frames(3);
    }
    void ClickWidget(const std::string& path) { Click(Centre(path)); }
    void MoveTo(TPoint point)
    {
        QueueMove(point);
        Frame();
    }
    void Key(SDL_Keycode key, const std::string& text = "")
    {
        QueueKey(key, text);
        Frames(2);
    }

    // A point of the game area in window pixels, through the view the last frame was shown in.
    TPoint ToWindow(TPoint point) const;
    // The centre of a widget on the top screen, in screen coordinates.
    TPoint Centre(const std::string& path) const;

    std::shared_ptr<TEngine> Engine() const { return m_engine; }
    std::shared_ptr<TGame> Game() const;
    std::string Top() const;
    IGameScreenSlavePtr Screen(const std::string& name) const;
    IWidgetPtr Widget(const std::string& screen, const std::string& path) const;

    // The renderer and the window's size, for the log.
    std::string WindowText() const;
    // The window as last presented, read back and written to <looks>/<name>.png; false on failure.
    bool Screenshot(const std::string& name);
    // How many colours the window as last presented shows, sampled on a 64 × 64 grid as the smoke
    // test scales its screenshots; 0 when it cannot be read back.
    int ShownColours();

    // A check: a failed one is counted and printed with the running script's name.
    bool Check(bool ok, const std::string& what);
    int Failures() const { return m_failures; }
    void SetScript(const std::string& name) { m_script = name; }

private:
    struct TQueued {
        SDL_Event event;
        int due = 0;
    };
    void Push(const SDL_Event& event, int afterFrames);
    // A press of the button at `from`, moves in steps with it held, its release at `to`.
    void QueuePress(TPoint from, TPoint to, int steps, Uint8 button);
    // A motion with the buttons held, or a press or release of the button.
    SDL_Event MouseEvent(Uint32 type, TPoint window, Uint32 buttons, Uint8 button = SDL_BUTTON_LEFT) const;

    TEnvVar m_data;
    TEnvVar m_config;
    std::filesystem::path m_looks;
    TVirtualClock m_clock{1000};
    TSdlVideo m_sdlVideo;
    TSdlEventSource m_sdlEvents;
    TShownVideo m_video{m_sdlVideo};
    TFrameEvents m_events{m_sdlEvents};
    std::shared_ptr<TEngine> m_engine;
    std::deque<TQueued> m_pending;
    int m_frame = 0;
    bool m_started = false;
    int m_failures = 0;
    std::string m_script;
};
