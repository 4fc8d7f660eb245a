// Registration of the transform and mask widget kinds.
#pragma once

// Registers the kinds in this order: "zoom_widget", "smooth_move_widget", "rotate_widget",
// "rotate_widget_timed", "masked_widget", "contour_widget", "cutsector_widget", "scrollarea_widget",
// "mask_widget".
void RegisterTransformWidgetClasses();
