// THighScoresGridControl ("HighScoresGridControl"): draws a high-score table handed over as
// "recordtable", one row per record and one column per "column" element, each cell through the
// column's template text widget (a child); the last added record's row in "selectedcolor", the
// values of one column with the language's thousands separator. The children are not drawn
// otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "widgets/controls/ControlWidget.h"
#include "widgets/controls/HighScoresInterfaces.h"

// One column: the record field shown and the child text widget that draws it.
struct TGridColumn {
    std::string Name;
    std::string WidgetName;
};

class THighScoresGridControl : public TControlWidget {
public:
    // Appends the columns of the first "columns" element to those already held.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void Unload() override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;

    void AddColumn(const std::string& name, const std::string& widgetName);
    void ClearColumns() { m_columns.clear(); }
    const std::vector<TGridColumn>& GetColumns() const { return m_columns; }
    const IRecordTablePtr& GetRecordTable() const { return m_recordTable; }
    // Anything that is no record table clears it; the grid is drawn again.
    void SetRecordTable(const TVariant& value);
    std::int32_t GetRowHeight() const { return m_rowHeight; }

private:
    std::int32_t m_rowHeight = 0;
    std::vector<TGridColumn> m_columns;
    IRecordTablePtr m_recordTable;
    TRGBQuad m_color;
    TRGBQuad m_selectedColor;
    std::int32_t m_fontHeight = 0;
    std::string m_numberColumn;
};
