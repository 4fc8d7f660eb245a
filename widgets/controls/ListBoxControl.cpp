/*
 * Shows a scrolling list of texts by painting one template child again for each visible row, and
 * turns releases, double clicks and keys into a current row and reported events. Init must run
 * after loading: it derives the visible row count from the row height, and painting, hit tests and
 * scrolling all depend on that count. Changes to the rows or the top index go through
 * UpdateVisualWidgets, which limits the top index and switches the scroll buttons. Rows are
 * addressed by position inside the class; a key is first resolved to its position.
 */
#include "widgets/controls/ListBoxControl.h"

#include <algorithm>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/text/Utf8.h"

using namespace EngineGeneralClasses;

void TListBoxControl::CreateStructure()
{
    TControlWidget::CreateStructure();
    m_topIndex = 0;
    m_currentIndex = 0;
}

const TWidgetAttributes& TListBoxControl::AttributeList()
{
    using W = TListBoxControl;
    static const TWidgetAttributes list(&TControlWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("rowheight").Field(&W::m_rowHeight)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return w.m_height / 10; }).Saved(ESaved::Always),
        TAttribute<W, TRGBQuad>("color").Field(&W::m_color).Saved(ESaved::Always),
        TAttribute<W, TRGBQuad>("selectedcolor").Field(&W::m_selectedColor).Saved(ESaved::Always),
    });
    return list;
}

void TListBoxControl::DoLoad(const IHierStoragePtr& storage)
{
    // The base loads first because a missing "rowheight" falls back to m_height / 10: a height of
    // 200 gives rows of 20.
    TControlWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TListBoxControl::DoSave(const IHierStoragePtr& storage)
{
    TControlWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TListBoxControl::Init(const IWidgetOwnerPtr& owner)
{
    TControlWidget::Init(owner);
    m_selectedBackground = m_widgets->GetItemsK("image_selectedbackground");
    m_contentBox = m_widgets->GetItemsK("image_contentbox");
    std::int32_t height = m_height;
    m_contentLeft = 0;
    m_contentTop = 0;
    // The content box, when there is one, replaces the control's own height and origin as the area
    // for rows. Only whole rows count: a box 105 high with rows of 20 shows 5.
    if (m_contentBox) {
        m_contentLeft = RoundHalfEven32(m_contentBox->GetLeft());
        m_contentTop = RoundHalfEven32(m_contentBox->GetTop());
        height = m_contentBox->GetHeight();
    }
    // A row height below 1 leaves no rows to show rather than dividing by it.
    m_visibleRows = m_rowHeight >= 1 ? height / m_rowHeight : 0;
}

void TListBoxControl::Done()
{
    m_contentBox.reset();
    m_selectedBackground.reset();
    TControlWidget::Done();
}

bool TListBoxControl::GetTabStop()
{
    return TControlWidget::GetTabStop() && GetVisible() && GetEnabled();
}

IGameScreenOwnerPtr TListBoxControl::GetGame()
{
    // GetEventHandler() of this class returns the list box itself, so the game must be asked of
    // the owner's handler; asking the own one would recurse without end.
    IWidgetOwnerPtr owner = Owner();
    IEventHandlerPtr handler = owner ? owner->GetEventHandler() : nullptr;
    return handler ? handler->GetGame() : nullptr;
}

std::string TListBoxControl::GetItems(const TVariant& key)
{
    return m_items.GetItems(key);
}

std::string TListBoxControl::Add(const std::string& text, const std::string& key)
{
    std::string result = m_items.Add(text, key.empty(), key);
    UpdateVisualWidgets();
    return result;
}

void TListBoxControl::Delete(const TVariant& key)
{
    // Stays -1 for an unknown key or a value of another kind, which the range test below turns
    // into a warning. A text such as "3" is looked up as a key, not as a position.
    std::int32_t position = -1;
    if (key.IsString())
        position = m_items.IndexByKey(VarToStr(key));
    else if (key.IsNumeric())
        position = key.AsInteger();
    if (position < 0 || position >= m_items.GetCount()) {
        Diagnostics::Warning("list box '" + GetFullName() + "': no row '" + VarToStr(key) + "' to delete");
        return;
    }
    m_items.Delete(TVariant(position));
    // Deleting the current row keeps its position, so the row after it becomes current. Of 5 rows
    // with 4 current, deleting 4 selects min(4, 3) = 3; deleting the only row gives -1, accepted
    // because the list is now empty.
    if (m_currentIndex == position)
        SetCurrentIndex(std::min(position, m_items.GetCount() - 1));
    else if (m_currentIndex >= m_items.GetCount())
        SetCurrentIndex(m_items.GetCount() - 1);  // never past the last row
    UpdateVisualWidgets();
}

void TListBoxControl::Clear()
{
    m_items.Clear();
    UpdateVisualWidgets();
    // Set directly, as UpdateVisualWidgets has already marked the picture as changed.
    m_currentIndex = -1;
}

void TListBoxControl::SetCurrentIndex(std::int32_t index)
{
    std::int32_t count = m_items.GetCount();
    // A refused index leaves the current row as it was, with no message.
    bool accepted = (index >= 0 && index < count) || (index == -1 && count == 0);
    if (!accepted)
        return;
    if (index != m_currentIndex)
        SetVisualPropsChanged(true);
    m_currentIndex = index;
}

void TListBoxControl::SetTopIndex(std::int32_t index)
{
    if (index != m_topIndex)
        SetVisualPropsChanged(true);
    m_topIndex = index;
}

void TListBoxControl::UpdateVisualWidgets()
{
    SetVisualPropsChanged(true);
    std::int32_t count = m_items.GetCount();
    // With 10 rows and 4 visible the highest useful top index is 6. When there are fewer rows than
    // slots the difference is negative and the top becomes 0.
    if (m_topIndex > count - m_visibleRows)
        SetTopIndex(std::max(count - m_visibleRows, 0));
    if (IWidgetPtr up = m_widgets->GetItemsK("button_up"))
        up->SetEnabled(m_topIndex > 0);
    if (IWidgetPtr down = m_widgets->GetItemsK("button_down"))
        down->SetEnabled(m_topIndex + m_visibleRows < count);
}

std::int32_t TListBoxControl::FindRow(TPoint point)
{
    if (m_rowHeight < 1)
        return -1;
    // The point arrives in the owner's coordinates; subtracting the own position makes it
    // comparable with the content origin.
    std::int32_t x = SubSaturate32(point.X, RoundHalfEven32(GetLeft()));
    std::int32_t y = SubSaturate32(point.Y, RoundHalfEven32(GetTop()));
    if (x < m_contentLeft || y < m_contentTop || y > m_contentTop + m_visibleRows * m_rowHeight)
        return -1;
    // 45 below the content top with rows of 20 is slot 2; with top index 6 that is row 8. A
    // negative top index counts as 0, as in Draw, so the hit matches the painted row.
    return std::max(m_topIndex, 0) + (y - m_contentTop) / m_rowHeight;
}

void TListBoxControl::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    TControlWidget::Draw(surface, x, y);
    IWidgetPtr text = m_widgets->GetItemsK("text");
    if (!surface || !text)
        return;
    std::int32_t bx = AddSaturate32(m_contentLeft, x);
    std::int32_t by = AddSaturate32(m_contentTop, y);
    // The template is shown only while rows are painted and hidden again at the end, so that
    // drawing the children does not paint it as a widget of its own.
    text->SetVisible(true);
    std::int32_t first = std::max(m_topIndex, 0);
    // Computed in 64 bits so that a huge top index cannot overflow. With top 6, 4 visible and 8
    // rows, last is min(9, 7) = 7; with no visible rows last is below first and the loop is
    // skipped.
    std::int32_t last =
        Saturate32(std::min<std::int64_t>(std::int64_t{first} + m_visibleRows - 1, m_items.GetCount() - 1));
    for (std::int32_t i = first; i <= last; ++i) {
        std::int32_t dy = Saturate32(std::int64_t{i - first} * m_rowHeight);
        if (i == m_currentIndex) {
            text->SetPropertyValue("fillcolor", TVariant(static_cast<std::int32_t>(ColorToARGB(m_selectedColor))));
            // Painted before the row's text so that the text lies over it, and made visible just
            // for this call.
            if (IWidgetPtr background = m_selectedBackground) {
                background->SetVisible(true);
                background->Draw(surface, AddSaturate32(bx, RoundHalfEven32(background->GetAnchorLeft())),
                                 Saturate32(std::int64_t{by} + RoundHalfEven32(background->GetAnchorTop()) + dy));
                background->SetVisible(false);
            }
        } else {
            text->SetPropertyValue("fillcolor", TVariant(static_cast<std::int32_t>(ColorToARGB(m_color))));
        }
        text->SetPropertyValue("text", TVariant(UTF8Decode(m_items.GetItems(TVariant(i)))));
        text->Draw(surface, bx, AddSaturate32(by, dy));
    }
    text->SetVisible(false);
}

bool TListBoxControl::OnMouseUp(TPoint point, std::int32_t, TMouseButton)
{
    std::int32_t row = FindRow(point);
    if (row <= -1)
        return false;
    SetCurrentIndex(row);
    ReportEvent(ce_ListBoxSelect);
    return true;
}

bool TListBoxControl::OnMouseDblClick(TPoint point, std::int32_t, TMouseButton)
{
    if (FindRow(point) <= -1)
        return false;
    ReportEvent(ce_ListBoxDblClick);
    return true;
}

bool TListBoxControl::ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t)
{
    if (!m_keyboardFocus || kind != KK_Down)
        return false;
    // In an empty list this is -1, so each of the four keys finds no move to make and returns
    // false.
    std::int32_t last = m_items.GetCount() - 1;
    std::int32_t target;
    switch (key) {
    case KEY_Home:
        if (m_currentIndex <= 0)
            return false;
        target = 0;
        break;
    case KEY_End:
        if (m_currentIndex >= last)
            return false;
        target = last;
        break;
    case KEY_Up:
        if (m_currentIndex <= 0)
            return false;
        target = m_currentIndex - 1;
        break;
    case KEY_Down:
        if (m_currentIndex >= last)
            return false;
        target = m_currentIndex + 1;
        break;
    default:
        return false;
    }
    SetCurrentIndex(target);
    ReportEvent(ce_ListBoxSelect);
    ScrollToRow(m_currentIndex);
    return true;
}

void TListBoxControl::ScrollToRow(std::int32_t index)
{
    // With top 2 and 4 visible, rows 2 to 5 show. Row 5 gives 5 - 4 + 1 = 2 and nothing moves; row
    // 6 gives 3.
    if (index < m_topIndex)
        SetTopIndex(index);
    else if (index >= m_topIndex + m_visibleRows - 1)
        SetTopIndex(index - m_visibleRows + 1);
    UpdateVisualWidgets();
}

void TListBoxControl::ProcessEvent(const IWidgetPtr& sender, std::int32_t, const IParamCollectionPtr&)
{
    if (!sender)
        return;
    std::string name = sender->GetName();
    // The event number is not looked at. UpdateVisualWidgets bounds the scroll at the end of the
    // list; at the start it is the disabled "button_up" that stops it.
    if (name == "button_up") {
        SetTopIndex(m_topIndex - 1);
        UpdateVisualWidgets();
    } else if (name == "button_down") {
        SetTopIndex(m_topIndex + 1);
        UpdateVisualWidgets();
    }
}
