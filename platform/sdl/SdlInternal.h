// Shared by the SDL backends only: SDL set-up and the translation of SDL input to our events.
#pragma once

#include <SDL.h>

#include "platform/IEventSource.h"

// Hints that must be set before any SDL subsystem starts: no SDL signal handlers (SIGINT and SIGTERM
// are ours) and no automatic quit event when the window closes (the close is reported once).
void SdlSetStartupHints();

// True for the renderer string (GL_RENDERER) of an OpenGL that draws on the CPU, such as Mesa's
// llvmpipe, softpipe or swrast.
bool IsSoftwareRasteriser(const char* glRenderer);

// Our character code for a key: special keys as KeyCodes.h, printable ASCII as itself with letters
// upper case when Shift or Caps Lock (not both) is held; 0 for any other key.
std::uint32_t TranslateSdlKey(SDL_Keycode key, Uint16 sdlModifiers);
// KEYMOD_ bits for SDL's modifier state.
std::uint32_t TranslateSdlModifiers(Uint16 sdlModifiers);
// TPlatformButton bits for SDL's button mask.
std::uint32_t TranslateSdlButtons(Uint32 sdlButtonMask);
// False for events that have no counterpart (they are skipped).
bool TranslateSdlEvent(const SDL_Event& sdlEvent, TPlatformEvent& event);
