// The demo title headless: the real engine and game over the staged application folder, on the
// dummy video, a scripted event source and a virtual clock, with a temporary preferences folder.
// Frames are run one at a time (Frame) or by the engine's own loop (RunLoop, the events source
// then moving the clock and running a script between frames).
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "foundation/core/Clock.h"
#include "framework/Game.h"
#include "platform/IEventSource.h"
#include "platform/dummy/DummyVideo.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"

// Hands out pushed events and keeps the mouse state as a window system does. An event may wait for
// a number of frames: each wait of the engine's loop (a wait with a timeout) counts a frame and first
// runs the idle hook.
class TScriptedEvents : public IEventSource {
public:
    void Push(const TPlatformEvent& event, int afterFrames = 0) { m_queue.push_back({event, m_frame + afterFrames}); }
    // An event is due.
    bool HasPending() const { return !m_queue.empty() && m_queue.front().due <= m_frame; }
    bool Empty() const { return m_queue.empty(); }
    bool WaitEvent(TPlatformEvent& event, std::uint32_t timeoutMs) override;
    TMouseState MouseState() override { return m_mouse; }
    // Counts a frame (without the idle hook), for runs that drive the frames themselves.
    void NextFrame() { ++m_frame; }
    std::function<void(std::uint32_t timeoutMs)> OnIdle;

private:
    struct TQueued {
        TPlatformEvent event;
        int due = 0;
    };
    bool Take(TPlatformEvent& event);

    std::deque<TQueued> m_queue;
    TMouseState m_mouse;
    int m_frame = 0;
};

// The program's classes registered and its modules started over reset registries, the language
// chosen, as the program starts; and the same undone. Shared by every run of the demo in tests.
void StartDemoModules(const std::string& language);
// The same with the preferred languages in order (the first the demo has is taken).
void StartDemoModules(const std::vector<std::string>& languages);
void FinishDemoModules();
// The centre of a widget in screen coordinates; {-1, -1} without one.
TPoint WidgetScreenCentre(const IWidgetPtr& widget);
// How many of the widget's children have names that start with the prefix.
int ChildrenNamed(IWidget& widget, const std::string& prefix);
// The game an engine runs, the name of its top screen, a screen by its name and a widget of a
// screen by its path; empty where there is none.
std::shared_ptr<TGame> EngineGame(const std::shared_ptr<TEngine>& engine);
std::string EngineTopScreen(const std::shared_ptr<TEngine>& engine);
IGameScreenSlavePtr EngineScreen(const std::shared_ptr<TEngine>& engine, const std::string& name);
IWidgetPtr EngineScreenWidget(const std::shared_ptr<TEngine>& engine, const std::string& screen,
                              const std::string& path);
// A preference file of the folder (searched below it), deciphered with the key; empty when missing.
std::string DemoPreferenceFile(const std::string& folder, const std::string& name, std::string_view key);
// The middle of the window pixels that show a surface pixel, for a surface of width × height
// shown scaled into `view`; the point itself before a frame was shown.
TPoint SurfaceToWindow(TPoint point, const TRect& view, std::int32_t width, std::int32_t height);

// How a run finds its preferences folder: holding one player (DemoRunPlayer, current, untimed
// play), unless it holds players already, so the main menu asks for none; or as it is.
enum class TDemoPrefs { OnePlayer, AsItIs };
inline constexpr const char* DemoRunPlayer = "Tess";
// Writes "users.dat" with DemoRunPlayer, current, its story text the untimed play mode, into the
// preferences folder of the started modules, unless that folder holds "users.dat" already; false
// when it could not be written.
bool WriteDemoRunPlayer();

class TDemoRun {
public:
    // Modules started, every class registered, the language chosen ("en" unless given), the
    // application folder the staged demo unless given, the preferences folder holding one player
    // unless told to leave it as it is (a fresh folder for a first run).
    explicit TDemoRun(const std::string& prefsFolder, const std::string& language = "en",
                      const std::string& appFolder = VELMORA_APP_FOLDER, TDemoPrefs prefs = TDemoPrefs::OnePlayer);
    ~TDemoRun();
    TDemoRun(const TDemoRun&) = delete;
    TDemoRun& operator=(const TDemoRun&) = delete;

    // Whether the build has staged the demo's data.
    static bool DataStaged();

    // The engine's Init with the game file; false when the game does not start.
    bool Start();
    // The engine's Done (once).
    void Finish();
    // The start-up sequence's whole run: Init, the engine's loop until it closes, Done. The
    // script runs before each frame's wait with the frame's number; the clock moves by a frame.
    bool RunLoop(const std::function<void(int frame)>& script);

    // Pending events dispatched, then one frame after `ms` milliseconds.
    void Frame(std::uint32_t ms = 20);
    void Frames(int count, std::uint32_t ms = 20)
    {
        for (int i = 0; i < count; ++i)
            Frame(ms);
    }
    // Frames until the predicate holds, at most `limit` of them; whether it held.
    bool FramesUntil(const std::function<bool()>& predicate, int limit = 500);

    void Push(const TPlatformEvent& event, int afterFrames = 0) { m_events.Push(event, afterFrames); }
    // No event waits.
    bool InputDone() const { return m_events.Empty(); }
    // Input a frame apart, at game coordinates (mapped to the window as the frame was last shown):
    // a move, a press and a release of a button (the left one unless told); a drag from one point
    // to another; a move alone; a key pressed and released.
    void QueueClick(TPoint point, TPlatformButton button = pb_Left);
    // A drag moves in steps with the button held (the left one unless told); no steps is a click.
    void QueueDrag(TPoint from, TPoint to, int steps = 4, TPlatformButton button = pb_Left);
    // The window losing or regaining the input focus.
    void QueueFocus(bool gained);
    void QueueMove(TPoint point);
    // A key makes the text a platform makes for it between its press and its release: the text
    // given, or else its own character when that is printable and neither Control nor Command
    // is held.
    void QueueKey(std::uint32_t character, std::uint32_t modifiers = 0, const std::string& text = "");
    void QueueCloseRequest();
    // The same, each followed by its frames.
    void MoveTo(TPoint point);
    void Click(TPoint point, TPlatformButton button = pb_Left);
    void Key(std::uint32_t character, std::uint32_t modifiers = 0, const std::string& text = "");
    void CloseRequest();
    // A point of the game area in window pixels, through the view the last frame was shown in.
    TPoint ToWindow(TPoint point) const;
    // The centre of a widget on the top screen, in screen coordinates.
    TPoint Centre(const std::string& path);
    // Clicks the centre of a widget on the top screen.
    void ClickWidget(const std::string& path) { Click(Centre(path)); }
    void QueueClickWidget(const std::string& path) { QueueClick(Centre(path)); }

    std::shared_ptr<TEngine> Engine() const { return m_engine; }
    std::shared_ptr<TGame> Game() const;
    std::string Top() const;
    // That screen is on top, its show effect has ended, its click guard is past and no input waits.
    bool Settled(const std::string& name) const;
    // Frames run until that screen is settled; false when it never is.
    bool SettleOn(const std::string& name) { return FramesUntil([&] { return Settled(name); }); }
    // The screen of that name from the game's registry.
    IGameScreenSlavePtr Screen(const std::string& name) const;
    IWidgetPtr Widget(const std::string& screen, const std::string& path) const;
    // The last presented frame's pixel at a point of the game area (the frame may be wider, with
    // the game area in its middle).
    TRGBQuad Pixel(std::int32_t gameX, std::int32_t gameY) const;
    // A point of the game area on the engine's screen surface.
    TPoint Surface(TPoint point) const;
    // How many fully opaque pixels of the engine's picture `resource` (its top left `size`, the
    // whole picture without one) the last presented frame does not show (each channel within 2)
    // at `at` of the game area;
    // -1 when there is no such picture or it has no opaque pixel.
    int PictureMismatches(const std::string& resource, TPoint at, TPoint size = TPoint{}) const;
    // The same for the current cursor's picture at the mouse minus its hot spot; a text saying
    // what is wrong, empty when the cursor shows there.
    std::string CursorMismatch(TPoint mouse) const;
    // Where the last queued mouse event put the mouse, in game coordinates.
    TPoint MouseAt() const { return m_mouseAt; }
    const TDummyVideo& Video() const { return m_video; }
    TVirtualClock& Clock() { return m_clock; }
    // The game asked the engine to close.
    bool Closed() const;
    // How often the engine was asked to play the sound of that name since the run started.
    int SoundsPlayed(const std::string& name) const;
    // The name of the music the engine was last asked to play; empty when none.
    std::string LastMusic() const;

private:
    std::filesystem::path m_back;
    TEnvVar m_data;
    TEnvVar m_config;
    TVirtualClock m_clock{1000};
    TDummyVideo m_video{TPoint{1920, 1080}};
    TScriptedEvents m_events;
    std::shared_ptr<TEngine> m_engine;
    TPoint m_mouseAt{-1, -1};
    bool m_finished = false;
};
