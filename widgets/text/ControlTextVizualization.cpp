/*
 * Builds one delayed fader for each letter through the inherited MakeLetters, waits in Update
 * until the control's clock passes the end time, then swaps the letters for the original texts.
 */
#include "widgets/text/ControlTextVizualization.h"

#include "foundation/objects/Params.h"
#include "widgets/text/TextWidget.h"

void TControlTextVizualization::Update(std::int32_t dt)
{
    TTextLettersControl::Update(dt);
    if (m_state == ls_Running && GetCurrentTime() > m_endTime)
        VizualizationComplete();
}

void TControlTextVizualization::ReleasedWhenComplete()
{
    ReportEvent(ce_TextRevealClick);
}

void TControlTextVizualization::InitVizualization()
{
    MakeLetters();
}

void TControlTextVizualization::AddLetter(int child, std::int32_t j, const std::u16string& chars,
                                          const std::shared_ptr<IParamCollection>& params)
{
    IWidgetPtr letter = CreateWidget("vizualization_letter", params);
    if (!letter)
        return;
    letter->SetPropertyValue("text_utf8", TVariant(TextLetters::UnitAsUtf8(chars, j)));
    // The fader needs a name of its own; the next PutLetterParams puts the letter's name back into
    // the shared parameters.
    params->Replace("name", TVariant("transparent_" + std::to_string(child) + std::to_string(j)));
    if (IWidgetPtr fader = CreateWidget("transparent_widget", params)) {
        TextLetters::AddTo(m_lettersGroup, fader);
        fader->SetPropertyValue("widget", TVariant(IInterfacePtr(letter)));
        // With a start delay of 500 and a letter delay of 100 the clocks start at -500, -600 and
        // -700.
        fader->SetPropertyValue("currenttime", TVariant(-m_endTime));
        m_endTime += m_letterDelay;
    }
    TextLetters::AddTo(m_lettersGroup, letter);
}

void TControlTextVizualization::VizualizationComplete()
{
    if (!m_lettersGroup)
        return;
    // The state changes before the event goes out, so a listener already reads it as complete.
    m_state = ls_Complete;
    m_lettersGroup->SetVisible(false);
    TextLetters::RemoveAll(m_lettersGroup);
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        IWidgetPtr child = m_widgets->GetItemsI(i);
        if (Supports<ITextWidget>(child))
            child->SetVisible(true);
    }
    ReportEvent(ce_TextRevealCompleted);
}
