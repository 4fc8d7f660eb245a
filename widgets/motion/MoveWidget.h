// TMoveWidget ("move_widget"): carries a picture in a straight line from a start point to an end
// point while fading between two levels over its time to live, then hides and dies or, with
// "freeze_on_finish", stays paused.
#pragma once

#include <cstdint>

#include "widgets/pictures/SurfaceWidget.h"

class TMoveWidget : public TSurfaceWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Update(std::int32_t dt) override;
    // Places the anchors for the current time; step is the time advanced.
    virtual void UpdatePosition(std::int32_t step);

    std::int32_t GetStartX() const { return m_startX; }
    std::int32_t GetStartY() const { return m_startY; }
    std::int32_t GetEndX() const { return m_endX; }
    std::int32_t GetEndY() const { return m_endY; }
    void SetStart(std::int32_t x, std::int32_t y) { m_startX = x, m_startY = y; }
    void SetEnd(std::int32_t x, std::int32_t y) { m_endX = x, m_endY = y; }
    bool GetFreezeOnFinish() const { return m_freezeOnFinish; }
    void SetFreezeOnFinish(bool value) { m_freezeOnFinish = value; }

protected:
    // The anchors at the start point.
    void PlaceAtStart();
    // The values loading keeps when an attribute is missing.
    std::int32_t KeepStartX(const IHierStoragePtr&) const { return m_startX; }
    std::int32_t KeepStartY(const IHierStoragePtr&) const { return m_startY; }
    std::int32_t KeepEndX(const IHierStoragePtr&) const { return m_endX; }
    std::int32_t KeepEndY(const IHierStoragePtr&) const { return m_endY; }

    std::uint8_t m_startLevel = 255;
    std::uint8_t m_endLevel = 255;
    std::int32_t m_startX = 0;
    std::int32_t m_startY = 0;
    std::int32_t m_endX = 0;
    std::int32_t m_endY = 0;
    bool m_freezeOnFinish = false;
};
