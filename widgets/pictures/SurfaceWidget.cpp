#include "widgets/pictures/SurfaceWidget.h"

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetsInternal.h"

using namespace EngineGeneralClasses;

namespace {

// Pixels at or below this alpha are not hit.
constexpr std::uint8_t kHitAlphaThreshold = 10;

const TPropertyTable<TSurfaceWidget>& SurfaceProperties()
{
    using W = TSurfaceWidget;
    using namespace WidgetsInternal;
    static const TPropertyTable<W> table{
        {"surface", [](W& w) { return TVariant(IInterfacePtr(w.GetSurface())); },
         [](W& w, const TVariant& v) { w.SetSurface(v); }},
        {"fillcolor", [](W& w) { return ColorValue(w.GetFillColor()); },
         [](W& w, const TVariant& v) { w.SetFillColor(ColorFromValue(v)); }},
        {"drawmode", [](W& w) { return TVariant(static_cast<std::int32_t>(w.GetDrawMode())); },
         [](W& w, const TVariant& v) { w.SetDrawMode(static_cast<TDrawMode>(OrdinalFromValue(v, dm_FillColor))); }},
        {"width", [](W& w) { return TVariant(w.GetWidth()); },
         [](W& w, const TVariant& v) { w.SetShownWidth(v.AsInteger()); }},
        {"height", [](W& w) { return TVariant(w.GetHeight()); },
         [](W& w, const TVariant& v) { w.SetShownHeight(v.AsInteger()); }},
        {"shifttop", [](W& w) { return TVariant(w.GetShiftTop()); },
         [](W& w, const TVariant& v) { w.SetShiftTop(v.AsInteger()); }},
        {"shiftleft", [](W& w) { return TVariant(w.GetShiftLeft()); },
         [](W& w, const TVariant& v) { w.SetShiftLeft(v.AsInteger()); }},
    };
    return table;
}

}  // namespace

void TSurfaceWidget::DoLoad(const IHierStoragePtr& storage)
{
    TVisualWidget::DoLoad(storage);
    if (!storage)
        return;
    m_drawMode = static_cast<TDrawMode>(GetEnumAttr(storage, "drawmode", DrawModeNames, dm_CopyRect));
    m_fillColor = GetColorAttr(storage, "fillcolor", 0);
}

void TSurfaceWidget::DoSave(const IHierStoragePtr& storage)
{
    TVisualWidget::DoSave(storage);
    if (!storage)
        return;
    PutEnumAttr(storage, "drawmode", DrawModeNames, m_drawMode, m_drawMode != dm_CopyRect);
    PutColorAttr(storage, "fillcolor", m_fillColor, true);
}

TVariant TSurfaceWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (SurfaceProperties().Read(*this, name, value))
        return value;
    return TVisualWidget::GetPropertyValue(name);
}

void TSurfaceWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!SurfaceProperties().Write(*this, name, value))
        TVisualWidget::SetPropertyValue(name, value);
}

void TSurfaceWidget::Done()
{
    m_surface.reset();
    TVisualWidget::Done();
}

void TSurfaceWidget::SetSurface(const TVariant& value)
{
    SetGeometryChanged();
    m_width = m_height = m_shiftLeft = m_shiftTop = 0;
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
    TRect source{m_shiftLeft, m_shiftTop, AddSaturate32(m_shiftLeft, GetWidth()),
                 AddSaturate32(m_shiftTop, GetHeight())};
    WidgetsInternal::DrawCutOut(*surface, m_surface, source, dest, m_drawMode, m_fillColor, GetTransparentLevel(),
                                bm_Normal);
}

bool TSurfaceWidget::CheckPointInWidget(TPoint point, bool ignoreVisibility)
{
    if (!TVisualWidget::CheckPointInWidget(point, ignoreVisibility))
        return false;
    if (!m_surface)
        return true;
    TRGBQuad pixel = m_surface->GetPixel(point.X - TruncSaturate32(m_anchorLeft), point.Y - TruncSaturate32(m_anchorTop));
    return pixel.rgbAlpha > kHitAlphaThreshold;
}
