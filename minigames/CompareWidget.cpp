/*
 * Turns a left press on a picture into the removal of its groups from the board, then plays one
 * "pick" widget for each taken member that has a widget of that name. DoLoad fills the board
 * through the attribute table before the game becomes active. ProcessMouse runs the base first,
 * removes, and then checks for an empty board, which wins.
 */
#include "minigames/CompareWidget.h"

#include "engine/InputCodes.h"
#include "foundation/objects/Attributes.h"

const TWidgetAttributes& TCompareWidget::AttributeList()
{
    using W = TCompareWidget;
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TStoredEntry<W>{"elements",
                        [](W& w, const IHierStoragePtr& s) {
                            w.m_board.Parse(EngineGeneralClasses::GetStrAttr(s, "elements", ""));
                        },
                        nullptr},
        TPropertyEntry<W>{"hint_target", [](W& w) { return TVariant(w.m_board.HintTarget()); }},
    });
    return list;
}

void TCompareWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    SetActive(true);
}

void TCompareWidget::Done()
{
    m_board.Parse("");
    TMiniGameWidget::Done();
}

bool TCompareWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    if (!GetActive() || message != MM_LeftDown || !GetPickedWidget())
        return result;
    RemoveTwain(PickedWidgetName());
    if (m_board.GroupCount() == 0)
        Win(nullptr);
    return result;
}

void TCompareWidget::RemoveTwain(const std::string& name)
{
    const std::vector<CompareRules::TTwain> taken = m_board.RemoveTwain(name);
    // Read after the removal, so every member taken by one click gets the same count: with 5
    // groups and 1 taken, each gets 4.
    const TVariant counter(m_board.GroupCount());
    for (const CompareRules::TTwain& group : taken) {
        for (const std::string& member : group.Members()) {
            // A name without a widget plays nothing, though its group is gone from the board.
            if (!GetWidget(member))
                continue;
            IParamCollectionPtr params = NewParams();
            params->Replace("id", TVariant(GetSuf_ID()));
            params->Replace("elem", TVariant(member));
            params->Replace("counter", counter);
            if (IWidgetPtr pick = CreateWidget("pick", params)) {
                m_widgets->Add(pick);
                pick->SetPaused(false);
            }
        }
    }
}
