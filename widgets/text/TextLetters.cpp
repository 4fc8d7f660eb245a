/*
 * Runs the common course of controls that break text into letters. Play, a written property or a
 * direct call leads to Start, whose implementations use MakeLetters to walk the text children and
 * call AddLetter for each character with a cell. The state goes from none to running there, and
 * Complete, supplied by the derived class, ends it. The end time is a relative delay while letters
 * are made and a point on the control's clock afterwards.
 */
#include "widgets/text/TextLetters.h"

#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Utf8.h"
#include "widgets/text/TextWidget.h"

namespace TextLetters {

void RemoveAll(const IWidgetPtr& group)
{
    IWidgetCollectionPtr widgets = group ? group->GetWidgets() : nullptr;
    if (!widgets)
        return;
    // Marking first and removing afterwards keeps the indexes steady during the walk.
    for (int i = 0; i < widgets->GetCount(); ++i) {
        if (IWidgetPtr widget = widgets->GetItemsI(i))
            widget->SetDead(true);
    }
    widgets->RemoveDeadWidgets();
}

void PutLetterParams(IParamCollection& params, std::int32_t j, const TRect& cell)
{
    // Replace lets one collection serve a whole run of letters. A cell from 10 to 18 gives the
    // left anchor "10" and the width "8".
    params.Replace("name", TVariant(std::to_string(j)));
    params.Replace("anchor_left", TVariant(std::to_string(cell.Left)));
    params.Replace("anchor_top", TVariant(std::to_string(cell.Top)));
    params.Replace("width", TVariant(std::to_string(cell.Right - cell.Left)));
    params.Replace("height", TVariant(std::to_string(cell.Bottom - cell.Top)));
    params.Replace("text", TVariant(std::string()));
}

std::string UnitAsUtf8(const std::u16string& text, std::int32_t j)
{
    // Position 1 takes the unit at offset 0. The position must lie within the text: 0 would wrap
    // to a huge offset and make substr throw.
    return UTF8Encode(text.substr(static_cast<std::size_t>(j - 1), 1));
}

void AddTo(const IWidgetPtr& group, const IWidgetPtr& widget)
{
    if (IWidgetCollectionPtr widgets = group ? group->GetWidgets() : nullptr)
        widgets->Add(widget);
}

}  // namespace TextLetters

using namespace EngineGeneralClasses;

void TTextLettersControl::CreateStructure()
{
    TControlWidget::CreateStructure();
    // In this state a mouse release is left unhandled.
    m_state = ls_None;
}

const TWidgetAttributes& TTextLettersControl::AttributeList()
{
    using W = TTextLettersControl;
    static const TWidgetAttributes list(&TControlWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("startdelaytime").Field(&W::m_startDelay).Saved(ESaved::Always),
        TAttribute<W, std::int32_t>("letterdelaytime").Field(&W::m_letterDelay).Saved(ESaved::Always),
        // Loaded: start at Play; written (any value): start now. Never saved.
        TAttribute<W, bool>("init_visualization").Field(&W::m_startOnPlay)
            .WritesVariant([](W& w, const TVariant&) { w.Start(); }),
        TPropertyEntry<W>{"InitVizualization", nullptr, [](W& w, const TVariant&) { w.Start(); }},
        TPropertyEntry<W>{"visualization_time", [](W& w) { return TVariant(w.GetEndTime()); }},
        TPropertyEntry<W>{"visualization_state",
                          [](W& w) { return TVariant(static_cast<std::int32_t>(w.GetLettersState())); }},
    });
    return list;
}

void TTextLettersControl::DoLoad(const IHierStoragePtr& storage)
{
    TControlWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TTextLettersControl::DoSave(const IHierStoragePtr& storage)
{
    TControlWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TTextLettersControl::Init(const IWidgetOwnerPtr& owner)
{
    TControlWidget::Init(owner);
    // Without this child MakeLetters returns false and makes nothing.
    m_lettersGroup = m_widgets->GetItemsK("letters_group");
}

void TTextLettersControl::Done()
{
    m_lettersGroup.reset();
    TControlWidget::Done();
}

void TTextLettersControl::Play()
{
    TControlWidget::Play();
    if (m_startOnPlay)
        Start();
}

void TTextLettersControl::ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params)
{
    TControlWidget::ExecuteCommand(code, params);
    // The state is not tested, so the command reaches Complete in any state.
    if (code == 3)
        Complete();
}

bool TTextLettersControl::OnMouseUp(TPoint, std::int32_t, TMouseButton)
{
    switch (m_state) {
    case ls_Running:
        Complete();
        return true;
    case ls_Complete:
        ReleasedWhenComplete();
        return true;
    default:
        return false;
    }
}

bool TTextLettersControl::MakeLetters()
{
    if (!m_lettersGroup)
        return false;
    // The old letters go first, since the new ones are named from 1 again.
    TextLetters::RemoveAll(m_lettersGroup);
    m_endTime = m_startDelay;
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        IWidgetPtr child = m_widgets->GetItemsI(i);
        auto text = Supports<ITextWidget>(child);
        if (!text)
            continue;
        m_lettersGroup->SetVisible(true);
        // Reached only for a text child; without one the state stays as it was.
        m_state = ls_Running;
        child->SetVisible(false);
        std::u16string chars = child->GetPropertyValue("text").AsWideString();
        auto params = TAbstractObject::Create<TParamCollection>();
        for (std::int32_t j = 1; j <= static_cast<std::int32_t>(chars.size()); ++j) {
            TRect cell;
            // Hidden characters and those without a glyph make no letter, but they keep their
            // number, so names can have gaps.
            if (!text->GetSymbolPos(j, cell))
                continue;
            TextLetters::PutLetterParams(*params, j, cell);
            AddLetter(i, j, chars, params);
        }
    }
    // The current time is added last, because AddLetter may use the end time as a delay from now.
    // A start delay of 500 and three letter delays of 100 give 800; at time 2000 the end becomes
    // 2800.
    m_endTime += GetCurrentTime();
    return true;
}
