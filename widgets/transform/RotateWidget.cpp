/*
 * Places a zoomed picture turned about a centre point, maps points back through the turn and
 * paints the result into a square cache. CalculateBounds condenses the inner size, zoom, centre
 * and angle into a radius and a turned offset, which the position, hit mapping and painting then
 * read. A change to one of those inputs must therefore be followed by CalculateBounds.
 */
#include "widgets/transform/RotateWidget.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/transform/TransformMath.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TRotateWidget::AttributeList()
{
    using W = TRotateWidget;
    // Every error of a property write is swallowed, also of the names passed on to the base kinds.
    static const TWidgetAttributes list(&TZoomWidget::AttributeList(), {
        TAttribute<W, double>("angle").Field(&W::m_angle).Saved(ESaved::WhenChanged)
            .Property(&W::GetAngle, &W::SetAngle),
    }, EWriteErrors::Swallowed);
    return list;
}

void TRotateWidget::DoLoad(const IHierStoragePtr& storage)
{
    TZoomWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    // Comes last because it needs the angle just loaded as well as the zoom and centre from the
    // base step.
    CalculateBounds();
}

void TRotateWidget::DoSave(const IHierStoragePtr& storage)
{
    TZoomWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TRotateWidget::CalculateBounds()
{
    const std::int32_t w = InnerWidth(), h = InnerHeight();
    // Half the diagonal at the larger zoom reaches the farthest corner at any angle: 30 by 40 at
    // zoom 1 gives sqrt(2500) / 2 = 25.
    m_radius = std::sqrt(double(w) * w + double(h) * h) * std::max(std::fabs(m_zoomX), std::fabs(m_zoomY)) / 2;
    m_offsetX = (m_centerX - w / 2) * m_zoomX;
    m_offsetY = (m_centerY - h / 2) * m_zoomY;
    // The turn mixes the axes, so both offsets must be ready before it.
    // TransformCoordsIntoInnerWidget undoes it with the opposite sign.
    RotatePoint(m_offsetX, m_offsetY, -m_angle);
}

void TRotateWidget::SetAngle(double value)
{
    if (value == m_angle)
        return;
    m_angle = value;
    SetGeometryChanged();
    m_needToRepaint = true;
    CalculateBounds();
}

void TRotateWidget::SetCenterLeft(double value)
{
    if (value == m_centerX)
        return;
    TZoomWidget::SetCenterLeft(value);
    CalculateBounds();
}

void TRotateWidget::SetCenterTop(double value)
{
    if (value == m_centerY)
        return;
    TZoomWidget::SetCenterTop(value);
    CalculateBounds();
}

void TRotateWidget::InnerWidgetChanged()
{
    TZoomWidget::InnerWidgetChanged();
    CalculateBounds();
}

double TRotateWidget::GetLeft()
{
    // The picture's middle lies at the anchor minus the offset, which puts the centre point on the
    // anchor: anchor 100, radius 25 and offset -15 give 100 - 25 + 15 = 90.
    return std::trunc(m_anchorLeft - m_radius - m_offsetX);
}

double TRotateWidget::GetTop()
{
    return std::trunc(m_anchorTop - m_radius - m_offsetY);
}

std::int32_t TRotateWidget::GetWidth()
{
    return m_widget ? AddSaturate32(TruncSaturate32(2 * m_radius), 1) : 0;
}

std::int32_t TRotateWidget::GetHeight()
{
    return GetWidth();
}

void TRotateWidget::GetBoundRect(TRect& rect)
{
    rect.Left = TruncSaturate32(GetLeft());
    rect.Top = TruncSaturate32(GetTop());
    rect.Right = AddSaturate32(rect.Left, GetWidth());
    rect.Bottom = AddSaturate32(rect.Top, GetHeight());
}

void TRotateWidget::GetPaintCoords(std::int32_t& x, std::int32_t& y)
{
    // Radius and offset lose their fractions separately here; PaintInternalWidget accounts for the
    // offset's through Frac.
    const std::int32_t r = TruncSaturate32(m_radius);
    x = SubSaturate32(x, AddSaturate32(r, TruncSaturate32(m_offsetX)));
    y = SubSaturate32(y, AddSaturate32(r, TruncSaturate32(m_offsetY)));
}

void TRotateWidget::TransformCoordsIntoInnerWidget(std::int32_t& x, std::int32_t& y)
{
    const std::int32_t r = TruncSaturate32(m_radius);
    x = SubSaturate32(x, r);
    y = SubSaturate32(y, r);
    // The point must already be relative to the middle of the square, since the turn is undone
    // about (0, 0). Half the inner size is added last to count from the picture's corner again.
    RotatePoint(x, y, m_angle);
    TZoomWidget::TransformCoordsIntoInnerWidget(x, y);
    if (m_widget) {
        x = AddSaturate32(x, InnerWidth() / 2);
        y = AddSaturate32(y, InnerHeight() / 2);
    }
}

void TRotateWidget::PaintInternalWidget()
{
    if (!m_widget || !m_cache)
        return;
    ISurfacePtr image = InnerImage();
    if (!image)
        return;
    const std::int32_t w = image->GetWidth(), h = image->GetHeight();
    const std::int32_t r = TruncSaturate32(m_radius);
    if (std::fmod(m_angle, 360.0) == 0) {
        // A whole number of turns: a shifted or scaled copy.
        if (m_zoomX == 1.0 && m_zoomY == 1.0 && m_fractionX == 0 && m_fractionY == 0) {
            // With r 25, a 30 by 40 picture lands at 10 and 5, the margins that centre it in the
            // cache.
            m_sourceX = r - w / 2;
            m_sourceY = r - h / 2;
            m_cache->SmoothCopyRect(image, m_sourceX, m_sourceY);
            return;
        }
        m_sourceX = (m_zoomX > 0 ? w / 2 : (-w) / 2) + (Frac(m_offsetX) - m_fractionX - r) / m_zoomX;
        m_sourceY = (m_zoomY > 0 ? h / 2 : (-h) / 2) + (Frac(m_offsetY) - m_fractionY - r) / m_zoomY;
        m_cache->Scale(image, m_smooth, m_zoomX, m_zoomY, m_sourceX, m_sourceY);
        return;
    }
    double fx = Frac(m_offsetX), fy = Frac(m_offsetY);
    // The offset's remainder runs along the screen axes, so it is turned into the picture's own
    // axes before the division by the zoom.
    RotatePoint(fx, fy, m_angle);
    m_sourceX = (w / 2 - r) + (fx - m_fractionX) / m_zoomX;
    m_sourceY = (h / 2 - r) + (fy - m_fractionY) / m_zoomY;
    m_cache->Rotate(image, TPoint{r, r}, m_angle, m_smooth, m_zoomX, m_zoomY, m_sourceX, m_sourceY);
}
