// Small scenario widgets that act on other widgets over their own lifetime:
// TTransparentScenario ("transparent_scenario") fades a target between two levels over its time
// to live and gives it its level back at the end; TMoveScenario ("move_scenario") also moves it
// from a start to an end anchor and leaves it there; TTestScenario ("scenario") fills its screen
// with 100 widgets from the factory "Butterfly".
#pragma once

#include <cstdint>

#include "widgets/core/GroupWidget.h"

class TTransparentScenario : public TVisualGroupWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // ScenarioComplete, then the group's Done.
    void Done() override;
    void Update(std::int32_t dt) override;

    // The target gets its saved level back, is hidden with "makeinvisible", and is let go.
    virtual void ScenarioComplete();

    const IWidgetPtr& GetTarget() const { return m_target; }
    // A target already held gets its saved level back and is let go (its owner ends it, not
    // we); the new one keeps its level as the saved one and takes the level of the current time.
    void SetTarget(const IWidgetPtr& value);

protected:
    // The level for the own time: start + (end − start) × time div time to live.
    std::int32_t LevelAt(std::int32_t time) const;

    std::uint8_t m_startLevel = 255;
    std::uint8_t m_endLevel = 255;
    std::uint8_t m_savedLevel = 255;
    IWidgetPtr m_target;
    bool m_makeInvisible = false;
};

class TMoveScenario : public TTransparentScenario {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Update(std::int32_t dt) override;
    // The target at the end point, then the fade's completion.
    void ScenarioComplete() override;

    // The target's anchors for the own time on the line from start to end.
    virtual void UpdatePosition(std::int32_t dt);

private:
    std::int32_t m_startX = 0;
    std::int32_t m_startY = 0;
    std::int32_t m_endX = 0;
    std::int32_t m_endY = 0;
};

class TTestScenario : public TVisualGroupWidget {
public:
    // At the first update with a positive own time: pauses itself and adds 100 "butterfly<n>"
    // widgets at random places of 640 × 480 to the window's widgets.
    void Update(std::int32_t dt) override;

private:
    std::int32_t m_counter = 0;
};
