/*
 * Turns points about the origin and splits off fractions; the integer RotatePoint goes through the
 * double one and cuts only its end result.
 */
#include "widgets/transform/TransformMath.h"

#include <cmath>
#include <numbers>

#include "foundation/core/Rounding.h"

void RotatePoint(double& x, double& y, double angle)
{
    const double t = angle * std::numbers::pi / 180;
    const double c = std::cos(t), s = std::sin(t);
    // The new x waits in rx because y still needs the old one.
    const double rx = x * c - y * s;
    y = x * s + y * c;
    x = rx;
}

void RotatePoint(std::int32_t& x, std::int32_t& y, double angle)
{
    double dx = x, dy = y;
    RotatePoint(dx, dy, angle);
    x = TruncSaturate32(dx);
    y = TruncSaturate32(dy);
}

double Frac(double value)
{
    return value - std::trunc(value);
}
