// TSurfaceWidget ("surface_widget"): a rectangle of a surface handed over at run time, copied as
// it is or painted as a one-colour silhouette, and hit only where its pixels are opaque enough
// (alpha above 10). Size and shifts are not stored; the surface is set through "surface".
#pragma once

#include <cstdint>

#include "engine/Surface.h"
#include "widgets/core/VisualWidget.h"

class TSurfaceWidget : public TVisualWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;

    std::int32_t GetWidth() override { return m_width; }
    std::int32_t GetHeight() override { return m_height; }
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    // The rectangle test, then the surface's pixel at the point (the shifts not applied) must
    // have alpha above 10.
    bool CheckPointInWidget(TPoint point, bool ignoreVisibility) override;

    // Drops the surface and the size; then takes the surface the value holds, at its full size.
    // Always reports the old and new areas.
    virtual void SetSurface(const TVariant& value);
    // Each raises the visual-change flag when the value differs.
    void SetDrawMode(TDrawMode value);
    void SetFillColor(TRGBQuad value);
    // Each raises the geometry flag when the value differs.
    void SetShownWidth(std::int32_t value);
    void SetShownHeight(std::int32_t value);
    void SetShiftLeft(std::int32_t value);
    void SetShiftTop(std::int32_t value);

    const ISurfacePtr& GetSurface() const { return m_surface; }
    TDrawMode GetDrawMode() const { return m_drawMode; }
    TRGBQuad GetFillColor() const { return m_fillColor; }
    std::int32_t GetShiftLeft() const { return m_shiftLeft; }
    std::int32_t GetShiftTop() const { return m_shiftTop; }

protected:
    ISurfacePtr m_surface;
    TDrawMode m_drawMode = dm_CopyRect;
    TRGBQuad m_fillColor;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_shiftTop = 0;
    std::int32_t m_shiftLeft = 0;
};
