// Translation of SDL's keys, buttons and window events into platform events.
#include "platform/sdl/SdlInternal.h"

#include <algorithm>
#include <cstdint>

#include "platform/KeyCodes.h"

// Turns SDL events into TPlatformEvent values through small translators for keys, modifiers,
// buttons and window events. TranslateSdlEvent is the entry point: it resets the event, picks a
// case by type and returns false when there is nothing to pass on. The translators keep no state,
// though some cases ask SDL for the current modifiers or mouse position. The startup hints stand
// apart and are set before SDL's subsystems start, since SDL reads the signal hint during
// initialisation.
void SdlSetStartupHints()
{
    // SIGINT and SIGTERM keep their usual effect instead of becoming SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Otherwise closing the last window would send SDL_QUIT as well as the window's own close
    // event, and both become pe_CloseRequested.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
}

// Gives a KEY_ code for the named keys, a character for keypad and printable ASCII keys, and 0 for
// the rest. Modifiers change letters only: Shift with the 1 key still gives '1'.
std::uint32_t TranslateSdlKey(SDL_Keycode key, Uint16 sdlModifiers)
{
    switch (key) {
    case SDLK_HOME: return KEY_Home;
    case SDLK_END: return KEY_End;
    case SDLK_BACKSPACE: return KEY_Backspace;
    case SDLK_TAB: return KEY_Tab;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return KEY_Return;
    case SDLK_ESCAPE: return KEY_Escape;
    case SDLK_LEFT: return KEY_Left;
    case SDLK_RIGHT: return KEY_Right;
    case SDLK_UP: return KEY_Up;
    case SDLK_DOWN: return KEY_Down;
    case SDLK_DELETE: return KEY_Delete;
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_PERIOD: return '.';
    case SDLK_KP_EQUALS: return '=';
    // Has its own case because SDL numbers keypad 0 after 9, outside the range tested below.
    case SDLK_KP_0: return '0';
    default: break;
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return static_cast<std::uint32_t>('1' + (key - SDLK_KP_1));
    // Function keys and letters outside ASCII end here; typed text arrives separately as pe_Text.
    if (key < 32 || key > 126)
        return 0;
    // SDL names a key by its unshifted character.
    const bool upper = ((sdlModifiers & KMOD_SHIFT) != 0) != ((sdlModifiers & KMOD_CAPS) != 0);
    // Shift and Caps Lock cancel out: 'a' with one of them gives 'A', with both it stays 'a'.
    if (upper && key >= 'a' && key <= 'z')
        return static_cast<std::uint32_t>(key - 'a' + 'A');
    return static_cast<std::uint32_t>(key);
}

std::uint32_t TranslateSdlModifiers(Uint16 sdlModifiers)
{
    std::uint32_t result = 0;
    if (sdlModifiers & KMOD_GUI)
        result |= KEYMOD_Command;
    if (sdlModifiers & KMOD_SHIFT)
        result |= KEYMOD_Shift;
    if (sdlModifiers & KMOD_CAPS)
        result |= KEYMOD_CapsLock;
    if (sdlModifiers & KMOD_ALT)
        result |= KEYMOD_Option;
    // Where KEYMOD_ControlIsCommand is set, Ctrl reports both flags, so a test for either one
    // matches.
    if (sdlModifiers & KMOD_CTRL) {
        result |= KEYMOD_Control;
        if (KEYMOD_ControlIsCommand)
            result |= KEYMOD_Command;
    }
    return result;
}

// Combines the held buttons into one set of pb_ flags; buttons beyond these three are dropped.
std::uint32_t TranslateSdlButtons(Uint32 sdlButtonMask)
{
    std::uint32_t result = 0;
    if (sdlButtonMask & SDL_BUTTON_LMASK)
        result |= pb_Left;
    if (sdlButtonMask & SDL_BUTTON_RMASK)
        result |= pb_Right;
    if (sdlButtonMask & SDL_BUTTON_MMASK)
        result |= pb_Middle;
    return result;
}

namespace {

// Translates the single button of a press or release; pb_None makes TranslateSdlEvent drop the
// event.
TPlatformButton TranslateButton(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return pb_Left;
    case SDL_BUTTON_RIGHT: return pb_Right;
    case SDL_BUTTON_MIDDLE: return pb_Middle;
    default: return pb_None;
    }
}

// Hiding counts as minimising and showing as restoring. Other window events, such as moves and
// resizes, return false.
bool TranslateWindowEvent(const SDL_WindowEvent& window, TPlatformEvent& event)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: event.Kind = pe_FocusGained; return true;
    case SDL_WINDOWEVENT_FOCUS_LOST: event.Kind = pe_FocusLost; return true;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: event.Kind = pe_Minimized; return true;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: event.Kind = pe_Restored; return true;
    case SDL_WINDOWEVENT_CLOSE: event.Kind = pe_CloseRequested; return true;
    case SDL_WINDOWEVENT_ENTER: {
        // The mouse came over the window, perhaps without moving (a window opened under it): a
        // move where it is, so the game's pointer shows at once.
        int x = 0;
        int y = 0;
        event.Buttons = TranslateSdlButtons(SDL_GetMouseState(&x, &y));
        event.Kind = pe_MouseMove;
        event.Position = TPoint{x, y};
        return true;
    }
    default: return false;
    }
}

}  // namespace

// On false the event has already been overwritten and may be partly filled, so the caller must not
// use it.
bool TranslateSdlEvent(const SDL_Event& sdlEvent, TPlatformEvent& event)
{
    // Each case fills only its own fields; the reset keeps values of an earlier event out of the
    // others.
    event = TPlatformEvent{};
    switch (sdlEvent.type) {
    case SDL_MOUSEMOTION:
        event.Kind = pe_MouseMove;
        event.Position = TPoint{sdlEvent.motion.x, sdlEvent.motion.y};
        event.Buttons = TranslateSdlButtons(sdlEvent.motion.state);
        // SDL's mouse and text events carry no modifiers, so the current keyboard state is used;
        // key events bring their own.
        event.Modifiers = TranslateSdlModifiers(static_cast<Uint16>(SDL_GetModState()));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.Button = TranslateButton(sdlEvent.button.button);
        if (event.Button == pb_None)
            return false;
        event.Kind = sdlEvent.type == SDL_MOUSEBUTTONDOWN ? pe_MouseDown : pe_MouseUp;
        event.Position = TPoint{sdlEvent.button.x, sdlEvent.button.y};
        // A count of 0 becomes 1, so a press or release is at least a single click.
        event.Clicks = sdlEvent.button.clicks > 0 ? sdlEvent.button.clicks : 1;
        event.Modifiers = TranslateSdlModifiers(static_cast<Uint16>(SDL_GetModState()));
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.Kind = sdlEvent.type == SDL_KEYDOWN ? pe_KeyDown : pe_KeyUp;
        // A key without a translation is still reported, with Character 0.
        event.Character = TranslateSdlKey(sdlEvent.key.keysym.sym, sdlEvent.key.keysym.mod);
        event.Modifiers = TranslateSdlModifiers(sdlEvent.key.keysym.mod);
        event.Repeat = sdlEvent.type == SDL_KEYDOWN && sdlEvent.key.repeat != 0;
        return true;
    case SDL_TEXTINPUT:
        event.Kind = pe_Text;
        // The text field is NUL-terminated inside its fixed buffer.
        {
            const char* text = sdlEvent.text.text;
            event.Text.assign(text, std::find(text, text + sizeof(sdlEvent.text.text), '\0'));
        }
        event.Modifiers = TranslateSdlModifiers(static_cast<Uint16>(SDL_GetModState()));
        return !event.Text.empty();
    case SDL_WINDOWEVENT:
        return TranslateWindowEvent(sdlEvent.window, event);
    case SDL_QUIT:
        event.Kind = pe_CloseRequested;
        return true;
    default:
        return false;
    }
}
