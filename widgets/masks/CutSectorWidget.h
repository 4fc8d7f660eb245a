// TCutSectorWidget ("cutsector_widget") shows its inner widget with the pixels whose direction
// from ("centerx", "centery") lies from "startangle" up to "endangle" made transparent. Angles are
// degrees from the x axis toward y, clockwise on the screen; a sector across the x axis starts
// below 0 (-90 to 90 is the right half).
#pragma once

#include "widgets/transform/TransformWidget.h"

class TCutSectorWidget : public TTransformWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    double GetTop() override;
    double GetLeft() override;
    std::int32_t GetWidth() override { return InnerWidth(); }
    std::int32_t GetHeight() override { return InnerHeight(); }

    void SetCenterLeft(double value);
    void SetCenterTop(double value);
    void SetStartAngle(double value);
    void SetEndAngle(double value);
    double GetCenterLeft() const { return m_centerX; }
    double GetCenterTop() const { return m_centerY; }
    double GetStartAngle() const { return m_startAngle; }
    double GetEndAngle() const { return m_endAngle; }
    // Whether the direction of (x, y) from the centre lies in the sector.
    bool IsPointInSector(double x, double y) const;
    void CutSurface(ISurface& surface) const;

protected:
    void PaintInternalWidget() override;
    void GetPaintCoords(std::int32_t& x, std::int32_t& y) override;

private:
    void Change(double& field, double value);

    double m_centerX = 0.0;
    double m_centerY = 0.0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
};
