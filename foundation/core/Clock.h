// Time in milliseconds as an unsigned 32-bit value that wraps; a real and a virtual clock.
#pragma once

#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    virtual std::uint32_t Milliseconds() const = 0;
};

// Monotonic milliseconds since an arbitrary start.
class TSystemClock : public IClock {
public:
    std::uint32_t Milliseconds() const override;
};

// A clock that moves only when told; tests use it to script time.
class TVirtualClock : public IClock {
public:
    explicit TVirtualClock(std::uint32_t start = 0) : m_now(start) {}
    std::uint32_t Milliseconds() const override { return m_now; }
    void Set(std::uint32_t now) { m_now = now; }
    void Advance(std::uint32_t ms) { m_now += ms; }

private:
    std::uint32_t m_now;
};

// Milliseconds from `earlier` to `later`, correct across one wrap of the 32-bit clock.
inline std::uint32_t ElapsedMs(std::uint32_t earlier, std::uint32_t later)
{
    return later - earlier;
}
