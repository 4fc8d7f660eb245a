#include "widgets/transform/TimedRotateWidget.h"

#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

namespace {

constexpr std::int32_t kDefaultRotationTime = 1000;

const TPropertyTable<TTimedRotateWidget>& TimedRotateProperties()
{
    using W = TTimedRotateWidget;
    static const TPropertyTable<W> table{
        {"rotate", [](W& w) { return TVariant(w.GetRotate()); },
         [](W& w, const TVariant& v) { w.SetRotate(v.AsBoolean()); }},
        {"startangle", [](W& w) { return TVariant(w.GetStartAngle()); },
         [](W& w, const TVariant& v) { w.SetStartAngle(VarToFloat(v)); }},
        {"rotationtime", [](W& w) { return TVariant(w.GetRotationTime()); },
         [](W& w, const TVariant& v) { w.SetRotationTime(v.AsInteger()); }},
    };
    return table;
}

}  // namespace

void TTimedRotateWidget::DoLoad(const IHierStoragePtr& storage)
{
    TRotateWidget::DoLoad(storage);
    if (!storage)
        return;
    m_rotate = GetBoolAttr(storage, "rotate", false);
    m_startAngle = GetFloatAttr(storage, "startangle", 0.0);
    m_rotationTime = GetIntAttr(storage, "rotationtime", kDefaultRotationTime);
    m_angle = m_startAngle;
    CalculateBounds();
}

void TTimedRotateWidget::DoSave(const IHierStoragePtr& storage)
{
    TRotateWidget::DoSave(storage);
    if (!storage)
        return;
    PutBoolAttr(storage, "rotate", m_rotate, m_rotate);
    PutFloatAttr(storage, "startangle", m_startAngle, m_startAngle != 0.0);
    PutIntAttr(storage, "rotationtime", m_rotationTime, m_rotationTime != kDefaultRotationTime);
}

TVariant TTimedRotateWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (TimedRotateProperties().Read(*this, name, value))
        return value;
    return TRotateWidget::GetPropertyValue(name);
}

void TTimedRotateWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!TimedRotateProperties().Write(*this, name, value))
        TRotateWidget::SetPropertyValue(name, value);
}

void TTimedRotateWidget::Update(std::int32_t dt)
{
    TRotateWidget::Update(dt);
    // A rotation time of 0 has no speed: the angle stays. The product is formed in 64 bits.
    if (m_rotate && m_rotationTime != 0)
        SetAngle(m_startAngle - static_cast<double>(std::int64_t{m_currentTime} * 360) / m_rotationTime);
}
