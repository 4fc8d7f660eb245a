/*
 * Moves the oldest queued event out; an empty queue leaves the caller's event untouched.
 */
#include "platform/dummy/DummyEventSource.h"

bool TDummyEventSource::WaitEvent(TPlatformEvent& event, std::uint32_t)
{
    if (m_queue.empty())
        return false;
    event = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}
