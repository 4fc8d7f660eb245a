// Platform events to mouse messages, keyboard calls, focus and the close query; the cursor.
#include "tests/engine/EngineFakes.h"

#include "platform/KeyCodes.h"

namespace {

// The defaults describe a single click without modifiers at the point that kAt repeats. Held
// buttons are not filled in here; they travel in the Buttons mask of a move.
TPlatformEvent Mouse(TPlatformEventKind kind, TPlatformButton button, std::int32_t clicks = 1,
                     std::uint32_t modifiers = 0, TPoint position = {100, 200})
{
    TPlatformEvent event;
    event.Kind = kind;
    event.Button = button;
    event.Clicks = clicks;
    event.Modifiers = modifiers;
    event.Position = position;
    return event;
}

// The buttons are a mask of TPlatformButton values, so several can be held at once.
TPlatformEvent Move(std::uint32_t buttons, TPoint position = {100, 200})
{
    TPlatformEvent event;
    event.Kind = pe_MouseMove;
    event.Buttons = buttons;
    event.Position = position;
    return event;
}

TPlatformEvent Key(TPlatformEventKind kind, std::uint32_t character, std::uint32_t modifiers = 0)
{
    TPlatformEvent event;
    event.Kind = kind;
    event.Character = character;
    event.Modifiers = modifiers;
    return event;
}

TPlatformEvent Plain(TPlatformEventKind kind)
{
    TPlatformEvent event;
    event.Kind = kind;
    return event;
}

TPlatformEvent Text(const std::string& text)
{
    TPlatformEvent event;
    event.Kind = pe_Text;
    event.Text = text;
    return event;
}

// Both modifier bits together, so the cases do not depend on which of the two the engine looks
// for.
constexpr std::uint32_t kCtrl = KEYMOD_Control | KEYMOD_Command;
// Equal to the helpers' default position. The cases expect it back unchanged because a window maps
// positions one to one.
constexpr TPoint kAt{100, 200};

struct TMouseCase {
    const char* name;
    bool doubleClick;  // INI_MouseDoubleClick
    std::vector<TPlatformEvent> events;
    std::vector<TMouseCall> want;
};

// With double clicks off, a press with Clicks 2 is a plain MM_LeftDown; with them on it becomes
// MM_LeftDouble, and the release is the same either way. For moves with several buttons held, left
// wins over right and right over middle.
const TMouseCase kMouseCases[] = {
    {"SecondPressWithDoubleClicksOff", false,
     {Mouse(pe_MouseDown, pb_Left), Mouse(pe_MouseUp, pb_Left), Mouse(pe_MouseDown, pb_Left, 2),
      Mouse(pe_MouseUp, pb_Left, 2)},
     {{MM_LeftDown, kAt, MB_None}, {MM_LeftUp, kAt, MB_None}, {MM_LeftDown, kAt, MB_None}, {MM_LeftUp, kAt, MB_None}}},
    {"SecondPressWithDoubleClicksOn", true,
     {Mouse(pe_MouseDown, pb_Left), Mouse(pe_MouseUp, pb_Left), Mouse(pe_MouseDown, pb_Left, 2),
      Mouse(pe_MouseUp, pb_Left, 2), Mouse(pe_MouseDown, pb_Right, 2)},
     {{MM_LeftDown, kAt, MB_None}, {MM_LeftUp, kAt, MB_None}, {MM_LeftDouble, kAt, MB_None}, {MM_LeftUp, kAt, MB_None},
      {MM_RightDouble, kAt, MB_None}}},
    // Released after Control: still the right button's release.
    {"ControlClickIsTheRightButton", false,
     {Mouse(pe_MouseDown, pb_Left, 1, kCtrl), Mouse(pe_MouseUp, pb_Left), Mouse(pe_MouseDown, pb_Left),
      Mouse(pe_MouseUp, pb_Left, 1, kCtrl)},
     {{MM_RightDown, kAt, MB_None}, {MM_RightUp, kAt, MB_None}, {MM_LeftDown, kAt, MB_None}, {MM_LeftUp, kAt, MB_None}}},
    {"RightAndMiddleButtons", false,
     {Mouse(pe_MouseDown, pb_Right), Mouse(pe_MouseUp, pb_Right), Mouse(pe_MouseDown, pb_Middle),
      Mouse(pe_MouseUp, pb_Middle)},
     {{MM_RightDown, kAt, MB_None}, {MM_RightUp, kAt, MB_None}, {MM_MiddleDown, kAt, MB_None}, {MM_MiddleUp, kAt, MB_None}}},
    {"MovesCarryOneHeldButton", false,
     {Move(pb_Left | pb_Right), Move(pb_Right | pb_Middle), Move(pb_Middle), Move(0)},
     {{MM_Move, kAt, MB_Left}, {MM_Move, kAt, MB_Right}, {MM_Move, kAt, MB_Middle}, {MM_Move, kAt, MB_None}}},
    {"IgnoredWhileUnfocused", false,
     {Plain(pe_FocusLost), Mouse(pe_MouseDown, pb_Left), Move(0), Mouse(pe_MouseUp, pb_Left)},
     {}},
};

class EngineMouse : public EngineFixture, public testing::WithParamInterface<TMouseCase> {};

TEST_P(EngineMouse, SendsTheGameMessages)
{
    const TMouseCase& c = GetParam();
    // Set after SetUp has reset the constants, and undone by the reset in TearDown, so one case
    // cannot affect the next.
    INI_MouseDoubleClick = c.doubleClick;
    StartAndRunFirstFrame();
    for (const TPlatformEvent& event : c.events)
        m_engine->DispatchEvent(event);
    // Comparing the whole list also catches extra messages and a wrong order.
    EXPECT_EQ(Game().Mouse, c.want);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Events, EngineMouse, testing::ValuesIn(kMouseCases),
                         [](const auto& info) { return std::string(info.param.name); });

using EngineInput = EngineFixture;

TEST_F(EngineInput, PositionsAreMappedThroughTheViewRectangle)
{
    Start();
    SetFullScreen(true);  // 1920 × 1080: game area 1365 × 768, ShiftLeft 170
    Tick();
    // The scale is 1080 / 768 = 1.40625. 960 / 1.40625 is 682, less the shift of 170 gives 512;
    // 540 / 1.40625 is 384. The screen's left edge therefore lies at -170.
    m_engine->DispatchEvent(Mouse(pe_MouseDown, pb_Left, 1, 0, TPoint{960, 540}));
    m_engine->DispatchEvent(Mouse(pe_MouseDown, pb_Left, 1, 0, TPoint{0, 0}));
    EXPECT_EQ(Game().Mouse, (std::vector<TMouseCall>{{MM_LeftDown, {512, 384}, MB_None}, {MM_LeftDown, {-170, 0}, MB_None}}));

    // Letter-boxed without widening: positions in the bars fall outside the game area.
    m_video.SetDesktopSize(TPoint{1280, 1024});
    m_engine->SetParam("WideScreenMode", TVariant("system"));
    // Going to a window and back makes the engine enter full screen anew, with the changed desktop
    // size and wide screen setting. The Tick that follows makes the mode.
    SetFullScreen(false);
    SetFullScreen(true);
    Tick(8);
    Game().Mouse.clear();
    // The width sets the scale, 1280 / 1024 = 1.25, so the picture is 960 high with bars of 32.
    // Then (512 - 32) / 1.25 = 384, and (10 - 32) / 1.25 = -17.6 is cut to -17.
    m_engine->DispatchEvent(Mouse(pe_MouseDown, pb_Left, 1, 0, TPoint{640, 512}));
    m_engine->DispatchEvent(Mouse(pe_MouseDown, pb_Left, 1, 0, TPoint{10, 10}));
    EXPECT_EQ(Game().Mouse, (std::vector<TMouseCall>{{MM_LeftDown, {512, 384}, MB_None}, {MM_LeftDown, {8, -17}, MB_None}}));

    // The cursor position is kept inside the game area in full screen.
    m_events.SetMouseState(TMouseState{TPoint{10, 10}, 0, true});
    // The same point gave (8, -17) as a press; here the negative Y is raised to 0.
    EXPECT_EQ(m_engine->GetCursorPos(), (TPoint{8, 0}));
}

TEST_F(EngineInput, CursorPositionInAWindowIsNotClamped)
{
    StartAndRunFirstFrame();
    // One coordinate is negative and the other lies below the game area; both must come back
    // untouched.
    m_events.SetMouseState(TMouseState{TPoint{-5, 900}, 0, false});
    EXPECT_EQ(m_engine->GetCursorPos(), (TPoint{-5, 900}));
}

TEST_F(EngineInput, KeysGiveDownOrUpThenCharacter)
{
    StartAndRunFirstFrame();
    m_engine->DispatchEvent(Key(pe_KeyDown, 'a', KEYMOD_Shift));
    TPlatformEvent repeat = Key(pe_KeyDown, 'a', KEYMOD_Shift);
    // A repeated press sends another KK_Down, but the release still gives a single KK_Char.
    repeat.Repeat = true;
    m_engine->DispatchEvent(repeat);
    m_engine->DispatchEvent(Key(pe_KeyUp, 'a', KEYMOD_Shift));
    // Character 3 reaches the game as KEY_Return, so press and release agree although the two
    // events differ.
    m_engine->DispatchEvent(Key(pe_KeyDown, 3));  // the keypad's Enter
    m_engine->DispatchEvent(Key(pe_KeyUp, KEY_Return));
    // A key without a character sends nothing at all, neither on press nor on release.
    m_engine->DispatchEvent(Key(pe_KeyDown, 0));  // Shift alone
    m_engine->DispatchEvent(Key(pe_KeyUp, 0));
    const std::vector<TKeyCall> want = {
        {KK_Down, 'a', KEYMOD_Shift}, {KK_Down, 'a', KEYMOD_Shift}, {KK_Up, 'a', KEYMOD_Shift}, {KK_Char, 'a', KEYMOD_Shift},
        {KK_Down, KEY_Return, 0}, {KK_Up, KEY_Return, 0}, {KK_Char, KEY_Return, 0},
    };
    EXPECT_EQ(Game().Keys, want);
}

TEST_F(EngineInput, TypedTextGivesTheLayoutsCharactersAndTheirKeysReleaseNone)
{
    StartAndRunFirstFrame();
    // Shift+1 and Shift+/ as a layout makes them, overlapping as fast typing does.
    m_engine->DispatchEvent(Key(pe_KeyDown, '1', KEYMOD_Shift));
    // Text arriving after a press supplies that key's KK_Char, with modifiers 0, and the key's
    // release then sends KK_Up alone. With two keys down, the engine has to remember this for each
    // of them.
    m_engine->DispatchEvent(Text("!"));
    m_engine->DispatchEvent(Key(pe_KeyDown, '/', KEYMOD_Shift));
    m_engine->DispatchEvent(Text("?"));
    m_engine->DispatchEvent(Key(pe_KeyUp, '1', KEYMOD_Shift));
    m_engine->DispatchEvent(Key(pe_KeyUp, '/', KEYMOD_Shift));
    // A letter whose case changed between press and release; Backspace, which makes no text.
    m_engine->DispatchEvent(Key(pe_KeyDown, 'a'));
    m_engine->DispatchEvent(Text("a"));
    // The release carries 'A' where the press carried 'a'. It must still be matched to that press,
    // or a second character would follow.
    m_engine->DispatchEvent(Key(pe_KeyUp, 'A', KEYMOD_Shift));
    m_engine->DispatchEvent(Key(pe_KeyDown, KEY_Backspace));
    // No text came for this key, so its release supplies the KK_Char.
    m_engine->DispatchEvent(Key(pe_KeyUp, KEY_Backspace));
    // Text without a key (an input method), beyond 16 bits, and a control character it never sends.
    m_engine->DispatchEvent(Text("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82\x7F"));  // é € and a face
    // The last text event gives three calls, one for each code point: two bytes for 0xE9, three
    // for 0x20AC, four for 0x1F642. The final byte, 0x7F, gives none.
    const std::vector<TKeyCall> want = {
        {KK_Down, '1', KEYMOD_Shift}, {KK_Char, '!', 0}, {KK_Down, '/', KEYMOD_Shift}, {KK_Char, '?', 0},
        {KK_Up, '1', KEYMOD_Shift},   {KK_Up, '/', KEYMOD_Shift},
        {KK_Down, 'a', 0},            {KK_Char, 'a', 0}, {KK_Up, 'A', KEYMOD_Shift},
        {KK_Down, KEY_Backspace, 0},  {KK_Up, KEY_Backspace, 0}, {KK_Char, KEY_Backspace, 0},
        {KK_Char, 0xE9, 0},           {KK_Char, 0x20AC, 0}, {KK_Char, 0x1F642, 0},
    };
    EXPECT_EQ(Game().Keys, want);
}

TEST_F(EngineInput, FocusGainedWithAHeldButtonSendsItsPress)
{
    StartAndRunFirstFrame();
    m_engine->DispatchEvent(Plain(pe_FocusLost));
    // A second loss in a row is not passed on: the game sees one false.
    m_engine->DispatchEvent(Plain(pe_FocusLost));
    // No press event is sent for these buttons. On gaining focus the engine reads the mouse state
    // itself and sends one press, right before middle.
    m_events.SetMouseState(TMouseState{TPoint{50, 60}, pb_Right | pb_Middle, true});
    m_engine->DispatchEvent(Plain(pe_FocusGained));
    EXPECT_EQ(Game().Focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(Game().Mouse, (std::vector<TMouseCall>{{MM_RightDown, {50, 60}, MB_None}}));
    EXPECT_TRUE(m_engine->GetSoundEngineActive());
}

TEST_F(EngineInput, MinimisingInFullScreenLeavesFullScreen)
{
    Start();
    SetFullScreen(true);
    Tick();
    // Hidden first, so that the check for a shown cursor below proves that minimising brought it
    // back.
    m_engine->HideCursor();
    m_engine->DispatchEvent(Plain(pe_Minimized));
    // One entry, although the test itself set "yes" earlier: the game is told of the change the
    // engine made on its own, not of that one.
    EXPECT_EQ(Game().ChangedParams,
              (std::vector<std::pair<std::string, std::string>>{{"FullScreenMode", "no"}}));
    EXPECT_FALSE(m_engine->IsFocused());
    EXPECT_TRUE(m_video.CursorShown());
    EXPECT_FALSE(m_engine->GetSoundEngineActive());

    // In a window, minimising only takes the focus away.
    auto& game = Game();
    game.ChangedParams.clear();
    m_engine->DispatchEvent(Plain(pe_Restored));
    SetFullScreen(false);
    Tick(8);
    m_engine->DispatchEvent(Plain(pe_Minimized));
    EXPECT_TRUE(game.ChangedParams.empty());
    EXPECT_FALSE(m_engine->IsFocused());
}

TEST_F(EngineInput, ARefusedCloseKeepsTheLoopRunning)
{
    StartAndRunFirstFrame();
    Game().AllowClose = false;
    // Queued rather than dispatched, so the request takes the path through ProcessMessage.
    m_events.Push(Plain(pe_CloseRequested));
    Tick(8);
    Tick(8);
    // Two ticks but one query: a refused request is dropped, not asked again.
    EXPECT_EQ(Game().CloseQueries, 1);
    EXPECT_EQ(Game().Updates.size(), 2u);

    Game().AllowClose = true;
    m_events.Push(Plain(pe_CloseRequested));
    Tick(8);
    Tick(8);
    EXPECT_EQ(Game().CloseQueries, 2);
    // Still 2: once the close is allowed, further ticks do not update the game.
    EXPECT_EQ(Game().Updates.size(), 2u);
}

// The count starts at 1 and stops at 0, so the second hide changes nothing and one show is enough
// to bring the cursor back. The platform is called just when the count passes between 0 and 1:
// three times here.
TEST_F(EngineInput, CursorHidingNests)
{
    Start();
    EXPECT_EQ(m_engine->GetCursorShowCount(), 1);
    m_engine->HideCursor();
    m_engine->HideCursor();
    EXPECT_FALSE(m_video.CursorShown());
    EXPECT_EQ(m_video.CursorCalls, 1);
    EXPECT_EQ(m_engine->GetCursorShowCount(), 0);
    m_engine->ShowCursor();
    m_engine->ShowCursor();
    EXPECT_TRUE(m_video.CursorShown());
    EXPECT_EQ(m_engine->GetCursorShowCount(), 2);
    m_engine->HideCursor();
    EXPECT_TRUE(m_video.CursorShown());
    m_engine->HideCursor();
    EXPECT_FALSE(m_video.CursorShown());
    EXPECT_EQ(m_video.CursorCalls, 3);
}

TEST_F(EngineInput, TheSystemCursorShowsOutsideTheWindowOnly)
{
    StartAndRunFirstFrame();
    m_engine->HideCursor();
    // X 1100 lies beyond the 1024 wide game area. The system cursor appears there even though the
    // game has hidden it, and goes again once the mouse is back inside.
    m_engine->DispatchEvent(Move(0, TPoint{1100, 10}));
    EXPECT_TRUE(m_video.CursorShown());
    m_engine->DispatchEvent(Move(0, TPoint{10, 10}));
    EXPECT_FALSE(m_video.CursorShown());
}

}  // namespace
