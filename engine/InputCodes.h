// The game's input codes: mouse messages, the button held during a move, keyboard call kinds,
// and (from the platform layer) the character codes of special keys and the modifier bits.
// Everything that sends or reads input uses these names, never bare numbers.
#pragma once

#include <cstdint>

#include "platform/KeyCodes.h"

// Mouse messages, with a position in game coordinates.
enum TMouseMessage : std::uint32_t {
    MM_Move = 10,
    MM_LeftDown = 11,
    MM_LeftUp = 12,
    MM_LeftDouble = 13,
    MM_MiddleDown = 14,
    MM_MiddleUp = 15,
    MM_MiddleDouble = 16,
    MM_RightDown = 17,
    MM_RightUp = 18,
    MM_RightDouble = 19,
};

// The button held during a move: one value, left before right before middle; 0 when none.
enum TMouseButtons : std::int32_t {
    MB_None = 0,
    MB_Left = 1,
    MB_Right = 2,
    MB_Middle = 16,
};

// Keyboard call kinds: a key down (or its repeat) and up carry a key code, a character call a
// Unicode character.
enum TKeyKind : std::uint32_t {
    KK_Down = 1,
    KK_Up = 2,
    KK_Char = 3,
};

// A mouse button as the controls' press and release handlers see it.
enum TMouseButton : std::uint8_t {
    mbLeft = 0,
    mbRight = 1,
    mbMiddle = 2,
};
