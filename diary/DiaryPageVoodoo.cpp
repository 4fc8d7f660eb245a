/*
 * Makes the found dolls visible on a board fetched in Init, counts them and starts the mini-game's
 * widget when the set is full; before Init and after Done the board is null and Prepare changes
 * nothing.
 */
#include "diary/DiaryPageVoodoo.h"

#include "diary/ParseString.h"

void TDiaryDiaryPageVoodoo::Init(const IWidgetOwnerPtr& owner)
{
    TVisualGroupWidget::Init(owner);
    m_board = GetWidget("minigame");
}

void TDiaryDiaryPageVoodoo::Done()
{
    TVisualGroupWidget::Done();
    if (m_board)
        m_board->SetDead(true);
    m_board.reset();
    m_foundDolls.reset();
}

void TDiaryDiaryPageVoodoo::Prepare(const std::string& foundVoodoo)
{
    if (!m_board)
        return;
    m_foundDolls = ParseString(foundVoodoo);
    std::int32_t count = 0;
    for (int i = 0; m_foundDolls && i < m_foundDolls->GetCount(); ++i) {
        const IParamPtr item = m_foundDolls->GetItems(TVariant(std::int32_t{i}));
        const std::string doll = item ? VarToStr(item->GetValue()) : std::string();
        if (doll.empty())
            continue;
        // A doll without a widget on the board is not counted, while one listed twice is counted
        // twice.
        if (const IWidgetPtr widget = m_board->GetWidget(doll)) {
            widget->SetVisible(true);
            ++count;
        }
    }
    m_shownCount = count;
    if (const IWidgetPtr counter = GetWidget("voodoo_counter1"))
        counter->SetPropertyValue("text", TVariant(count));
    if (count == CollectionSize)
        if (const IWidgetPtr start = GetWidget("start_minigame"))
            start->Play();
}
