/*
 * Replaces text children with separate letters, trades their places, and later creates movers that
 * carry the original cells. Start runs through the inherited MakeLetters to AddLetter and then to
 * Shuffle; Complete runs to ShufflerComplete. A letter's name is its character number and outlives
 * the swaps, which touch anchors only, so the home cell can be asked from the text child again.
 * The inherited state tells whether an unshuffle is still due.
 */
#include "widgets/text/ControlTextShuffler.h"

#include "foundation/core/Random.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Strings.h"
#include "foundation/text/Utf8.h"
#include "widgets/text/TextLetters.h"
#include "widgets/text/TextWidget.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TControlTextShuffler::AttributeList()
{
    using W = TControlTextShuffler;
    static const TWidgetAttributes list(&TTextLettersControl::AttributeList(), {
        // Loaded: put the letters back at once; written (any value): complete now. Never saved.
        TAttribute<W, bool>("unshuffle").Field(&W::m_unshuffle)
            .WritesVariant([](W& w, const TVariant&) { w.ShufflerComplete(); }),
    });
    return list;
}

void TControlTextShuffler::DoLoad(const IHierStoragePtr& storage)
{
    TTextLettersControl::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TControlTextShuffler::Init(const IWidgetOwnerPtr& owner)
{
    TTextLettersControl::Init(owner);
    // While this reference is null, ShufflerComplete returns early and leaves the state as it was.
    m_moveGroup = m_widgets->GetItemsK("move_group");
}

void TControlTextShuffler::Done()
{
    m_moveGroup.reset();
    TTextLettersControl::Done();
}

void TControlTextShuffler::Update(std::int32_t dt)
{
    TTextLettersControl::Update(dt);
    // The flag is not cleared here, so a later shuffle is completed at its next update too.
    if (m_state == ls_Running && m_unshuffle)
        ShufflerComplete();
}

void TControlTextShuffler::InitShuffler()
{
    if (MakeLetters())
        Shuffle();
}

void TControlTextShuffler::AddLetter(int, std::int32_t j, const std::u16string& chars,
                                     const std::shared_ptr<IParamCollection>& params)
{
    if (IWidgetPtr letter = CreateWidget("shuffler_letter", params)) {
        // The creation parameters carry an empty "text", so the letter gets its character here,
        // before it joins the group.
        letter->SetPropertyValue("text_utf8", TVariant(TextLetters::UnitAsUtf8(chars, j)));
        TextLetters::AddTo(m_lettersGroup, letter);
    }
}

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

IWidgetPtr TControlTextShuffler::SwappableLetter(std::int32_t number)
{
    IWidgetCollectionPtr letters = m_lettersGroup ? m_lettersGroup->GetWidgets() : nullptr;
    IWidgetPtr letter = letters ? letters->GetItemsK(std::to_string(number)) : nullptr;
    // A number can lack a letter, because a character without a cell makes none; the loops in
    // Shuffle then draw again.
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
            // A repeat of the first number is rejected before the lookup, so a swap has two
            // different numbers. With only letters 2 and 4 swappable, a = 2 repeats the draw until
            // b = 4.
            second = b == a ? nullptr : SwappableLetter(b);
        } while (!second);
        // Both anchors of the first letter are kept before they are overwritten. Letters at left
        // 10 and 40 end at 40 and 10, with names and texts unchanged.
        double left = first->GetAnchorLeft();
        double top = first->GetAnchorTop();
        first->SetAnchorLeft(second->GetAnchorLeft());
        first->SetAnchorTop(second->GetAnchorTop());
        second->SetAnchorLeft(left);
        second->SetAnchorTop(top);
    }
}

void TControlTextShuffler::ShufflerComplete()
{
    if (!m_lettersGroup || !m_moveGroup)
        return;
    // Set before the movers are made, so neither the next update nor a mouse release makes a
    // second set.
    m_state = ls_Complete;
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
            // The text child is hidden by now, but GetSymbolPos looks only at the character's own
            // visibility, so the cell is still found. A letter whose name is not a number is
            // passed over.
            if (!letter || !TryStrToInt(letter->GetName(), j) || !text->GetSymbolPos(j, cell))
                continue;
            auto params = TAbstractObject::Create<TParamCollection>();
            params->Replace("name", TVariant(letter->GetName()));
            params->Replace("anchor_left", TVariant(std::to_string(cell.Left)));
            params->Replace("anchor_top", TVariant(std::to_string(cell.Top)));
            if (IWidgetPtr mover = CreateWidget("move_letter", params))
                TextLetters::AddTo(m_moveGroup, mover);
        }
    }
}
