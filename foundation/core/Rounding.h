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

// The same, saturated to the 32-bit range: positions and sizes of pixels.
std::int32_t RoundHalfEven32(double value);
std::int32_t TruncSaturate32(double value);
