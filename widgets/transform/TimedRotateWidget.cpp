#include "widgets/transform/TimedRotateWidget.h"

#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

namespace {

constexpr std::int32_t kDefaultRotationTime = 1000;

}  // namespace

const TWidgetAttributes& TTimedRotateWidget::AttributeList()
{
    using W = TTimedRotateWidget;
    // Every error of a property write is swallowed, also of the names passed on to the base kinds.
    static const TWidgetAttributes list(&TRotateWidget::AttributeList(), {
        TAttribute<W, bool>("rotate").Field(&W::m_rotate).Saved(ESaved::WhenChanged).Property(&W::GetRotate)
            .WritesVariant([](W& w, const TVariant& v) { w.SetRotate(v.AsBoolean()); }),
        TAttribute<W, double>("startangle").Field(&W::m_startAngle).Saved(ESaved::WhenChanged)
            .Property(&W::GetStartAngle, &W::SetStartAngle),
        TAttribute<W, std::int32_t>("rotationtime").Field(&W::m_rotationTime).Default(kDefaultRotationTime)
            .Saved(ESaved::WhenChanged).Property(&W::GetRotationTime, &W::SetRotationTime),
    }, EWriteErrors::Swallowed);
    return list;
}

void TTimedRotateWidget::DoLoad(const IHierStoragePtr& storage)
{
    TRotateWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    m_angle = m_startAngle;
    CalculateBounds();
}

void TTimedRotateWidget::DoSave(const IHierStoragePtr& storage)
{
    TRotateWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TTimedRotateWidget::Update(std::int32_t dt)
{
    TRotateWidget::Update(dt);
    // A rotation time of 0 has no speed: the angle stays. The product is formed in 64 bits.
    if (m_rotate && m_rotationTime != 0)
        SetAngle(m_startAngle - static_cast<double>(std::int64_t{m_currentTime} * 360) / m_rotationTime);
}
