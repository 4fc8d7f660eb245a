// TBlinkWidget ("blink_widget"): an image whose transparency pulses from a start level to a peak
// over a first period and on to an end level over a second, after a start delay, repeated with a
// delay between pulses a limited or unlimited number of times.
#pragma once

#include <cstdint>

#include "widgets/motion/AnimationWidget.h"

class TBlinkWidget : public TImageWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Update(std::int32_t dt) override;

    // True also resumes a finished blink.
    void SetLoop(bool value);

    bool GetLoop() const { return m_loop; }
    std::int32_t GetLoopsCount() const { return m_loopsCount; }
    TAnimationState GetState() const { return m_state; }
    bool GetRunning() const { return m_running; }

private:
    // The level at time t of a pulse; the end level when both periods are 0.
    std::uint8_t LevelAt(std::int32_t t) const;
    void Finish();

    std::int32_t m_loopsCount = 0;
    bool m_loop = false;
    std::int32_t m_firstPeriod = 1;
    std::int32_t m_secondPeriod = 1;
    std::uint8_t m_startLevel = 0;
    std::uint8_t m_peakLevel = 0;
    std::uint8_t m_endLevel = 0;
    std::int32_t m_startDelay = 0;
    std::int32_t m_cycleDelay = 0;
    bool m_running = true;
    TAnimationState m_state = as_Start;
    bool m_stopOnFirst = false;
};
