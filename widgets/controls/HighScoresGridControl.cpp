/*
 * Draws a record table by using each column's child widget as a stamp: colour and text are set on
 * it, it is drawn at the row's place, and the next row reuses it. Columns come from the stored
 * element or AddColumn, and the table arrives through a property as an interface. Records are read
 * afresh on every Draw, so nothing of their content is kept here. Columns, records or values that
 * are missing leave their cells blank and do not stop the rest.
 */
#include "widgets/controls/HighScoresGridControl.h"

#include "engine/Surface.h"
#include "foundation/core/Rounding.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetsInternal.h"

using namespace EngineGeneralClasses;

namespace {

// The cell's text: a number column groups its digits; a value that is no 32-bit integer (the
// table comes from the player's file) is shown as it is.
std::string CellText(const TVariant& value, bool number)
{
    // Only the column named by "column_name_with_format_number" goes on to the number formatting.
    if (!number)
        return VarToStr(value);
    try {
        return EngineRoutines::FormatNumber(value.AsInteger());
    } catch (const EConvertError&) {
        return VarToStr(value);
    }
}

}  // namespace

const TWidgetAttributes& THighScoresGridControl::AttributeList()
{
    using W = THighScoresGridControl;
    static const TWidgetAttributes list(&TControlWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("rowheight").Field(&W::m_rowHeight)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return w.GetHeight() / 10; }).Saved(ESaved::Always),
        TAttribute<W, std::int32_t>("font_height").Field(&W::m_fontHeight)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return w.m_rowHeight; }).Saved(ESaved::Always),
        TAttribute<W, TRGBQuad>("color").Field(&W::m_color).Saved(ESaved::Always),
        TAttribute<W, TRGBQuad>("selectedcolor").Field(&W::m_selectedColor).Saved(ESaved::Always),
        TAttribute<W, std::string>("column_name_with_format_number").Field(&W::m_numberColumn)
            .Saved(ESaved::WhenChanged),
        // Each "column" of "columns": a table column's name and the template widget drawing it.
        TStoredEntry<W>{"columns",
                        [](W& w, const IHierStoragePtr& s) {
                            // Without a "columns" element nothing is added and the columns already
                            // held stay.
                            IHierStoragePtr columns = s->GetElement("columns", 0);
                            if (!columns)
                                return;
                            for (int i = 0; i < columns->GetElementCount("column"); ++i) {
                                if (IHierStoragePtr column = columns->GetElement("column", i))
                                    w.AddColumn(GetStrAttr(column, "name", ""), GetStrAttr(column, "widgetname", ""));
                            }
                        },
                        [](W& w, const IHierStoragePtr& s) {
                            // A grid without columns writes no "columns" element at all.
                            if (w.m_columns.empty())
                                return;
                            IHierStoragePtr columns = s->CreateElement("columns");
                            if (!columns)
                                return;
                            for (const TGridColumn& column : w.m_columns) {
                                if (IHierStoragePtr element = columns->CreateElement("column")) {
                                    PutStrAttr(element, "name", column.Name, true);
                                    PutStrAttr(element, "widgetname", column.WidgetName, true);
                                }
                            }
                        }},
        TPropertyEntry<W>{"recordtable", [](W& w) { return TVariant(IInterfacePtr(w.GetRecordTable())); },
                          [](W& w, const TVariant& v) { w.SetRecordTable(v); }},
    });
    return list;
}

void THighScoresGridControl::DoLoad(const IHierStoragePtr& storage)
{
    // The base has to load first, because a missing "rowheight" defaults to a tenth of the
    // control's height: 405 gives 40 by integer division. A missing "font_height" in turn takes
    // the row height.
    TControlWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void THighScoresGridControl::DoSave(const IHierStoragePtr& storage)
{
    TControlWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void THighScoresGridControl::Unload()
{
    // Loading appends columns, so they are cleared here; otherwise a grid with two columns would
    // hold four after being unloaded and loaded again.
    ClearColumns();
    TControlWidget::Unload();
}

void THighScoresGridControl::AddColumn(const std::string& name, const std::string& widgetName)
{
    m_columns.push_back(TGridColumn{name, widgetName});
}

void THighScoresGridControl::SetRecordTable(const TVariant& value)
{
    // The value is asked for the interface, and a failed request leaves a null table, for which
    // Draw shows nothing.
    m_recordTable = VarSupports<IRecordTable>(value);
    SetVisualPropsChanged(true);
}

void THighScoresGridControl::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    IRecordCollectionPtr records = m_recordTable ? m_recordTable->GetRecords() : nullptr;
    if (!records || !surface)
        return;
    // Read once before the loops and compared with each row's index to choose the colour.
    std::int32_t last = m_recordTable->GetLastRecordIndex();
    // The outer loop runs over columns, so each template is looked up once and then serves all the
    // rows.
    for (const TGridColumn& column : m_columns) {
        bool number = column.Name == m_numberColumn;
        IWidgetPtr cell = m_widgets->GetItemsK(column.WidgetName);
        // A column whose widget name matches no child is skipped whole; the others are drawn as
        // usual.
        if (!cell)
            continue;
        for (int r = 0; r < records->GetCount(); ++r) {
            IRecordPtr record = records->GetItems(TVariant(r));
            IParamCollectionPtr params = record ? record->GetParams() : nullptr;
            if (!params)
                continue;
            // Set again for every row because the template is shared: without this, the colour of
            // the selected row would carry over to the rows below it.
            cell->SetPropertyValue("fillcolor", WidgetsInternal::ColorValue(r == last ? m_selectedColor : m_color));
            IParamPtr param = params->GetItems(TVariant(column.Name));
            TVariant value = param ? param->GetValue() : TVariant();
            // A missing or empty value skips the drawing, as the template still holds the text of
            // an earlier cell. The row keeps its place, since the position comes from r and not
            // from a count of drawn cells.
            if (!param || value.IsNull() || value.IsEmpty())
                continue;
            cell->SetPropertyValue("text_utf8", TVariant(CellText(value, number)));
            // The template's anchor gives the place in the first row, and each further row adds
            // the row height: y 50, anchor 5 and height 40 put row 2 at 135. The vertical sum is
            // made in 64 bits and then clamped, so a large row height times the row index does not
            // overflow.
            cell->Draw(surface, AddSaturate32(x, RoundHalfEven32(cell->GetAnchorLeft())),
                       Saturate32(std::int64_t{y} + RoundHalfEven32(cell->GetAnchorTop()) +
                                  std::int64_t{m_rowHeight} * r));
        }
    }
}
