// Rounding to the nearest integer, halves to even (2.5 gives 2, 3.5 gives 4): the one rounding
// used wherever a value is rounded.
#pragma once

#include <cmath>
#include <cstdint>

inline double RoundHalfEvenF(double value)
{
    return std::nearbyint(value);  // FE_TONEAREST is the process default and is never changed
}

// Values outside the 64-bit range saturate; NaN gives 0.
std::int64_t RoundHalfEven(double value);

// The whole part (toward zero); NaN gives 0 and values beyond the range saturate.
std::int64_t TruncSaturate64(double value);

// A 64-bit value saturated to the 32-bit range.
inline std::int32_t Saturate32(std::int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(value);
}

// The same, saturated to the 32-bit range: positions and sizes of pixels. Inline, since every
// widget rounds its place in every frame: within the range, adding and taking away 1.5 × 2^52
// leaves the value rounded to an integer in the current rounding mode (to nearest, halves to even).
inline std::int32_t RoundHalfEven32(double value)
{
    if (value > -2147483648.5 && value < 2147483647.5) {
        constexpr double shift = 6755399441055744.0;
        return static_cast<std::int32_t>((value + shift) - shift);
    }
    return Saturate32(RoundHalfEven(value));  // NaN, the limits and beyond
}
std::int32_t TruncSaturate32(double value);

// Sums and differences of pixel positions and sizes: hostile positions reach the 32-bit limits, where
// these saturate instead of wrapping.
inline std::int32_t AddSaturate32(std::int32_t a, std::int32_t b)
{
    return Saturate32(std::int64_t{a} + b);
}
inline std::int32_t SubSaturate32(std::int32_t a, std::int32_t b)
{
    return Saturate32(std::int64_t{a} - b);
}
