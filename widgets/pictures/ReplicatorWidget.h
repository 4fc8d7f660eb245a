// TReplicatorWidget ("replicator_widget"): its inner widget drawn as a grid of copies, "cols"
// across and "rows" down, each copy one inner width or height further. The inner widget gets no
// end-of-frame pass of its own: a change inside it shows when the replicator reports its area.
#pragma once

#include <cstdint>

#include "widgets/core/DecorateWidget.h"

class TReplicatorWidget : public TDecorateWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();

    // Column by column, each column top to bottom; the inner widget's anchor is not added.
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    std::int32_t GetWidth() override;
    std::int32_t GetHeight() override;

    std::int32_t GetColumns() const { return m_columns; }
    void SetColumns(std::int32_t value) { m_columns = value; }
    std::int32_t GetRows() const { return m_rows; }
    void SetRows(std::int32_t value) { m_rows = value; }

private:
    std::int32_t m_columns = 1;
    std::int32_t m_rows = 1;
};
