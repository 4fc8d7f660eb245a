/*
 * Keeps a painted picture of the inner widget and serves both drawing and hit testing from it. A
 * change to the picture only raises m_needToRepaint; PrepareCacheSurface, called by Draw and
 * CheckPointInWidget, then sizes the surface and has the subclass paint it through
 * PaintInternalWidget, so several changes between two draws cost one painting. GetPaintCoords and
 * TransformCoordsIntoInnerWidget are the hooks for position and inverse mapping, and a subclass
 * must keep them in step with what it paints, or hits and forwarded points miss the picture.
 */
#include "widgets/transform/TransformWidget.h"

#include <algorithm>

#include "engine/IEngine.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetRoutines.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TTransformWidget::AttributeList()
{
    using W = TTransformWidget;
    static const TWidgetAttributes list(&TDecorateWidget::AttributeList(), {
        TAttribute<W, TBlendingMode>("blendingmode").Field(&W::m_blendingMode).Loads(&W::SetBlendingMode)
            .Names(BlendingModeNames).Default(bm_Normal).Saved(ESaved::Always),
        // Its conversion error reaches the writer, unless the kind swallows every error.
        TAttribute<W, bool>("need_to_repaint").Property(&W::GetNeedToRepaint)
            .WritesVariant([](W& w, const TVariant& v) { w.SetNeedToRepaint(v.AsBoolean()); })
            .RaisesConversionErrors(),
    });
    return list;
}

void TTransformWidget::DoLoad(const IHierStoragePtr& storage)
{
    TDecorateWidget::DoLoad(storage);
    // Also without an element: the blending mode is then the default.
    AttributeList().Load(*this, storage);
}

void TTransformWidget::DoSave(const IHierStoragePtr& storage)
{
    TDecorateWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TTransformWidget::Refresh()
{
    TDecorateWidget::Refresh();
    m_needToRepaint = true;
}

bool TTransformWidget::PrepareCacheSurface()
{
    const std::int32_t w = std::max(GetWidth(), 0), h = std::max(GetHeight(), 0);
    if (!WidgetRoutines::SurfaceSizeAllowed(*this, w, h, m_refusedSize)) {
        m_cache.reset();
        return false;
    }
    if (!m_cache) {
        std::shared_ptr<IEngine> engine = GetEngine();
        m_cache = engine ? engine->CreateSurface() : nullptr;
        if (!m_cache)
            return false;
        m_cache->SetAlphaChannel(true);
        // A new surface holds no picture yet, so a painting is forced even if nothing else
        // changed, as after WC_DropCache.
        m_needToRepaint = true;
    }
    if (m_cache->GetWidth() != w || m_cache->GetHeight() != h)
        m_cache->SetSize(w, h);
    if (m_needToRepaint) {
        m_cache->Clear();
        PaintInternalWidget();
        // Lowered only after painting, so a request raised through AddDirtyRect while the inner
        // widget paints does not cause another painting at the next frame.
        m_needToRepaint = false;
        ++m_repaintCount;
    }
    return true;
}

void TTransformWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!m_widget || !surface || !PrepareCacheSurface())
        return;
    const std::int32_t w = m_cache->GetWidth(), h = m_cache->GetHeight();
    GetPaintCoords(x, y);
    surface->CopyRect(m_cache, Rect(0, 0, w, h), Rect(x, y, AddSaturate32(x, w), AddSaturate32(y, h)),
                      GetTransparentLevel(), m_blendingMode);
}

bool TTransformWidget::CheckPointInWidget(TPoint point, bool ignoreVisibility)
{
    if (!TDecorateWidget::CheckPointInWidget(point, ignoreVisibility) || !PrepareCacheSurface())
        return false;
    // Started from 0, GetPaintCoords yields the cache's offset from the anchor. With an anchor of
    // 100 and an offset of -20, a point at 85 falls on cache column 85 - 100 + 20 = 5. The
    // differences are formed in 64 bits so that extreme coordinates cannot wrap into the cache's
    // range.
    std::int32_t px = 0, py = 0;
    GetPaintCoords(px, py);
    const std::int64_t x = std::int64_t{point.X} - TruncSaturate32(m_anchorLeft) - px;
    const std::int64_t y = std::int64_t{point.Y} - TruncSaturate32(m_anchorTop) - py;
    if (x < 0 || y < 0 || x >= m_cache->GetWidth() || y >= m_cache->GetHeight())
        return false;
    return m_cache->GetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)).rgbAlpha > 0;
}

void TTransformWidget::ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params)
{
    TDecorateWidget::ExecuteCommand(code, params);
    if (code == WC_DropCache) {
        // Both surfaces go, the result and the inner picture kept for painting it; the next draw
        // or hit test makes the cache again.
        m_cache.reset();
        m_innerImage.reset();
    }
}

ISurfacePtr TTransformWidget::InnerImage()
{
    if (!m_widget)
        return nullptr;
    return WidgetRoutines::RepaintImage(*m_widget, m_innerImage);
}

void TTransformWidget::AfterUpdate(bool leaving, bool arriving)
{
    if (m_widget) {
        // The inner pass runs before its dirty state is read; the leaving and arriving flags go to
        // the base class alone.
        m_widget->AfterUpdate(false, false);
        if (m_widget->GetIsDirty())
            InnerWidgetChanged();
    }
    TDecorateWidget::AfterUpdate(leaving, arriving);
}

TPoint TTransformWidget::ScreenToWidgetOwner(TPoint point)
{
    TPoint result = TDecorateWidget::ScreenToWidgetOwner(point);
    std::int32_t px = 0, py = 0;
    GetPaintCoords(px, py);
    result.X = SubSaturate32(result.X, px);
    result.Y = SubSaturate32(result.Y, py);
    // The offset is taken off first, because the inverse mapping expects a point counted from the
    // cache's corner.
    TransformCoordsIntoInnerWidget(result.X, result.Y);
    return result;
}

void TTransformWidget::AddDirtyRect(const TRect&)
{
    m_needToRepaint = true;
}

void TTransformWidget::SetBlendingMode(TBlendingMode mode)
{
    if (mode == m_blendingMode)
        return;
    m_blendingMode = mode;
    // The mode matters only when Draw copies the cache, so the cached picture stays valid.
    SetVisualPropsChanged(true);
}

void TTransformWidget::GetPaintCoords(std::int32_t&, std::int32_t&) {}

void TTransformWidget::TransformCoordsIntoInnerWidget(std::int32_t&, std::int32_t&) {}

void TTransformWidget::InnerWidgetChanged()
{
    SetVisualPropsChanged(true);
    SetGeometryChanged();
    m_needToRepaint = true;
}

std::int32_t TTransformWidget::InnerAnchorOffsetX() const
{
    // Halves go to the even neighbour: an anchor of 12.5 with a left edge of 10 gives 2.5 and so
    // 2.
    return m_widget ? RoundHalfEven32(m_widget->GetAnchorLeft() - m_widget->GetLeft()) : 0;
}

std::int32_t TTransformWidget::InnerAnchorOffsetY() const
{
    return m_widget ? RoundHalfEven32(m_widget->GetAnchorTop() - m_widget->GetTop()) : 0;
}

ISurfacePtr TTransformWidget::NewSurface(std::int32_t width, std::int32_t height)
{
    if (!WidgetRoutines::SurfaceSizeAllowed(*this, width, height, m_refusedSize))
        return nullptr;
    std::shared_ptr<IEngine> engine = GetEngine();
    ISurfacePtr surface = engine ? engine->CreateSurface() : nullptr;
    if (!surface)
        return nullptr;
    surface->SetAlphaChannel(true);
    surface->SetSize(std::max(width, 0), std::max(height, 0));
    return surface;
}
