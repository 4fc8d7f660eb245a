// Arithmetic the transform widgets share.
#pragma once

#include <cstdint>

// Turns (x, y) about the origin by `angle` degrees: x' = x cos t − y sin t, y' = x sin t + y cos t
// (clockwise on the screen for a positive angle, y pointing down).
void RotatePoint(double& x, double& y, double angle);
// The same, both results truncated toward zero.
void RotatePoint(std::int32_t& x, std::int32_t& y, double angle);

// The fractional part with the sign of its argument.
double Frac(double value);
