/*
 * Turns changes to a widget's place, size and look into screen areas for its owner to repaint. The
 * setters shown here wake the list that may be holding the widget idle, then raise a geometry or a
 * visual flag when the value differs. At the end of the frame AfterUpdate reads those flags,
 * reports the old area, the new one or both, and lowers them. The previous rectangle and
 * visibility it stores are what the next frame is compared with.
 */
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

const TWidgetAttributes& TVisualWidget::AttributeList()
{
    using W = TVisualWidget;
    // The properties of these are the widget base's, through the accessors.
    static const TWidgetAttributes list(&TAbstractWidget::AttributeList(), {
        TAttribute<W, bool>("visible").Field(&W::m_visible).Saved(ESaved::Always),
        TAttribute<W, std::int32_t>("z").Field(&W::m_z).Saved(ESaved::WhenChanged),
        TAttribute<W, std::uint8_t>("transparentlevel").Field(&W::m_transparentLevel).Default(255)
            .Saved(ESaved::WhenChanged),
        // Both anchors are written when either is not 0.
        TAttribute<W, double>("anchor_left").Field(&W::m_anchorLeft).SavedIf(&W::Anchored),
        TAttribute<W, double>("anchor_top").Field(&W::m_anchorTop).SavedIf(&W::Anchored),
        TAttribute<W, bool>("mousestop").Field(&W::m_mouseStop).Saved(ESaved::WhenChanged),
    });
    return list;
}

// The static AttributeList() is used, not the virtual Attributes(), which in a TSingleWidget would
// hand this level the subclass's list. A null storage still reaches the base; only this level's
// attributes are skipped.
void TVisualWidget::DoLoad(const IHierStoragePtr& storage)
{
    TAbstractWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TVisualWidget::DoSave(const IHierStoragePtr& storage)
{
    TAbstractWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

// The area stays the same, so the visual flag is enough to have it drawn again in its new order.
void TVisualWidget::SetZ(std::int32_t value)
{
    WakeQuiet();
    if (value != m_z)
        SetVisualPropsChanged(true);
    m_z = value;
}

// WakeQuiet comes before the change because a held widget is passed over by the end-of-frame pass,
// so its flag would go unread.
void TVisualWidget::SetAnchorLeft(double value)
{
    WakeQuiet();
    if (value != m_anchorLeft)
        m_geometryChanged = true;
    m_anchorLeft = value;
}

void TVisualWidget::SetAnchorTop(double value)
{
    WakeQuiet();
    if (value != m_anchorTop)
        m_geometryChanged = true;
    m_anchorTop = value;
}

void TVisualWidget::SetTransparentLevel(std::uint8_t value)
{
    WakeQuiet();
    if (value != m_transparentLevel)
        SetVisualPropsChanged(true);
    m_transparentLevel = value;
}

// Returns null without an engine, for a refused size or when no surface is made, so callers must
// check.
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
    // Draw takes the anchor's position: with the anchor at 100 and the left edge at 80 it gets 20,
    // which puts that edge at 0.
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
    // Without an owner the flags stay raised, so the change is still reported once there is one.
    IWidgetOwner* owner = OwnerUncounted();
    if (!owner)
        return;
    bool visible = GetVisible();
    // A move from 10..30 to 30..50 reports both spans, the old one here; a purely visual change
    // skips this step.
    if (m_previousVisible && (m_geometryChanged || !visible || leaving)) {
        owner->AddDirtyRect(m_previousRect);
        if (!visible)
            m_dirty = true;
    }
    if (visible &&
        (m_geometryChanged || m_firstAfterUpdate || GetVisualPropsChanged() || arriving || !m_previousVisible)) {
        // With an owner's children starting at screen 100, the origin is -100, so a bound of 5
        // becomes 105.
        TRect bound;
        GetBoundRect(bound);
        // ScreenToWidget's origin, through the owner already held.
        TPoint origin = owner->ScreenToWidgetOwner(TPoint{0, 0});
        // Hostile anchors put the origin near the integer limits: the difference saturates.
        m_currentRect = TRect{SubSaturate32(bound.Left, origin.X), SubSaturate32(bound.Top, origin.Y),
                              SubSaturate32(bound.Right, origin.X), SubSaturate32(bound.Bottom, origin.Y)};
        // A dead widget reports no new area, but its group draws it until it is removed (a paused
        // group keeps it): the area is kept, so the removal repaints where it was drawn.
        if (!GetDead()) {
            owner->AddDirtyRect(m_currentRect);
            m_dirty = true;
        }
    }
    m_firstAfterUpdate = false;
    m_geometryChanged = false;
    SetVisualPropsChanged(false);
    // While hidden, the current rectangle keeps its last value; showing the widget again works it
    // out afresh.
    m_previousRect = m_currentRect;
    m_previousVisible = visible;
}

// --- TSingleWidget -------------------------------------------------------------------

const TWidgetAttributes& TSingleWidget::AttributeList()
{
    using W = TSingleWidget;
    // Property writes go through the setters, so they raise the geometry flag too.
    static const TWidgetAttributes list(&TVisualWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("width").Field(&W::m_width).Saved(ESaved::Always).WriteOnly(&W::SetWidth),
        TAttribute<W, std::int32_t>("height").Field(&W::m_height).Saved(ESaved::Always).WriteOnly(&W::SetHeight),
    });
    return list;
}

void TSingleWidget::DoLoad(const IHierStoragePtr& storage)
{
    TVisualWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TSingleWidget::DoSave(const IHierStoragePtr& storage)
{
    TVisualWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

// Shrinking must also repaint the strip given up, hence the geometry flag, which reports the old
// rectangle as well.
void TSingleWidget::SetWidth(std::int32_t value)
{
    WakeQuiet();
    if (value != m_width)
        m_geometryChanged = true;
    m_width = value;
}

// Writing the same height reports nothing but still wakes the list.
void TSingleWidget::SetHeight(std::int32_t value)
{
    WakeQuiet();
    if (value != m_height)
        m_geometryChanged = true;
    m_height = value;
}
