#include "widgets/controls/HighScoresGridControl.h"

#include "engine/Surface.h"
#include "foundation/core/Rounding.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetsInternal.h"

using namespace EngineGeneralClasses;

namespace {

const TPropertyTable<THighScoresGridControl>& GridProperties()
{
    using W = THighScoresGridControl;
    static const TPropertyTable<W> table{
        {"recordtable", [](W& w) { return TVariant(IInterfacePtr(w.GetRecordTable())); },
         [](W& w, const TVariant& v) { w.SetRecordTable(v); }},
    };
    return table;
}

// The cell's text: a number column groups its digits; a value that is no 32-bit integer (the
// table comes from the player's file) is shown as it is.
std::string CellText(const TVariant& value, bool number)
{
    if (!number)
        return VarToStr(value);
    try {
        return EngineRoutines::FormatNumber(value.AsInteger());
    } catch (const EConvertError&) {
        return VarToStr(value);
    }
}

}  // namespace

void THighScoresGridControl::DoLoad(const IHierStoragePtr& storage)
{
    TControlWidget::DoLoad(storage);
    if (!storage)
        return;
    m_rowHeight = GetIntAttr(storage, "rowheight", GetHeight() / 10);
    m_fontHeight = GetIntAttr(storage, "font_height", m_rowHeight);
    m_color = GetColorAttr(storage, "color", 0);
    m_selectedColor = GetColorAttr(storage, "selectedcolor", 0);
    m_numberColumn = GetStrAttr(storage, "column_name_with_format_number", "");
    IHierStoragePtr columns = storage->GetElement("columns", 0);
    if (!columns)
        return;
    for (int i = 0; i < columns->GetElementCount("column"); ++i) {
        if (IHierStoragePtr column = columns->GetElement("column", i))
            AddColumn(GetStrAttr(column, "name", ""), GetStrAttr(column, "widgetname", ""));
    }
}

void THighScoresGridControl::DoSave(const IHierStoragePtr& storage)
{
    TControlWidget::DoSave(storage);
    if (!storage)
        return;
    PutIntAttr(storage, "rowheight", m_rowHeight, true);
    PutIntAttr(storage, "font_height", m_fontHeight, true);
    PutColorAttr(storage, "color", m_color, true);
    PutColorAttr(storage, "selectedcolor", m_selectedColor, true);
    PutStrAttr(storage, "column_name_with_format_number", m_numberColumn, !m_numberColumn.empty());
    if (m_columns.empty())
        return;
    IHierStoragePtr columns = storage->CreateElement("columns");
    if (!columns)
        return;
    for (const TGridColumn& column : m_columns) {
        if (IHierStoragePtr element = columns->CreateElement("column")) {
            PutStrAttr(element, "name", column.Name, true);
            PutStrAttr(element, "widgetname", column.WidgetName, true);
        }
    }
}

void THighScoresGridControl::Unload()
{
    ClearColumns();
    TControlWidget::Unload();
}

TVariant THighScoresGridControl::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (GridProperties().Read(*this, name, value))
        return value;
    return TControlWidget::GetPropertyValue(name);
}

void THighScoresGridControl::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!GridProperties().Write(*this, name, value))
        TControlWidget::SetPropertyValue(name, value);
}

void THighScoresGridControl::AddColumn(const std::string& name, const std::string& widgetName)
{
    m_columns.push_back(TGridColumn{name, widgetName});
}

void THighScoresGridControl::SetRecordTable(const TVariant& value)
{
    m_recordTable = VarSupports<IRecordTable>(value);
    SetVisualPropsChanged(true);
}

void THighScoresGridControl::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    IRecordCollectionPtr records = m_recordTable ? m_recordTable->GetRecords() : nullptr;
    if (!records || !surface)
        return;
    std::int32_t last = m_recordTable->GetLastRecordIndex();
    for (const TGridColumn& column : m_columns) {
        bool number = column.Name == m_numberColumn;
        IWidgetPtr cell = m_widgets->GetItemsK(column.WidgetName);
        if (!cell)
            continue;
        for (int r = 0; r < records->GetCount(); ++r) {
            IRecordPtr record = records->GetItems(TVariant(r));
            IParamCollectionPtr params = record ? record->GetParams() : nullptr;
            if (!params)
                continue;
            cell->SetPropertyValue("fillcolor", WidgetsInternal::ColorValue(r == last ? m_selectedColor : m_color));
            IParamPtr param = params->GetItems(TVariant(column.Name));
            TVariant value = param ? param->GetValue() : TVariant();
            if (!param || value.IsNull() || value.IsEmpty())
                continue;
            cell->SetPropertyValue("text_utf8", TVariant(CellText(value, number)));
            cell->Draw(surface, AddSaturate32(x, RoundHalfEven32(cell->GetAnchorLeft())),
                       Saturate32(std::int64_t{y} + RoundHalfEven32(cell->GetAnchorTop()) +
                                  std::int64_t{m_rowHeight} * r));
        }
    }
}
