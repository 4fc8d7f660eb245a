#include "platform/sdl/SdlEventSource.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/sdl/SdlInternal.h"

TSdlEventSource::~TSdlEventSource()
{
    Close();
}

bool TSdlEventSource::Open()
{
    if (m_open)
        return true;
    SdlSetStartupHints();
    m_open = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    return m_open;
}

void TSdlEventSource::Close()
{
    if (!m_open)
        return;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    m_open = false;
    m_followed = false;
    m_mouse = TMouseState{};
}

bool TSdlEventSource::WaitEvent(TPlatformEvent& event, std::uint32_t timeoutMs)
{
    if (!m_open)
        return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Events without a counterpart are skipped, so one SDL wait may not be enough: wait again for
    // what is left until the deadline; a wait of 0 drains what is queued without waiting.
    for (;;) {
        const auto left = std::min<long long>(
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count(), INT_MAX);
        SDL_Event sdlEvent;
        bool got = false;
        if (left > 0) {
            got = SDL_WaitEventTimeout(&sdlEvent, static_cast<int>(left)) == 1;
            // SDL took in what the system had when the wait began; a wait that ran out needs no
            // second look (each look costs system calls).
            if (!got && Clock::now() >= deadline)
                return false;
        } else {
            got = SDL_PollEvent(&sdlEvent) == 1;
        }
        if (got) {
            // A window already destroyed (a screen-mode switch remakes the window) still sends its
            // hiding and focus loss; they say nothing about the window in use.
            if (sdlEvent.type == SDL_WINDOWEVENT && !SDL_GetWindowFromID(sdlEvent.window.windowID))
                continue;
            if (TranslateSdlEvent(sdlEvent, event)) {
                m_followed |= FollowMouse(m_mouse, event);
                return true;
            }
        } else if (left <= 0) {
            return false;
        }
    }
}

TMouseState TSdlEventSource::MouseState()
{
    TMouseState state;
    if (!m_open)
        return state;
    if (m_followed) {
        state = m_mouse;
    } else {
        int x = 0;
        int y = 0;
        state.Buttons = TranslateSdlButtons(SDL_GetMouseState(&x, &y));
        state.Position = TPoint{x, y};
    }
    state.InWindow = SDL_GetMouseFocus() != nullptr;
    return state;
}
