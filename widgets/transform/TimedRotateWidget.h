// TTimedRotateWidget ("rotate_widget_timed") turns its picture clockwise with its own clock: while
// "rotate" is on, the angle is "startangle" less one full turn per "rotationtime" milliseconds.
#pragma once

#include "widgets/transform/RotateWidget.h"

class TTimedRotateWidget : public TRotateWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The decorator's update, then the angle of the current time.
    void Update(std::int32_t dt) override;

    bool GetRotate() const { return m_rotate; }
    void SetRotate(bool value) { m_rotate = value; }
    double GetStartAngle() const { return m_startAngle; }
    void SetStartAngle(double value) { m_startAngle = value; }
    std::int32_t GetRotationTime() const { return m_rotationTime; }
    void SetRotationTime(std::int32_t value) { m_rotationTime = value; }

private:
    double m_startAngle = 0.0;
    std::int32_t m_rotationTime = 0;
    bool m_rotate = false;
};
