#include "widgets/transform/ZoomWidget.h"

#include <cmath>

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/transform/TransformMath.h"

using namespace EngineGeneralClasses;

namespace {

constexpr double kMinZoom = 0.001;

const TPropertyTable<TZoomWidget>& ZoomProperties()
{
    using W = TZoomWidget;
    static const TPropertyTable<W> table{
        {"zoom", [](W& w) { return TVariant(w.GetZoomX()); },
         [](W& w, const TVariant& v) {
             const double zoom = VarToFloat(v);
             w.SetZoomX(zoom);
             w.SetZoomY(zoom);
         }},
        {"zoomx", [](W& w) { return TVariant(w.GetZoomX()); },
         [](W& w, const TVariant& v) { w.SetZoomX(VarToFloat(v)); }},
        {"zoomy", [](W& w) { return TVariant(w.GetZoomY()); },
         [](W& w, const TVariant& v) { w.SetZoomY(VarToFloat(v)); }},
        {"centerx", [](W& w) { return TVariant(w.GetCenterLeft()); },
         [](W& w, const TVariant& v) { w.SetCenterLeft(VarToFloat(v)); }},
        {"centery", [](W& w) { return TVariant(w.GetCenterTop()); },
         [](W& w, const TVariant& v) { w.SetCenterTop(VarToFloat(v)); }},
        {"smooth", [](W& w) { return TVariant(w.GetSmooth()); },
         [](W& w, const TVariant& v) { w.SetSmooth(v.AsBoolean()); }},
    };
    return table;
}

}  // namespace

void TZoomWidget::CreateStructure()
{
    TSmoothMoveWidget::CreateStructure();
    m_zoomX = 1.0;
    m_zoomY = 1.0;
    m_smooth = true;
}

void TZoomWidget::DoLoad(const IHierStoragePtr& storage)
{
    TSmoothMoveWidget::DoLoad(storage);
    if (!storage)
        return;
    m_smooth = GetBoolAttr(storage, "smooth", false);
    ChangeZoomValue(m_zoomX, GetFloatAttr(storage, "zoom", 1.0));
    m_zoomY = m_zoomX;
    ChangeZoomValue(m_zoomX, GetFloatAttr(storage, "zoomx", m_zoomX));
    ChangeZoomValue(m_zoomY, GetFloatAttr(storage, "zoomy", m_zoomY));
    m_centerX = GetFloatAttr(storage, "centerx", 0.0);
    m_centerY = GetFloatAttr(storage, "centery", 0.0);
}

void TZoomWidget::DoSave(const IHierStoragePtr& storage)
{
    TSmoothMoveWidget::DoSave(storage);
    if (!storage)
        return;
    PutBoolAttr(storage, "smooth", m_smooth, m_smooth);
    if (m_zoomX == m_zoomY) {
        PutFloatAttr(storage, "zoom", m_zoomX, m_zoomX != 1.0);
        // Separate factors a file already holds would override "zoom" when it is read again.
        PutFloatAttr(storage, "zoomx", m_zoomX, false);
        PutFloatAttr(storage, "zoomy", m_zoomY, false);
    } else {
        PutFloatAttr(storage, "zoomx", m_zoomX, true);
        PutFloatAttr(storage, "zoomy", m_zoomY, true);
    }
    PutFloatAttr(storage, "centerx", m_centerX, m_centerX != 0.0);
    PutFloatAttr(storage, "centery", m_centerY, m_centerY != 0.0);
}

TVariant TZoomWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (ZoomProperties().Read(*this, name, value))
        return value;
    return TSmoothMoveWidget::GetPropertyValue(name);
}

void TZoomWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!ZoomProperties().Write(*this, name, value))
        TSmoothMoveWidget::SetPropertyValue(name, value);
}

bool TZoomWidget::ChangeZoomValue(double& field, double value)
{
    if (std::fabs(value) < kMinZoom)
        value = value < 0 ? -kMinZoom : kMinZoom;
    if (field == value)
        return false;
    field = value;
    return true;
}

void TZoomWidget::SetZoomX(double value)
{
    if (!ChangeZoomValue(m_zoomX, value))
        return;
    SetGeometryChanged();
    m_needToRepaint = true;
    CalculateBounds();
}

void TZoomWidget::SetZoomY(double value)
{
    if (!ChangeZoomValue(m_zoomY, value))
        return;
    SetGeometryChanged();
    m_needToRepaint = true;
    CalculateBounds();
}

void TZoomWidget::SetCenterLeft(double value)
{
    if (value == m_centerX)
        return;
    m_centerX = value;
    SetGeometryChanged();
}

void TZoomWidget::SetCenterTop(double value)
{
    if (value == m_centerY)
        return;
    m_centerY = value;
    SetGeometryChanged();
}

void TZoomWidget::SetSmooth(bool value)
{
    if (value == m_smooth)
        return;
    m_smooth = value;
    m_needToRepaint = true;
}

double TZoomWidget::GetLeft()
{
    return std::trunc(m_anchorLeft) - std::trunc(std::fabs(m_zoomX) * m_centerX);
}

double TZoomWidget::GetTop()
{
    return std::trunc(m_anchorTop) - std::trunc(std::fabs(m_zoomY) * m_centerY);
}

std::int32_t TZoomWidget::GetWidth()
{
    return m_widget ? AddSaturate32(TruncSaturate32(InnerWidth() * std::fabs(m_zoomX)), 1) : 0;
}

std::int32_t TZoomWidget::GetHeight()
{
    return m_widget ? AddSaturate32(TruncSaturate32(InnerHeight() * std::fabs(m_zoomY)), 1) : 0;
}

void TZoomWidget::GetPaintCoords(std::int32_t& x, std::int32_t& y)
{
    x = SubSaturate32(x, TruncSaturate32(std::fabs(m_zoomX) * m_centerX));
    y = SubSaturate32(y, TruncSaturate32(std::fabs(m_zoomY) * m_centerY));
}

void TZoomWidget::TransformCoordsIntoInnerWidget(std::int32_t& x, std::int32_t& y)
{
    x = RoundHalfEven32(x / m_zoomX);
    y = RoundHalfEven32(y / m_zoomY);
    if (m_widget) {
        x = AddSaturate32(x, TruncSaturate32(m_widget->GetLeft()));
        y = AddSaturate32(y, TruncSaturate32(m_widget->GetTop()));
    }
}

void TZoomWidget::PaintInternalWidget()
{
    if (m_zoomX == 1.0 && m_zoomY == 1.0) {
        PaintSmoothMove();
        return;
    }
    if (!m_widget || !m_cache)
        return;
    ISurfacePtr image = m_widget->GetImage();
    if (!image)
        return;
    const double dx = (Frac(std::fabs(m_zoomX) * m_centerX) - m_fractionX) / m_zoomX;
    const double dy = (Frac(std::fabs(m_zoomY) * m_centerY) - m_fractionY) / m_zoomY;
    m_cache->Scale(image, m_smooth, m_zoomX, m_zoomY, dx, dy);
}
