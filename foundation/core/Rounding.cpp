/*
 * Converts doubles to integers with saturation, testing the range first because casting a value
 * that does not fit is undefined.
 */
#include "foundation/core/Rounding.h"

#include <limits>

std::int64_t RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    double r = RoundHalfEvenF(value);
    if (r >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    // -2^63 itself fits, so only values below it saturate.
    if (r < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

std::int64_t TruncSaturate64(double value)
{
    if (std::isnan(value))
        return 0;
    // As a double this literal is 2^63, the first value too large.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::int32_t TruncSaturate32(double value)
{
    return Saturate32(TruncSaturate64(value));
}
