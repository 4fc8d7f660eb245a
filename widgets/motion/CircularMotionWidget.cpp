/*
 * Places the widget by interpolating angle and radius around the centre separately, from the start
 * point to the end point, using the base widget's time and time to live.
 */
#include "widgets/motion/CircularMotionWidget.h"

#include <cmath>
#include <numbers>

#include "foundation/objects/Attributes.h"
#include "foundation/text/Strings.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TCircularMotionWidget::AttributeList()
{
    using W = TCircularMotionWidget;
    // Load only.
    static const TWidgetAttributes list(&TMoveWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("centerx").Field(&W::m_centreX),
        TAttribute<W, std::int32_t>("centery").Field(&W::m_centreY),
    });
    return list;
}

void TCircularMotionWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMoveWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TCircularMotionWidget::UpdatePosition(std::int32_t)
{
    // Without a time to live there is no journey: the widget stays at its start.
    if (m_timeToLive == 0) {
        PlaceAtStart();
        return;
    }
    const std::int64_t sx = std::int64_t{m_startX} - m_centreX, sy = std::int64_t{m_startY} - m_centreY;
    const std::int64_t ex = std::int64_t{m_endX} - m_centreX, ey = std::int64_t{m_endY} - m_centreY;
    const double r0 = std::sqrt(static_cast<double>(sx * sx + sy * sy));
    const double r1 = std::sqrt(static_cast<double>(ex * ex + ey * ey));
    double a0 = std::atan2(static_cast<double>(sy), static_cast<double>(sx));
    double a1 = std::atan2(static_cast<double>(ey), static_cast<double>(ex));
    constexpr double pi = std::numbers::pi;
    // atan2 jumps from pi to -pi on the left of the centre. From 170 to -170 degrees, a1 becomes
    // 190 and the turn is 20 degrees instead of -340; from -170 to 170, a0 becomes 190. A start
    // angle within a quarter turn of 0 stays unchanged and sweeps through 0.
    if ((a0 > 0 && a1 < 0) || (a0 < 0 && a1 > 0)) {
        if (a0 > pi / 2)
            a1 += 2 * pi;
        if (a0 < -pi / 2)
            a0 += 2 * pi;
    }
    const double f = static_cast<double>(m_currentTime) / m_timeToLive;
    const double a = a0 + (a1 - a0) * f;
    // Radii of 100 and 50 give 75 at half time. A start on the centre has radius 0 and angle 0.
    const double r = r0 + (r1 - r0) * f;
    SetAnchorLeft(m_centreX + r * std::cos(a));
    SetAnchorTop(m_centreY + r * std::sin(a));
}
