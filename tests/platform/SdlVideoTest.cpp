// The SDL window, presenter and event source under SDL's headless "dummy" video driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlVideo.h"

namespace {

class SdlVideo : public testing::Test {
protected:
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_TRUE(m_video.Open()) << SDL_GetError();
        ASSERT_TRUE(m_events.Open()) << SDL_GetError();
    }

    TSdlVideo m_video;
    TSdlEventSource m_events;
};

// Surface bytes in memory: blue, green, red, alpha.
std::uint32_t Bgra(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a)
{
    return static_cast<std::uint32_t>(b) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(a) << 24);
}

bool SameColour(TRGBQuad got, std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    return got.rgbBlue == b && got.rgbGreen == g && got.rgbRed == r;
}

TEST_F(SdlVideo, PresentedFrameKeepsByteOrderAndLetterBox)
{
    ASSERT_TRUE(m_video.CreateMode(8, 6, false)) << SDL_GetError();
    ASSERT_EQ(m_video.OutputSize(), (TPoint{8, 6}));

    // A 4 × 2 surface with a padded pitch; the first pixel is fully transparent, which must
    // not make it see-through.
    constexpr int kPitchPixels = 5;
    std::uint32_t surface[2 * kPitchPixels];
    std::memset(surface, 0xEE, sizeof(surface));
    const std::uint32_t row0[4] = {Bgra(0x10, 0x20, 0x30, 0x00), Bgra(0xFF, 0, 0, 0xFF), Bgra(0, 0xFF, 0, 0xFF),
                                   Bgra(0, 0, 0xFF, 0xFF)};
    const std::uint32_t row1[4] = {Bgra(1, 2, 3, 0x80), Bgra(4, 5, 6, 0xFF), Bgra(7, 8, 9, 0xFF),
                                   Bgra(0xA0, 0xB0, 0xC0, 0xFF)};
    std::memcpy(surface, row0, sizeof(row0));
    std::memcpy(surface + kPitchPixels, row1, sizeof(row1));

    // Shown unscaled at (3, 2): black bars on every side.
    const TRect view{3, 2, 7, 4};
    ASSERT_TRUE(m_video.Present(surface, 4, 2, kPitchPixels * 4, view)) << SDL_GetError();

    TVideoFrame frame;
    ASSERT_TRUE(m_video.ReadBackFrame(frame)) << SDL_GetError();
    ASSERT_EQ(frame.Width, 8);
    ASSERT_EQ(frame.Height, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const TRGBQuad got = frame.At(x, y);
            const bool inside = x >= view.Left && x < view.Right && y >= view.Top && y < view.Bottom;
            if (!inside) {
                EXPECT_TRUE(SameColour(got, 0, 0, 0)) << "bar pixel " << x << "," << y;
                continue;
            }
            const std::uint32_t want = surface[(y - view.Top) * kPitchPixels + (x - view.Left)];
            EXPECT_TRUE(SameColour(got, want & 0xFF, (want >> 8) & 0xFF, (want >> 16) & 0xFF))
                << std::hex << "pixel " << x << "," << y << " want " << want << " got " << ColorToARGB(got);
        }
}

// Only what changed is uploaded: after every change the window must show the whole new frame,
// whether the change touches a corner, the edges, several separate places or everything, and
// whether the whole surface is given or only the areas drawn.
TEST_F(SdlVideo, EveryPresentShowsTheWholeNewFrame)
{
    for (const bool areasNamed : {false, true}) {
        SCOPED_TRACE(areasNamed ? "drawn areas named" : "whole surface");
        constexpr int kWidth = 37;
        constexpr int kHeight = 23;
        constexpr int kPitchPixels = 40;
        ASSERT_TRUE(m_video.CreateMode(kWidth, kHeight, false)) << SDL_GetError();
        std::vector<std::uint32_t> surface(kPitchPixels * kHeight, 0xEEEEEEEE);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                surface[y * kPitchPixels + x] = Bgra(x * 5, y * 9, 0x40, 0xFF);
        const TRect view{0, 0, kWidth, kHeight};

        struct TChange {
            const char* name;
            std::vector<TRect> rects;
        };
        const TChange changes[] = {
            {"nothing", {}},
            {"top-left pixel", {TRect{0, 0, 1, 1}}},
            {"bottom-right pixel", {TRect{kWidth - 1, kHeight - 1, kWidth, kHeight}}},
            {"left and right edge of one row", {TRect{0, 7, 1, 8}, TRect{kWidth - 1, 7, kWidth, 8}}},
            {"two separate blocks", {TRect{3, 2, 9, 5}, TRect{20, 15, 30, 21}}},
            {"a diagonal", {TRect{1, 1, 2, 2}, TRect{2, 2, 3, 3}, TRect{3, 3, 4, 4}}},
            {"everything", {view}},
            {"the same again", {}},
        };
        ASSERT_TRUE(m_video.Present(surface.data(), kWidth, kHeight, kPitchPixels * 4, view)) << SDL_GetError();
        std::uint8_t shade = 0;
        for (const TChange& change : changes) {
            shade += 40;
            for (const TRect& r : change.rects)
                for (int y = r.Top; y < r.Bottom; ++y)
                    for (int x = r.Left; x < r.Right; ++x)
                        surface[y * kPitchPixels + x] = Bgra(shade, 0xFF - shade, shade / 2, 0xFF);
            const bool presented =
                areasNamed ? m_video.PresentChanged(surface.data(), kWidth, kHeight, kPitchPixels * 4, view, change.rects)
                           : m_video.Present(surface.data(), kWidth, kHeight, kPitchPixels * 4, view);
            ASSERT_TRUE(presented) << change.name;
            TVideoFrame frame;
            ASSERT_TRUE(m_video.ReadBackFrame(frame)) << change.name;
            ASSERT_EQ(frame.Width, kWidth);
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const std::uint32_t want = surface[y * kPitchPixels + x];
                    wrong += !SameColour(frame.At(x, y), want & 0xFF, (want >> 8) & 0xFF, (want >> 16) & 0xFF);
                }
            EXPECT_EQ(wrong, 0) << change.name;
        }
    }
}

// Named areas bound the search: a change outside them waits until an area covers it.
TEST_F(SdlVideo, OnlyTheNamedAreasAreLookedAt)
{
    ASSERT_TRUE(m_video.CreateMode(4, 4, false)) << SDL_GetError();
    std::vector<std::uint32_t> surface(16, Bgra(0x20, 0x20, 0x20, 0xFF));
    const TRect view{0, 0, 4, 4};
    ASSERT_TRUE(m_video.Present(surface.data(), 4, 4, 16, view));
    surface[5] = Bgra(0xFF, 0, 0, 0xFF);
    surface[15] = Bgra(0, 0xFF, 0, 0xFF);
    const TRect corner{3, 3, 4, 4};
    ASSERT_TRUE(m_video.PresentChanged(surface.data(), 4, 4, 16, view, std::span<const TRect>(&corner, 1)));
    TVideoFrame frame;
    ASSERT_TRUE(m_video.ReadBackFrame(frame));
    EXPECT_TRUE(SameColour(frame.At(3, 3), 0, 0xFF, 0));
    EXPECT_TRUE(SameColour(frame.At(1, 1), 0x20, 0x20, 0x20)) << "outside every named area";
    ASSERT_TRUE(m_video.PresentChanged(surface.data(), 4, 4, 16, view, std::span<const TRect>()));
    ASSERT_TRUE(m_video.Present(surface.data(), 4, 4, 16, view));
    ASSERT_TRUE(m_video.ReadBackFrame(frame));
    EXPECT_TRUE(SameColour(frame.At(1, 1), 0xFF, 0, 0));
}

TEST(SdlRenderer, OpenGlDrawnOnTheCpuIsRecognised)
{
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"zink (lavapipe)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& [name, software] : cases)
        EXPECT_EQ(IsSoftwareRasteriser(name), software) << (name ? name : "null");
}

TEST_F(SdlVideo, RefusesToPresentWithoutWindowOrWithBadInput)
{
    std::uint32_t pixel = 0;
    EXPECT_FALSE(m_video.Present(&pixel, 1, 1, 4, TRect{0, 0, 1, 1}));
    TVideoFrame frame;
    EXPECT_FALSE(m_video.ReadBackFrame(frame));

    ASSERT_TRUE(m_video.CreateMode(4, 4, false));
    EXPECT_FALSE(m_video.ReadBackFrame(frame)) << "nothing presented yet";
    EXPECT_FALSE(m_video.Present(&pixel, 2, 1, 4, TRect{0, 0, 1, 1})) << "pitch shorter than a row";
    EXPECT_FALSE(m_video.Present(&pixel, 1, 1, 4, TRect{1, 1, 1, 2})) << "empty view";
    EXPECT_FALSE(m_video.Present(nullptr, 1, 1, 4, TRect{0, 0, 1, 1}));
}

TEST_F(SdlVideo, FullScreenCoversTheDesktopAndModesCanBeRemade)
{
    const TPoint desktop = m_video.DesktopSize();
    ASSERT_GT(desktop.X, 0);
    ASSERT_GT(desktop.Y, 0);

    ASSERT_TRUE(m_video.CreateMode(640, 480, true)) << SDL_GetError();
    EXPECT_EQ(m_video.OutputSize(), desktop);

    ASSERT_TRUE(m_video.CreateMode(320, 200, false)) << SDL_GetError();
    EXPECT_EQ(m_video.OutputSize(), (TPoint{320, 200}));

    m_video.DestroyMode();
    EXPECT_FALSE(m_video.HasWindow());
    EXPECT_EQ(m_video.OutputSize(), TPoint{});
    EXPECT_FALSE(m_video.CreateMode(0, 200, false));
    EXPECT_FALSE(m_video.HasWindow());
}

// Remaking the window for another mode must not read as the player hiding the game: the hiding of
// the window that was destroyed is not passed on, the new window's showing is.
TEST_F(SdlVideo, RemadeWindowSendsNoHidingOfTheOldOne)
{
    const auto drain = [&] {
        std::vector<TPlatformEventKind> kinds;
        TPlatformEvent event;
        while (m_events.WaitEvent(event, 0))
            kinds.push_back(event.Kind);
        return kinds;
    };
    ASSERT_TRUE(m_video.CreateMode(320, 200, false)) << SDL_GetError();
    drain();
    for (const bool fullScreen : {true, false}) {
        ASSERT_TRUE(m_video.CreateMode(320, 200, fullScreen)) << SDL_GetError();
        const std::vector<TPlatformEventKind> kinds = drain();
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), pe_Minimized), 0) << "full screen " << fullScreen;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), pe_FocusLost), 0) << "full screen " << fullScreen;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), pe_Restored), 1) << "full screen " << fullScreen;
    }
}

// The one window SDL has open; null without one.
SDL_Window* OpenWindow()
{
    SDL_Window* found = nullptr;
    for (Uint32 id = 1; id < 10000; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id))
            found = window;
    return found;
}

TPoint WindowPosition(SDL_Window* window)
{
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    return TPoint{x, y};
}

// A window manager that frames the window puts its drawing area lower than asked; the player may
// move it afterwards. Back from full screen, the window asks for the place the frame ends where
// the window was, so that it does not come back a title bar lower at every switch.
TEST_F(SdlVideo, WindowBackFromFullScreenAsksForItsOldPlaceLessTheFrame)
{
    ASSERT_TRUE(m_video.CreateMode(320, 200, false)) << SDL_GetError();
    SDL_Window* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    const TPoint asked = WindowPosition(window);
    SDL_SetWindowPosition(window, asked.X, asked.Y + 20);
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window);
    ASSERT_EQ(SDL_PushEvent(&exposed), 1);
    TPlatformEvent event;
    while (m_events.WaitEvent(event, 0)) {
    }
    SDL_SetWindowPosition(window, asked.X + 30, asked.Y + 60);

    ASSERT_TRUE(m_video.CreateMode(320, 200, true)) << SDL_GetError();
    ASSERT_TRUE(m_video.CreateMode(320, 200, false)) << SDL_GetError();
    // The dummy driver puts the window where it is asked; a framing manager adds its 20 again.
    EXPECT_EQ(WindowPosition(OpenWindow()), (TPoint{asked.X + 30, asked.Y + 40}));
}

// A slow frame leaves a whole drag queued: SDL's own mouse is then at its end, but each event is
// handled with the mouse where that event put it.
TEST_F(SdlVideo, MouseStateIsThatOfTheEventTaken)
{
    ASSERT_TRUE(m_video.CreateMode(320, 200, false)) << SDL_GetError();
    SDL_Window* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // The mouse over the window already (its coming in is an event of its own).
    SDL_WarpMouseInWindow(window, 5, 5);
    TPlatformEvent event;
    while (m_events.WaitEvent(event, 0)) {
    }
    // Moves SDL makes itself (they set its mouse state), a press pushed between them.
    SDL_WarpMouseInWindow(window, 10, 20);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = 10;
    press.button.y = 20;
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    SDL_WarpMouseInWindow(window, 200, 150);
    struct TStep {
        TPlatformEventKind kind;
        TPoint at;
        std::uint32_t buttons;
    };
    for (const TStep& step : {TStep{pe_MouseMove, {10, 20}, 0}, TStep{pe_MouseDown, {10, 20}, pb_Left},
                              TStep{pe_MouseMove, {200, 150}, 0}}) {
        ASSERT_TRUE(m_events.WaitEvent(event, 0));
        ASSERT_EQ(event.Kind, step.kind);
        EXPECT_EQ(m_events.MouseState().Position, step.at);
        // The warp's move says no button is held.
        EXPECT_EQ(m_events.MouseState().Buttons, step.buttons);
    }
}

TEST_F(SdlVideo, EventSourceSkipsEventsWithoutCounterpart)
{
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&user), 1);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_DELETE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);

    TPlatformEvent event;
    ASSERT_TRUE(m_events.WaitEvent(event, 0));
    EXPECT_EQ(event.Kind, pe_KeyDown);
    EXPECT_EQ(event.Character, 127u);

    ASSERT_EQ(SDL_PushEvent(&user), 1);
    EXPECT_FALSE(m_events.WaitEvent(event, 0));
    // A wait with nothing coming ends at its deadline with no event.
    EXPECT_FALSE(m_events.WaitEvent(event, 5));
}

}  // namespace
