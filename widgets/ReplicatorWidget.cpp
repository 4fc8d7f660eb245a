/*
 * Draws its one inner widget repeatedly as a grid of columns and rows. No copies are made: Draw
 * calls the same widget at shifted positions, and GetWidth and GetHeight report the size of the
 * whole grid. The two counts come from storage or from the "cols" and "rows" properties.
 */
#include "widgets/ReplicatorWidget.h"

#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

namespace {

const TPropertyTable<TReplicatorWidget>& ReplicatorProperties()
{
    using W = TReplicatorWidget;
    static const TPropertyTable<W> table{
        {"cols", [](W& w) { return TVariant(w.GetColumns()); },
         [](W& w, const TVariant& v) { w.SetColumns(v.AsInteger()); }},
        {"rows", [](W& w) { return TVariant(w.GetRows()); }, [](W& w, const TVariant& v) { w.SetRows(v.AsInteger()); }},
    };
    return table;
}

}  // namespace

void TReplicatorWidget::DoLoad(const IHierStoragePtr& storage)
{
    TDecorateWidget::DoLoad(storage);
    if (!storage)
        return;
    // Missing counts load as 1, which draws the inner widget once, at its plain size.
    m_columns = GetIntAttr(storage, "cols", 1);
    m_rows = GetIntAttr(storage, "rows", 1);
}

void TReplicatorWidget::DoSave(const IHierStoragePtr& storage)
{
    TDecorateWidget::DoSave(storage);
    if (!storage)
        return;
    PutIntAttr(storage, "cols", m_columns, true);
    PutIntAttr(storage, "rows", m_rows, true);
}

TVariant TReplicatorWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (ReplicatorProperties().Read(*this, name, value))
        return value;
    return TDecorateWidget::GetPropertyValue(name);
}

void TReplicatorWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!ReplicatorProperties().Write(*this, name, value))
        TDecorateWidget::SetPropertyValue(name, value);
}

void TReplicatorWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!m_widget)
        return;
    std::int32_t width = m_widget->GetWidth();
    std::int32_t height = m_widget->GetHeight();
    // A 40 by 30 widget with 3 columns and 2 rows, drawn at (10, 20), lands at x 10, 50, 90 and y
    // 20, 50. A count of zero draws nothing.
    for (std::int32_t column = 0; column < m_columns; ++column)
        for (std::int32_t row = 0; row < m_rows; ++row)
            m_widget->Draw(surface, x + width * column, y + height * row);
}

std::int32_t TReplicatorWidget::GetWidth()
{
    // The inner size is asked for at each call, so the grid follows a widget that changes size;
    // without one it is 0.
    return m_widget ? m_widget->GetWidth() * m_columns : 0;
}

std::int32_t TReplicatorWidget::GetHeight()
{
    return m_widget ? m_widget->GetHeight() * m_rows : 0;
}
