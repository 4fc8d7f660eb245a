// TCircularMotionWidget ("circular_motion_widget"): the journey of a move widget along a spiral
// arc around a centre, turning the short way where the two angles have opposite signs.
#pragma once

#include <cstdint>

#include "widgets/motion/MoveWidget.h"

class TCircularMotionWidget : public TMoveWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void UpdatePosition(std::int32_t step) override;

    void SetCentre(std::int32_t x, std::int32_t y) { m_centreX = x, m_centreY = y; }

private:
    std::int32_t m_centreX = 0;
    std::int32_t m_centreY = 0;
};
