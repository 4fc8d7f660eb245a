/*
 * Drives the real engine on an SDL window with input queued against frame numbers. The Queue
 * methods turn a game point into window pixels and store SDL events in m_pending, each with the
 * frame it is due. Frame pushes the due ones into SDL's queue, takes SDL's events over into
 * m_events, has the engine handle them and then moves the clock for the frame itself. TShownVideo
 * notes the view of each frame shown, and later points are mapped through it. Start has to succeed
 * first: without an engine Frame does nothing, not even count.
 */
#include "tests/app/xvfb/XvfbRun.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <vector>

#include "foundation/core/EngineConstants.h"
#include "platform/EnvironmentLanguages.h"
#include "tests/app/DemoHarness.h"
#include "tools/imagefile/ImageFile.h"

bool TShownVideo::Present(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                          const TRect& view)
{
    // Noted before the call, so the values are kept whatever Present returns; ToWindow reads them.
    m_surface = TPoint{width, height};
    m_view = view;
    return m_video.Present(pixels, width, height, pitch, view);
}

bool TShownVideo::PresentChanged(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                                 const TRect& view, std::span<const TRect> changed)
{
    m_surface = TPoint{width, height};
    m_view = view;
    return m_video.PresentChanged(pixels, width, height, pitch, view, changed);
}

void TFrameEvents::Pull()
{
    TPlatformEvent event;
    // A timeout of 0 takes what is there without waiting; it lines up behind events already
    // injected.
    while (m_events.WaitEvent(event, 0))
        m_queue.push_back(event);
}

// Never waits: the frames are the runner's to move.
bool TFrameEvents::WaitEvent(TPlatformEvent& event, std::uint32_t)
{
    if (m_queue.empty())
        return false;
    event = std::move(m_queue.front());
    m_queue.pop_front();
    // The mouse where this event puts it, as the platform's source keeps it.
    if (FollowMouse(m_mouse, event) && event.Kind == pe_MouseMove)
        m_mouse.InWindow = true;
    return true;
}

TXvfbRun::TXvfbRun(const std::string& prefsFolder, std::filesystem::path looks)
    : m_data("VELMORA2_DATA", VELMORA_APP_FOLDER),
      m_config("XDG_CONFIG_HOME", prefsFolder),
      m_looks(std::move(looks))
{
    // The language the environment asks for (LANGUAGE, LANG), as the program picks it; else English.
    std::vector<std::string> languages = TEnvironmentLanguages().PreferredLanguages();
    languages.push_back("en");
    StartDemoModules(languages);
    // As TDemoRun: a player, so the main menu asks for none.
    if (!WriteDemoRunPlayer())
        std::fprintf(stderr, "xvfb run: the demo run's player could not be written under %s\n", prefsFolder.c_str());
}

// The engine goes before the video and events it runs on are closed, and the modules finish last.
// A pointer taken from Engine() must not be held past this.
TXvfbRun::~TXvfbRun()
{
    if (m_engine && m_started)
        m_engine->Done();
    m_engine.reset();
    m_sdlEvents.Close();
    m_sdlVideo.Close();
    FinishDemoModules();
}

bool TXvfbRun::Start()
{
    if (!m_sdlVideo.Open() || !m_sdlEvents.Open()) {
        std::fprintf(stderr, "xvfb run: SDL cannot open the video: %s\n", TSdlVideo::LastError().c_str());
        return false;
    }
    // m_video stands in twice, as the video and as the system cursor.
    TEnginePlatform platform{m_video, m_video, m_events, m_clock};
    auto engine = TEngine::CreateEngine(platform);
    if (!engine->Init(INI_FileName)) {
        std::fprintf(stderr, "xvfb run: the game did not start\n");
        return false;
    }
    // Kept only after Init succeeds, so a failed start leaves m_engine null and the destructor
    // calls no Done.
    m_engine = engine;
    m_started = true;
    m_engine->SetActive(true);
    m_engine->SynchronizeParams();
    // The window has the focus, as a desktop gives it to a new window.
    TPlatformEvent focus;
    focus.Kind = pe_FocusGained;
    m_events.Inject(focus);
    return true;
}

void TXvfbRun::Frame(std::uint32_t ms)
{
    if (!m_engine)
        return;
    ++m_frame;
    // Only the front is tested, so events leave in the order queued. A move queued at frame 10
    // after a four-step drag is due at 11, but goes out at 17 with the drag's release.
    while (!m_pending.empty() && m_pending.front().due <= m_frame) {
        SDL_Event event = m_pending.front().event;
        m_pending.pop_front();
        if (SDL_PushEvent(&event) < 0)
            Check(false, std::string("SDL_PushEvent failed: ") + SDL_GetError());
    }
    m_events.Pull();
    // Input is handled before the clock moves, at the time of the previous frame. The loop ends
    // only if ProcessMessage takes events from m_events.
    while (m_events.Pending())
        m_engine->ProcessMessage();
    m_clock.Advance(ms);
    m_engine->ProcessMessage();
}

// The predicate is tested before each frame and once after the last, so one that already holds
// costs no frame. The default 500 frames of 20 ms are 10 seconds on the virtual clock.
bool TXvfbRun::FramesUntil(const std::function<bool()>& predicate, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (predicate())
            return true;
        Frame();
    }
    return predicate();
}

void TXvfbRun::Push(const SDL_Event& event, int afterFrames)
{
    // Frame counts up before it compares, hence the 1: at frame 10 an event with afterFrames 0 is
    // due at 11, the next call.
    m_pending.push_back({event, m_frame + 1 + afterFrames});
}

SDL_Event TXvfbRun::MouseEvent(Uint32 type, TPoint window, Uint32 buttons, Uint8 button) const
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = window.X;
        event.motion.y = window.Y;
        event.motion.state = buttons;
    } else {
        event.button.x = window.X;
        event.button.y = window.Y;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
    }
    return event;
}

// Both ends are mapped now, through the view at queueing time. The motion, press, steps and
// release take steps + 3 frames: 3 for a click, which is what Click runs, and 7 for a drag of 4
// steps.
void TXvfbRun::QueuePress(TPoint from, TPoint to, int steps, Uint8 button)
{
    const TPoint start = ToWindow(from);
    const TPoint end = ToWindow(to);
    Push(MouseEvent(SDL_MOUSEMOTION, start, 0), 0);
    Push(MouseEvent(SDL_MOUSEBUTTONDOWN, start, 0, button), 1);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end: from 100 to 110
        // in 4 steps gives 102, 105, 107, 110.
        const TPoint step{start.X + (end.X - start.X) * i / steps, start.Y + (end.Y - start.Y) * i / steps};
        Push(MouseEvent(SDL_MOUSEMOTION, step, SDL_BUTTON(button)), 1 + i);
    }
    Push(MouseEvent(SDL_MOUSEBUTTONUP, end, 0, button), 2 + steps);
}

void TXvfbRun::QueueMove(TPoint point)
{
    Push(MouseEvent(SDL_MOUSEMOTION, ToWindow(point), 0), 0);
}

void TXvfbRun::QueueKey(SDL_Keycode key, const std::string& text)
{
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.sym = key;
    down.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Push(down, 0);
    std::string typed = text;
    // For printable ASCII the SDL key code is the character itself, lower case for letters; a
    // capital has to come in as text.
    if (typed.empty() && key >= 32 && key < 127)
        typed = std::string(1, static_cast<char>(key));
    // The text must leave room for the closing zero, which the zeroed event supplies; with longer
    // text the key goes out alone.
    if (!typed.empty() && typed.size() < sizeof(SDL_TextInputEvent::text)) {
        SDL_Event input{};
        input.type = SDL_TEXTINPUT;
        typed.copy(input.text.text, typed.size());
        Push(input, 0);
    }
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    Push(up, 1);
}

TPoint TXvfbRun::ToWindow(TPoint point) const
{
    // The engine's shift leads from the game area to the surface, and the view from there to the
    // window.
    const TPoint surface =
        m_engine ? TPoint{point.X + m_engine->GetShiftLeft(), point.Y + m_engine->GetShiftTop()} : point;
    return SurfaceToWindow(surface, m_video.LastView(), m_video.SurfaceSize().X, m_video.SurfaceSize().Y);
}

TPoint TXvfbRun::Centre(const std::string& path) const
{
    return WidgetScreenCentre(Widget(Top(), path));
}

std::shared_ptr<TGame> TXvfbRun::Game() const
{
    return EngineGame(m_engine);
}

std::string TXvfbRun::Top() const
{
    return EngineTopScreen(m_engine);
}

IGameScreenSlavePtr TXvfbRun::Screen(const std::string& name) const
{
    return EngineScreen(m_engine, name);
}

IWidgetPtr TXvfbRun::Widget(const std::string& screen, const std::string& path) const
{
    return EngineScreenWidget(m_engine, screen, path);
}

std::string TXvfbRun::WindowText() const
{
    const TPoint size = m_sdlVideo.OutputSize();
    return "renderer " + m_sdlVideo.RendererName() + ", window " + std::to_string(size.X) + "x" +
           std::to_string(size.Y);
}

bool TXvfbRun::Screenshot(const std::string& name)
{
    TVideoFrame frame;
    if (!m_sdlVideo.ReadBackFrame(frame))
        return Check(false, "no picture to read back for " + name + ": " + TSdlVideo::LastError());
    // The frame is blue, green, red, alpha: red first and no alpha in the file.
    ImageFile::TPixels image;
    image.Width = frame.Width;
    image.Height = frame.Height;
    image.Channels = 3;
    image.Data.reserve(frame.Pixels.size() / 4 * 3);
    for (std::size_t i = 0; i + 3 < frame.Pixels.size(); i += 4)
        image.Data.insert(image.Data.end(), {frame.Pixels[i + 2], frame.Pixels[i + 1], frame.Pixels[i]});
    std::error_code ec;
    // An error here is not tested; it shows when the file cannot be written below.
    std::filesystem::create_directories(m_looks, ec);
    const std::filesystem::path path = m_looks / (name + ".png");
    const std::string bytes = ImageFile::EncodePng(image);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out write errors that buffering would hide until the file
    // closes.
    if (!Check(!bytes.empty() && file.flush().good(), "cannot write " + path.string()))
        return false;
    std::printf("xvfb run: %s\n", path.string().c_str());
    return true;
}

int TXvfbRun::ShownColours()
{
    TVideoFrame frame;
    if (!m_sdlVideo.ReadBackFrame(frame) || frame.Width <= 0 || frame.Height <= 0)
        return 0;
    std::set<std::uint32_t> colours;
    for (std::int32_t row = 0; row < 64; ++row)
        for (std::int32_t column = 0; column < 64; ++column) {
            // The middle of each grid cell: at width 640 the columns are 5, 15 and so on to 635,
            // always inside the frame.
            const TRGBQuad pixel = frame.At((2 * column + 1) * frame.Width / 128, (2 * row + 1) * frame.Height / 128);
            colours.insert(std::uint32_t{pixel.rgbRed} << 16 | std::uint32_t{pixel.rgbGreen} << 8 | pixel.rgbBlue);
        }
    return static_cast<int>(colours.size());
}

// Returns ok so that callers can branch on it; a failure does not stop the script, it only adds to
// the count behind the exit status.
bool TXvfbRun::Check(bool ok, const std::string& what)
{
    if (!ok) {
        ++m_failures;
        std::fprintf(stderr, "xvfb run: %s: FAILED: %s\n", m_script.c_str(), what.c_str());
    }
    return ok;
}
