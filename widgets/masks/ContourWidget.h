// TContourWidget ("contour_widget") draws its inner widget with an outline of "contourcolor" and
// "contourthickness" around the pixels whose alpha is above "alphalimit", on a transparent margin
// as wide as the outline. The hard outline has the colour's opacity, halved toward the corners of
// its reach; the smooth one spreads the source pixels' alpha through a map of levels and softens
// semi-transparent edge pixels. With "showcontour" off only the picture is shown; with the inner
// widget hidden only the outline. A thickness below 0 counts as 0.
#pragma once

#include <cstdint>
#include <vector>

#include "widgets/transform/TransformWidget.h"

struct TSpreadMapEntry {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::uint8_t level = 0;
};

class TContourWidget : public TTransformWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    double GetTop() override;
    double GetLeft() override;
    std::int32_t GetWidth() override;
    std::int32_t GetHeight() override;
    void GetBoundRect(TRect& rect) override;

    void SetContourColor(TRGBQuad color);
    TRGBQuad GetContourColor() const { return m_contourColor; }
    bool GetShowContour() const { return m_showContour; }
    void SetShowContour(bool value);
    std::int32_t GetThickness() const { return m_thickness; }
    void SetThickness(std::int32_t value);
    std::int32_t GetAlphaLimit() const { return m_alphaLimit; }
    void SetAlphaLimit(std::int32_t value);
    bool GetSmooth() const { return m_smooth; }
    void SetSmooth(bool value) { m_smooth = value; }
    // The levels of the last smooth outline.
    const std::vector<TSpreadMapEntry>& GetSpreadMap() const { return m_spreadMap; }

protected:
    void PaintInternalWidget() override;
    void GetPaintCoords(std::int32_t& x, std::int32_t& y) override;

private:
    // Stores a different value and repaints.
    template <class T>
    void Change(T& field, T value);
    // The thickness in use: never below 0.
    std::int32_t Reach() const { return m_thickness > 0 ? m_thickness : 0; }
    bool IsOpaque(const ISurface& source, std::int32_t x, std::int32_t y) const;
    // The outline of the opaque pixels of the source into the cache.
    void MakeContour(const ISurface& source);
    void FillTransparentNeigbours(const ISurface& source, std::int32_t x, std::int32_t y);
    bool FillTransparentNeigboursSpreadMap(const ISurface& source, std::int32_t x, std::int32_t y);
    // One outline pixel: the colour with at least the colour's alpha times the intensity.
    void UpdatePixel(const ISurface& source, std::int32_t x, std::int32_t y, double intensity);

    bool m_showContour = true;
    bool m_smooth = false;
    TRGBQuad m_contourColor{0, 0, 0, 0};
    std::int32_t m_thickness = 1;
    std::int32_t m_alphaLimit = 0;
    std::vector<TSpreadMapEntry> m_spreadMap;
};
