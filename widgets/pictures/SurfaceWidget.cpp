/*
 * Shows part of a surface that is handed in: SetSurface takes it and resets size and shifts, the
 * geometry setters can then choose another part, and Draw copies that part to the target. Size and
 * shifts set before SetSurface are lost, so the surface has to come first. Hit testing reads the
 * surface's own pixels, so draw mode and fill colour have no effect on it.
 */
#include "widgets/pictures/SurfaceWidget.h"

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetsInternal.h"

using namespace EngineGeneralClasses;

namespace {

// Pixels at or below this alpha are not hit.
constexpr std::uint8_t kHitAlphaThreshold = 10;

}  // namespace

const TWidgetAttributes& TSurfaceWidget::AttributeList()
{
    using W = TSurfaceWidget;
    static const TWidgetAttributes list(&TVisualWidget::AttributeList(), {
        TAttribute<W, TDrawMode>("drawmode").Field(&W::m_drawMode).Names(DrawModeNames).Default(dm_CopyRect)
            .Saved(ESaved::WhenChanged).Property(&W::GetDrawMode, &W::SetDrawMode),
        TAttribute<W, TRGBQuad>("fillcolor").Field(&W::m_fillColor).Saved(ESaved::Always)
            .Property(&W::GetFillColor, &W::SetFillColor),
        // Size and shifts are not stored: the surface brings its own.
        TPropertyEntry<W>{"surface", [](W& w) { return TVariant(IInterfacePtr(w.GetSurface())); },
                          [](W& w, const TVariant& v) { w.SetSurface(v); }},
        TAttribute<W, std::int32_t>("width").Property(&W::GetWidth, &W::SetShownWidth),
        TAttribute<W, std::int32_t>("height").Property(&W::GetHeight, &W::SetShownHeight),
        TAttribute<W, std::int32_t>("shifttop").Property(&W::GetShiftTop, &W::SetShiftTop),
        TAttribute<W, std::int32_t>("shiftleft").Property(&W::GetShiftLeft, &W::SetShiftLeft),
    });
    return list;
}

void TSurfaceWidget::DoLoad(const IHierStoragePtr& storage)
{
    TVisualWidget::DoLoad(storage);
    // Uses this class's static list, not the virtual Attributes(), so a derived kind such as
    // TLinkedSurfaceWidget loads its own entries in its own DoLoad.
    if (storage)
        AttributeList().Load(*this, storage);
}

void TSurfaceWidget::DoSave(const IHierStoragePtr& storage)
{
    TVisualWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TSurfaceWidget::Done()
{
    m_surface.reset();
    TVisualWidget::Done();
}

void TSurfaceWidget::SetSurface(const TVariant& value)
{
    // Called while the old size is still in the fields; the next line wipes it.
    SetGeometryChanged();
    m_width = m_height = m_shiftLeft = m_shiftTop = 0;
    // A value that holds no surface leaves null here, and the size stays zero until a surface or a
    // size is set.
    m_surface = VarSupports<ISurface>(value);
    if (m_surface) {
        m_width = m_surface->GetWidth();
        m_height = m_surface->GetHeight();
    }
}

void TSurfaceWidget::SetDrawMode(TDrawMode value)
{
    if (value == m_drawMode)
        return;
    m_drawMode = value;
    SetVisualPropsChanged(true);
}

void TSurfaceWidget::SetFillColor(TRGBQuad value)
{
    if (value == m_fillColor)
        return;
    m_fillColor = value;
    SetVisualPropsChanged(true);
}

namespace {
void StoreGeometry(std::int32_t& field, std::int32_t value, bool& changed)
{
    // An equal value leaves the flag as it was, so a change noted earlier is not lost.
    if (value != field) {
        field = value;
        changed = true;
    }
}
}  // namespace

void TSurfaceWidget::SetShownWidth(std::int32_t value)
{
    StoreGeometry(m_width, value, m_geometryChanged);
}

void TSurfaceWidget::SetShownHeight(std::int32_t value)
{
    StoreGeometry(m_height, value, m_geometryChanged);
}

void TSurfaceWidget::SetShiftLeft(std::int32_t value)
{
    StoreGeometry(m_shiftLeft, value, m_geometryChanged);
}

void TSurfaceWidget::SetShiftTop(std::int32_t value)
{
    StoreGeometry(m_shiftTop, value, m_geometryChanged);
}

void TSurfaceWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!surface || !m_surface)
        return;
    TRect dest{x, y, AddSaturate32(x, GetWidth()), AddSaturate32(y, GetHeight())};
    // Both rectangles take the same width and height, so the shifts only move the window: with
    // shift 20, width 30 and x 200, columns 20 to 50 go to 200 to 230.
    TRect source{m_shiftLeft, m_shiftTop, AddSaturate32(m_shiftLeft, GetWidth()),
                 AddSaturate32(m_shiftTop, GetHeight())};
    WidgetsInternal::DrawCutOut(*surface, m_surface, source, dest, m_drawMode, m_fillColor, GetTransparentLevel(),
                                bm_Normal);
}

bool TSurfaceWidget::CheckPointInWidget(TPoint point, bool ignoreVisibility)
{
    if (!TVisualWidget::CheckPointInWidget(point, ignoreVisibility))
        return false;
    // Without a surface the rectangle test alone decides.
    if (!m_surface)
        return true;
    // Subtracting the anchor makes the point relative to the widget's corner. Alpha 10 misses and
    // 11 hits.
    TRGBQuad pixel = m_surface->GetPixel(point.X - TruncSaturate32(m_anchorLeft), point.Y - TruncSaturate32(m_anchorTop));
    return pixel.rgbAlpha > kHitAlphaThreshold;
}
