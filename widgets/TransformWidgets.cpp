/*
 * Holds the rotation and fraction arithmetic for the transform widgets and registers their classes
 * under their type names. The integer rotation goes through the floating-point one, so both follow
 * the same formula.
 */
#include "widgets/TransformWidgets.h"

#include <cmath>
#include <numbers>

#include "foundation/core/Rounding.h"
#include "foundation/objects/ClassRegistry.h"
#include "widgets/ContourWidget.h"
#include "widgets/CutSectorWidget.h"
#include "widgets/MaskWidget.h"
#include "widgets/MaskedSurfaceWidget.h"
#include "widgets/RotateWidget.h"
#include "widgets/ScrollAreaWidget.h"
#include "widgets/TimedRotateWidget.h"

void RotatePoint(double& x, double& y, double angle)
{
    const double t = angle * std::numbers::pi / 180;
    const double c = std::cos(t), s = std::sin(t);
    // Kept apart from x because the next line still needs the old x.
    const double rx = x * c - y * s;
    y = x * s + y * c;
    x = rx;
}

void RotatePoint(std::int32_t& x, std::int32_t& y, double angle)
{
    // Rounding happens once, at the end: (10, 0) turned by 45 degrees gives 7.07 for both and is
    // stored as (7, 7).
    double dx = x, dy = y;
    RotatePoint(dx, dy, angle);
    x = TruncSaturate32(dx);
    y = TruncSaturate32(dy);
}

double Frac(double value)
{
    // Truncation, unlike floor, keeps the sign: -2.75 gives -0.75, not 0.25.
    return value - std::trunc(value);
}

void RegisterTransformWidgetClasses()
{
    GeneralClasses::AddClass<TZoomWidget>("zoom_widget");
    GeneralClasses::AddClass<TSmoothMoveWidget>("smooth_move_widget");
    GeneralClasses::AddClass<TRotateWidget>("rotate_widget");
    GeneralClasses::AddClass<TTimedRotateWidget>("rotate_widget_timed");
    GeneralClasses::AddClass<TMaskedSurfaceWidget>("masked_widget");
    GeneralClasses::AddClass<TContourWidget>("contour_widget");
    GeneralClasses::AddClass<TCutSectorWidget>("cutsector_widget");
    GeneralClasses::AddClass<TScrollAreaWidget>("scrollarea_widget");
    GeneralClasses::AddClass<TMaskWidget>("mask_widget");
}
