// The transform widgets' module: the routines they share and the registration of their kinds.
#pragma once

#include <cstdint>

// Turns (x, y) about the origin by `angle` degrees: x' = x cos t − y sin t, y' = x sin t + y cos t
// (clockwise on the screen for a positive angle, y pointing down).
void RotatePoint(double& x, double& y, double angle);
// The same, both results truncated toward zero.
void RotatePoint(std::int32_t& x, std::int32_t& y, double angle);

// The fractional part with the sign of its argument.
double Frac(double value);

// Registers the kinds in this order: "zoom_widget", "smooth_move_widget", "rotate_widget",
// "rotate_widget_timed", "masked_widget", "contour_widget", "cutsector_widget", "scrollarea_widget",
// "mask_widget".
void RegisterTransformWidgetClasses();
