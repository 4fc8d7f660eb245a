// Transition effects: a group whose children are the steps of a transition from one surface to
// another. TTransitionEffectWidget holds the two surfaces and the duration (not registered);
// TSequienceTransitionEffectWidget ("sequience_transition_effect") shows one step at a time,
// chosen by the elapsed share of the duration, and hands it both surfaces.
#pragma once

#include <cstdint>
#include <memory>

#include "widgets/core/GroupWidget.h"

class TTransitionEffectWidget : public TVisualGroupWidget {
public:
    // The group, "durationtime", then every step invisible and paused.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();

    std::int32_t GetStepsCount();
    std::int32_t GetDuration() const { return m_duration; }
    void SetDuration(std::int32_t value) { m_duration = value; }
    const std::shared_ptr<ISurface>& GetSurface1() const { return m_surface1; }
    const std::shared_ptr<ISurface>& GetSurface2() const { return m_surface2; }
    void SetSurface1(const std::shared_ptr<ISurface>& value) { m_surface1 = value; }
    void SetSurface2(const std::shared_ptr<ISurface>& value) { m_surface2 = value; }

protected:
    std::shared_ptr<ISurface> m_surface1;
    std::shared_ptr<ISurface> m_surface2;
    std::int32_t m_duration = 0;
};

class TSequienceTransitionEffectWidget : public TTransitionEffectWidget {
public:
    void CreateStructure() override;
    // The group's update, then the step for the elapsed share of the duration.
    void Update(std::int32_t dt) override;

    // Hides and pauses the step shown, then shows step n (n modulo the steps with the extra
    // property "loop" = "yes") with both surfaces; the same step again changes nothing.
    void SetCurrentStep(std::int32_t n);
    std::int32_t GetCurrentStep() const { return m_currentStep; }

private:
    std::int32_t m_currentStep = -1;
};
