// TSequenceControl ("SequenceControl"): a slide show of its children, one at a time in list order,
// each for "step_duration_time" ms (0: until a press) or until a press; a step whose picture is
// empty is skipped, and a request past the last step reports event 10.
#pragma once

#include <cstdint>

#include "widgets/controls/ControlWidget.h"

class TSequenceControl : public TControlWidget {
public:
    void CreateStructure() override;
    // Every child starts hidden and stopped.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The group's step; then the first step once the own time is not negative, and the next one
    // once it reaches the step duration.
    void Update(std::int32_t dt) override;
    // The control's press, then the next step whatever the button.
    bool OnMouseDown(TPoint point, std::int32_t shift, TMouseButton button) override;

    std::int32_t GetStepsCount();
    // Past the last step: event 10 and nothing else.
    void SetCurrentStep(std::int32_t step);
    std::int32_t GetCurrentStep() const { return m_currentStep; }
    std::int32_t GetStepDuration() const { return m_stepDuration; }
    void SetStepDuration(std::int32_t value) { m_stepDuration = value; }

private:
    // A child naming an image resource with no pixels shows nothing.
    bool IsEmptyStep(const IWidgetPtr& child);

    std::int32_t m_stepDuration = 0;
    std::int32_t m_currentStep = -1;
};
