// The pseudo-random source: a 32-bit linear congruential generator, so a seeded
// sequence is the same on every machine, with Random(n) and a float in [0, 1). One process-wide source, seeded from the
// clock at start; tests seed it or replace it.
#pragma once

#include <cstdint>
#include <memory>

class IRandom {
public:
    virtual ~IRandom() = default;
    // An integer in [0, n); 0 when n is 0; n + 1 to 0 when n is negative.
    virtual std::int32_t Random(std::int32_t n) = 0;
    // A value in [0, 1).
    virtual double RandomFloat() = 0;
};

class TRandom : public IRandom {
public:
    explicit TRandom(std::uint32_t seed = 0) : m_seed(seed) {}
    std::int32_t Random(std::int32_t n) override;
    double RandomFloat() override;
    void SetSeed(std::uint32_t seed) { m_seed = seed; }
    std::uint32_t Seed() const { return m_seed; }

private:
    std::uint32_t Next();
    std::uint32_t m_seed;
};

// The process-wide source used by every random choice.
IRandom& GlobalRandom();
// Replaces the process-wide source (tests); nullptr restores the default generator.
void SetGlobalRandom(std::shared_ptr<IRandom> source);
// Seeds the default generator from the clock.
void Randomize();
// Shorthands over GlobalRandom().
inline std::int32_t Random(std::int32_t n) { return GlobalRandom().Random(n); }
inline double RandomFloat() { return GlobalRandom().RandomFloat(); }
