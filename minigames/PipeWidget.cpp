/*
 * Connects the pipe rules to widgets: m_board holds how the pieces stand, and the widgets created
 * here show it. Loading fills the board, places the channel pictures and then shuffles if asked.
 * Mouse presses, the shuffle and writes to "turns" all end in TurnElement, which turns the piece
 * in the board first and then starts the template that shows it. A press does not look for a win;
 * the search sits in IsWin, which runs when "win" is read or when SetTurns has applied its whole
 * text, and a joined line then becomes a chain of pass widgets.
 */
#include "minigames/PipeWidget.h"

#include <algorithm>
#include <vector>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/storage/HierStorage.h"
#include "minigames/MiniGameKit.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TPipeWidget::AttributeList()
{
    using W = TPipeWidget;
    using P = TPropertyEntry<W>;
    // Built once, on the first call, and shared by all widgets of this class. The "win" getter is
    // more than a plain read: on a joined line it adds pass widgets to m_widgets.
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TAttribute<W, std::string>("dest_pref").Field(&W::m_destPref),
        TStoredEntry<W>{"element", [](W& w, const IHierStoragePtr& s) { w.LoadElements(s); }, nullptr},
        TAttribute<W, bool>("shuffle").Field(&W::m_shuffle),
        P{"turns", [](W& w) { return TVariant(w.GetTurns()); },
          [](W& w, const TVariant& value) { w.SetTurns(VarToStr(value)); }},
        // Read: the live search, not the base's win state. Writes are the group's.
        P{"win", [](W& w) { return TVariant(w.IsWin()); }},
    });
    return list;
}

void TPipeWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    // The "element" entry fills the board here, so DisposeElems and Shuffle must follow. Shuffle
    // comes last because picture names are taken from the channels as loaded; shuffling first
    // would name them after turned channels.
    AttributeList().Load(*this, storage);
    DisposeElems();
    if (m_shuffle)
        Shuffle();
}

void TPipeWidget::LoadElements(const IHierStoragePtr& storage)
{
    m_board.Elements.clear();
    // "element" is read here as a number, the piece count, and below as the name of the indexed
    // children. A negative count becomes 0 and gives an empty board.
    std::int32_t count = std::max(0, GetIntAttr(storage, "element", 0));
    if (count > MaxElements) {
        Diagnostics::Warning("mini-game '" + GetFullName() + "': \"element\" = " + std::to_string(count) +
                             " is more than " + std::to_string(MaxElements) + "; only " +
                             std::to_string(MaxElements) + " pieces are read");
        count = MaxElements;
    }
    const std::string board = GetFullName();
    m_board.Elements.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        PipeRules::TElement& element = m_board.Elements[static_cast<std::size_t>(i)];
        element.Index = i;
        // A missing child leaves a default piece without neighbours or channels in its place, so
        // the indices of the later pieces do not shift.
        IHierStoragePtr e = storage->GetElement("element", i);
        if (!e)
            continue;
        element.Widget = GetStrAttr(e, "widget", "none");
        element.InitNeibours(GetStrAttr(e, "neibours", ""), board);
        element.InitLinks(GetStrAttr(e, "links", ""), board);
        element.Lock = element.LockCopy = GetBoolAttr(e, "lock", false);
        element.Kind = GetStrAttr(e, "type", "common");
        element.PassTemplate = GetStrAttr(e, "passfactory", "pass");
    }
}

// Collects the distinct picture names in m_pictures and puts one picture per channel under the
// piece's own widget, found as m_destPref + Widget. The names are collected even when that widget
// is missing, so NeededTemplates does not depend on it.
void TPipeWidget::DisposeElems()
{
    m_pictures.clear();
    for (const PipeRules::TElement& element : m_board.Elements) {
        for (std::size_t k = 0; k < element.Links.size(); ++k) {
            const std::string name = "element_" + element.Code(k);
            if (std::find(m_pictures.begin(), m_pictures.end(), name) == m_pictures.end())
                m_pictures.push_back(name);
        }
        IWidgetPtr piece = element.Links.empty() ? nullptr : GetWidget(m_destPref + element.Widget);
        IWidgetCollectionPtr children = piece ? piece->GetWidgets() : nullptr;
        if (!children)
            continue;
        for (std::size_t k = 0; k < element.Links.size(); ++k) {
            IParamCollectionPtr params = NewParams();
            // The channel's index goes along as "layer", so two channels of one piece with the
            // same code still get different parameters.
            params->Replace("layer", TVariant(static_cast<std::int32_t>(k)));
            if (IWidgetPtr picture = CreateWidget("element_" + element.Code(k), params))
                children->Add(picture);
        }
    }
}

// Takes the picture names from m_pictures instead of calling Code again, because after a shuffle
// or a press Code would describe the turned channels, not the pictures that were loaded.
TStrArray TPipeWidget::NeededTemplates() const
{
    TStrArray names = TMiniGameWidget::NeededTemplates();
    const auto add = [&names](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    add("turn");
    add("shuffle");
    for (const std::string& picture : m_pictures)
        add(picture);
    for (const PipeRules::TElement& element : m_board.Elements) {
        if (!element.Links.empty())
            add(element.PassTemplate);
    }
    return names;
}

void TPipeWidget::Done()
{
    TMiniGameWidget::Done();
    m_board.Elements.clear();
    m_pictures.clear();
}

bool TPipeWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    // No gate: pieces turn while animations play, once joined and after the win.
    if (message == MM_LeftDown || message == MM_RightDown)
        Turn(m_board.GetElemNo(PickedWidgetName()), message == MM_LeftDown ? 1 : -1);
    return result;
}

void TPipeWidget::Turn(std::int32_t index, std::int32_t steps)
{
    TurnElement(index, steps, "turn");
}

// Shared by presses, the shuffle and SetTurns, which differ only in the template. The board is
// turned even when the template gives no widget, so the rules do not depend on the animation.
void TPipeWidget::TurnElement(std::int32_t index, std::int32_t steps, const std::string& templateName)
{
    if (index < 0 || index >= static_cast<std::int32_t>(m_board.Elements.size()))
        return;
    PipeRules::TElement& element = m_board.Elements[static_cast<std::size_t>(index)];
    element.Turn(steps);
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    // The angle comes from the summed turns and is not reduced to one circle: 3 turns and then 2
    // more give 5 × 90 = 450. The product is formed in 64 bits because a saturated turn count
    // times 90 would overflow 32 bits.
    params->Replace("angle", TVariant(std::int64_t{element.Turns} * 90));
    params->Replace("elem", TVariant(element.Widget));
    if (IWidgetPtr widget = CreateWidget(templateName, params)) {
        m_widgets->Add(widget);
        widget->SetPaused(false);
    }
}

void TPipeWidget::Shuffle()
{
    // A start that already joins the line is no puzzle.
    std::vector<std::int32_t> steps(m_board.Elements.size());
    // Starts as true so that at least one deal is drawn; the loop ends at the first deal that
    // leaves the line open.
    bool joined = true;
    for (std::int32_t deal = 0; joined && deal < MaxDeals; ++deal) {
        for (std::int32_t& step : steps)
            step = MiniGameKit::RandomBelow(10);
        // JoinsWith tries the steps without touching the board, so rejected deals leave no turns
        // or animations behind; only the final one is dealt below.
        joined = m_board.JoinsWith(steps);
    }
    if (joined)
        Diagnostics::Warning("mini-game '" + GetFullName() + "': each of " + std::to_string(MaxDeals) +
                             " random starts joins the line, so the board starts joined; check the pieces' "
                             "\"links\"");
    for (std::size_t i = 0; i < steps.size(); ++i)
        TurnElement(static_cast<std::int32_t>(i), steps[i], "shuffle");
}

// The values are steps added to the present turns, not positions to set: a piece at 2 turns given
// "1" ends at 3. Values applied before a bad one stay applied, although the result is false.
bool TPipeWidget::SetTurns(const std::string& text)
{
    if (text.empty())
        return false;
    const auto count = static_cast<std::int32_t>(m_board.Elements.size());
    std::int32_t index = 0;
    for (const std::string& piece : MiniGameKit::Split(text, ';')) {
        const std::optional<std::int32_t> steps = MiniGameKit::ParseInteger(piece);
        if (!steps)
            return false;
        // Values past the last piece are parsed but not applied, so a malformed one there still
        // ends the call before the search.
        if (index < count)
            TurnElement(index, *steps, "shuffle");
        ++index;
    }
    // Called for its effect, starting the flow on a joined line; the return value tells only that
    // the text was applied.
    IsWin();
    return true;
}

// The flag belongs to the latest search or flow, so IsWin calls this straight after each of the
// two, before the other can change it.
void TPipeWidget::WarnTooDeep(const char* what)
{
    if (m_board.TooDeep())
        Diagnostics::Warning("mini-game '" + GetFullName() + "': the " + what + " stopped " +
                             std::to_string(PipeRules::TBoard::MaxDepth) + " pieces deep; check the pieces' "
                             "\"links\" and \"neibours\"");
}

bool TPipeWidget::IsWin()
{
    const bool connected = m_board.Connected();
    WarnTooDeep("search");
    if (!connected)
        return false;
    // Chained after the step before it (the "win" child first) as the animation queue chains.
    m_board.Flow(m_board.Last("in"), [this](const PipeRules::TPassStep& step,
                                            const std::string& previous) -> std::optional<std::string> {
        const std::string index = std::to_string(step.Piece);
        const std::string layer = std::to_string(step.Layer);
        // A channel whose pass widget is already present is left out, so reading "win" again does
        // not play it twice. This works only if the template names its widget in this form, such
        // as "pass_3_0" for piece 3, channel 0.
        if (m_widgets->GetItemsK("pass_" + index + "_" + layer))
            return std::nullopt;
        const PipeRules::TElement& element = m_board.Elements[static_cast<std::size_t>(step.Piece)];
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(step.Piece));
        params->Replace("elem", TVariant(element.Widget));
        params->Replace("passcode", TVariant(step.PassCode()));
        params->Replace("layer", TVariant(step.Layer));
        IWidgetPtr widget = CreateWidget(element.PassTemplate, params);
        if (!widget)
            return std::nullopt;
        const std::string name = widget->GetName();
        m_widgets->Add(widget);
        // A namesake already there keeps its place.
        if (m_widgets->GetItemsK(name) != widget)
            return std::nullopt;
        IWidgetPtr last = m_widgets->GetItemsK(previous);
        PushAnimDestination(widget, last);
        return name;
    });
    WarnTooDeep("flow");
    return true;
}

void TPipeWidget::Win(const IParamCollectionPtr& params)
{
    // A list passed in is itself given "turns", so the caller sees the added entry; a new one is
    // made only for null.
    IParamCollectionPtr list = params ? params : NewParams();
    list->Replace("turns", TVariant(GetTurns()));
    TMiniGameWidget::Win(list);
}

void TPipeWidget::Skip()
{
    std::string zeros;
    // The count is fixed and does not follow the number of pieces on this board.
    for (int i = 0; i < 45; ++i)
        zeros += "0;";
    // The zeros go to the owner's property, not to this board, whose pieces stay as they are.
    // Without an owner that is a widget this step is passed over.
    if (IWidgetPtr owner = Supports<IWidget>(Owner()))
        owner->SetPropertyValue("turns", TVariant(zeros));
    TMiniGameWidget::Skip();
}
