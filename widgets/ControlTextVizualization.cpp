/*
 * Reveals text letter by letter by swapping each text child for single letters in the letters
 * group and swapping back at the end. InitVizualization hides the texts, builds the letters with
 * their faders and adds up the end time. Update compares the widget's own clock with that time and
 * calls VizualizationComplete, which a mouse release during the reveal or command 3 also reaches.
 * Init has to find the letters group first, because without it both starting and completing return
 * at once.
 */
#include "widgets/ControlTextVizualization.h"

#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"
#include "widgets/TextLetters.h"
#include "widgets/TextWidget.h"

using namespace EngineGeneralClasses;

namespace {

const TPropertyTable<TControlTextVizualization>& VizualizationProperties()
{
    using W = TControlTextVizualization;
    // The two init entries ignore the written value, so writing even false starts the reveal.
    static const TPropertyTable<W> table{
        {"visualization_time", [](W& w) { return TVariant(w.GetEndTime()); }, nullptr},
        {"visualization_state", [](W& w) { return TVariant(static_cast<std::int32_t>(w.GetState())); }, nullptr},
        {"init_visualization", nullptr, [](W& w, const TVariant&) { w.InitVizualization(); }},
        {"InitVizualization", nullptr, [](W& w, const TVariant&) { w.InitVizualization(); }},
    };
    return table;
}

}  // namespace

void TControlTextVizualization::CreateStructure()
{
    TControlWidget::CreateStructure();
    m_state = vs_None;
}

void TControlTextVizualization::DoLoad(const IHierStoragePtr& storage)
{
    TControlWidget::DoLoad(storage);
    if (!storage)
        return;
    m_startDelay = GetIntAttr(storage, "startdelaytime", 0);
    m_letterDelay = GetIntAttr(storage, "letterdelaytime", 0);
    m_startOnPlay = GetBoolAttr(storage, "init_visualization", false);
}

void TControlTextVizualization::DoSave(const IHierStoragePtr& storage)
{
    TControlWidget::DoSave(storage);
    if (!storage)
        return;
    PutIntAttr(storage, "startdelaytime", m_startDelay, true);
    PutIntAttr(storage, "letterdelaytime", m_letterDelay, true);
}

TVariant TControlTextVizualization::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (VizualizationProperties().Read(*this, name, value))
        return value;
    return TControlWidget::GetPropertyValue(name);
}

void TControlTextVizualization::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!VizualizationProperties().Write(*this, name, value))
        TControlWidget::SetPropertyValue(name, value);
}

void TControlTextVizualization::Init(const IWidgetOwnerPtr& owner)
{
    TControlWidget::Init(owner);
    m_lettersGroup = m_widgets->GetItemsK("letters_group");
}

void TControlTextVizualization::Done()
{
    m_lettersGroup.reset();
    TControlWidget::Done();
}

void TControlTextVizualization::Play()
{
    TControlWidget::Play();
    if (m_startOnPlay)
        InitVizualization();
}

void TControlTextVizualization::Update(std::int32_t dt)
{
    TControlWidget::Update(dt);
    // The state test makes the timed completion happen once per reveal, since
    // VizualizationComplete moves the state to vs_Complete. The comparison is strict: at exactly
    // the end time the letters still stand.
    if (m_state == vs_Vizualization && GetCurrentTime() > m_endTime)
        VizualizationComplete();
}

void TControlTextVizualization::ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params)
{
    TControlWidget::ExecuteCommand(code, params);
    if (code == 3)
        VizualizationComplete();
}

bool TControlTextVizualization::OnMouseUp(TPoint, std::int32_t, TMouseButton)
{
    // A release is consumed only during or after a reveal; before the first one it is reported as
    // unhandled.
    switch (m_state) {
    case vs_Vizualization:
        VizualizationComplete();
        return true;
    case vs_Complete:
        ReportEvent(ce_TextRevealClick);
        return true;
    default:
        return false;
    }
}

void TControlTextVizualization::InitVizualization()
{
    if (!m_lettersGroup)
        return;
    TextLetters::RemoveAll(m_lettersGroup);
    // Until the last line of this method the end time is an offset from the start, not a clock
    // reading. It runs on across all text children, so a second text begins where the first left
    // off.
    m_endTime = m_startDelay;
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        IWidgetPtr child = m_widgets->GetItemsI(i);
        auto text = Supports<ITextWidget>(child);
        if (!text)
            continue;
        m_lettersGroup->SetVisible(true);
        // Set only when a text child is found; without one the state stays as it was and Update
        // has nothing new to complete.
        m_state = vs_Vizualization;
        child->SetVisible(false);
        std::u16string chars = child->GetPropertyValue("text").AsWideString();
        auto params = TAbstractObject::Create<TParamCollection>();
        // Positions are 1-based UTF-16 units, as UnitAsUtf8 expects. A unit without a cell gets no
        // letter and takes no time.
        for (std::int32_t j = 1; j <= static_cast<std::int32_t>(chars.size()); ++j) {
            TRect cell;
            if (!text->GetSymbolPos(j, cell))
                continue;
            TextLetters::PutLetterParams(*params, j, cell);
            IWidgetPtr letter = CreateWidget("vizualization_letter", params);
            if (!letter)
                continue;
            letter->SetPropertyValue("text_utf8", TVariant(TextLetters::UnitAsUtf8(chars, j)));
            // The letter already exists, so the same parameters serve its fader under another
            // name; PutLetterParams sets the name back for the next letter.
            params->Replace("name", TVariant("transparent_" + std::to_string(i) + std::to_string(j)));
            if (IWidgetPtr fader = CreateWidget("transparent_widget", params)) {
                TextLetters::AddTo(m_lettersGroup, fader);
                fader->SetPropertyValue("widget", TVariant(IInterfacePtr(letter)));
                // With a start delay of 500 and a letter delay of 100, three letters get clocks of
                // -500, -600 and -700, and the offset ends at 800.
                fader->SetPropertyValue("currenttime", TVariant(-m_endTime));
                m_endTime += m_letterDelay;
            }
            TextLetters::AddTo(m_lettersGroup, letter);
        }
    }
    // Turns the offset into a time on the widget's own clock: 800 started at 2000 ends at 2800.
    m_endTime += GetCurrentTime();
}

void TControlTextVizualization::VizualizationComplete()
{
    if (!m_lettersGroup)
        return;
    m_state = vs_Complete;
    m_lettersGroup->SetVisible(false);
    TextLetters::RemoveAll(m_lettersGroup);
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        IWidgetPtr child = m_widgets->GetItemsI(i);
        if (Supports<ITextWidget>(child))
            child->SetVisible(true);
    }
    // Reported last, so a handler finds the state complete and the texts visible.
    ReportEvent(ce_TextRevealCompleted);
}
