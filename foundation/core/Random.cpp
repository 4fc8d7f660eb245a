/*
 * Steps a 32-bit seed, scales it to the range asked for, and holds the process-wide source, which
 * starts as the default generator.
 */
#include "foundation/core/Random.h"

#include <chrono>

std::uint32_t TRandom::Next()
{
    // Unsigned arithmetic wraps modulo 2^32, which the sequence depends on.
    m_seed = m_seed * 0x08088405u + 1u;
    return m_seed;
}

std::int32_t TRandom::Random(std::int32_t n)
{
    std::uint32_t r = Next();
    // The high half of the 64-bit product scales r to the range without division: r = 2^31 and n =
    // 10 give 5.
    if (n >= 0)
        return static_cast<std::int32_t>((static_cast<std::uint64_t>(r) * static_cast<std::uint32_t>(n)) >> 32);
    // A negative range mirrors the positive one: n + 1 to 0.
    std::uint32_t range = 0u - static_cast<std::uint32_t>(n);
    return -static_cast<std::int32_t>((static_cast<std::uint64_t>(r) * range) >> 32);
}

double TRandom::RandomFloat()
{
    return static_cast<double>(Next()) * (1.0 / 4294967296.0);
}

namespace {

std::shared_ptr<TRandom>& DefaultRandom()
{
    static std::shared_ptr<TRandom> source = std::make_shared<TRandom>();
    return source;
}

std::shared_ptr<IRandom>& CurrentRandom()
{
    static std::shared_ptr<IRandom> source = DefaultRandom();
    return source;
}

} // namespace

IRandom& GlobalRandom()
{
    return *CurrentRandom();
}

void SetGlobalRandom(std::shared_ptr<IRandom> source)
{
    CurrentRandom() = source ? std::move(source) : DefaultRandom();
}

void Randomize()
{
    auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    // Seeds the default generator even while another source is installed; the XOR folds the high
    // half of the clock count into the low 32 bits.
    DefaultRandom()->SetSeed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}
