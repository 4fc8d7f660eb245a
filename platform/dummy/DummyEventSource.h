// Headless event source: hands out the events pushed into it, in order, and never waits.
#pragma once

#include <deque>

#include "platform/IEventSource.h"

class TDummyEventSource : public IEventSource {
public:
    void Push(const TPlatformEvent& event) { m_queue.push_back(event); }
    void SetMouseState(const TMouseState& state) { m_mouse = state; }
    bool HasPending() const { return !m_queue.empty(); }

    // Returns at once, whatever the timeout: headless runs move time themselves.
    bool WaitEvent(TPlatformEvent& event, std::uint32_t timeoutMs) override;
    TMouseState MouseState() override { return m_mouse; }

private:
    std::deque<TPlatformEvent> m_queue;
    TMouseState m_mouse;
};
