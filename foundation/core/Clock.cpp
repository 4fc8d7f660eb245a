/*
 * Truncates the steady clock's millisecond count to 32 bits, wrapping about every 49.7 days.
 */
#include "foundation/core/Clock.h"

#include <chrono>

std::uint32_t TSystemClock::Milliseconds() const
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms);
}
