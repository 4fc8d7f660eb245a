/*
 * Cuts an angular sector out of the inner widget's picture. PaintInternalWidget first draws the
 * widget into m_cache, then CutSurface asks IsPointInSector about each pixel and clears those
 * inside. The centre and the angles are properties whose setters ask for a repaint when the value
 * differs.
 */
#include "widgets/masks/CutSectorWidget.h"

#include <cmath>
#include <numbers>

#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TCutSectorWidget::AttributeList()
{
    using W = TCutSectorWidget;
    // Every error of a property write is swallowed, also of the names passed on to the base kinds.
    static const TWidgetAttributes list(&TTransformWidget::AttributeList(), {
        TAttribute<W, double>("centerx").Field(&W::m_centerX).Saved(ESaved::WhenChanged)
            .Property(&W::GetCenterLeft, &W::SetCenterLeft),
        TAttribute<W, double>("centery").Field(&W::m_centerY).Saved(ESaved::WhenChanged)
            .Property(&W::GetCenterTop, &W::SetCenterTop),
        TAttribute<W, double>("startangle").Field(&W::m_startAngle).Loads(&W::SetStartAngle)
            .Saved(ESaved::WhenChanged).Property(&W::GetStartAngle, &W::SetStartAngle),
        TAttribute<W, double>("endangle").Field(&W::m_endAngle).Loads(&W::SetEndAngle).Saved(ESaved::WhenChanged)
            .Property(&W::GetEndAngle, &W::SetEndAngle),
    }, EWriteErrors::Swallowed);
    return list;
}

void TCutSectorWidget::DoLoad(const IHierStoragePtr& storage)
{
    TTransformWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TCutSectorWidget::DoSave(const IHierStoragePtr& storage)
{
    TTransformWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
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

// Takes away the same offset that PaintInternalWidget draws with, so the anchor stays in place on
// the target.
void TCutSectorWidget::GetPaintCoords(std::int32_t& x, std::int32_t& y)
{
    x -= InnerAnchorOffsetX();
    y -= InnerAnchorOffsetY();
}

// The start belongs to the sector and the end does not, so equal angles, as by default, cut
// nothing. A start below 0 shifts everything by a full turn: -90 to 90 becomes 270 to 450, where a
// direction of -45 is 315 and lies inside, while -100 becomes 620 and lies outside.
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

// The centre is measured from the surface's top left corner, not from the anchor. Pixels are
// overwritten rather than blended, so a cut pixel loses its colour as well as its alpha.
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
    // Must follow the drawing, which would otherwise fill the cleared pixels again.
    CutSurface(*m_cache);
}
