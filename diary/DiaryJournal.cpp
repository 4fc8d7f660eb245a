/*
 * Splits the notes text into items once, in Prepare, and then draws two items at a time.
 * ShowSpread does the drawing: it empties both pages before it makes new widgets, and the paging
 * methods move m_currentSpread and call it. Init has to run before Prepare, because the pages the
 * notes go on are fetched there.
 */
#include "diary/DiaryJournal.h"

#include "diary/ParseString.h"

void TDiaryJournal::Init(const IWidgetOwnerPtr& owner)
{
    TVisualGroupWidget::Init(owner);
    m_leftPage = GetWidget("left_page");
    m_rightPage = GetWidget("right_page");
}

void TDiaryJournal::Done()
{
    // Clear reaches the note widgets through the two page pointers, so it has to run before they
    // are reset.
    Clear();
    m_leftPage.reset();
    m_rightPage.reset();
    m_notes.reset();
    TVisualGroupWidget::Done();
}

void TDiaryJournal::Prepare(const std::string& journalNotes)
{
    m_notes = ParseString(journalNotes);
    // Five items give 5 / 2 = 2 double pages, items 1 and 2, then 3 and 4. Four items also give 2,
    // the last with an empty right page, since item 4 is out of range.
    m_spreadCount = GetItemCount() / 2;
    m_currentSpread = m_spreadCount - 1;
    ShowSpread(m_currentSpread);
}

void TDiaryJournal::MakeNote(std::int32_t item, const IWidgetPtr& page, const IParamCollectionPtr& params)
{
    // The count is 0 while m_notes is null, so this range check also guards the use of m_notes
    // below.
    if (!page || item < 0 || item >= GetItemCount())
        return;
    const IParamPtr note = m_notes->GetItems(TVariant(item));
    const std::string name = note ? VarToStr(note->GetValue()) : std::string();
    params->Replace("name", TVariant(name));
    if (const IWidgetPtr widget = CreateWidget(name, params))
        if (const IWidgetCollectionPtr children = page->GetWidgets())
            children->Add(widget);
}

void TDiaryJournal::ShowSpread(std::int32_t spread)
{
    Clear();
    auto params = TAbstractObject::Create<TParamCollection>();
    MakeNote(2 * spread + 1, m_leftPage, params);
    MakeNote(2 * spread + 2, m_rightPage, params);
    // A double page in the middle matches no branch and leaves both buttons to NextPage and
    // PrevPage.
    if (m_spreadCount <= 1) {
        SetButtonVisible("button_next", false);
        SetButtonVisible("button_prev", false);
    } else if (spread == 0) {
        SetButtonVisible("button_next", true);
        SetButtonVisible("button_prev", false);
    } else if (spread == m_spreadCount - 1) {
        SetButtonVisible("button_next", false);
        SetButtonVisible("button_prev", true);
    }
}

void TDiaryJournal::NextPage()
{
    if (m_currentSpread >= m_spreadCount - 1)
        return;
    ShowSpread(++m_currentSpread);
    PlaySound("sound_history_page_next", false, 0, 100);
    if (m_currentSpread == m_spreadCount - 1)
        SetButtonVisible("button_next", false);
    if (m_currentSpread != 0)
        SetButtonVisible("button_prev", true);
}

void TDiaryJournal::PrevPage()
{
    if (m_currentSpread <= 0)
        return;
    ShowSpread(--m_currentSpread);
    PlaySound("sound_history_page_prev", false, 0, 100);
    if (m_currentSpread == 0)
        SetButtonVisible("button_prev", false);
    if (m_spreadCount > 1)
        SetButtonVisible("button_next", true);
}

void TDiaryJournal::Clear()
{
    for (const IWidgetPtr& page : {m_leftPage, m_rightPage}) {
        const IWidgetCollectionPtr children = page ? page->GetWidgets() : nullptr;
        if (!children || children->GetCount() == 0)
            continue;
        for (int i = 0; i < children->GetCount(); ++i)
            if (const IWidgetPtr child = children->GetItemsI(i))
                child->SetDead(true);
        children->RemoveDeadWidgets();
        children->Clear();
    }
}

void TDiaryJournal::SetButtonVisible(const std::string& name, bool visible)
{
    if (const IWidgetPtr button = GetWidget(name))
        button->SetVisible(visible);
}
