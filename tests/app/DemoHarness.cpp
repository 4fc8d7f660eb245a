/*
 * Runs the demo's engine inside a test process on a scripted event queue, a clock moved by hand
 * and a video object that keeps the last frame. Building a TDemoRun starts the modules; Start or
 * RunLoop then creates the engine, and the destructor takes it down before the modules finish. The
 * Queue methods turn game points into window points and push platform events, TScriptedEvents
 * hands them to the engine, and Click, Key and MoveTo also run the frames needed. Checks read the
 * result back from the last frame, the screens' widgets, or the names of sounds and music that the
 * engine subclass records.
 */
#include "tests/app/DemoHarness.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/DemoClasses.h"
#include "app/ModuleStartup.h"
#include "engine/EngineStartup.h"
#include "engine/ResourceInterfaces.h"
#include "engine/SoundDefinitions.h"
#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/files/Cipher.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/files/EngineRoutines.h"
#include "framework/GameDeclarations.h"
#include "framework/GameScreen.h"
#include "framework/PreferenceFiles.h"
#include "framework/UserProfile.h"
#include "platform/KeyCodes.h"
#include "platform/dummy/DummyPreferredLanguages.h"

namespace {

// Records that the game asked to close.
class TDemoEngine : public TEngine {
public:
    using TEngine::TEngine;
    void Close() override
    {
        // Set before the base class closes, so the request is on record whatever the base call
        // does.
        Closed = true;
        TEngine::Close();
    }
    // Nothing clears it, so one request stays visible to TDemoRun::Closed for as long as the
    // engine object lives.
    bool Closed = false;
    // The names of the sounds asked to play, in order.
    std::uint32_t PlaySound(const std::shared_ptr<ISound>& sound) override
    {
        // A null sound is left out of the list but still passed on. The name is stored before the
        // base call, so the list tells what was asked for, not what could be heard.
        if (sound)
            PlayedSounds.push_back(sound->GetName());
        return TEngine::PlaySound(sound);
    }
    std::vector<std::string> PlayedSounds;
    // The names of the music asked to play, in order.
    std::uint32_t PlayMusic(const std::shared_ptr<IMusic>& music) override
    {
        // Same rule as for sounds: null is passed on without a record. LastMusic reads the back of
        // this list.
        if (music)
            PlayedMusic.push_back(music->GetName());
        return TEngine::PlayMusic(music);
    }
    std::vector<std::string> PlayedMusic;
};

}  // namespace

void StartDemoModules(const std::string& language)
{
    // The vector type is spelled out to reach the list overload; a plain string here would call
    // this function again without end.
    StartDemoModules(std::vector<std::string>{language});
}

// Clears the process-wide state first, so a test does not inherit what an earlier one left. The
// registry has to be emptied before the program's classes go in, as the reverse order would drop
// them.
void StartDemoModules(const std::vector<std::string>& languages)
{
    ResetEngineConstants();
    ResetGameDeclarations();
    GeneralClasses::ResetRegistry();
    RegisterProgramClasses();
    StartModules();
    TDummyPreferredLanguages preferred(languages);
    EngineRoutines::PrepareParamsAndLanguages(preferred);
}

// Mirrors StartDemoModules from the end back: modules finish while the class registry,
// declarations and constants are still in place.
void FinishDemoModules()
{
    FinishModules();
    GeneralClasses::ResetRegistry();
    ResetGameDeclarations();
    ResetEngineConstants();
}

// The centre of the widget's bounds in screen coordinates, or (-1, -1) for a null widget.
TPoint WidgetScreenCentre(const IWidgetPtr& widget)
{
    if (!widget)
        return TPoint{-1, -1};
    TRect rect;
    widget->GetBoundRect(rect);
    // Asks where the screen's origin lies in widget coordinates, then subtracts it to go the other
    // way. A widget 100 wide placed at x 40 sees the origin at -40, so its centre is 50 + 40 = 90.
    // This holds for shifted widgets, not for scaled or turned ones.
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    return TPoint{(rect.Left + rect.Right) / 2 - origin.X, (rect.Top + rect.Bottom) / 2 - origin.Y};
}

// Counts direct children only; grandchildren are not searched. An empty prefix matches every
// child, and a null collection gives 0.
int ChildrenNamed(IWidget& widget, const std::string& prefix)
{
    const IWidgetCollectionPtr children = widget.GetWidgets();
    int count = 0;
    for (int i = 0; children && i < children->GetCount(); ++i)
        count += children->GetItemsI(i)->GetName().rfind(prefix, 0) == 0;
    return count;
}

std::shared_ptr<TGame> EngineGame(const std::shared_ptr<TEngine>& engine)
{
    // Null both without an engine and when the engine's game is not a TGame, so callers need one
    // check.
    return engine ? std::dynamic_pointer_cast<TGame>(engine->GetGame()) : nullptr;
}

std::string EngineTopScreen(const std::shared_ptr<TEngine>& engine)
{
    const auto game = EngineGame(engine);
    return game ? game->GetTopGSName() : std::string();
}

IGameScreenSlavePtr EngineScreen(const std::shared_ptr<TEngine>& engine, const std::string& name)
{
    const auto game = EngineGame(engine);
    return game ? game->GameScreens()->GetItems(TVariant(name)) : nullptr;
}

// Each link from engine to screen to window widget may be null, and the first null one ends the
// walk with a null result.
IWidgetPtr EngineScreenWidget(const std::shared_ptr<TEngine>& engine, const std::string& screen,
                              const std::string& path)
{
    const IGameScreenSlavePtr slave = EngineScreen(engine, screen);
    const IWidgetPtr root = slave ? slave->GetWindowWidget() : nullptr;
    return root ? root->GetWidget(path) : nullptr;
}

TPoint SurfaceToWindow(TPoint point, const TRect& view, std::int32_t width, std::int32_t height)
{
    // An empty view or surface would mean a division by zero or a collapsed point, so the point
    // comes back unchanged.
    if (width <= 0 || height <= 0 || view.Right <= view.Left || view.Bottom <= view.Top)
        return point;
    // The middle of the window pixels that show the surface pixel.
    const auto map = [](std::int32_t v, std::int32_t from, std::int32_t to, std::int32_t size) {
        // Pixel v has its middle at (2v + 1) / (2 * size) of the width. With 100 surface pixels
        // shown on window columns 0 to 200, v = 10 gives 21 * 200 / 200 = 21, inside the columns
        // 20 and 21 that show it. The product is taken in 64 bits so large values do not overflow.
        return from + static_cast<std::int32_t>((2 * std::int64_t{v} + 1) * (to - from) / (2 * std::int64_t{size}));
    };
    return TPoint{map(point.X, view.Left, view.Right, width), map(point.Y, view.Top, view.Bottom, height)};
}

// Events already due are handed out first, without counting a frame.
bool TScriptedEvents::WaitEvent(TPlatformEvent& event, std::uint32_t timeoutMs)
{
    if (Take(event))
        return true;
    // Only the loop's own wait is a frame; waits without time come from inside a frame.
    if (timeoutMs == 0)
        return false;
    ++m_frame;
    if (OnIdle)
        OnIdle(timeoutMs);
    // OnIdle may have pushed input, and the frame count has moved on, so a second look delivers
    // such events from this same wait.
    return Take(event);
}

// Takes the next due event and updates the mouse state at delivery, not at queueing, so the state
// agrees with the events the engine has received so far.
bool TScriptedEvents::Take(TPlatformEvent& event)
{
    if (!HasPending())
        return false;
    // Moved out before the pop, which destroys the queue's front element.
    event = std::move(m_queue.front().event);
    m_queue.pop_front();
    switch (event.Kind) {
    case pe_MouseMove:
        m_mouse.Position = event.Position;
        // A move replaces the whole button mask, so a move made during a drag has to carry the
        // held button itself, as QueueDrag's steps do.
        m_mouse.Buttons = event.Buttons;
        m_mouse.InWindow = true;
        break;
    case pe_MouseDown:
        m_mouse.Position = event.Position;
        m_mouse.Buttons |= event.Button;
        break;
    case pe_MouseUp:
        m_mouse.Position = event.Position;
        // Clears the released button's bit alone; other buttons held at the time stay down.
        m_mouse.Buttons &= ~static_cast<std::uint32_t>(event.Button);
        break;
    default:
        break;
    }
    return true;
}

// Relies on StartDemoModules having run, since it uses the game declarations and the preference
// path. False means there is no preference folder or the saving failed.
bool WriteDemoRunPlayer()
{
    const std::string folder = EngineRoutines::GetPreferencePath();
    const TGameDeclarations& declarations = GameDeclarations();
    if (folder.empty())
        return false;
    // An existing profile file is kept as it is, so a second run on the same folder goes on with
    // the first run's player.
    if (std::filesystem::exists(folder + declarations.UP_FileName))
        return true;
    auto profiles = TAbstractObject::Create<TUserProfileCollection>();
    profiles->AddProfile(DemoRunPlayer)->SetCustomData(R"(<gamescreen play_mode="1"/>)");
    profiles->SetCurrentUserProfile(DemoRunPlayer);
    std::string xml;
    // The file is written only if the XML could be made, and enciphered with the key from the game
    // declarations.
    return PreferenceFiles::SaveObjectToXml(profiles, "userprofiles", xml) &&
           EngineRoutines::SaveTextToPrefsFile(declarations.UP_FileName,
                                               PreferenceFiles::Encipher(xml, declarations.UP_EncryptionKey));
}

TDemoRun::TDemoRun(const std::string& prefsFolder, const std::string& language, const std::string& appFolder,
                   TDemoPrefs prefs)
    : m_back(std::filesystem::current_path()),
      m_data("VELMORA2_DATA", appFolder),
      m_config("XDG_CONFIG_HOME", prefsFolder)
{
    // The working directory is saved and both folder settings are made in the member initialisers,
    // so they precede the modules' start. The player file comes after it, as its name and key are
    // in the declarations.
    StartDemoModules(language);
    if (prefs == TDemoPrefs::OnePlayer && !WriteDemoRunPlayer())
        Diagnostics::Error("the demo run's player could not be written into the preferences folder under '" +
                           prefsFolder + "'");
}

TDemoRun::~TDemoRun()
{
    // The order matters: the engine is done, then released, and only then are the modules and the
    // class registry taken down.
    Finish();
    m_engine.reset();
    FinishDemoModules();
    std::error_code ec;
    // The error code overload keeps a failed directory change from throwing out of the destructor.
    std::filesystem::current_path(m_back, ec);
}

bool TDemoRun::DataStaged()
{
    // Two files stand for the whole data folder; the others are not looked at.
    return std::filesystem::exists(VELMORA_APP_FOLDER "/data/ini/Velmora2.ini") &&
           std::filesystem::exists(VELMORA_APP_FOLDER "/data/screens/GS_Main.xml");
}

bool TDemoRun::Start()
{
    TEnginePlatform platform{m_video, m_video, m_events, m_clock};
    auto engine = TEngine::CreateEngine<TDemoEngine>(platform);
    if (!engine->Init(INI_FileName))
        return false;
    // Kept only after Init succeeded, so after a failed Start there is no engine and Frame does
    // nothing.
    m_engine = engine;
    m_engine->SetActive(true);
    m_engine->SynchronizeParams();
    TPlatformEvent focus;
    focus.Kind = pe_FocusGained;
    // Only queued here; the engine receives it when frames are run.
    m_events.Push(focus);
    return true;
}

// May be called more than once: the flag lets Done run a single time. The engine pointer is kept,
// so Closed and SoundsPlayed still answer afterwards.
void TDemoRun::Finish()
{
    if (m_engine && !m_finished) {
        m_finished = true;
        m_engine->Done();
    }
}

// Runs the program's own loop instead of single Frame calls. Each timed wait of that loop moves
// the clock by its timeout and calls the script with 0, 1, 2 and so on.
bool TDemoRun::RunLoop(const std::function<void(int frame)>& script)
{
    int frame = 0;
    m_events.OnIdle = [&](std::uint32_t timeoutMs) {
        m_clock.Advance(timeoutMs);
        // A wait that comes before the engine exists moves the clock but uses up no frame number.
        if (m_engine)
            script(frame++);
    };
    TPlatformEvent focus;
    focus.Kind = pe_FocusGained;
    m_events.Push(focus);
    const bool started = EngineRoutines::RunGame(TEnginePlatform{m_video, m_video, m_events, m_clock},
                                                 [this](const TEnginePlatform& platform) {
                                                     auto engine = TEngine::CreateEngine<TDemoEngine>(platform);
                                                     // Stored at creation, so the script can reach the
                                                     // engine while RunGame is still running.
                                                     m_engine = engine;
                                                     return IAppPtr(engine);
                                                 });
    // The callback refers to this call's local counter and script, so it must not outlive the
    // call.
    m_events.OnIdle = nullptr;
    // Keeps Finish, and with it the destructor, from calling Done on an engine that RunGame has
    // handled.
    m_finished = true;
    return started;
}

// One frame by hand: due input is handled first, then time passes, then one more message pass runs
// with the new time.
void TDemoRun::Frame(std::uint32_t ms)
{
    if (!m_engine)
        return;
    m_events.NextFrame();
    while (m_events.HasPending())
        m_engine->ProcessMessage();
    m_clock.Advance(ms);
    m_engine->ProcessMessage();
}

bool TDemoRun::FramesUntil(const std::function<bool()>& predicate, int limit)
{
    // The condition is tested before each frame and once after the last, so one that already holds
    // costs no frame, and a limit of 0 is a plain check.
    for (int i = 0; i < limit; ++i) {
        if (predicate())
            return true;
        Frame();
    }
    return predicate();
}

TPoint TDemoRun::ToWindow(TPoint point) const
{
    // Uses the view of the last frame at queueing time; a later change of view does not move
    // events already queued.
    const TVideoFrame& frame = m_video.LastFrame();
    return SurfaceToWindow(Surface(point), m_video.LastView(), frame.Width, frame.Height);
}

// A click is a drag that does not move.
void TDemoRun::QueueClick(TPoint point, TPlatformButton button)
{
    // A drag of no steps pushes move, press and release at 0, 1 and 2, the same spacing that the
    // other buttons get below.
    if (button == pb_Left) {
        QueueDrag(point, point, 0);
        return;
    }
    m_mouseAt = point;
    TPlatformEvent move;
    move.Kind = pe_MouseMove;
    move.Position = ToWindow(point);
    Push(move);
    TPlatformEvent press = move;
    press.Kind = pe_MouseDown;
    press.Button = button;
    Push(press, 1);
    TPlatformEvent release = press;
    release.Kind = pe_MouseUp;
    Push(release, 2);
}

void TDemoRun::QueueFocus(bool gained)
{
    TPlatformEvent focus;
    focus.Kind = gained ? pe_FocusGained : pe_FocusLost;
    Push(focus);
}

bool TDemoRun::Settled(const std::string& name) const
{
    // Needs the screen on top, in its normal state, shown for more than twice the click guard
    // time, and no scripted input left. A name that gives no TGameScreen is not settled.
    const auto screen = std::dynamic_pointer_cast<TGameScreen>(Screen(name));
    return Top() == name && screen && screen->GetState() == gss_Normal &&
           screen->GetTimeSinceShown() > 2 * GameScreenClickGuardMs && InputDone();
}

std::string DemoPreferenceFile(const std::string& folder, const std::string& name, std::string_view key)
{
    // Searches subfolders too and deciphers the first file of that name; no match gives an empty
    // string. A folder that does not exist makes the iterator throw.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename() != name)
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return TCipher_Xtea(std::string(key)).CodeString(text.str(), paDecode, SF_Hex);
    }
    return {};
}

void TDemoRun::QueueDrag(TPoint from, TPoint to, int steps, TPlatformButton button)
{
    m_mouseAt = to;
    const TPoint start = ToWindow(from);
    const TPoint end = ToWindow(to);
    TPlatformEvent move;
    move.Kind = pe_MouseMove;
    move.Position = start;
    Push(move);
    TPlatformEvent press;
    press.Kind = pe_MouseDown;
    press.Position = start;
    press.Button = button;
    Push(press, 1);
    // With 4 steps from x 100 to 200 the moves go to 125, 150, 175 and 200 at 2 to 5, and the
    // release follows at 6. With 0 steps the loop is skipped, so nothing is divided by zero.
    for (int i = 1; i <= steps; ++i) {
        TPlatformEvent step;
        step.Kind = pe_MouseMove;
        step.Position = TPoint{start.X + (end.X - start.X) * i / steps, start.Y + (end.Y - start.Y) * i / steps};
        // The delivered move overwrites the button mask, so without this the button would seem
        // released in mid-drag.
        step.Buttons = button;
        Push(step, 1 + i);
    }
    TPlatformEvent release = press;
    release.Kind = pe_MouseUp;
    release.Position = end;
    Push(release, 2 + steps);
}

void TDemoRun::QueueMove(TPoint point)
{
    m_mouseAt = point;
    TPlatformEvent move;
    move.Kind = pe_MouseMove;
    move.Position = ToWindow(point);
    Push(move);
}

void TDemoRun::QueueKey(std::uint32_t character, std::uint32_t modifiers, const std::string& text)
{
    TPlatformEvent down;
    down.Kind = pe_KeyDown;
    down.Character = character;
    down.Modifiers = modifiers;
    Push(down);
    TPlatformEvent typed;
    typed.Kind = pe_Text;
    typed.Modifiers = modifiers;
    typed.Text = text;
    // Without a given text, a printable character types itself: 65 sends "A", while 13, or 65 with
    // Control held, sends no text event. Shift does not alter the letter, so the caller passes the
    // case wanted.
    if (text.empty() && character >= 32 && character < 127 && (modifiers & (KEYMOD_Control | KEYMOD_Command)) == 0)
        typed.Text = std::string(1, static_cast<char>(character));
    if (!typed.Text.empty())
        Push(typed);
    TPlatformEvent up = down;
    up.Kind = pe_KeyUp;
    Push(up, 1);
}

void TDemoRun::QueueCloseRequest()
{
    TPlatformEvent close;
    close.Kind = pe_CloseRequested;
    Push(close);
}

void TDemoRun::MoveTo(TPoint point)
{
    QueueMove(point);
    Frame();
}

void TDemoRun::Click(TPoint point, TPlatformButton button)
{
    QueueClick(point, button);
    // Three frames cover the move, press and release queued at 0, 1 and 2.
    Frames(3);
}

void TDemoRun::Key(std::uint32_t character, std::uint32_t modifiers, const std::string& text)
{
    QueueKey(character, modifiers, text);
    // Two frames, because the key's release is queued one later than its press.
    Frames(2);
}

void TDemoRun::CloseRequest()
{
    QueueCloseRequest();
    Frame();
}

bool TDemoRun::Closed() const
{
    // The record is in the subclass, so the pointer is cast back; before a start this gives false.
    const auto engine = std::dynamic_pointer_cast<TDemoEngine>(m_engine);
    return engine && engine->Closed;
}

int TDemoRun::SoundsPlayed(const std::string& name) const
{
    const auto engine = std::dynamic_pointer_cast<TDemoEngine>(m_engine);
    return engine ? static_cast<int>(std::count(engine->PlayedSounds.begin(), engine->PlayedSounds.end(), name)) : 0;
}

std::string TDemoRun::LastMusic() const
{
    const auto engine = std::dynamic_pointer_cast<TDemoEngine>(m_engine);
    return engine && !engine->PlayedMusic.empty() ? engine->PlayedMusic.back() : std::string();
}

std::shared_ptr<TGame> TDemoRun::Game() const
{
    return EngineGame(m_engine);
}

std::string TDemoRun::Top() const
{
    return EngineTopScreen(m_engine);
}

IGameScreenSlavePtr TDemoRun::Screen(const std::string& name) const
{
    return EngineScreen(m_engine, name);
}

IWidgetPtr TDemoRun::Widget(const std::string& screen, const std::string& path) const
{
    return EngineScreenWidget(m_engine, screen, path);
}

TPoint TDemoRun::Centre(const std::string& path)
{
    return WidgetScreenCentre(Widget(Top(), path));
}

TPoint TDemoRun::Surface(TPoint point) const
{
    // The shift is added to go from game to surface coordinates; without an engine the point is
    // returned as given.
    return m_engine ? TPoint{point.X + m_engine->GetShiftLeft(), point.Y + m_engine->GetShiftTop()} : point;
}

TRGBQuad TDemoRun::Pixel(std::int32_t gameX, std::int32_t gameY) const
{
    const TVideoFrame& frame = m_video.LastFrame();
    const TPoint at = Surface(TPoint{gameX, gameY});
    const std::int32_t x = at.X;
    const std::int32_t y = at.Y;
    // A point outside the frame yields a default pixel instead of an out-of-range read.
    if (x < 0 || y < 0 || x >= frame.Width || y >= frame.Height)
        return TRGBQuad{};
    return frame.At(x, y);
}

// Returns the number of differing pixels, 0 for a match, or -1 when there is nothing to compare:
// no picture, or no fully opaque pixel in the compared part.
int TDemoRun::PictureMismatches(const std::string& resource, TPoint at, TPoint size) const
{
    const auto image = m_engine ? Supports<IImageResource>(m_engine->GetResource(resource)) : nullptr;
    const ISurfacePtr picture = image ? image->GetSurface() : nullptr;
    if (!picture)
        return -1;
    // A size of 0 or less means the full width, and a larger one is cut to the picture: 100 asked
    // of a picture 64 wide compares 64.
    const std::int32_t width = size.X > 0 ? std::min(size.X, picture->GetWidth()) : picture->GetWidth();
    const std::int32_t height = size.Y > 0 ? std::min(size.Y, picture->GetHeight()) : picture->GetHeight();
    int opaque = 0;
    int wrong = 0;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const TRGBQuad want = picture->GetPixel(x, y);
            // A pixel that is not fully opaque mixes with what lies behind it, so its colour on
            // the frame cannot be foretold from the picture.
            if (want.rgbAlpha != 255)
                continue;
            ++opaque;
            // The blend of an opaque pixel may round a channel by one.
            const TRGBQuad got = Pixel(at.X + x, at.Y + y);
            // Channels up to 2 apart count as equal: 200 matches 202 but not 203. The bytes are
            // widened to int so the difference can be negative.
            const auto near = [](std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}) <= 2; };
            if (!near(got.rgbRed, want.rgbRed) || !near(got.rgbGreen, want.rgbGreen) || !near(got.rgbBlue, want.rgbBlue))
                ++wrong;
        }
    return opaque > 0 ? wrong : -1;
}

// An empty result means the cursor's picture is on the frame at the mouse point; otherwise the
// text says what differs.
std::string TDemoRun::CursorMismatch(TPoint mouse) const
{
    const auto game = Game();
    const ICursorPtr cursor = game ? game->GetCursors()->GetCurrentCursor() : nullptr;
    IWidgetPtr widget = cursor ? cursor->GetWidget() : nullptr;
    if (!widget)
        return "no current cursor";
    // The picture showing: the widget's own, or that of its visible "unpressed" or "pressed" child.
    std::string resource = VarToStr(widget->GetPropertyValue("resourcename"));
    for (const char* child : {"unpressed", "pressed"}) {
        // A child is looked up only while no name is known, so a name found on "unpressed" keeps
        // "pressed" from being asked.
        const IWidgetPtr part = resource.empty() ? widget->GetWidget(child) : nullptr;
        if (part && part->GetVisible())
            resource = VarToStr(part->GetPropertyValue("resourcename"));
    }
    const TPoint hotSpot = cursor->GetHotSpot();
    // The hot spot is the picture's point that lies on the mouse: with the mouse at x 100 and a
    // hot spot of 8, the picture starts at 92.
    const int wrong = PictureMismatches(resource, TPoint{mouse.X - hotSpot.X, mouse.Y - hotSpot.Y});
    if (wrong == 0)
        return {};
    return "cursor '" + cursor->GetName() + "' (picture '" + resource + "') at (" + std::to_string(mouse.X) + ", " +
           std::to_string(mouse.Y) + "): " + (wrong < 0 ? "no picture" : std::to_string(wrong) + " pixels differ");
}
