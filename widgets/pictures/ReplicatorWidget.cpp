/*
 * Draws one inner widget as a grid by calling its Draw once for each copy in range, so a single
 * widget stands behind the copies and no picture of the grid is kept. Draw gets a column range and
 * a row range from VisibleCopies, based on the surface's size, while GetWidth and GetHeight report
 * the whole grid, visible or not. Without an inner widget the size is zero and nothing is drawn.
 */
#include "widgets/pictures/ReplicatorWidget.h"

#include <algorithm>
#include <cstdint>

#include "engine/Surface.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TReplicatorWidget::AttributeList()
{
    using W = TReplicatorWidget;
    static const TWidgetAttributes list(&TDecorateWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("cols").Field(&W::m_columns).Default(1).Saved(ESaved::Always)
            .Property(&W::GetColumns, &W::SetColumns),
        TAttribute<W, std::int32_t>("rows").Field(&W::m_rows).Default(1).Saved(ESaved::Always)
            .Property(&W::GetRows, &W::SetRows),
    });
    return list;
}

void TReplicatorWidget::DoLoad(const IHierStoragePtr& storage)
{
    TDecorateWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TReplicatorWidget::DoSave(const IHierStoragePtr& storage)
{
    TDecorateWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

namespace {

// The range [first, last] of the copies of size `size` from `origin` that reach [low, high).
void VisibleCopies(std::int64_t origin, std::int64_t size, std::int64_t count, std::int64_t low, std::int64_t high,
                   std::int64_t& first, std::int64_t& last)
{
    if (size <= 0) {
        // Every copy lies on the first: one draw shows them all.
        first = 0;
        // With a count of 0 last becomes -1, below first, and the caller's loop does not run.
        last = std::min<std::int64_t>(count, 1) - 1;
        return;
    }
    // One spare copy is allowed at either end, so truncating division cannot drop a partly visible
    // one. With origin -250, size 100, count 10 and the range 0 to 800, first is 2 - 1 = 1 and
    // last is min(9, 10 + 1) = 9.
    first = std::max<std::int64_t>(0, (low - origin) / size - 1);
    last = std::min<std::int64_t>(count - 1, (high - origin) / size + 1);
}

}  // namespace

void TReplicatorWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!m_widget || !surface)
        return;
    const std::int64_t width = m_widget->GetWidth();
    const std::int64_t height = m_widget->GetHeight();
    // Only the copies that reach the surface: a grid far larger than the screen costs no more.
    std::int64_t firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
    VisibleCopies(x, width, m_columns, 0, surface->GetWidth(), firstColumn, lastColumn);
    VisibleCopies(y, height, m_rows, 0, surface->GetHeight(), firstRow, lastRow);
    for (std::int64_t column = firstColumn; column <= lastColumn; ++column)
        for (std::int64_t row = firstRow; row <= lastRow; ++row)
            m_widget->Draw(surface, Saturate32(x + width * column), Saturate32(y + height * row));
}

std::int32_t TReplicatorWidget::GetWidth()
{
    // Multiplied in 64 bits before it is narrowed; a negative column count gives 0, not a negative
    // width.
    return m_widget ? Saturate32(std::int64_t{m_widget->GetWidth()} * std::max(m_columns, 0)) : 0;
}

std::int32_t TReplicatorWidget::GetHeight()
{
    return m_widget ? Saturate32(std::int64_t{m_widget->GetHeight()} * std::max(m_rows, 0)) : 0;
}
