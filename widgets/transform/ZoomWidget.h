// TZoomWidget ("zoom_widget") scales its inner widget about a centre point of the inner image
// ("centerx", "centery"), which stays at the widget's anchor whatever the zoom; the anchor's
// sub-pixel remainder is kept as in the smooth-move widget. At a zoom of exactly 1 on both axes it
// paints like the smooth-move widget. A factor is never nearer to 0 than 0.001; a negative one
// mirrors (sizes use its magnitude).
#pragma once

#include "widgets/transform/SmoothMoveWidget.h"

class TZoomWidget : public TSmoothMoveWidget {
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

    virtual void SetZoomX(double value);
    virtual void SetZoomY(double value);
    virtual void SetCenterLeft(double value);
    virtual void SetCenterTop(double value);
    void SetSmooth(bool value);
    double GetZoomX() const { return m_zoomX; }
    double GetZoomY() const { return m_zoomY; }
    double GetCenterLeft() const { return m_centerX; }
    double GetCenterTop() const { return m_centerY; }
    bool GetSmooth() const { return m_smooth; }

    // Stores v, kept at least 0.001 from 0, in the field; true when the field changed.
    static bool ChangeZoomValue(double& field, double value);

protected:
    void PaintInternalWidget() override;
    void GetPaintCoords(std::int32_t& x, std::int32_t& y) override;
    void TransformCoordsIntoInnerWidget(std::int32_t& x, std::int32_t& y) override;
    // The bounds of kinds that turn the picture; nothing here.
    virtual void CalculateBounds() {}

    double m_zoomX = 1.0;
    double m_zoomY = 1.0;
    double m_centerX = 0.0;
    double m_centerY = 0.0;
    bool m_smooth = true;
};
