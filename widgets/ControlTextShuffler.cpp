/*
 * Turns the text children of a control into single letter widgets, mixes up their places, and
 * later creates the movers that belong to the right places. InitShuffler hides the texts, fills
 * the letters group and calls Shuffle; ShufflerComplete fills the move group, prompted by a click,
 * a command, a property write or the next update. The state goes from vs_None to vs_shuffler to
 * vs_Complete. A letter's name is its 1-based position in the text, and this number ties all the
 * steps together.
 */
#include "widgets/ControlTextShuffler.h"

#include "foundation/core/Random.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Strings.h"
#include "foundation/text/Utf8.h"
#include "widgets/TextLetters.h"
#include "widgets/TextWidget.h"

using namespace EngineGeneralClasses;

namespace {

// The last three entries are actions: writing any value to them runs the method, and the value
// itself is ignored. Writing "unshuffle" therefore completes at once and leaves m_unshuffle alone,
// while the attribute of that name sets the flag that Update reads.
const TPropertyTable<TControlTextShuffler>& ShufflerProperties()
{
    using W = TControlTextShuffler;
    static const TPropertyTable<W> table{
        {"visualization_time", [](W& w) { return TVariant(w.GetEndTime()); }, nullptr},
        {"visualization_state", [](W& w) { return TVariant(static_cast<std::int32_t>(w.GetState())); }, nullptr},
        {"init_visualization", nullptr, [](W& w, const TVariant&) { w.InitShuffler(); }},
        {"InitVizualization", nullptr, [](W& w, const TVariant&) { w.InitShuffler(); }},
        {"unshuffle", nullptr, [](W& w, const TVariant&) { w.ShufflerComplete(); }},
    };
    return table;
}

}  // namespace

void TControlTextShuffler::CreateStructure()
{
    TControlWidget::CreateStructure();
    m_state = TShufflerState::vs_None;
}

void TControlTextShuffler::DoLoad(const IHierStoragePtr& storage)
{
    TControlWidget::DoLoad(storage);
    if (!storage)
        return;
    m_startDelay = GetIntAttr(storage, "startdelaytime", 0);
    m_letterDelay = GetIntAttr(storage, "letterdelaytime", 0);
    m_startOnPlay = GetBoolAttr(storage, "init_visualization", false);
    m_unshuffle = GetBoolAttr(storage, "unshuffle", false);
}

void TControlTextShuffler::DoSave(const IHierStoragePtr& storage)
{
    TControlWidget::DoSave(storage);
    if (!storage)
        return;
    PutIntAttr(storage, "startdelaytime", m_startDelay, true);
    PutIntAttr(storage, "letterdelaytime", m_letterDelay, true);
}

TVariant TControlTextShuffler::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (ShufflerProperties().Read(*this, name, value))
        return value;
    return TControlWidget::GetPropertyValue(name);
}

void TControlTextShuffler::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!ShufflerProperties().Write(*this, name, value))
        TControlWidget::SetPropertyValue(name, value);
}

void TControlTextShuffler::Init(const IWidgetOwnerPtr& owner)
{
    TControlWidget::Init(owner);
    // InitShuffler needs the letters group and ShufflerComplete needs both, so without them those
    // calls return with the state unchanged.
    m_lettersGroup = m_widgets->GetItemsK("letters_group");
    m_moveGroup = m_widgets->GetItemsK("move_group");
}

void TControlTextShuffler::Done()
{
    // Dropped before the base class shuts down, so this object no longer holds references to the
    // groups by then.
    m_lettersGroup.reset();
    m_moveGroup.reset();
    TControlWidget::Done();
}

void TControlTextShuffler::Play()
{
    TControlWidget::Play();
    if (m_startOnPlay)
        InitShuffler();
}

void TControlTextShuffler::Update(std::int32_t dt)
{
    TControlWidget::Update(dt);
    // Completing changes the state to vs_Complete, which keeps later updates from creating the
    // movers again.
    if (m_state == TShufflerState::vs_shuffler && m_unshuffle)
        ShufflerComplete();
}

void TControlTextShuffler::ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params)
{
    TControlWidget::ExecuteCommand(code, params);
    if (code == 3)
        ShufflerComplete();
}

// The first release over shuffled text completes it; later ones still return true but create no
// second set of movers.
bool TControlTextShuffler::OnMouseUp(TPoint, std::int32_t, TMouseButton)
{
    switch (m_state) {
    case TShufflerState::vs_shuffler:
        ShufflerComplete();
        return true;
    case TShufflerState::vs_Complete:
        return true;
    default:
        return false;
    }
}

void TControlTextShuffler::InitShuffler()
{
    if (!m_lettersGroup)
        return;
    // Letters of an earlier run must go first, because the new ones reuse the same numbers as
    // names.
    TextLetters::RemoveAll(m_lettersGroup);
    m_endTime = m_startDelay;
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        IWidgetPtr child = m_widgets->GetItemsI(i);
        auto text = Supports<ITextWidget>(child);
        if (!text)
            continue;
        m_lettersGroup->SetVisible(true);
        // Set only once a text child is found, so a control without one keeps its previous state.
        m_state = TShufflerState::vs_shuffler;
        child->SetVisible(false);
        std::u16string chars = child->GetPropertyValue("text").AsWideString();
        auto params = TAbstractObject::Create<TParamCollection>();
        // Positions count UTF-16 units from 1. A unit without a symbol position gets no letter but
        // still uses up its number.
        for (std::int32_t j = 1; j <= static_cast<std::int32_t>(chars.size()); ++j) {
            TRect cell;
            if (!text->GetSymbolPos(j, cell))
                continue;
            TextLetters::PutLetterParams(*params, j, cell);
            if (IWidgetPtr letter = CreateWidget("shuffler_letter", params)) {
                letter->SetPropertyValue("text_utf8", TVariant(TextLetters::UnitAsUtf8(chars, j)));
                TextLetters::AddTo(m_lettersGroup, letter);
            }
        }
    }
    Shuffle();
    // The sum becomes a point in time: a start delay of 500 at current time 12000 gives 12500.
    m_endTime += GetCurrentTime();
}

// Accepts text that lower-casing leaves unchanged and that is not one of the listed marks. In "Go
// on." both o's and the n may move, while G, the space and the full stop keep their places; a
// digit may move too.
bool TControlTextShuffler::CharIsSwapable(const std::u16string& text)
{
    if (LowerCaseUnicode(text) != text)
        return false;
    for (const char16_t* mark : {u" ", u".", u",", u"-", u"!", u"?"}) {
        if (text == mark)
            return false;
    }
    return true;
}

// Null covers a missing letter, one that is not a text widget and one that must stay put, so
// callers need a single test.
IWidgetPtr TControlTextShuffler::SwappableLetter(std::int32_t number)
{
    IWidgetCollectionPtr letters = m_lettersGroup ? m_lettersGroup->GetWidgets() : nullptr;
    IWidgetPtr letter = letters ? letters->GetItemsK(std::to_string(number)) : nullptr;
    if (!letter || !Supports<ITextWidget>(letter))
        return nullptr;
    return CharIsSwapable(letter->GetPropertyValue("text").AsWideString()) ? letter : nullptr;
}

void TControlTextShuffler::Shuffle()
{
    IWidgetCollectionPtr letters = m_lettersGroup ? m_lettersGroup->GetWidgets() : nullptr;
    std::int32_t n = letters ? letters->GetCount() : 0;
    // The draws below only end when two different swappable letters exist among the names 1..n.
    int swappable = 0;
    for (std::int32_t number = 1; number <= n && swappable < 2; ++number) {
        if (SwappableLetter(number))
            ++swappable;
    }
    if (swappable < 2)
        return;
    // Both bounds are included, so 5 letters get 6 swaps.
    for (std::int32_t swap = 0; swap <= n; ++swap) {
        std::int32_t a = 0;
        IWidgetPtr first;
        do {
            a = Random(n) + 1;
            first = SwappableLetter(a);
        } while (!first);
        IWidgetPtr second;
        do {
            std::int32_t b = Random(n) + 1;
            // Drawing the first letter's own number counts as a miss, since swapping a letter with
            // itself would do nothing.
            second = b == a ? nullptr : SwappableLetter(b);
        } while (!second);
        // Only the anchors change hands; the names stay. If letter 2 at left 10 swaps with letter
        // 5 at left 40, letter 2 stands at 40 but its name still leads ShufflerComplete to its
        // proper cell.
        double left = first->GetAnchorLeft();
        double top = first->GetAnchorTop();
        first->SetAnchorLeft(second->GetAnchorLeft());
        first->SetAnchorTop(second->GetAnchorTop());
        second->SetAnchorLeft(left);
        second->SetAnchorTop(top);
    }
}

// Leaves the shuffled letters where they are and adds one mover for each letter whose cell a text
// child can give. The texts were hidden by InitShuffler but are still asked for the cells.
void TControlTextShuffler::ShufflerComplete()
{
    if (!m_lettersGroup || !m_moveGroup)
        return;
    m_state = TShufflerState::vs_Complete;
    IWidgetCollectionPtr letters = m_lettersGroup->GetWidgets();
    if (!letters)
        return;
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        auto text = Supports<ITextWidget>(m_widgets->GetItemsI(i));
        if (!text)
            continue;
        for (int k = 0; k < letters->GetCount(); ++k) {
            IWidgetPtr letter = letters->GetItemsI(k);
            std::int32_t j = 0;
            TRect cell;
            // The name has to parse as a number, because it is the position to look up; other
            // widgets in the group are passed over.
            if (!letter || !TryStrToInt(letter->GetName(), j) || !text->GetSymbolPos(j, cell))
                continue;
            auto params = TAbstractObject::Create<TParamCollection>();
            // The mover shares the letter's name and gets the target as text: letter 3 with its
            // cell at left 48, top 0 yields "3", "48" and "0".
            params->Replace("name", TVariant(letter->GetName()));
            params->Replace("anchor_left", TVariant(std::to_string(cell.Left)));
            params->Replace("anchor_top", TVariant(std::to_string(cell.Top)));
            if (IWidgetPtr mover = CreateWidget("move_letter", params))
                TextLetters::AddTo(m_moveGroup, mover);
        }
    }
}
