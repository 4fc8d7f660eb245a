#include "widgets/motion/MoveWidget.h"

#include <algorithm>

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/text/Strings.h"

using namespace EngineGeneralClasses;

namespace {

const TPropertyTable<TMoveWidget>& MoveProperties()
{
    using W = TMoveWidget;
    static const TPropertyTable<W> table{
        {"currenttime", nullptr,
         [](W& w, const TVariant& v) {
             w.SetCurrentTime(v.AsInteger());
             w.UpdatePosition(0);
         }},
        {"startposx", nullptr, [](W& w, const TVariant& v) { w.SetStart(v.AsInteger(), w.GetStartY()); }},
        {"startposy", nullptr, [](W& w, const TVariant& v) { w.SetStart(w.GetStartX(), v.AsInteger()); }},
        {"endposx", nullptr, [](W& w, const TVariant& v) { w.SetEnd(v.AsInteger(), w.GetEndY()); }},
        {"endposy", nullptr, [](W& w, const TVariant& v) { w.SetEnd(w.GetEndX(), v.AsInteger()); }},
        {"freeze_on_finish", nullptr, [](W& w, const TVariant& v) { w.SetFreezeOnFinish(v.AsBoolean()); }},
    };
    return table;
}

// The attribute as text converted to an integer; missing or not a number keeps the value.
template <class T>
void ReadKeeping(const IHierStoragePtr& storage, const std::string& name, T& value)
{
    value = static_cast<T>(StrToIntDef(GetStrAttr(storage, name, ""), value));
}

}  // namespace

void TMoveWidget::CreateStructure()
{
    TSurfaceWidget::CreateStructure();
    m_startX = m_startY = m_endX = m_endY = 0;
    m_startLevel = m_endLevel = 255;
    PlaceAtStart();
    SetTransparentLevel(m_startLevel);
}

void TMoveWidget::DoLoad(const IHierStoragePtr& storage)
{
    TSurfaceWidget::DoLoad(storage);
    if (!storage)
        return;
    ReadKeeping(storage, "startposx", m_startX);
    ReadKeeping(storage, "startposy", m_startY);
    ReadKeeping(storage, "start_trans_level", m_startLevel);
    ReadKeeping(storage, "endposx", m_endX);
    ReadKeeping(storage, "endposy", m_endY);
    ReadKeeping(storage, "end_trans_level", m_endLevel);
    PlaceAtStart();
    m_freezeOnFinish = GetBoolAttr(storage, "freeze_on_finish", false);
    SetTransparentLevel(m_startLevel);
}

void TMoveWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!MoveProperties().Write(*this, name, value))
        TSurfaceWidget::SetPropertyValue(name, value);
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
    if (t < 0)
        return;
    if (t < m_timeToLive) {
        UpdatePosition(std::min(t, dt));
        if (m_startLevel != m_endLevel) {
            const std::int64_t span = std::int64_t{m_endLevel} - m_startLevel;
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
    if (m_timeToLive == 0) {
        PlaceAtStart();
        return;
    }
    const double ttl = m_timeToLive;
    // 64-bit products: long journeys over long times cannot overflow.
    SetAnchorLeft(m_startX + RoundHalfEven(static_cast<double>((std::int64_t{m_endX} - m_startX) * m_currentTime) / ttl));
    SetAnchorTop(m_startY + RoundHalfEven(static_cast<double>((std::int64_t{m_endY} - m_startY) * m_currentTime) / ttl));
}
