#include "widgets/masks/CutSectorWidget.h"

#include <cmath>
#include <numbers>

#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

namespace {

const TPropertyTable<TCutSectorWidget>& CutSectorProperties()
{
    using W = TCutSectorWidget;
    static const TPropertyTable<W> table{
        {"centerx", [](W& w) { return TVariant(w.GetCenterLeft()); },
         [](W& w, const TVariant& v) { w.SetCenterLeft(VarToFloat(v)); }},
        {"centery", [](W& w) { return TVariant(w.GetCenterTop()); },
         [](W& w, const TVariant& v) { w.SetCenterTop(VarToFloat(v)); }},
        {"startangle", [](W& w) { return TVariant(w.GetStartAngle()); },
         [](W& w, const TVariant& v) { w.SetStartAngle(VarToFloat(v)); }},
        {"endangle", [](W& w) { return TVariant(w.GetEndAngle()); },
         [](W& w, const TVariant& v) { w.SetEndAngle(VarToFloat(v)); }},
    };
    return table;
}

}  // namespace

void TCutSectorWidget::DoLoad(const IHierStoragePtr& storage)
{
    TTransformWidget::DoLoad(storage);
    if (!storage)
        return;
    m_centerX = GetFloatAttr(storage, "centerx", 0.0);
    m_centerY = GetFloatAttr(storage, "centery", 0.0);
    SetStartAngle(GetFloatAttr(storage, "startangle", 0.0));
    SetEndAngle(GetFloatAttr(storage, "endangle", 0.0));
}

void TCutSectorWidget::DoSave(const IHierStoragePtr& storage)
{
    TTransformWidget::DoSave(storage);
    if (!storage)
        return;
    PutFloatAttr(storage, "centerx", m_centerX, m_centerX != 0.0);
    PutFloatAttr(storage, "centery", m_centerY, m_centerY != 0.0);
    PutFloatAttr(storage, "startangle", m_startAngle, m_startAngle != 0.0);
    PutFloatAttr(storage, "endangle", m_endAngle, m_endAngle != 0.0);
}

TVariant TCutSectorWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (CutSectorProperties().Read(*this, name, value))
        return value;
    return TTransformWidget::GetPropertyValue(name);
}

void TCutSectorWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!CutSectorProperties().Write(*this, name, value))
        TTransformWidget::SetPropertyValue(name, value);
}

void TCutSectorWidget::Change(double& field, double value)
{
    if (value == field)
        return;
    field = value;
    SetVisualPropsChanged(true);
    m_needToRepaint = true;
}

void TCutSectorWidget::SetCenterLeft(double value) { Change(m_centerX, value); }
void TCutSectorWidget::SetCenterTop(double value) { Change(m_centerY, value); }
void TCutSectorWidget::SetStartAngle(double value) { Change(m_startAngle, value); }
void TCutSectorWidget::SetEndAngle(double value) { Change(m_endAngle, value); }

double TCutSectorWidget::GetLeft()
{
    return m_anchorLeft - InnerAnchorOffsetX();
}

double TCutSectorWidget::GetTop()
{
    return m_anchorTop - InnerAnchorOffsetY();
}

void TCutSectorWidget::GetPaintCoords(std::int32_t& x, std::int32_t& y)
{
    x -= InnerAnchorOffsetX();
    y -= InnerAnchorOffsetY();
}

bool TCutSectorWidget::IsPointInSector(double x, double y) const
{
    double a = std::atan2(y, x) * 180 / std::numbers::pi;
    double s = m_startAngle, e = m_endAngle;
    if (s < 0) {
        if (a < s)
            a += 360;
        s += 360;
        e += 360;
        a += 360;
    }
    if (a < 0)
        a += 360;
    return s <= a && a < e;
}

void TCutSectorWidget::CutSurface(ISurface& surface) const
{
    for (std::int32_t y = 0; y < surface.GetHeight(); ++y)
        for (std::int32_t x = 0; x < surface.GetWidth(); ++x)
            if (IsPointInSector(x - m_centerX, y - m_centerY))
                surface.SetPixel(x, y, TRGBQuad{0, 0, 0, 0});
}

void TCutSectorWidget::PaintInternalWidget()
{
    if (!m_widget || !m_cache)
        return;
    m_widget->Draw(m_cache, InnerAnchorOffsetX(), InnerAnchorOffsetY());
    CutSurface(*m_cache);
}
