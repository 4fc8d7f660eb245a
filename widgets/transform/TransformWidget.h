// TTransformWidget: a decorator that paints its inner widget, changed, into a cache surface of its
// own and only copies that cache each frame. The cache is painted again at the first draw or hit
// test after something changed (the inner widget reported an area or became dirty, a setter of
// the kind, "need_to_repaint", Refresh); command 104 drops it. Hit tests read the cache's pixels,
// and points reach the inner widget through the inverse of the transform. Not registered: each
// kind supplies the painting.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Surface.h"
#include "widgets/core/DecorateWidget.h"

// The widget command that drops a transform widget's cache.
inline constexpr std::int32_t WC_DropCache = 104;

class TTransformWidget : public TDecorateWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Refresh() override;
    // Nothing without an inner widget or a cache; else the cache at the paint position.
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    // The bound rectangle, then the alpha of the cache pixel under the point.
    bool CheckPointInWidget(TPoint point, bool ignoreVisibility) override;
    void ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params) override;
    // The inner widget's pass first; a dirty inner widget marks the picture changed.
    void AfterUpdate(bool leaving, bool arriving) override;
    // A point of the screen into the inner widget's frame, through the inverse transform.
    TPoint ScreenToWidgetOwner(TPoint point) override;
    // The inner widget's areas are not passed on: the cache is painted again.
    void AddDirtyRect(const TRect& rect) override;

    // Makes the cache current; false when no cache can be made (nothing is drawn or hit then).
    bool PrepareCacheSurface();
    void SetBlendingMode(TBlendingMode mode);
    TBlendingMode GetBlendingMode() const { return m_blendingMode; }
    bool GetNeedToRepaint() const { return m_needToRepaint; }
    void SetNeedToRepaint(bool value) { m_needToRepaint = value; }
    const ISurfacePtr& GetCacheSurface() const { return m_cache; }
    // How many times the cache was painted, for tests.
    std::int32_t GetRepaintCount() const { return m_repaintCount; }

protected:
    // Paints the inner widget into the cache, just cleared and sized.
    virtual void PaintInternalWidget() = 0;
    // An anchor position into the position of the cache's top-left pixel.
    virtual void GetPaintCoords(std::int32_t& x, std::int32_t& y);
    // A point of the cache into the inner widget's frame.
    virtual void TransformCoordsIntoInnerWidget(std::int32_t& x, std::int32_t& y);
    virtual void InnerWidgetChanged();

    // The inner widget's size, 0 without one.
    std::int32_t InnerWidth() const { return m_widget ? m_widget->GetWidth() : 0; }
    std::int32_t InnerHeight() const { return m_widget ? m_widget->GetHeight() : 0; }
    // Round(inner anchor − inner left): where the inner widget's anchor lies in its own picture.
    std::int32_t InnerAnchorOffsetX() const;
    std::int32_t InnerAnchorOffsetY() const;
    // A new surface with alpha from the owner's engine; nothing without one or for a size too large.
    ISurfacePtr NewSurface(std::int32_t width, std::int32_t height);
    // The inner widget's picture (GetImage), painted into a kept surface while its size stays.
    ISurfacePtr InnerImage();

    ISurfacePtr m_cache;
    bool m_needToRepaint = false;
    TBlendingMode m_blendingMode = bm_Normal;

private:
    ISurfacePtr m_innerImage;
    std::int32_t m_repaintCount = 0;
    bool m_refusedSize = false;
};
