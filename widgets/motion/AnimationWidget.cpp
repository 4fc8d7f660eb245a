#include "widgets/motion/AnimationWidget.h"
#include "foundation/core/Rounding.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

struct TAnimationProperties {
    using W = TBaseAnimationWidget;
    static const TPropertyTable<W>& Base()
    {
        static const TPropertyTable<W> table{
            {"animationtime", [](W& w) { return TVariant(w.m_animationTime); }, nullptr},
            {"loop", [](W& w) { return TVariant(w.m_loop); }, [](W& w, const TVariant& v) { w.SetLoop(v.AsBoolean()); }},
            {"reverse", [](W& w) { return TVariant(w.m_reverse); },
             [](W& w, const TVariant& v) { w.m_reverse = v.AsBoolean(); }},
            {"stoponfirst", [](W& w) { return TVariant(w.m_stopOnFirst); },
             [](W& w, const TVariant& v) { w.m_stopOnFirst = v.AsBoolean(); }},
            {"hide_on_end", [](W& w) { return TVariant(w.m_hideOnEnd); },
             [](W& w, const TVariant& v) { w.m_hideOnEnd = v.AsBoolean(); }},
            {"playing", [](W& w) { return TVariant(w.m_state == as_Animation); }, nullptr},
            {"framescount", nullptr, [](W& w, const TVariant& v) { w.SetFramesCount(v.AsInteger()); }},
            {"startdelaytime", nullptr, [](W& w, const TVariant& v) { w.m_startDelay = v.AsInteger(); }},
            {"cycledelaytime", nullptr, [](W& w, const TVariant& v) { w.m_cycleDelay = v.AsInteger(); }},
            {"resourcewidth", nullptr, [](W& w, const TVariant& v) { w.SetSheetWidth(v.AsInteger()); }},
            {"resourceheight", nullptr, [](W& w, const TVariant& v) { w.m_sheetHeight = v.AsInteger(); }},
            // Reads give the rectangle of the sub-image last drawn, as for every image.
            {"resourceleft", nullptr,
             [](W& w, const TVariant& v) {
                 w.m_originLeft = v.AsInteger();
                 w.SetVisualPropsChanged(true);
             }},
            {"resourcetop", nullptr,
             [](W& w, const TVariant& v) {
                 w.m_originTop = v.AsInteger();
                 w.SetVisualPropsChanged(true);
             }},
        };
        return table;
    }
    static const TPropertyTable<TAnimationWidget>& Animation()
    {
        using A = TAnimationWidget;
        static const TPropertyTable<A> table{
            {"currentframe", [](A& w) { return TVariant(w.GetCurrentFrame()); },
             [](A& w, const TVariant& v) { w.WriteCurrentFrame(v.AsInteger()); }},
            {"framescount", [](A& w) { return TVariant(w.GetFramesCount()); }, nullptr},
            {"animationtime", nullptr, [](A& w, const TVariant& v) { w.SetAnimationTime(v.AsInteger()); }},
        };
        return table;
    }
};

void TBaseAnimationWidget::CreateStructure()
{
    TImageWidget::CreateStructure();
    m_running = true;
    m_state = as_Start;
    m_currentSubImage = 0;
}

void TBaseAnimationWidget::DoLoad(const IHierStoragePtr& storage)
{
    TImageWidget::DoLoad(storage);
    if (!storage)
        return;
    try {
        m_originLeft = GetIntAttr(storage, "resourceleft", 0);
        m_originTop = GetIntAttr(storage, "resourcetop", 0);
        m_framesCount = GetIntAttr(storage, "framescount", 0);
        m_sheetWidth = GetIntAttr(storage, "resourcewidth", 0);
        m_sheetHeight = GetIntAttr(storage, "resourceheight", 0);
        m_startDelay = GetIntAttr(storage, "startdelaytime", 0);
        m_cycleDelay = GetIntAttr(storage, "cycledelaytime", 0);
        m_loop = GetBoolAttr(storage, "loop", false);
        m_reverse = GetBoolAttr(storage, "reverse", false);
        m_stopOnFirst = GetBoolAttr(storage, "stoponfirst", false);
        m_hideOnEnd = GetBoolAttr(storage, "hide_on_end", false);
    } catch (...) {
        Diagnostics::Warning("animation '" + GetName() + "': " + Diagnostics::CurrentExceptionText());
    }
    ComputeFramesPerRow();
}

void TBaseAnimationWidget::DoSave(const IHierStoragePtr& storage)
{
    TImageWidget::DoSave(storage);
    if (!storage)
        return;
    PutIntAttr(storage, "resourceleft", m_originLeft, m_originLeft > 0);
    PutIntAttr(storage, "resourcetop", m_originTop, m_originTop > 0);
    PutIntAttr(storage, "framescount", m_framesCount, true);
    PutIntAttr(storage, "resourcewidth", m_sheetWidth, true);
    PutIntAttr(storage, "resourceheight", m_sheetHeight, true);
    PutIntAttr(storage, "startdelaytime", m_startDelay, m_startDelay != 0);
    PutIntAttr(storage, "cycledelaytime", m_cycleDelay, m_cycleDelay != 0);
    PutBoolAttr(storage, "loop", m_loop, m_loop);
    PutBoolAttr(storage, "reverse", m_reverse, m_reverse);
    PutBoolAttr(storage, "stoponfirst", m_stopOnFirst, m_stopOnFirst);
    PutBoolAttr(storage, "hide_on_end", m_hideOnEnd, m_hideOnEnd);
}

TVariant TBaseAnimationWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (TAnimationProperties::Base().Read(*this, name, value))
        return value;
    return TImageWidget::GetPropertyValue(name);
}

void TBaseAnimationWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!TAnimationProperties::Base().Write(*this, name, value))
        TImageWidget::SetPropertyValue(name, value);
    if (name == "width")
        ComputeFramesPerRow();
}

void TBaseAnimationWidget::ComputeFramesPerRow()
{
    if (m_width > 0)
        m_framesPerRow = m_sheetWidth / m_width;
}

void TBaseAnimationWidget::SetFramesCount(std::int32_t value)
{
    if (value <= 0)
        return;
    m_framesCount = value;
    // Not reported as a change: the next picture shown reports it.
    m_width = m_sheetWidth / value;
    m_sourceRect.Right = m_sourceRect.Left + m_width;
    ComputeFramesPerRow();
}

void TBaseAnimationWidget::SetSheetWidth(std::int32_t value)
{
    m_sheetWidth = value;
    ComputeFramesPerRow();
}

void TBaseAnimationWidget::SetCurrentSubImage(std::int32_t value)
{
    if (value == m_currentSubImage)
        return;
    m_currentSubImage = value;
    SetVisualPropsChanged(true);
}

void TBaseAnimationWidget::SetLoop(bool value)
{
    m_loop = value;
    if (value) {
        if (m_state == as_Stop)
            m_state = as_Start;
        m_running = true;
    }
}

void TBaseAnimationWidget::Play()
{
    m_running = true;
    m_state = as_Start;
    TImageWidget::Play();
}

void TBaseAnimationWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (m_framesPerRow <= 0)
        return;
    const std::int32_t column = m_currentSubImage % m_framesPerRow;
    const std::int32_t row = m_currentSubImage / m_framesPerRow;
    m_sourceRect.Left = Saturate32(m_originLeft + std::int64_t{column} * m_width);
    m_sourceRect.Top = Saturate32(m_originTop + std::int64_t{row} * m_height);
    m_sourceRect.Right = AddSaturate32(m_sourceRect.Left, m_width);
    m_sourceRect.Bottom = AddSaturate32(m_sourceRect.Top, m_height);
    TImageWidget::Draw(surface, x, y);
}

void TBaseAnimationWidget::Update(std::int32_t dt)
{
    TImageWidget::Update(dt);
    if (!m_running)
        return;
    switch (m_state) {
    case as_Start:
        ShowFirst();
        if (PassDelay(m_currentTime, m_startDelay, m_state))
            Update(0);
        break;
    case as_Animation:
        if (m_currentTime >= m_animationTime) {
            if (m_loop) {
                m_state = as_CycleDelay;
                if (m_animationTime != 0)
                    m_currentTime %= m_animationTime;
                ShowAt(m_currentTime);
            } else {
                m_running = false;
                m_state = as_Stop;
                if (m_stopOnFirst)
                    ShowFirst();
                else
                    ShowLast();
                if (m_hideOnEnd)
                    SetVisible(false);
            }
        } else {
            ShowAt(m_currentTime);
        }
        break;
    case as_CycleDelay:
        ShowFirst();
        if (PassDelay(m_currentTime, m_cycleDelay, m_state))
            Update(0);
        break;
    case as_Stop:
        break;
    }
}

void TAnimationWidget::DoLoad(const IHierStoragePtr& storage)
{
    TBaseAnimationWidget::DoLoad(storage);
    if (!storage)
        return;
    try {
        m_animationTime = GetIntAttr(storage, "animationtime", 0);
    } catch (...) {
        Diagnostics::Warning("animation '" + GetName() + "': " + Diagnostics::CurrentExceptionText());
    }
}

void TAnimationWidget::DoSave(const IHierStoragePtr& storage)
{
    TBaseAnimationWidget::DoSave(storage);
    if (storage)
        PutIntAttr(storage, "animationtime", m_animationTime, true);
}

TVariant TAnimationWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (TAnimationProperties::Animation().Read(*this, name, value))
        return value;
    return TBaseAnimationWidget::GetPropertyValue(name);
}

void TAnimationWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!TAnimationProperties::Animation().Write(*this, name, value))
        TBaseAnimationWidget::SetPropertyValue(name, value);
}

void TAnimationWidget::SetCurrentFrame(std::int32_t n)
{
    SetCurrentSubImage(m_reverse ? m_framesCount - n - 1 : n);
}

void TAnimationWidget::WriteCurrentFrame(std::int32_t n)
{
    if (m_framesCount == 0)
        return;
    SetCurrentFrame(n);
    SetCurrentTime(static_cast<std::int32_t>(static_cast<std::int64_t>(m_currentSubImage) * m_animationTime / m_framesCount));
}

void TAnimationWidget::ShowAt(std::int32_t t)
{
    // Without an animation time there is only the first picture.
    if (m_animationTime == 0) {
        ShowFirst();
        return;
    }
    SetCurrentFrame(static_cast<std::int32_t>(static_cast<std::int64_t>(t) * m_framesCount / m_animationTime));
}
