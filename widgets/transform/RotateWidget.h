// TRotateWidget ("rotate_widget") turns its inner widget by "angle" degrees (counter-clockwise on
// the screen for a positive angle) about the zoom widget's centre point, on top of the zoom and
// the sub-pixel placement; the centre point stays at the anchor. The cache is a square whose side
// holds the zoomed picture at any angle, so turning never resizes it.
#pragma once

#include "widgets/transform/ZoomWidget.h"

class TRotateWidget : public TZoomWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    double GetTop() override;
    double GetLeft() override;
    std::int32_t GetWidth() override;
    std::int32_t GetHeight() override;
    void GetBoundRect(TRect& rect) override;
    void SetCenterLeft(double value) override;
    void SetCenterTop(double value) override;

    void SetAngle(double value);
    double GetAngle() const { return m_angle; }
    double GetRadius() const { return m_radius; }
    double GetOffsetX() const { return m_offsetX; }
    double GetOffsetY() const { return m_offsetY; }
    // The source position handed to the surface by the last paint.
    double GetSourceX() const { return m_sourceX; }
    double GetSourceY() const { return m_sourceY; }

protected:
    void PaintInternalWidget() override;
    void GetPaintCoords(std::int32_t& x, std::int32_t& y) override;
    void TransformCoordsIntoInnerWidget(std::int32_t& x, std::int32_t& y) override;
    void InnerWidgetChanged() override;
    // The radius of the circle holding the zoomed picture and the turned offset of the centre point.
    void CalculateBounds() override;

    double m_angle = 0.0;
    double m_radius = 0.0;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    double m_sourceX = 0.0;
    double m_sourceY = 0.0;
};
