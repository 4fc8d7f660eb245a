#include "widgets/transform/ScrollAreaWidget.h"

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

namespace {

const TPropertyTable<TScrollAreaWidget>& ScrollAreaProperties()
{
    using W = TScrollAreaWidget;
    static const TPropertyTable<W> table{
        {"width", nullptr, [](W& w, const TVariant& v) { w.SetWidth(v.AsInteger()); }},
        {"height", nullptr, [](W& w, const TVariant& v) { w.SetHeight(v.AsInteger()); }},
        {"shiftleft", [](W& w) { return TVariant(w.GetShiftLeft()); },
         [](W& w, const TVariant& v) { w.SetShiftLeft(v.AsInteger()); }},
        {"shifttop", [](W& w) { return TVariant(w.GetShiftTop()); },
         [](W& w, const TVariant& v) { w.SetShiftTop(v.AsInteger()); }},
    };
    return table;
}

}  // namespace

void TScrollAreaWidget::DoLoad(const IHierStoragePtr& storage)
{
    TTransformWidget::DoLoad(storage);
    if (!storage)
        return;
    m_width = GetIntAttr(storage, "width", 0);
    m_height = GetIntAttr(storage, "height", 0);
    m_shiftLeft = GetIntAttr(storage, "shiftleft", 0);
    m_shiftTop = GetIntAttr(storage, "shifttop", 0);
}

void TScrollAreaWidget::DoSave(const IHierStoragePtr& storage)
{
    TTransformWidget::DoSave(storage);
    if (!storage)
        return;
    PutIntAttr(storage, "width", m_width, true);
    PutIntAttr(storage, "height", m_height, true);
    PutIntAttr(storage, "shiftleft", m_shiftLeft, m_shiftLeft != 0);
    PutIntAttr(storage, "shifttop", m_shiftTop, m_shiftTop != 0);
}

TVariant TScrollAreaWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (ScrollAreaProperties().Read(*this, name, value))
        return value;
    return TTransformWidget::GetPropertyValue(name);
}

void TScrollAreaWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!ScrollAreaProperties().Write(*this, name, value))
        TTransformWidget::SetPropertyValue(name, value);
}

void TScrollAreaWidget::Change(std::int32_t& field, std::int32_t value)
{
    if (value == field)
        return;
    field = value;
    SetGeometryChanged();
    m_needToRepaint = true;
}

void TScrollAreaWidget::SetWidth(std::int32_t value) { Change(m_width, value); }
void TScrollAreaWidget::SetHeight(std::int32_t value) { Change(m_height, value); }
void TScrollAreaWidget::SetShiftLeft(std::int32_t value) { Change(m_shiftLeft, value); }
void TScrollAreaWidget::SetShiftTop(std::int32_t value) { Change(m_shiftTop, value); }

void TScrollAreaWidget::TransformCoordsIntoInnerWidget(std::int32_t& x, std::int32_t& y)
{
    x = AddSaturate32(x, m_shiftLeft);
    y = AddSaturate32(y, m_shiftTop);
}

void TScrollAreaWidget::PaintInternalWidget()
{
    if (!m_widget || !m_cache)
        return;
    m_widget->Draw(m_cache, SubSaturate32(RoundHalfEven32(m_widget->GetAnchorLeft()), m_shiftLeft),
                   SubSaturate32(RoundHalfEven32(m_widget->GetAnchorTop()), m_shiftTop));
}
