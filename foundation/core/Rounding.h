// Rounding to the nearest integer, halves to even (2.5 gives 2, 3.5 gives 4): the one rounding
// used wherever a value is rounded.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline double RoundHalfEvenF(double value)
{
    return std::nearbyint(value);  // FE_TONEAREST is the process default and is never changed
}

// A 64-bit value saturated to the 32-bit range.
inline std::int32_t Saturate32(std::int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(value);
}

// Inside the target range the processor's conversion rounds to nearest with halves to even (the
// default mode, never changed), the same as RoundHalfEvenF; the edges and NaN take the long way.

// Values outside the 64-bit range saturate; NaN gives 0.
inline std::int64_t RoundHalfEven(double value)
{
#if defined(__SSE2__)
    if (value >= -9223372036854775808.0 && value < 9223372036854775808.0)
        return _mm_cvtsd_si64(_mm_set_sd(value));
#endif
    if (std::isnan(value))
        return 0;
    const double r = RoundHalfEvenF(value);
    if (r >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (r < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

// The whole part (toward zero); NaN gives 0 and values beyond the range saturate.
inline std::int64_t TruncSaturate64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// The same, saturated to the 32-bit range: positions and sizes of pixels.
inline std::int32_t RoundHalfEven32(double value)
{
#if defined(__SSE2__)
    if (value > -2147483648.5 && value < 2147483647.5)
        return _mm_cvtsd_si32(_mm_set_sd(value));
#endif
    return Saturate32(RoundHalfEven(value));
}

inline std::int32_t TruncSaturate32(double value)
{
    if (value > -2147483649.0 && value < 2147483648.0)
        return static_cast<std::int32_t>(value);
    return Saturate32(TruncSaturate64(value));
}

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
