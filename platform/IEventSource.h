// Platform-neutral input and window events, and the source the main loop takes them from.
// Keys arrive already translated to the engine's character codes and modifier bits (KeyCodes.h).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/core/Types.h"

enum TPlatformEventKind : std::uint8_t {
    pe_None = 0,
    pe_MouseMove,       // Position, Buttons held
    pe_MouseDown,       // Position, Button, Clicks
    pe_MouseUp,         // Position, Button, Clicks
    pe_KeyDown,         // Character, Repeat (auto-repeat of a held key)
    pe_KeyUp,           // Character
    pe_Text,            // Text: typed characters as the keyboard layout makes them, UTF-8
    pe_FocusGained,
    pe_FocusLost,
    pe_Minimized,       // the window was minimised or hidden
    pe_Restored,        // the window was restored or shown again
    pe_CloseRequested,  // the user asked to close the window or quit
};

// Mouse buttons; a button state is the OR of the buttons held.
enum TPlatformButton : std::uint32_t {
    pb_None = 0,
    pb_Left = 1,
    pb_Right = 2,
    pb_Middle = 4,
};

struct TPlatformEvent {
    TPlatformEventKind Kind = pe_None;
    TPoint Position;               // mouse events: window pixels
    TPlatformButton Button = pb_None;  // pe_MouseDown, pe_MouseUp
    std::int32_t Clicks = 1;       // pe_MouseDown, pe_MouseUp: 2 for a double click
    std::uint32_t Buttons = 0;     // pe_MouseMove: TPlatformButton bits held
    std::uint32_t Character = 0;   // key events: character code, 0 for a key without one
    std::uint32_t Modifiers = 0;   // key and mouse events: KEYMOD_ bits held at the event
    bool Repeat = false;           // pe_KeyDown
    std::string Text;              // pe_Text
};

struct TMouseState {
    TPoint Position;               // window pixels
    std::uint32_t Buttons = 0;     // TPlatformButton bits
    bool InWindow = false;         // the pointer is over the window
};

// The mouse as an event leaves it: its position and the buttons held. False, and nothing changed,
// for an event that neither moves nor presses it.
inline bool FollowMouse(TMouseState& mouse, const TPlatformEvent& event)
{
    switch (event.Kind) {
    case pe_MouseMove:
        mouse.Buttons = event.Buttons;
        break;
    case pe_MouseDown:
        mouse.Buttons |= event.Button;
        break;
    case pe_MouseUp:
        mouse.Buttons &= ~static_cast<std::uint32_t>(event.Button);
        break;
    default:
        return false;
    }
    mouse.Position = event.Position;
    return true;
}

class IEventSource {
public:
    virtual ~IEventSource() = default;
    // Takes the next event, waiting at most timeoutMs milliseconds (0: only what is queued).
    // False when none came in time. Runs on the main thread; it never relies on timer callbacks.
    virtual bool WaitEvent(TPlatformEvent& event, std::uint32_t timeoutMs) = 0;
    // The mouse as of the last event taken.
    virtual TMouseState MouseState() = 0;
};
