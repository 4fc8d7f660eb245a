#include "widgets/motion/BlinkWidget.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

struct TBlinkProperties {
    using W = TBlinkWidget;
    static std::uint8_t Level(const TVariant& v) { return static_cast<std::uint8_t>(v.AsInteger()); }
    static const TPropertyTable<W>& Table()
    {
        static const TPropertyTable<W> table{
            {"firstperiod", [](W& w) { return TVariant(w.m_firstPeriod); },
             [](W& w, const TVariant& v) { w.m_firstPeriod = v.AsInteger(); }},
            {"secondperiod", [](W& w) { return TVariant(w.m_secondPeriod); },
             [](W& w, const TVariant& v) { w.m_secondPeriod = v.AsInteger(); }},
            {"startdelaytime", [](W& w) { return TVariant(w.m_startDelay); },
             [](W& w, const TVariant& v) { w.m_startDelay = v.AsInteger(); }},
            {"cycledelaytime", [](W& w) { return TVariant(w.m_cycleDelay); },
             [](W& w, const TVariant& v) { w.m_cycleDelay = v.AsInteger(); }},
            {"loop", [](W& w) { return TVariant(w.m_loop); }, [](W& w, const TVariant& v) { w.SetLoop(v.AsBoolean()); }},
            {"stoponfirst", [](W& w) { return TVariant(w.m_stopOnFirst); },
             [](W& w, const TVariant& v) { w.m_stopOnFirst = v.AsBoolean(); }},
            {"start_transparentlevel", [](W& w) { return TVariant(static_cast<std::int32_t>(w.m_startLevel)); },
             [](W& w, const TVariant& v) { w.m_startLevel = Level(v); }},
            {"peak_transparentlevel", [](W& w) { return TVariant(static_cast<std::int32_t>(w.m_peakLevel)); },
             [](W& w, const TVariant& v) { w.m_peakLevel = Level(v); }},
            {"end_transparentlevel", [](W& w) { return TVariant(static_cast<std::int32_t>(w.m_endLevel)); },
             [](W& w, const TVariant& v) { w.m_endLevel = Level(v); }},
        };
        return table;
    }
};

void TBlinkWidget::CreateStructure()
{
    TImageWidget::CreateStructure();
    m_running = true;
    m_state = as_Start;
}

void TBlinkWidget::DoLoad(const IHierStoragePtr& storage)
{
    TImageWidget::DoLoad(storage);
    if (!storage)
        return;
    try {
        m_loop = GetBoolAttr(storage, "loop", false);
        m_loopsCount = GetIntAttr(storage, "loops_count", 0);
        m_firstPeriod = GetIntAttr(storage, "firstperiod", 1);
        m_secondPeriod = GetIntAttr(storage, "secondperiod", m_firstPeriod);
        m_startLevel = static_cast<std::uint8_t>(GetIntAttr(storage, "start_transparentlevel", 0));
        m_peakLevel = static_cast<std::uint8_t>(GetIntAttr(storage, "peak_transparentlevel", 0));
        m_endLevel = static_cast<std::uint8_t>(GetIntAttr(storage, "end_transparentlevel", m_startLevel));
        m_startDelay = GetIntAttr(storage, "startdelaytime", 0);
        m_cycleDelay = GetIntAttr(storage, "cycledelaytime", 0);
        m_stopOnFirst = GetBoolAttr(storage, "stoponfirst", false);
    } catch (...) {
        Diagnostics::Warning("blink '" + GetName() + "': " + Diagnostics::CurrentExceptionText());
    }
}

void TBlinkWidget::DoSave(const IHierStoragePtr& storage)
{
    TImageWidget::DoSave(storage);
    if (!storage)
        return;
    PutBoolAttr(storage, "loop", m_loop, m_loop);
    PutIntAttr(storage, "loops_count", m_loopsCount, m_loopsCount != 0);
    PutIntAttr(storage, "firstperiod", m_firstPeriod, m_firstPeriod != 1);
    PutIntAttr(storage, "secondperiod", m_secondPeriod, m_secondPeriod != m_firstPeriod);
    PutIntAttr(storage, "start_transparentlevel", m_startLevel, true);
    PutIntAttr(storage, "peak_transparentlevel", m_peakLevel, true);
    PutIntAttr(storage, "end_transparentlevel", m_endLevel, m_endLevel != m_startLevel);
    PutIntAttr(storage, "startdelaytime", m_startDelay, m_startDelay != 0);
    PutIntAttr(storage, "cycledelaytime", m_cycleDelay, m_cycleDelay != 0);
    PutBoolAttr(storage, "stoponfirst", m_stopOnFirst, m_stopOnFirst);
}

TVariant TBlinkWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (TBlinkProperties::Table().Read(*this, name, value))
        return value;
    return TImageWidget::GetPropertyValue(name);
}

void TBlinkWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!TBlinkProperties::Table().Write(*this, name, value))
        TImageWidget::SetPropertyValue(name, value);
}

void TBlinkWidget::SetLoop(bool value)
{
    m_loop = value;
    if (value) {
        if (m_state == as_Stop)
            m_state = as_Start;
        m_running = true;
    }
}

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
            if (pulse != 0)
                m_currentTime %= pulse;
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
