/*
 * Runs the match game as a state machine over an XMatchRules board, with pieces and animations
 * held as child widgets that the board knows by name. Clicks count in sIDLE; a swap goes to sMOVE,
 * then back through sUNMOVE or on to sBOOM and sFALL, which repeat while new lines appear, and
 * sVALID ends in sIDLE or sWIN. ChangeState does the work of entering a state, and WaitState
 * leaves it at an update that finds no cell's animation alive. Board marks carry the cells to
 * explode and refill from one state to the next.
 */
#include "minigames/XMatchWidget.h"

#include <optional>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "minigames/MiniGameKit.h"

using namespace XMatchRules;
using S = TMiniGameXMatchState;

namespace {

// The attribute's text, or nothing when the element lacks it.
std::optional<std::string> Text(const IHierStoragePtr& storage, const std::string& name)
{
    const TVariant value = storage->GetAttr(name, TVariant::Null());
    if (value.IsNull())
        return std::nullopt;
    return VarToStr(value);
}

// Reads an optional number into `out`; false (with `out` kept) when the text is no number.
template <class T, class Parse>
bool ReadNumber(const IHierStoragePtr& storage, const std::string& name, T& out, Parse parse, std::string& bad)
{
    const std::optional<std::string> text = Text(storage, name);
    if (!text)
        return true;
    const auto value = parse(*text);
    // The output is written after a successful parse, so a default set by the caller survives both
    // a missing and an unreadable attribute.
    if (!value) {
        bad = "\"" + name + "\" = \"" + *text + "\" is no number";
        return false;
    }
    out = static_cast<T>(*value);
    return true;
}

bool ReadInt(const IHierStoragePtr& s, const std::string& name, std::int32_t& out, std::string& bad)
{
    return ReadNumber(s, name, out, [](const std::string& t) { return MiniGameKit::ParseInteger(t); }, bad);
}

bool ReadDecimal(const IHierStoragePtr& s, const std::string& name, double& out, std::string& bad)
{
    return ReadNumber(s, name, out, [](const std::string& t) { return MiniGameKit::ParseDecimal(t); }, bad);
}

}  // namespace

void TXMatchWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    m_board = TBoard{};
    m_firstCell = m_secondCell = -1;
    m_exploded.clear();
    LoadCells(storage);
    LoadElements(storage);
    // Entering sINIT deals at once, so cells and elements must both be loaded by now.
    ChangeState(S::sINIT);
}

void TXMatchWidget::LoadCells(const IHierStoragePtr& storage)
{
    const IHierStoragePtr cells = storage->GetSingleElement("cells");
    if (!cells)
        return;
    const int count = cells->GetElementCount("cell");
    for (int i = 0; i < count; ++i) {
        const IHierStoragePtr s = cells->GetElement("cell", i);
        TCell cell;
        std::string bad;
        // The chain stops at the first unreadable number. A bad "anchor_left" leaves both anchors
        // at 0, and the cell gets neither its respawn flag nor its links.
        const bool read = ReadInt(s, "id", cell.Id, bad) && ReadDecimal(s, "anchor_left", cell.AnchorLeft, bad) &&
                          ReadDecimal(s, "anchor_top", cell.AnchorTop, bad);
        if (read) {
            cell.Respawn = EngineGeneralClasses::GetBoolAttr(s, "respawn", false);
            if (const IHierStoragePtr links = s->GetSingleElement("links")) {
                const int linkCount = links->GetElementCount("link");
                for (int k = 0; k < linkCount; ++k) {
                    const IHierStoragePtr l = links->GetElement("link", k);
                    TLink link;
                    std::string linkBad;
                    if (ReadInt(l, "cell", link.Cell, linkBad) && ReadDecimal(l, "weight", link.Weight, linkBad) &&
                        ReadInt(l, "direction", link.Direction, linkBad))
                        cell.Links.push_back(link);
                    else
                        Diagnostics::Warning("mini-game '" + GetFullName() + "': cell " + std::to_string(i) +
                                             ", link " + std::to_string(k) + ": " + linkBad +
                                             "; the link is dropped");
                }
            }
        } else {
            Diagnostics::Warning("mini-game '" + GetFullName() + "': cell " + std::to_string(i) + ": " + bad +
                                 "; the cell keeps what was read before it");
        }
        // Even a badly read cell is kept, because links name cells by position: dropping cell 2
        // would make every link to cell 3 point at the wrong one. A bad link can be dropped, as
        // nothing refers to it by number.
        m_board.Cells.push_back(std::move(cell));
    }
}

void TXMatchWidget::LoadElements(const IHierStoragePtr& storage)
{
    const IHierStoragePtr elements = storage->GetSingleElement("elements");
    if (!elements)
        return;
    std::string bad;
    // On failure MinLength keeps the default of the fresh board.
    if (!ReadInt(elements, "min_length", m_board.MinLength, bad))
        Diagnostics::Warning("mini-game '" + GetFullName() + "': \"elements\": " + bad + "; 3 is used");
    const int count = elements->GetElementCount("element");
    for (int i = 0; i < count; ++i) {
        const IHierStoragePtr s = elements->GetElement("element", i);
        TElement element;
        element.PieceTemplate = EngineGeneralClasses::GetStrAttr(s, "blip_factory", "blip_factory");
        element.ScoreTemplate = EngineGeneralClasses::GetStrAttr(s, "score_animation", "score_animation");
        bad.clear();
        // "score" is the number to collect. If "group" is unreadable, "score" is not read and the
        // target stays 0, which counts as met.
        if (!(ReadInt(s, "group", element.Group, bad) && ReadInt(s, "score", element.Target, bad)))
            Diagnostics::Warning("mini-game '" + GetFullName() + "': element " + std::to_string(i) + ": " + bad +
                                 "; the element keeps what was read before it");
        m_board.Elements.push_back(std::move(element));
    }
}

void TXMatchWidget::Done()
{
    m_board = TBoard{};
    m_exploded.clear();
    TMiniGameWidget::Done();
}

void TXMatchWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    // WaitState leaves at most one state per update, so a state without animations still lasts
    // until the next update.
    WaitState();
}

bool TXMatchWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    // Taking clicks in sIDLE alone keeps the two chosen cells unchanged while a swap is played or
    // undone.
    if (message == MM_LeftDown && GetPickedWidget() && m_state == S::sIDLE && GetActive())
        Click(PickedWidgetName());
    return result;
}

bool TXMatchWidget::LivingChild(const std::string& name)
{
    if (name == NoWidget)
        return false;
    // A name whose widget has gone counts as not living, so a cell may keep the name of a finished
    // animation.
    const IWidgetPtr widget = m_widgets->GetItemsK(name);
    return widget && !widget->GetDead();
}

bool TXMatchWidget::IsAnimate()
{
    // Covers the animations that cells hold: moves and explosions. Select, deselect and score
    // widgets are not waited for.
    for (const TCell& cell : m_board.Cells) {
        if (LivingChild(cell.Piece.Animation))
            return true;
    }
    return false;
}

void TXMatchWidget::Kill(const std::string& name)
{
    if (name == NoWidget)
        return;
    // Hidden as well: a board dealt while it stands paused (under a start text) keeps drawing its dead
    // pieces, over the live ones in their cells, until it runs and takes them out.
    if (const IWidgetPtr widget = m_widgets->GetItemsK(name)) {
        widget->SetVisible(false);
        widget->SetDead(true);
    }
}

void TXMatchWidget::Sound(const std::string& name)
{
    PlaySound(name, false, 0, 100);
}

void TXMatchWidget::ChangeState(TMiniGameXMatchState state)
{
    // Set before the work, because sINIT calls ChangeState again; setting it afterwards would
    // overwrite sBEGIN.
    m_state = state;
    switch (state) {
    case S::sINIT:
        InitDesk();
        ChangeState(S::sBEGIN);
        break;
    case S::sIDLE:
        SetActive(true);
        break;
    case S::sMOVE:
        Move(m_firstCell, m_secondCell);
        break;
    case S::sUNMOVE:
        // Exchanging the same two cells again restores the board. The first cell then holds the
        // piece the player selected, so Deselect has to follow the move to find the right one.
        Move(m_secondCell, m_firstCell);
        Deselect();
        break;
    case S::sBOOM:
        Boom();
        break;
    case S::sFALL:
        Fall();
        break;
    case S::sVALID:
        // A board without a move, or with a line already standing, is mixed. The move animations
        // this starts hold the state until they end.
        if (m_board.GetTurn() < 0 || m_board.MarkLine()) {
            Shuffle();
            Sound("no_turn");
        }
        // The search's marks must not reach the next explosion.
        m_board.ResetMark();
        break;
    case S::sWIN:
        Win(nullptr);
        break;
    case S::sBEGIN:
        break;
    }
}

void TXMatchWidget::LeaveState()
{
    switch (m_state) {
    case S::sBEGIN:
        ChangeState(S::sIDLE);
        break;
    case S::sMOVE:
        // The call both chooses the branch and leaves the marks that Boom works from.
        ChangeState(m_board.MarkLine() ? S::sBOOM : S::sUNMOVE);
        break;
    case S::sUNMOVE:
        ChangeState(S::sIDLE);
        break;
    case S::sBOOM:
        // The pieces stay until the explosions are over. Their names come from m_exploded, since
        // Boom has already emptied the cells.
        for (const std::string& name : m_exploded)
            Kill(name);
        m_exploded.clear();
        ChangeState(S::sFALL);
        break;
    case S::sFALL:
        // Cells still empty keep −1 and are skipped as starts, so a gap that nothing fills does
        // not set off another explosion.
        ChangeState(m_board.MarkLine() ? S::sBOOM : S::sVALID);
        break;
    case S::sVALID:
        // Showing the scores resets the newly collected counts but not the totals, so the target
        // check after it is unaffected.
        ShowScores();
        ChangeState(m_board.AllTargetsMet() ? S::sWIN : S::sIDLE);
        break;
    default:
        break;
    }
}

void TXMatchWidget::WaitState()
{
    // Repeated at each update of the state: a piece still moving cannot be pulled on, so gaps
    // close step by step as moves finish. A move started here keeps IsAnimate true and the state
    // in place.
    if (m_state == S::sFALL)
        Fall();
    if (!IsAnimate())
        LeaveState();
}

TBlip TXMatchWidget::CreateBlip(std::int32_t element, double left, double top)
{
    TBlip blip;
    // Position −1 or one past the end gives an empty blip, and so does a template that makes no
    // widget; the cell then counts as empty.
    if (element < 0 || element >= m_board.ElementCount())
        return blip;
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(std::to_string(GetSuf_ID())));
    params->Replace("anchor_left", TVariant(left));
    params->Replace("anchor_top", TVariant(top));
    const IWidgetPtr widget = CreateWidget(m_board.Elements[element].PieceTemplate, params);
    if (!widget)
        return blip;
    m_widgets->Add(widget);
    blip.Group = m_board.Elements[element].Group;
    // The board refers to the piece by this name alone, for clicks, moves and removal.
    blip.Widget = widget->GetName();
    return blip;
}

void TXMatchWidget::InitDesk()
{
    m_firstCell = -1;
    // Every dealt piece gets a real widget straight away, so a redeal has to dispose of the ones
    // it replaces; the second callback does that.
    const bool dealt = m_board.Deal(
        [this](std::int32_t element, const TCell& cell) { return CreateBlip(element, cell.AnchorLeft, cell.AnchorTop); },
        [this](const std::string& name) { Kill(name); }, DealAttempts);
    if (!dealt)
        Diagnostics::Warning("mini-game '" + GetFullName() + "': no deal of " + std::to_string(m_board.CellCount()) +
                             " cells and " + std::to_string(m_board.ElementCount()) +
                             " elements gives a move without a line; the board cannot be won, only skipped");
}

void TXMatchWidget::Click(const std::string& name)
{
    // A click on a child that is no piece of the board finds no cell and changes nothing.
    const std::int32_t c = m_board.GetCellByWidget(name);
    if (c < 0)
        return;
    // The link is looked up from the first cell to the clicked one, so a link in the other
    // direction alone does not allow the swap. A cell that is not linked becomes the new selection
    // instead.
    if (m_firstCell >= 0 && m_board.Linked(m_firstCell, c)) {
        m_secondCell = c;
        ChangeState(S::sMOVE);
        return;
    }
    Select(c);
}

IParamCollectionPtr TXMatchWidget::PieceParams(const IWidgetPtr& piece)
{
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    params->Replace("anchor_left", TVariant(piece->GetAnchorLeft()));
    params->Replace("anchor_top", TVariant(piece->GetAnchorTop()));
    params->Replace("name", TVariant(piece->GetName()));
    return params;
}

void TXMatchWidget::Select(std::int32_t cell)
{
    // Without a piece widget the earlier selection stays as it was.
    const IWidgetPtr piece = m_widgets->GetItemsK(m_board.Cells[cell].Piece.Widget);
    if (!piece)
        return;
    m_firstCell = cell;
    if (const IWidgetPtr widget = CreateWidget("select_animation", PieceParams(piece)))
        m_widgets->Add(widget);
    Sound("select");
}

void TXMatchWidget::Deselect()
{
    // Nothing is shown or heard when no cell is selected.
    if (m_firstCell < 0)
        return;
    if (const IWidgetPtr piece = m_widgets->GetItemsK(m_board.Cells[m_firstCell].Piece.Widget)) {
        if (const IWidgetPtr widget = CreateWidget("deselect_animation", PieceParams(piece)))
            m_widgets->Add(widget);
    }
    m_firstCell = -1;
    Sound("deselect");
}

void TXMatchWidget::MoveOne(std::int32_t from, std::int32_t to)
{
    // Must run before the board exchanges the pieces, since it takes the piece from the cell it is
    // leaving.
    TCell& cell = m_board.Cells[from];
    const IWidgetPtr piece = m_widgets->GetItemsK(cell.Piece.Widget);
    if (!piece || cell.Piece.Widget == NoWidget)
        return;
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    params->Replace("name", TVariant(piece->GetName()));
    params->Replace("anchor_left", TVariant(m_board.Cells[to].AnchorLeft));
    params->Replace("anchor_top", TVariant(m_board.Cells[to].AnchorTop));
    const IWidgetPtr move = CreateWidget("move_animation", params);
    if (!move)
        return;
    m_widgets->Add(move);
    const IWidgetPtr running = LivingChild(cell.Piece.Animation) ? m_widgets->GetItemsK(cell.Piece.Animation) : nullptr;
    const TVariant next = running ? running->GetPropertyValue("next") : TVariant::Null();
    // A piece still moving gets the new move added to its "next" list, and that move stays paused
    // for now: "a" becomes "a;b". Without a running animation, or when it has no such property,
    // the move starts at once.
    if (running && !next.IsNull()) {
        const std::string old = VarToStr(next);
        running->SetPropertyValue("next", TVariant(old + ";" + move->GetName()));
    } else {
        move->SetPaused(false);
    }
    // Names the newest move. Even while paused it is a living child, so the piece counts as busy
    // until the whole chain has played.
    cell.Piece.Animation = move->GetName();
}

void TXMatchWidget::Move(std::int32_t a, std::int32_t b)
{
    if (!m_board.IsCell(a) || !m_board.IsCell(b))
        return;
    // Both animations are set up from the old positions, then the pieces change cells together
    // with their animation names. An empty cell gets no animation, so filling a gap moves one
    // piece.
    MoveOne(a, b);
    MoveOne(b, a);
    m_board.SwitchBlip(a, b);
}

void TXMatchWidget::Boom()
{
    // The selection ends without a deselect animation, as its piece may be among those exploding.
    m_firstCell = -1;
    for (TCell& cell : m_board.Cells) {
        if (cell.Mark != -1)
            continue;
        const IWidgetPtr piece = m_widgets->GetItemsK(cell.Piece.Widget);
        // Covers cells left empty by an earlier fall and still at −1; they earn no credit.
        if (!piece || cell.Piece.Widget == NoWidget) {
            cell.Piece.Widget = NoWidget;
            cell.Piece.Group = -1;
            continue;
        }
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(GetSuf_ID()));
        params->Replace("name", TVariant(piece->GetName()));
        if (const IWidgetPtr boom = CreateWidget("boom_animation", params)) {
            m_widgets->Add(boom);
            boom->SetPaused(false);
            // The emptied cell keeps this name so that IsAnimate waits for the explosion.
            cell.Piece.Animation = boom->GetName();
        }
        // Credit needs the group, which is cleared just below. The mark stays at −1 and tells Fall
        // that the cell wants a piece.
        m_board.Credit(cell.Piece.Group);
        m_exploded.push_back(cell.Piece.Widget);
        cell.Piece.Widget = NoWidget;
        cell.Piece.Group = -1;
    }
    Sound("boom");
}

void TXMatchWidget::Fall()
{
    for (std::int32_t i = 0; i < m_board.CellCount(); ++i) {
        TCell& cell = m_board.Cells[i];
        if (cell.Mark != -1)
            continue;
        if (cell.Respawn) {
            const std::int32_t element = MiniGameKit::RandomBelow(m_board.ElementCount());
            // The new piece appears in place without a move, and the whole blip is replaced,
            // including the name of the old explosion.
            cell.Piece = CreateBlip(element, cell.AnchorLeft, cell.AnchorTop);
            cell.Mark = 0;
            continue;
        }
        const std::int32_t k =
            m_board.Donator(i, [this](const TCell& c) { return LivingChild(c.Piece.Animation); });
        // No free neighbour yet; the mark stays, so the next pass tries this cell again.
        if (k < 0)
            continue;
        const std::int32_t t = m_board.Cells[i].Links[k].Cell;
        Move(i, t);
        // The gap travels with its mark. If empty cell 5 pulls from cell 2, cell 5 ends filled at
        // 0 and cell 2 empty at −1, so cell 2 is the next to be filled, on the next pass because
        // its index is lower.
        std::swap(m_board.Cells[i].Mark, m_board.Cells[t].Mark);
    }
}

void TXMatchWidget::Shuffle()
{
    const std::int32_t count = m_board.CellCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t a = MiniGameKit::RandomBelow(count);
        const std::int32_t b = MiniGameKit::RandomBelow(count);
        // The pairs need no link. A cell may be drawn several times, in which case MoveOne chains
        // its moves one after another.
        Move(b, a);
    }
}

void TXMatchWidget::ShowScores()
{
    for (std::size_t e = 0; e < m_board.Elements.size(); ++e) {
        TElement& element = m_board.Elements[e];
        if (!element.Changed)
            continue;
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(GetSuf_ID()));
        // The position counted from 1, not the element's Group value.
        params->Replace("group", TVariant(static_cast<std::int32_t>(e) + 1));
        params->Replace("score", TVariant(element.Collected));
        params->Replace("score_delta", TVariant(element.NewlyCollected));
        const std::int32_t left = element.Target - element.Collected;
        // What is still to collect, not below 0: target 5 with 3 collected gives 2, with 7
        // collected gives 0.
        params->Replace("score_reverce", TVariant(left > 0 ? left : 0));
        if (const IWidgetPtr widget = CreateWidget(element.ScoreTemplate, params)) {
            m_widgets->Add(widget);
            widget->SetPaused(false);
        }
        // Cleared even when no widget was made, so the next delta counts from here.
        element.Changed = false;
        element.NewlyCollected = 0;
    }
}

TStrArray TXMatchWidget::NeededTemplates() const
{
    TStrArray names = TMiniGameWidget::NeededTemplates();
    names.insert(names.end(), {"select_animation", "deselect_animation", "move_animation", "boom_animation"});
    // These names are known once the elements are loaded; before that the list has just the fixed
    // ones. A template shared by two elements is listed twice.
    for (const auto& element : m_board.Elements) {
        names.push_back(element.PieceTemplate);
        names.push_back(element.ScoreTemplate);
    }
    return names;
}
