#include "widgets/core/VisualWidget.h"

#include "engine/IEngine.h"
#include "engine/Surface.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetRoutines.h"

#include <algorithm>
#include <cstdint>

using namespace EngineGeneralClasses;

// --- TVisualWidget -------------------------------------------------------------------

void TVisualWidget::DoLoad(const IHierStoragePtr& storage)
{
    TAbstractWidget::DoLoad(storage);
    if (!storage)
        return;
    m_visible = GetBoolAttr(storage, "visible", false);
    m_z = GetIntAttr(storage, "z", 0);
    m_transparentLevel = static_cast<std::uint8_t>(std::clamp(GetIntAttr(storage, "transparentlevel", 255), 0, 255));
    m_anchorLeft = GetFloatAttr(storage, "anchor_left", 0.0);
    m_anchorTop = GetFloatAttr(storage, "anchor_top", 0.0);
    m_mouseStop = GetBoolAttr(storage, "mousestop", false);
}

void TVisualWidget::DoSave(const IHierStoragePtr& storage)
{
    TAbstractWidget::DoSave(storage);
    if (!storage)
        return;
    PutBoolAttr(storage, "visible", m_visible, true);
    PutIntAttr(storage, "z", m_z, m_z != 0);
    PutIntAttr(storage, "transparentlevel", m_transparentLevel, m_transparentLevel != 255);
    bool anchored = m_anchorLeft != 0.0 || m_anchorTop != 0.0;
    PutFloatAttr(storage, "anchor_left", m_anchorLeft, anchored);
    PutFloatAttr(storage, "anchor_top", m_anchorTop, anchored);
    PutBoolAttr(storage, "mousestop", m_mouseStop, m_mouseStop);
}

void TVisualWidget::SetZ(std::int32_t value)
{
    if (value != m_z)
        SetVisualPropsChanged(true);
    m_z = value;
}

void TVisualWidget::SetAnchorLeft(double value)
{
    if (value != m_anchorLeft)
        m_geometryChanged = true;
    m_anchorLeft = value;
}

void TVisualWidget::SetAnchorTop(double value)
{
    if (value != m_anchorTop)
        m_geometryChanged = true;
    m_anchorTop = value;
}

void TVisualWidget::SetTransparentLevel(std::uint8_t value)
{
    if (value != m_transparentLevel)
        SetVisualPropsChanged(true);
    m_transparentLevel = value;
}

std::shared_ptr<ISurface> TVisualWidget::GetImage()
{
    std::shared_ptr<IEngine> engine = OwnerEngine();
    if (!engine)
        return nullptr;
    const std::int32_t width = std::max(GetWidth(), 0), height = std::max(GetHeight(), 0);
    if (!WidgetRoutines::SurfaceSizeAllowed(*this, width, height, m_refusedImageSize))
        return nullptr;
    ISurfacePtr surface = engine->CreateSurface();
    if (!surface)
        return nullptr;
    surface->SetAlphaChannel(true);
    surface->SetSize(width, height);
    Draw(surface, RoundHalfEven32(m_anchorLeft - GetLeft()), RoundHalfEven32(m_anchorTop - GetTop()));
    return surface;
}

void TVisualWidget::AfterUpdate(bool leaving, bool arriving)
{
    TAbstractWidget::AfterUpdate(leaving, arriving);
    // Nothing moved, changed or came and went: every flag already holds its value after a report.
    if (!leaving && !arriving && !m_firstAfterUpdate && !m_geometryChanged && !GetVisualPropsChanged() &&
        GetVisible() == m_previousVisible)
        return;
    IWidgetOwnerPtr owner = Owner();
    if (!owner)
        return;
    bool visible = GetVisible();
    if (m_previousVisible && (m_geometryChanged || !visible || leaving)) {
        owner->AddDirtyRect(m_previousRect);
        if (!visible)
            m_dirty = true;
    }
    if (visible && !GetDead() &&
        (m_geometryChanged || m_firstAfterUpdate || GetVisualPropsChanged() || arriving || !m_previousVisible)) {
        TRect bound;
        GetBoundRect(bound);
        TPoint origin = ScreenToWidget(TPoint{0, 0});
        // Hostile anchors put the origin near the integer limits: the difference saturates.
        m_currentRect = TRect{SubSaturate32(bound.Left, origin.X), SubSaturate32(bound.Top, origin.Y),
                              SubSaturate32(bound.Right, origin.X), SubSaturate32(bound.Bottom, origin.Y)};
        owner->AddDirtyRect(m_currentRect);
        m_dirty = true;
    }
    m_firstAfterUpdate = false;
    m_geometryChanged = false;
    SetVisualPropsChanged(false);
    m_previousRect = m_currentRect;
    m_previousVisible = visible;
}

// --- TSingleWidget -------------------------------------------------------------------

namespace {

const TPropertyTable<TSingleWidget>& SingleProperties()
{
    using W = TSingleWidget;
    static const TPropertyTable<W> table{
        {"width", nullptr, [](W& w, const TVariant& v) { w.SetWidth(v.AsInteger()); }},
        {"height", nullptr, [](W& w, const TVariant& v) { w.SetHeight(v.AsInteger()); }},
    };
    return table;
}

}  // namespace

void TSingleWidget::DoLoad(const IHierStoragePtr& storage)
{
    TVisualWidget::DoLoad(storage);
    if (!storage)
        return;
    m_width = GetIntAttr(storage, "width", 0);
    m_height = GetIntAttr(storage, "height", 0);
}

void TSingleWidget::DoSave(const IHierStoragePtr& storage)
{
    TVisualWidget::DoSave(storage);
    if (!storage)
        return;
    PutIntAttr(storage, "width", m_width, true);
    PutIntAttr(storage, "height", m_height, true);
}

void TSingleWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!SingleProperties().Write(*this, name, value))
        TVisualWidget::SetPropertyValue(name, value);
}

void TSingleWidget::SetWidth(std::int32_t value)
{
    if (value != m_width)
        m_geometryChanged = true;
    m_width = value;
}

void TSingleWidget::SetHeight(std::int32_t value)
{
    if (value != m_height)
        m_geometryChanged = true;
    m_height = value;
}
