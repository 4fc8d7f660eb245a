// TListBoxControl ("ListBoxControl"): a scrolling list of keyed text rows drawn through one
// template text widget (the child "text"), the current row in its own colour over an optional
// highlight. Its "button_up" and "button_down" scroll it: it is their event handler and keeps
// their events. A release over a row reports event 5, a double click event 6, and Home, End, Up
// and Down move the current row with event 5. The rows are never stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/objects/BaseCollection.h"
#include "widgets/controls/ControlWidget.h"

// A list box as the screens fill and read it.
class IListBoxControl : public virtual IWidget {
public:
    // By position or key; "" when absent.
    virtual std::string GetItems(const TVariant& key) = 0;
    // Appends a row under the key (an empty key gets a generated one; a key taken refuses the
    // row); returns the text.
    virtual std::string Add(const std::string& text, const std::string& key) = 0;
    // By position (an integer) or key (a text).
    virtual void Delete(const TVariant& key) = 0;
    virtual void Clear() = 0;
    // Accepted for an existing row, or -1 for an empty list; no event, no scrolling.
    virtual void SetCurrentIndex(std::int32_t index) = 0;
    virtual std::int32_t GetCurrentIndex() = 0;
};
using IListBoxControlPtr = std::shared_ptr<IListBoxControl>;

class TListBoxControl : public TControlWidget, public virtual IListBoxControl, public virtual IEventHandler {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    // The children, then the visible rows through the template.
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    // Only while visible and enabled.
    bool GetTabStop() override;
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override;
    // The list box itself, for its children.
    IEventHandlerPtr GetEventHandler() override { return SelfAs<IEventHandler>(this); }
    bool OnMouseUp(TPoint point, std::int32_t shift, TMouseButton button) override;
    bool OnMouseDblClick(TPoint point, std::int32_t shift, TMouseButton button) override;

    // IListBoxControl.
    std::string GetItems(const TVariant& key) override;
    std::string Add(const std::string& text, const std::string& key) override;
    void Delete(const TVariant& key) override;
    void Clear() override;
    void SetCurrentIndex(std::int32_t index) override;
    std::int32_t GetCurrentIndex() override { return m_currentIndex; }

    // IEventHandler: the scroll buttons scroll, other children's events are dropped.
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;
    std::shared_ptr<IEngine> GetEngine() override { return TControlWidget::GetEngine(); }
    // The game of the owner's event handler.
    IGameScreenOwnerPtr GetGame() override;

    std::int32_t GetCount() const { return m_items.GetCount(); }
    std::int32_t GetTopIndex() const { return m_topIndex; }
    // No bounds check.
    void SetTopIndex(std::int32_t index);
    // Scrolls as little as needed for the row to be shown (as the keys do); then UpdateVisualWidgets.
    void ScrollToRow(std::int32_t index);
    std::int32_t GetVisibleRows() const { return m_visibleRows; }
    std::int32_t GetRowHeight() const { return m_rowHeight; }
    // The row slot under a point of the owner's coordinates (it may lie past the last row); -1
    // outside the rows.
    std::int32_t FindRow(TPoint point);
    // Pulls the top index back when rows went away and enables the scroll buttons.
    void UpdateVisualWidgets();

private:
    TStringCollection m_items;
    std::int32_t m_topIndex = 0;
    std::int32_t m_currentIndex = 0;
    std::int32_t m_visibleRows = 0;
    std::int32_t m_contentLeft = 0;
    std::int32_t m_contentTop = 0;
    std::int32_t m_rowHeight = 0;
    TRGBQuad m_color{0, 0, 0, 0};
    TRGBQuad m_selectedColor{0, 0, 0, 0};
    IWidgetPtr m_selectedBackground;
    IWidgetPtr m_contentBox;
};
