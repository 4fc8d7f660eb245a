// Translation of SDL keys, modifiers and events into platform events.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "platform/KeyCodes.h"
#include "platform/sdl/SdlInternal.h"

namespace {

// One key press with its modifier state and the character code wanted for it; 0 means that the key
// has no character.
struct TKeyCase {
    const char* name;
    SDL_Keycode key;
    Uint16 mod;
    std::uint32_t want;
};

void PrintTo(const TKeyCase& c, std::ostream* os) { *os << c.name; }

// Shift and Caps Lock each flip the case of a letter, so both together give lower case again.
// Digits ignore Shift, and Control leaves the letter as it is instead of making a control code.
// Keypad keys give the same codes as their main counterparts.
constexpr TKeyCase kKeyCases[] = {
    {"Home", SDLK_HOME, KMOD_NONE, KEY_Home},
    {"End", SDLK_END, KMOD_NONE, KEY_End},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, KEY_Backspace},
    {"Tab", SDLK_TAB, KMOD_NONE, KEY_Tab},
    {"Return", SDLK_RETURN, KMOD_NONE, 13},
    {"KeypadEnterIsReturn", SDLK_KP_ENTER, KMOD_NONE, 13},
    {"Escape", SDLK_ESCAPE, KMOD_NONE, 27},
    {"Left", SDLK_LEFT, KMOD_NONE, 28},
    {"Right", SDLK_RIGHT, KMOD_NONE, 29},
    {"Up", SDLK_UP, KMOD_NONE, 30},
    {"Down", SDLK_DOWN, KMOD_NONE, 31},
    {"ForwardDelete", SDLK_DELETE, KMOD_NONE, 127},
    {"LetterLower", SDLK_f, KMOD_NONE, 'f'},
    {"LetterShiftUpper", SDLK_f, KMOD_LSHIFT, 'F'},
    {"LetterCapsUpper", SDLK_m, KMOD_CAPS, 'M'},
    {"LetterShiftAndCapsLower", SDLK_m, KMOD_RSHIFT | KMOD_CAPS, 'm'},
    {"LetterWithControlStaysLetter", SDLK_r, KMOD_LCTRL, 'r'},
    {"DigitIgnoresShift", SDLK_1, KMOD_LSHIFT, '1'},
    {"Space", SDLK_SPACE, KMOD_NONE, ' '},
    {"Punctuation", SDLK_MINUS, KMOD_NONE, '-'},
    {"KeypadDigit", SDLK_KP_7, KMOD_NUM, '7'},
    {"KeypadZero", SDLK_KP_0, KMOD_NUM, '0'},
    {"FunctionKeyHasNone", SDLK_F5, KMOD_NONE, 0},
    {"ShiftAloneHasNone", SDLK_LSHIFT, KMOD_LSHIFT, 0},
    {"NonAsciiKeyHasNone", 0xE4, KMOD_NONE, 0},
};

class SdlKeyTranslation : public testing::TestWithParam<TKeyCase> {};

TEST_P(SdlKeyTranslation, GivesCharacterCode)
{
    const TKeyCase& c = GetParam();
    EXPECT_EQ(TranslateSdlKey(c.key, c.mod), c.want) << "key=" << c.key << " mod=" << c.mod;
}
// GoogleTest builds the test names from these strings, so each name in the table must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Keys, SdlKeyTranslation, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TModifierCase {
    const char* name;
    Uint16 mod;
    std::uint32_t want;
};

void PrintTo(const TModifierCase& c, std::ostream* os) { *os << c.name; }

// Where KEYMOD_ControlIsCommand is set, the Control key must report the Command bit as well, so
// the wanted value is worked out per platform.
constexpr std::uint32_t kControlBits = KEYMOD_Control | (KEYMOD_ControlIsCommand ? KEYMOD_Command : 0);

// Left and right keys give the same bit, combined keys give the OR of their bits, and a modifier
// without a counterpart, such as Num Lock, adds nothing.
constexpr TModifierCase kModifierCases[] = {
    {"None", KMOD_NONE, 0},
    {"LeftShift", KMOD_LSHIFT, KEYMOD_Shift},
    {"RightShift", KMOD_RSHIFT, KEYMOD_Shift},
    {"CapsLock", KMOD_CAPS, KEYMOD_CapsLock},
    {"AltIsOption", KMOD_LALT, KEYMOD_Option},
    {"RightControl", KMOD_RCTRL, kControlBits},
    {"GuiIsCommand", KMOD_LGUI, KEYMOD_Command},
    {"NumLockIgnored", KMOD_NUM, 0},
    {"ControlShift", KMOD_LCTRL | KMOD_LSHIFT, kControlBits | KEYMOD_Shift},
};

class SdlModifierTranslation : public testing::TestWithParam<TModifierCase> {};

TEST_P(SdlModifierTranslation, GivesModifierBits)
{
    const TModifierCase& c = GetParam();
    EXPECT_EQ(TranslateSdlModifiers(c.mod), c.want) << "mod=" << c.mod;
}
INSTANTIATE_TEST_SUITE_P(Modifiers, SdlModifierTranslation, testing::ValuesIn(kModifierCases),
                         [](const auto& info) { return std::string(info.param.name); });

#if defined(__linux__)
TEST(SdlModifierTranslation, ControlSetsCommandOnLinux)
{
    // Uses plain numbers instead of the constants, so a changed constant shows up here even though
    // the table above would still agree with itself.
    EXPECT_EQ(TranslateSdlModifiers(KMOD_LCTRL), 256u | 4096u);
}
#endif

// Builds the event SDL would deliver. SDL_Event is a union, so type tells the translation which
// member to read and has to match the fields filled in.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod, Uint8 repeat = 0)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlEventTranslation, KeyEventsCarryCharacterModifiersAndRepeat)
{
    // The same object takes both results, so the second translation also has to clear the Repeat
    // flag the first one set.
    TPlatformEvent event;
    ASSERT_TRUE(TranslateSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_LSHIFT, 1), event));
    EXPECT_EQ(event.Kind, pe_KeyDown);
    EXPECT_EQ(event.Character, 13u);
    EXPECT_EQ(event.Modifiers, KEYMOD_Shift);
    EXPECT_TRUE(event.Repeat);

    // The SDL event carries a repeat count of 1, but a key release is never a repeat, so the flag
    // must come out false.
    ASSERT_TRUE(TranslateSdlEvent(KeyEvent(SDL_KEYUP, SDLK_a, KMOD_LSHIFT, 1), event));
    EXPECT_EQ(event.Kind, pe_KeyUp);
    EXPECT_EQ(event.Character, static_cast<std::uint32_t>('A'));
    EXPECT_FALSE(event.Repeat);
}

TEST(SdlEventTranslation, MouseButtonsAndClicks)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.clicks = 2;
    e.button.x = 12;
    e.button.y = -3;
    TPlatformEvent event;
    ASSERT_TRUE(TranslateSdlEvent(e, event));
    EXPECT_EQ(event.Kind, pe_MouseDown);
    EXPECT_EQ(event.Button, pb_Right);
    EXPECT_EQ(event.Clicks, 2);
    EXPECT_EQ(event.Position, (TPoint{12, -3}));

    // A missing click count reads as one click.
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_MIDDLE;
    e.button.clicks = 0;
    ASSERT_TRUE(TranslateSdlEvent(e, event));
    EXPECT_EQ(event.Kind, pe_MouseUp);
    EXPECT_EQ(event.Button, pb_Middle);
    EXPECT_EQ(event.Clicks, 1);

    // Side buttons have no counterpart.
    e.button.button = SDL_BUTTON_X1;
    // A false result means that there is no event to pass on, so the caller should not use the
    // output object.
    EXPECT_FALSE(TranslateSdlEvent(e, event));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 5;
    motion.motion.y = 6;
    // Motion carries the set of all buttons held, not a single one, so it arrives in Buttons as
    // combined flags and not in Button.
    motion.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK;
    ASSERT_TRUE(TranslateSdlEvent(motion, event));
    EXPECT_EQ(event.Kind, pe_MouseMove);
    EXPECT_EQ(event.Buttons, static_cast<std::uint32_t>(pb_Left | pb_Middle));
    EXPECT_EQ(event.Position, (TPoint{5, 6}));
}

TEST(SdlEventTranslation, WindowTextAndQuitEvents)
{
    struct TWindowCase {
        Uint8 sdl;
        TPlatformEventKind want;
    };
    // Closing the window gives the same kind as SDL_QUIT further down, so the receiver has one
    // case to handle for both.
    const TWindowCase cases[] = {
        {SDL_WINDOWEVENT_FOCUS_GAINED, pe_FocusGained}, {SDL_WINDOWEVENT_FOCUS_LOST, pe_FocusLost},
        {SDL_WINDOWEVENT_MINIMIZED, pe_Minimized},      {SDL_WINDOWEVENT_RESTORED, pe_Restored},
        {SDL_WINDOWEVENT_CLOSE, pe_CloseRequested},
        // The mouse coming over the window is a move to where it is.
        {SDL_WINDOWEVENT_ENTER, pe_MouseMove},
    };
    TPlatformEvent event;
    for (const TWindowCase& c : cases) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.sdl;
        // The cast is needed for a readable message: a Uint8 would be printed as a character.
        ASSERT_TRUE(TranslateSdlEvent(e, event)) << int(c.sdl);
        EXPECT_EQ(event.Kind, c.want) << int(c.sdl);
    }
    SDL_Event moved{};
    moved.type = SDL_WINDOWEVENT;
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    // Window events outside the table are refused even though their outer type is a known one.
    EXPECT_FALSE(TranslateSdlEvent(moved, event));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_TRUE(TranslateSdlEvent(quit, event));
    EXPECT_EQ(event.Kind, pe_CloseRequested);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The two escaped bytes are one character in UTF-8, followed by a plain x. The escape ends
    // there because x is not a hex digit. With the terminator the string takes 4 bytes, well
    // within SDL's text buffer.
    std::strcpy(text.text.text, "\xC3\xA4x");
    ASSERT_TRUE(TranslateSdlEvent(text, event));
    EXPECT_EQ(event.Kind, pe_Text);
    // The text must arrive byte for byte as UTF-8, with the two-byte character neither split nor
    // converted.
    EXPECT_EQ(event.Text, "\xC3\xA4x");

    // The wheel is no event of the game's.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    EXPECT_FALSE(TranslateSdlEvent(wheel, event));
}

}  // namespace
