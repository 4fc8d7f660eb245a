// Events from SDL's queue, taken on the main thread with a deadline.
#pragma once

#include "platform/IEventSource.h"

class TSdlEventSource : public IEventSource {
public:
    TSdlEventSource() = default;
    ~TSdlEventSource() override;
    TSdlEventSource(const TSdlEventSource&) = delete;
    TSdlEventSource& operator=(const TSdlEventSource&) = delete;

    // Starts SDL's event subsystem; false when it cannot start.
    bool Open();
    void Close();

    bool WaitEvent(TPlatformEvent& event, std::uint32_t timeoutMs) override;
    // Where the mouse events taken so far put it (SDL's own state is ahead by every event SDL has
    // queued but not yet handed out); SDL's state until the first mouse event.
    TMouseState MouseState() override;

private:
    bool m_open = false;
    bool m_followed = false;
    TMouseState m_mouse;
};
