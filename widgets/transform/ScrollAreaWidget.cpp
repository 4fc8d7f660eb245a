/*
 * Shows part of an inner widget through a window whose size is set directly instead of following
 * the inner widget. The size and shift setters go through Change, which requests a repaint.
 * Painting subtracts the shifts from the inner anchor and the click mapping adds them back, so the
 * two must stay opposite.
 */
#include "widgets/transform/ScrollAreaWidget.h"

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TScrollAreaWidget::AttributeList()
{
    using W = TScrollAreaWidget;
    // Every error of a property write is swallowed, also of the names passed on to the base kinds.
    static const TWidgetAttributes list(&TTransformWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("width").Field(&W::m_width).Saved(ESaved::Always).WriteOnly(&W::SetWidth),
        TAttribute<W, std::int32_t>("height").Field(&W::m_height).Saved(ESaved::Always).WriteOnly(&W::SetHeight),
        TAttribute<W, std::int32_t>("shiftleft").Field(&W::m_shiftLeft).Saved(ESaved::WhenChanged)
            .Property(&W::GetShiftLeft, &W::SetShiftLeft),
        TAttribute<W, std::int32_t>("shifttop").Field(&W::m_shiftTop).Saved(ESaved::WhenChanged)
            .Property(&W::GetShiftTop, &W::SetShiftTop),
    }, EWriteErrors::Swallowed);
    return list;
}

void TScrollAreaWidget::DoLoad(const IHierStoragePtr& storage)
{
    TTransformWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TScrollAreaWidget::DoSave(const IHierStoragePtr& storage)
{
    TTransformWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TScrollAreaWidget::Change(std::int32_t& field, std::int32_t value)
{
    // An equal value stops here, so setting the same size or shift again causes no repaint.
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

// The result is in the coordinates the inner widget's anchor uses, so the anchor is not
// subtracted: with a left shift of 30, x 5 becomes 35.
void TScrollAreaWidget::TransformCoordsIntoInnerWidget(std::int32_t& x, std::int32_t& y)
{
    // Shifts come from data: saturated at the integer limits.
    x = AddSaturate32(x, m_shiftLeft);
    y = AddSaturate32(y, m_shiftTop);
}

void TScrollAreaWidget::PaintInternalWidget()
{
    if (!m_widget || !m_cache)
        return;
    // The anchor is rounded to a whole pixel first, halves going to the even side: 10.5 with a
    // shift of 30 draws at 10 - 30 = -20.
    m_widget->Draw(m_cache, SubSaturate32(RoundHalfEven32(m_widget->GetAnchorLeft()), m_shiftLeft),
                   SubSaturate32(RoundHalfEven32(m_widget->GetAnchorTop()), m_shiftTop));
}
