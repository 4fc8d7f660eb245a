/*
 * Draws a rectangle cut from a resource's picture and tests points against that same picture.
 * m_sourceRect holds the cut-out: its corner comes from the attributes or setters, while its far
 * edges are derived from the widget's size, so whatever changes a corner or the size must also
 * renew the matching edge. The property setters mark the visuals as changed only when a value
 * really differs. Draw and CheckPointInWidget both start from the resource and cope with having no
 * picture.
 */
#include "widgets/pictures/ImageWidget.h"

#include <algorithm>

#include "engine/ResourceInterfaces.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetsInternal.h"

using namespace EngineGeneralClasses;

void TImageWidget::CreateStructure()
{
    TResourceWidget::CreateStructure();
    m_blendingMode = bm_Normal;
}

const TWidgetAttributes& TImageWidget::AttributeList()
{
    using W = TImageWidget;
    static const TWidgetAttributes list(&TResourceWidget::AttributeList(), {
        // The source rectangle's corner; its size is the widget's, loaded before. Saved when positive.
        TAttribute<W, std::int32_t>("resourceleft")
            .Loads([](W& w, std::int32_t v) {
                // Written straight to the field, unlike the property setter, which also marks the
                // visuals as changed. Left 32 with width 64 gives Right 96.
                w.m_sourceRect.Left = v;
                w.m_sourceRect.Right = AddSaturate32(v, w.GetWidth());
            })
            .SavesFrom([](W& w) { return w.m_sourceRect.Left; }).SavedIf([](W& w) { return w.m_sourceRect.Left > 0; })
            .Property([](W& w) { return w.GetSourceRect().Left; }, &W::SetResourceLeft),
        TAttribute<W, std::int32_t>("resourcetop")
            .Loads([](W& w, std::int32_t v) {
                w.m_sourceRect.Top = v;
                w.m_sourceRect.Bottom = AddSaturate32(v, w.GetHeight());
            })
            .SavesFrom([](W& w) { return w.m_sourceRect.Top; }).SavedIf([](W& w) { return w.m_sourceRect.Top > 0; })
            .Property([](W& w) { return w.GetSourceRect().Top; }, &W::SetResourceTop),
        TAttribute<W, TDrawMode>("drawmode").Field(&W::m_drawMode).Loads(&W::SetDrawMode).Names(DrawModeNames)
            .Default(dm_CopyRect).Saved(ESaved::WhenChanged).Property(&W::GetDrawMode, &W::SetDrawMode),
        TAttribute<W, TBlendingMode>("blendingmode").Field(&W::m_blendingMode).Loads(&W::SetBlendingMode)
            .Names(BlendingModeNames).Default(bm_Normal).Saved(ESaved::WhenChanged)
            .Property(&W::GetBlendingMode, &W::SetBlendingMode),
        TAttribute<W, TRGBQuad>("fillcolor").Field(&W::m_fillColor).Saved(ESaved::WhenChanged)
            .Property(&W::GetFillColor, &W::SetFillColor),
        // Stored by the resource widget.
        TAttribute<W, std::string>("resourcename").Property(&W::GetResourceName, &W::SetResourceName),
    });
    return list;
}

void TImageWidget::DoLoad(const IHierStoragePtr& storage)
{
    TResourceWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TImageWidget::DoSave(const IHierStoragePtr& storage)
{
    TResourceWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TImageWidget::SetBlendingMode(TBlendingMode value)
{
    // The comparison has to come before the assignment, or a change would go unnoticed. Loading
    // comes through this setter too.
    if (value != m_blendingMode)
        SetVisualPropsChanged(true);
    m_blendingMode = value;
}

void TImageWidget::SetDrawMode(TDrawMode value)
{
    if (value != m_drawMode)
        SetVisualPropsChanged(true);
    m_drawMode = value;
}

void TImageWidget::SetFillColor(TRGBQuad value)
{
    if (!(value == m_fillColor))
        SetVisualPropsChanged(true);
    m_fillColor = value;
}

void TImageWidget::SetResourceName(const std::string& value)
{
    // Setting the same name again is not a change and causes no redraw mark.
    if (value == m_resourceName)
        return;
    m_resourceName = value;
    SetVisualPropsChanged(true);
}

// Slides the cut-out without resizing it: at width 50, moving Left from 10 to 30 turns the span 10
// to 60 into 30 to 80.
void TImageWidget::SetResourceLeft(std::int32_t value)
{
    if (value == m_sourceRect.Left)
        return;
    m_sourceRect.Left = value;
    m_sourceRect.Right = AddSaturate32(value, GetWidth());
    SetVisualPropsChanged(true);
}

// The vertical twin of SetResourceLeft: Bottom moves along with Top, so the cut-out keeps the
// widget's height.
void TImageWidget::SetResourceTop(std::int32_t value)
{
    if (value == m_sourceRect.Top)
        return;
    m_sourceRect.Top = value;
    m_sourceRect.Bottom = AddSaturate32(value, GetHeight());
    SetVisualPropsChanged(true);
}

// The cut-out's left edge stays and its right edge follows the new width, so a wider widget takes
// in more of the picture.
void TImageWidget::SetWidth(std::int32_t value)
{
    TResourceWidget::SetWidth(value);
    m_sourceRect.Right = AddSaturate32(m_sourceRect.Left, value);
}

// As with the width, Top stays fixed and Bottom follows.
void TImageWidget::SetHeight(std::int32_t value)
{
    TResourceWidget::SetHeight(value);
    m_sourceRect.Bottom = AddSaturate32(m_sourceRect.Top, value);
}

void TImageWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!surface)
        return;
    // Declared outside the call so that whatever FindImage puts in it lives until the draw ends;
    // the plain pointer and the picture reference below are used that long.
    std::shared_ptr<IImageResource> held;
    IImageResource* resource = FindImage(held);
    if (!resource)
        return;
    // Drawing runs no resource code: the picture stays the resource's for the draw.
    const ISurfacePtr& picture = resource->GetSurface();
    if (!picture)
        return;  // a group not loaded yet or freed is ordinary: nothing is drawn
    // The target starts at the x and y passed in, not at the anchors, and has the widget's size: x
    // 10 with width 64 ends at 74.
    TRect dest{x, y, AddSaturate32(x, GetWidth()), AddSaturate32(y, GetHeight())};
    WidgetsInternal::DrawCutOut(*surface, picture, m_sourceRect, dest, m_drawMode, m_fillColor,
                                GetTransparentLevel(), m_blendingMode);
}

// Narrows the base class's answer to the picture's visible pixels. The cheaper base test runs
// first, and a point it rejects never reaches the resource.
bool TImageWidget::CheckPointInWidget(TPoint point, bool ignoreVisibility)
{
    if (!TResourceWidget::CheckPointInWidget(point, ignoreVisibility))
        return false;
    std::shared_ptr<IImageResource> resource = GetResource();
    ISurfacePtr picture = resource ? resource->GetSurface() : nullptr;
    // Without a picture there is no alpha to read, so the base class's yes stands.
    if (!picture)
        return true;
    // Takes the point from the anchor's coordinates into the picture's: with the anchor at 100,
    // point 110 lies 10 inside the widget, and a source Left of 32 makes it column 42. Dropping
    // the source corner would test the wrong part of a shared picture.
    std::int32_t x = AddSaturate32(m_sourceRect.Left, SubSaturate32(point.X, TruncSaturate32(m_anchorLeft)));
    std::int32_t y = AddSaturate32(m_sourceRect.Top, SubSaturate32(point.Y, TruncSaturate32(m_anchorTop)));
    // Even a faint pixel counts as a hit; only alpha 0 lets the point through. The widget's own
    // transparency level is not considered here.
    return picture->GetPixel(x, y).rgbAlpha > 0;
}

