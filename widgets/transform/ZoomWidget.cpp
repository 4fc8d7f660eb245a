/*
 * Sizes, places and paints a scaled picture of the inner widget. Loaded and set factors alike pass
 * through ChangeZoomValue, which keeps them away from 0, because painting and the inverse mapping
 * divide by them. GetLeft, GetTop and GetPaintCoords share the term trunc(|zoom| * centre), and
 * PaintInternalWidget makes up for the fraction cut off there, so altering one without the others
 * shifts the picture against its reported position. The setters leave painting to the base class's
 * next request for the cache.
 */
#include "widgets/transform/ZoomWidget.h"

#include <cmath>

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/transform/TransformMath.h"

using namespace EngineGeneralClasses;

namespace {

constexpr double kMinZoom = 0.001;

}  // namespace

void TZoomWidget::CreateStructure()
{
    TSmoothMoveWidget::CreateStructure();
    m_zoomX = 1.0;
    m_zoomY = 1.0;
    m_smooth = true;
}

const TWidgetAttributes& TZoomWidget::AttributeList()
{
    using W = TZoomWidget;
    // Every error of a property write is swallowed, also of the names passed on to the base kinds.
    static const TWidgetAttributes list(&TSmoothMoveWidget::AttributeList(), {
        TAttribute<W, bool>("smooth").Field(&W::m_smooth).Saved(ESaved::WhenChanged).Property(&W::GetSmooth)
            .WritesVariant([](W& w, const TVariant& v) { w.SetSmooth(v.AsBoolean()); }),
        // "zoom" sets both factors, "zoomx" and "zoomy" then each. Saved together: "zoom" while the
        // factors are equal (separate factors a file already holds are brought up to date, since
        // they would override it when read again), else both factors.
        TAttribute<W, double>("zoom").Default(1.0)
            .Loads([](W& w, double v) {
                // The limited value is copied to the second factor, and an absent "zoomx" or
                // "zoomy" later defaults to what is stored here. So a "zoom" of 2 with a "zoomx"
                // of 3 loads as 3 and 2.
                ChangeZoomValue(w.m_zoomX, v);
                w.m_zoomY = w.m_zoomX;
            })
            .SavesWith([](W& w, const IHierStoragePtr& s) {
                if (w.m_zoomX == w.m_zoomY) {
                    PutFloatAttr(s, "zoom", w.m_zoomX, w.m_zoomX != 1.0);
                    PutFloatAttr(s, "zoomx", w.m_zoomX, false);
                    PutFloatAttr(s, "zoomy", w.m_zoomY, false);
                } else {
                    // Both are written even at 1.0: with factors 1 and 2 and an old "zoom" of 3
                    // still in the storage, a missing "zoomx" would come back as 3.
                    PutFloatAttr(s, "zoomx", w.m_zoomX, true);
                    PutFloatAttr(s, "zoomy", w.m_zoomY, true);
                }
            })
            .Property(&W::GetZoomX, [](W& w, double v) {
                w.SetZoomX(v);
                w.SetZoomY(v);
            }),
        TAttribute<W, double>("zoomx").LoadDefault([](W& w, const IHierStoragePtr&) { return w.m_zoomX; })
            .Loads([](W& w, double v) { ChangeZoomValue(w.m_zoomX, v); })
            .Property(&W::GetZoomX, &W::SetZoomX),
        TAttribute<W, double>("zoomy").LoadDefault([](W& w, const IHierStoragePtr&) { return w.m_zoomY; })
            .Loads([](W& w, double v) { ChangeZoomValue(w.m_zoomY, v); })
            .Property(&W::GetZoomY, &W::SetZoomY),
        TAttribute<W, double>("centerx").Field(&W::m_centerX).Saved(ESaved::WhenChanged)
            .Property(&W::GetCenterLeft, &W::SetCenterLeft),
        TAttribute<W, double>("centery").Field(&W::m_centerY).Saved(ESaved::WhenChanged)
            .Property(&W::GetCenterTop, &W::SetCenterTop),
    }, EWriteErrors::Swallowed);
    return list;
}

void TZoomWidget::DoLoad(const IHierStoragePtr& storage)
{
    TSmoothMoveWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TZoomWidget::DoSave(const IHierStoragePtr& storage)
{
    TSmoothMoveWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

bool TZoomWidget::ChangeZoomValue(double& field, double value)
{
    // The limit comes before the comparison, so setting 0 twice stores 0.001 once and reports no
    // change the second time. A value of -0.0004 becomes -0.001 and still mirrors.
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
    // The two parts are cut separately, as in painting: an anchor of 100.2, a zoom of 1.5 and a
    // centre of 5 give 100 - 7 = 93, where cutting the difference 92.7 would give 92.
    return std::trunc(m_anchorLeft) - std::trunc(std::fabs(m_zoomX) * m_centerX);
}

double TZoomWidget::GetTop()
{
    return std::trunc(m_anchorTop) - std::trunc(std::fabs(m_zoomY) * m_centerY);
}

std::int32_t TZoomWidget::GetWidth()
{
    // The extra pixel leaves room for a sub-pixel shift: an inner width of 10 at 1.25 gives 12.5,
    // cut to 12, plus 1 = 13. Even at a zoom of 1 the width is 11.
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
    // Halves go to the even neighbour: at a zoom of 2, column 5 gives 2.5 and so 2, column 7 gives
    // 3.5 and so 4.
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
    ISurfacePtr image = InnerImage();
    if (!image)
        return;
    // GetPaintCoords moves the cache by whole pixels only, so the lost fraction of the scaled
    // centre is handled here, less the fraction kept by the base widget. Dividing by the factor
    // turns cache pixels into inner image units: zoom 1.5, centre 5 and a kept fraction of 0.2
    // give (0.5 - 0.2) / 1.5 = 0.2.
    const double dx = (Frac(std::fabs(m_zoomX) * m_centerX) - m_fractionX) / m_zoomX;
    const double dy = (Frac(std::fabs(m_zoomY) * m_centerY) - m_fractionY) / m_zoomY;
    m_cache->Scale(image, m_smooth, m_zoomX, m_zoomY, dx, dy);
}
