/*
 * Turns the current time into a position and a transparency level. Loading reads both ends and
 * levels and puts the widget at the start; Update then lets the base class run, reads
 * m_currentTime and either moves and fades the widget or ends the journey. Position and level are
 * computed afresh from the start values, so rounding errors do not pile up between updates.
 */
#include "widgets/motion/MoveWidget.h"

#include <algorithm>

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/text/Strings.h"

using namespace EngineGeneralClasses;

void TMoveWidget::CreateStructure()
{
    TSurfaceWidget::CreateStructure();
    m_startX = m_startY = m_endX = m_endY = 0;
    m_startLevel = m_endLevel = 255;
    PlaceAtStart();
    SetTransparentLevel(m_startLevel);
}

const TWidgetAttributes& TMoveWidget::AttributeList()
{
    using W = TMoveWidget;
    using L = std::uint8_t;
    // Load only (the kind saves nothing of its own): a missing or unreadable value keeps the one
    // before. Written, the ends and the time place the widget at the next update.
    static const TWidgetAttributes list(&TSurfaceWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("startposx").Field(&W::m_startX).LoadDefault(&W::KeepStartX)
            .WriteOnly([](W& w, std::int32_t v) { w.SetStart(v, w.GetStartY()); }),
        TAttribute<W, std::int32_t>("startposy").Field(&W::m_startY).LoadDefault(&W::KeepStartY)
            .WriteOnly([](W& w, std::int32_t v) { w.SetStart(w.GetStartX(), v); }),
        TAttribute<W, std::int32_t>("start_trans_level")
            .LoadDefault([](W& w, const IHierStoragePtr&) { return std::int32_t{w.m_startLevel}; })
            .Loads([](W& w, std::int32_t v) { w.m_startLevel = static_cast<L>(v); }),
        TAttribute<W, std::int32_t>("endposx").Field(&W::m_endX).LoadDefault(&W::KeepEndX)
            .WriteOnly([](W& w, std::int32_t v) { w.SetEnd(v, w.GetEndY()); }),
        TAttribute<W, std::int32_t>("endposy").Field(&W::m_endY).LoadDefault(&W::KeepEndY)
            .WriteOnly([](W& w, std::int32_t v) { w.SetEnd(w.GetEndX(), v); }),
        TAttribute<W, std::int32_t>("end_trans_level")
            .LoadDefault([](W& w, const IHierStoragePtr&) { return std::int32_t{w.m_endLevel}; })
            .Loads([](W& w, std::int32_t v) { w.m_endLevel = static_cast<L>(v); }),
        TAttribute<W, bool>("freeze_on_finish").Field(&W::m_freezeOnFinish)
            .WritesVariant([](W& w, const TVariant& v) { w.SetFreezeOnFinish(v.AsBoolean()); }),
        TAttribute<W, std::int32_t>("currenttime").WriteOnly([](W& w, std::int32_t v) {
            // The time is stored first because UpdatePosition reads m_currentTime and ignores its
            // argument here. The level follows only at the next Update.
            w.SetCurrentTime(v);
            w.UpdatePosition(0);
        }),
    });
    return list;
}

void TMoveWidget::DoLoad(const IHierStoragePtr& storage)
{
    TSurfaceWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    // CreateStructure placed the anchors before the attributes were read, so they are set again
    // from the loaded start.
    PlaceAtStart();
    SetTransparentLevel(m_startLevel);
}

void TMoveWidget::PlaceAtStart()
{
    SetAnchorLeft(m_startX);
    SetAnchorTop(m_startY);
}

void TMoveWidget::Update(std::int32_t dt)
{
    TSurfaceWidget::Update(dt);
    const std::int32_t t = m_currentTime;
    // A negative time means the journey has not begun: the widget keeps its place and level.
    if (t < 0)
        return;
    if (t < m_timeToLive) {
        // The step counts only time since zero: at time 20 with a dt of 50 it is 20.
        UpdatePosition(std::min(t, dt));
        // With equal levels the transparency is left alone, so a level set from elsewhere
        // survives.
        if (m_startLevel != m_endLevel) {
            const std::int64_t span = std::int64_t{m_endLevel} - m_startLevel;
            // From 255 to 0 over 1000, time 250 gives -255 * 250 / 1000 = -63, hence level 192.
            SetTransparentLevel(static_cast<std::uint8_t>(span * t / m_timeToLive + m_startLevel));
        }
        return;
    }
    SetPaused(m_freezeOnFinish);
    SetVisible(m_freezeOnFinish);
    SetDead(!m_freezeOnFinish);
}

void TMoveWidget::UpdatePosition(std::int32_t)
{
    // Keeps the division below from dividing by zero.
    if (m_timeToLive == 0) {
        PlaceAtStart();
        return;
    }
    // From 100 to 300 over 1000, time 250 gives 100 + 50 = 150.
    const double ttl = m_timeToLive;
    // 64-bit products: long journeys over long times cannot overflow.
    SetAnchorLeft(m_startX + RoundHalfEven(static_cast<double>((std::int64_t{m_endX} - m_startX) * m_currentTime) / ttl));
    SetAnchorTop(m_startY + RoundHalfEven(static_cast<double>((std::int64_t{m_endY} - m_startY) * m_currentTime) / ttl));
}
