/*
 * Drives an image's transparency level from its running time through a small state machine. Update
 * lets the base class handle dt first, then reads m_currentTime: the delay states hold the start
 * level until PassDelay switches to as_Animation, where LevelAt interpolates the level. A finished
 * pulse either ends in Finish or carries its surplus time into the cycle delay. Saving, loading
 * and property access all go through the one attribute list.
 */
#include "widgets/motion/BlinkWidget.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

void TBlinkWidget::CreateStructure()
{
    TImageWidget::CreateStructure();
    m_running = true;
    m_state = as_Start;
}

// The defaults of "secondperiod" and "end_transparentlevel" read m_firstPeriod and m_startLevel,
// so those two entries stand earlier in the list. Their save conditions mirror this: a value equal
// to its default is left out and comes back on loading. Loading "loop" sets the field alone, while
// writing the property goes through SetLoop and can restart the blink.
const TWidgetAttributes& TBlinkWidget::AttributeList()
{
    using W = TBlinkWidget;
    using L = std::uint8_t;
    // Levels are taken modulo 256, as written.
    static const TWidgetAttributes list(&TImageWidget::AttributeList(), {
        TAttribute<W, bool>("loop").Field(&W::m_loop).Saved(ESaved::WhenChanged).Property(&W::GetLoop)
            .WritesVariant([](W& w, const TVariant& v) { w.SetLoop(v.AsBoolean()); }),
        TAttribute<W, std::int32_t>("loops_count").Field(&W::m_loopsCount).Saved(ESaved::WhenChanged),
        TAttribute<W, std::int32_t>("firstperiod").Field(&W::m_firstPeriod).Default(1).Saved(ESaved::WhenChanged)
            .FieldProperty(),
        TAttribute<W, std::int32_t>("secondperiod").Field(&W::m_secondPeriod)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return w.m_firstPeriod; })
            .SavedIf([](W& w) { return w.m_secondPeriod != w.m_firstPeriod; }).FieldProperty(),
        TAttribute<W, std::int32_t>("start_transparentlevel")
            .Loads([](W& w, std::int32_t v) { w.m_startLevel = static_cast<L>(v); })
            .SavesFrom([](W& w) { return std::int32_t{w.m_startLevel}; }).Saved(ESaved::Always)
            .Property([](W& w) { return std::int32_t{w.m_startLevel}; },
                      [](W& w, std::int32_t v) { w.m_startLevel = static_cast<L>(v); }),
        TAttribute<W, std::int32_t>("peak_transparentlevel")
            .Loads([](W& w, std::int32_t v) { w.m_peakLevel = static_cast<L>(v); })
            .SavesFrom([](W& w) { return std::int32_t{w.m_peakLevel}; }).Saved(ESaved::Always)
            .Property([](W& w) { return std::int32_t{w.m_peakLevel}; },
                      [](W& w, std::int32_t v) { w.m_peakLevel = static_cast<L>(v); }),
        TAttribute<W, std::int32_t>("end_transparentlevel")
            .LoadDefault([](W& w, const IHierStoragePtr&) { return std::int32_t{w.m_startLevel}; })
            .Loads([](W& w, std::int32_t v) { w.m_endLevel = static_cast<L>(v); })
            .SavesFrom([](W& w) { return std::int32_t{w.m_endLevel}; })
            .SavedIf([](W& w) { return w.m_endLevel != w.m_startLevel; })
            .Property([](W& w) { return std::int32_t{w.m_endLevel}; },
                      [](W& w, std::int32_t v) { w.m_endLevel = static_cast<L>(v); }),
        TAttribute<W, std::int32_t>("startdelaytime").Field(&W::m_startDelay).Saved(ESaved::WhenChanged)
            .FieldProperty(),
        TAttribute<W, std::int32_t>("cycledelaytime").Field(&W::m_cycleDelay).Saved(ESaved::WhenChanged)
            .FieldProperty(),
        TAttribute<W, bool>("stoponfirst").Field(&W::m_stopOnFirst).Saved(ESaved::WhenChanged)
            .Property([](W& w) { return w.m_stopOnFirst; })
            .WritesVariant([](W& w, const TVariant& v) { w.m_stopOnFirst = v.AsBoolean(); }),
    });
    return list;
}

void TBlinkWidget::DoLoad(const IHierStoragePtr& storage)
{
    TImageWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TBlinkWidget::DoSave(const IHierStoragePtr& storage)
{
    TImageWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

// Restarting leaves m_currentTime alone, so time already gathered counts towards the start delay.
// Passing false stops nothing at once: Update calls Finish when the next pulse is complete.
void TBlinkWidget::SetLoop(bool value)
{
    m_loop = value;
    if (value) {
        if (m_state == as_Stop)
            m_state = as_Start;
        m_running = true;
    }
}

// Linear in two legs with truncating division. With levels 0, 200, 100 and periods 100 and 200, t
// = 50 gives 200 * 50 / 100 = 100, and t = 200 gives -100 * 100 / 200 + 200 = 150. For t within
// the pulse the result lies between the two levels of its leg, so it fits the 8-bit cast.
std::uint8_t TBlinkWidget::LevelAt(std::int32_t t) const
{
    // 64-bit products: periods of any length cannot overflow.
    std::int64_t level;
    if (t >= m_firstPeriod) {
        if (m_secondPeriod == 0)
            return m_endLevel;
        level = (std::int64_t{m_endLevel} - m_peakLevel) * (std::int64_t{t} - m_firstPeriod) / m_secondPeriod + m_peakLevel;
    } else {
        if (m_firstPeriod == 0)
            return m_startLevel;
        level = (std::int64_t{m_peakLevel} - m_startLevel) * t / m_firstPeriod + m_startLevel;
    }
    return static_cast<std::uint8_t>(level);
}

void TBlinkWidget::Finish()
{
    m_running = false;
    m_state = as_Stop;
    SetTransparentLevel(m_stopOnFirst ? m_startLevel : m_endLevel);
}

void TBlinkWidget::Update(std::int32_t dt)
{
    TImageWidget::Update(dt);
    if (!m_running)
        return;
    const std::int32_t pulse = static_cast<std::int32_t>(std::int64_t{m_firstPeriod} + m_secondPeriod);
    switch (m_state) {
    case as_Start:
        SetTransparentLevel(m_startLevel);
        // PassDelay has already set as_Animation, so the nested call with 0 shows the leftover
        // time of the pulse without adding any.
        if (PassDelay(m_currentTime, m_startDelay, m_state))
            Update(0);
        break;
    case as_Animation:
        if (m_currentTime >= pulse) {
            if (!m_loop) {
                Finish();
                break;
            }
            m_state = as_CycleDelay;
            // Time beyond the pulse is kept for the cycle delay: with a pulse of 200, a time of
            // 230 becomes 30. A pulse of 0 has no remainder to take and would divide by zero.
            if (pulse != 0)
                m_currentTime %= pulse;
            // The field itself counts down, one per completed pulse. A count of 0 or less repeats
            // without limit, and the pulse that brings it to 0 also marks the widget dead, unlike
            // the end of a blink that does not loop.
            if (m_loopsCount > 0 && --m_loopsCount == 0) {
                Finish();
                SetDead(true);
                break;
            }
        }
        SetTransparentLevel(LevelAt(m_currentTime));
        break;
    case as_CycleDelay:
        SetTransparentLevel(m_startLevel);
        if (PassDelay(m_currentTime, m_cycleDelay, m_state))
            Update(0);
        break;
    case as_Stop:
        break;
    }
}
