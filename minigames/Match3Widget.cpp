/*
 * Drives a match-three board as a state machine: ChangeState enters a state and does its work,
 * Update calls LeaveState once no piece animation lives, and LeaveState picks the next state. A
 * swap goes through sMOVE to sBOOM, or back through sUNMOVE; a burst goes on through sFALL and
 * sFILL until no line stands, then sVALID looks for a move and sIDLE takes clicks again. m_board
 * holds kinds and marks, m_items the widgets of the same cells, and both must change together.
 * While m_initial is set, bursts belong to the opening deal and score nothing.
 */
#include "minigames/Match3Widget.h"

#include <cmath>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"

using Match3Rules::TCellPos;

const TWidgetAttributes& T3MatchWidget::AttributeList()
{
    using W = T3MatchWidget;
    using I = std::int32_t;
    // Loaded only: the game's Save is the group's.
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TAttribute<W, I>("minsize").Field(&W::m_minSize).Default(3),
        TAttribute<W, I>("resdelta").Field(&W::m_resDelta).Default(1),
        TAttribute<W, I>("step").Field(&W::m_step),
        TAttribute<W, I>("deskx").Field(&W::m_deskX),
        TAttribute<W, I>("desky").Field(&W::m_deskY),
        TAttribute<W, I>("itemcount").Field(&W::m_itemCount),
        TAttribute<W, std::string>("targets").Field(&W::m_targetsText),
        TAttribute<W, I>("global_target").Field(&W::m_globalTargetAttr).Default(-999),
    });
    return list;
}

void T3MatchWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    // The board is emptied before Deselect runs, so a selection left from an earlier load fails
    // its visibility test and m_items, empty by now, is not indexed.
    m_board.Reset(0, 0);
    m_items.clear();
    Deselect();
    // Stays set until the first sIDLE, so the bursts of the opening deal use the "_i" effects and
    // add no score.
    m_initial = true;
    m_score = 0;
    AttributeList().Load(*this, storage);
    // Summed in 64 bits and clamped, since two large attributes would overflow: 2147483647 + 1
    // gives 2147483647, not a negative pitch.
    const std::int64_t pitch = std::int64_t{m_step} + m_resDelta;
    m_pitch = pitch > INT32_MAX ? INT32_MAX : pitch < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(pitch);
    m_playable = Match3Rules::IsPlayable(m_deskX, m_deskY, m_itemCount, m_pitch);
    if (!m_playable) {
        // It would refill into lines forever, or the clicks would divide by the pitch.
        Diagnostics::Warning("mini-game '" + GetFullName() + "': a board of " + std::to_string(m_deskX) + " x " +
                             std::to_string(m_deskY) + " cells of " + std::to_string(m_itemCount) +
                             " kinds at a pitch of " + std::to_string(m_pitch) +
                             " cannot be played (it needs 2 kinds, a cell and a pitch above 0); only skipping ends it");
        m_state = sIDLE;
        SetActive(false);
        return;
    }
    if (!GetWidget("board/inner"))
        Diagnostics::Warning("mini-game '" + GetFullName() + "': no child \"board/inner\" to hold the pieces");
    m_board.Reset(m_deskX, m_deskY);
    m_items.assign(static_cast<std::size_t>(m_deskX) * static_cast<std::size_t>(2 * m_deskY), TItem{});
    // Runs the first deal at once: fill, then either the first opening burst and its fall, or the
    // search for a move. Update carries on from there.
    ChangeState(sFILL);
    m_targets = Match3Rules::ParseTargets(m_targetsText, GetFullName());
    for (const Match3Rules::TTarget& target : m_targets) {
        if (IWidgetPtr text = target.Name.empty() ? nullptr : GetWidget(target.Name))
            text->SetPropertyValue("text", TVariant(std::to_string(target.Count)));
    }
    m_score = 0;
    // −999 stands for an attribute that was not given and becomes a goal of 0; other values are
    // kept, negative ones too.
    m_globalTarget = m_globalTargetAttr == -999 ? 0 : m_globalTargetAttr;
    SetActive(true);
}

void T3MatchWidget::Done()
{
    m_items.clear();
    TMiniGameWidget::Done();
}

void T3MatchWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    if (!IsAnimate())
        LeaveState();
}

bool T3MatchWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    if (message != MM_LeftDown || !GetPickedWidget() || m_state != sIDLE || !GetActive())
        return result;
    // The point in the game's own coordinates (its children's origin is its rounded anchor), less
    // the board's origin.
    const TPoint local{GetLastMousePoint().X - RoundHalfEven32(GetAnchorLeft()),
                       GetLastMousePoint().Y - RoundHalfEven32(GetAnchorTop())};
    IWidgetPtr board = GetWidget("board");
    const double left = board ? board->GetPropertyValue("left").AsDouble() : 0.0;
    const double top = board ? board->GetPropertyValue("top").AsDouble() : 0.0;
    // With a pitch of 50 and desky 6, a point 120 right of and 70 below the board's corner is
    // column 120 / 50 = 2 and row 70 / 50 + 6 = 7. The subtraction is done in 64 bits so that
    // far-off values cannot overflow.
    const std::optional<TCellPos> cell = Match3Rules::CellAtPoint(
        std::int64_t{local.X} - TruncSaturate32(left), std::int64_t{local.Y} - TruncSaturate32(top), m_pitch, m_deskY);
    if (cell)
        Click(cell->X, cell->Y);
    return result;
}

bool T3MatchWidget::IsAnimate()
{
    bool live = false;
    // The loop runs to its end even after a live animation is found, because it also lets go of
    // each dead one.
    for (TItem& item : m_items) {
        if (!item.Anim)
            continue;
        if (item.Anim->GetDead())
            item.Anim.reset();
        else
            live = true;
    }
    return live;
}

void T3MatchWidget::Win(const IParamCollectionPtr& params)
{
    TMiniGameWidget::Win(params);
    m_state = sFIN;
}

void T3MatchWidget::ChangeState(TMiniGame3MatchState state)
{
    // Set before the work, because that work reads m_state (Move) and may enter further states
    // itself (sFILL, the opening Boom); set afterwards, it would overwrite the state they reached.
    m_state = state;
    switch (state) {
    case sBEGIN:
        PushAnim(MakeEffect("begin_animation", "", NewParams()));
        break;
    case sIDLE:
        SetActive(true);
        m_initial = false;
        if (Match3Rules::IsComplete(m_targets, m_score, m_globalTarget))
            ChangeState(sFIN);
        break;
    case sMOVE:
        Move(m_selection.First(), m_selection.Second());
        break;
    case sUNMOVE:
        // The pieces go back first: only then does the first cell hold the selected piece again,
        // and Deselect plays its effect on that one and not on the neighbour.
        Move(m_selection.Second(), m_selection.First());
        Deselect();
        break;
    case sBOOM:
        Boom();
        break;
    case sFALL:
        Fall();
        break;
    case sFILL:
        Fill();
        LeaveState();
        break;
    case sVALID:
        Validate();
        break;
    case sFIN:
        Win(nullptr);
        break;
    }
}

void T3MatchWidget::LeaveState()
{
    if (!m_playable)
        return;
    switch (m_state) {
    case sBEGIN:
        ChangeState(sIDLE);
        break;
    case sIDLE:
    case sFIN:
        break;
    case sMOVE:
        // Check both decides the next state and leaves the marks that Boom, KillMarked and the
        // board's Fall work from.
        ChangeState(m_board.Check(m_minSize) ? sBOOM : sUNMOVE);
        break;
    case sUNMOVE:
        ChangeState(sIDLE);
        break;
    case sBOOM:
        // In play the burst pieces die only now, after their boom animations have ended; in the
        // opening, Boom kills them itself and moves on to sFALL.
        KillMarked();
        ChangeState(sFALL);
        break;
    case sFALL:
        ChangeState(sFILL);
        break;
    case sFILL:
        ChangeState(m_board.Check(m_minSize) ? sBOOM : sVALID);
        break;
    case sVALID:
        ChangeState(m_initial ? sBEGIN : sIDLE);
        break;
    }
}

void T3MatchWidget::Click(std::int32_t x, std::int32_t y)
{
    switch (m_selection.Click(m_board, TCellPos{x, y})) {
    case Match3Rules::TClick::ck_None:
        break;
    case Match3Rules::TClick::ck_Select:
        Select(TCellPos{x, y});
        break;
    case Match3Rules::TClick::ck_Deselect:
        Deselect();
        break;
    case Match3Rules::TClick::ck_Swap:
        ChangeState(sMOVE);
        break;
    }
}

TPoint T3MatchWidget::GetPass()
{
    // The trial swaps rewrite the board's marks, so this must not run between Boom and Fall, which
    // need them.
    const TCellPos pass = m_board.GetPass(m_minSize);
    if (pass.X < 0)
        return TPoint{-1, -1};
    // The row counts the feed: at pitch 50 and desky 6, cell (2, 7) gives (100, 350), though its
    // piece is placed at top 50.
    return TPoint{m_pitch * pass.X, m_pitch * pass.Y};
}

IWidgetPtr T3MatchWidget::MakeEffect(const std::string& factory, const std::string& prefix,
                                     const IParamCollectionPtr& params)
{
    const std::int32_t id = GetSuf_ID();
    params->Replace("id", TVariant(id));
    if (!prefix.empty())
        params->Replace("name", TVariant(prefix + std::to_string(id)));
    IWidgetPtr widget = CreateWidget(factory, params);
    if (!widget)
        return nullptr;
    m_widgets->Add(widget);
    // A name already taken is refused by the child list.
    return m_widgets->GetItemsK(widget->GetName()) == widget ? widget : nullptr;
}

void T3MatchWidget::ChainOnItem(TItem& item, const IWidgetPtr& widget, bool append)
{
    if (!widget)
        return;
    // Only the newest widget is kept as the item's animation, so IsAnimate waits for the last link
    // of the chain. Say a piece falls two rows: fall_7 starts at once, the second step makes
    // fall_8, adds it to the "next" of fall_7 and tracks fall_8 from then on.
    if (item.Anim && !item.Anim->GetDead()) {
        const std::string next = append ? VarToStr(item.Anim->GetPropertyValue("next")) : std::string();
        item.Anim->SetPropertyValue("next", TVariant(next.empty() ? widget->GetName() : next + ";" + widget->GetName()));
    } else {
        widget->SetPaused(false);
    }
    item.Anim = widget;
}

void T3MatchWidget::Fill()
{
    IWidgetPtr inner = GetWidget("board/inner");
    for (const TCellPos& cell : m_board.Fill(m_itemCount)) {
        const std::int32_t n = GetSuf_ID();
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(n));
        params->Replace("name", TVariant("item_" + std::to_string(n)));
        params->Replace("left", TVariant(std::int64_t{m_pitch} * cell.X));
        // Rows are placed relative to the first visible one: at pitch 50 and desky 6, feed row 5
        // gets top −50 and row 6 gets 0.
        params->Replace("top", TVariant(std::int64_t{m_pitch} * (cell.Y - m_deskY)));
        params->Replace("resD", TVariant(std::int64_t{m_board.Kind(cell.X, cell.Y)} * m_resDelta));
        TItem& item = ItemAt(cell);
        item = TItem{"board/inner/item_" + std::to_string(n), nullptr, nullptr};
        item.Widget = CreateWidget("desk_item", params);
        if (item.Widget && inner)
            inner->GetWidgets()->Add(item.Widget);
    }
}

void T3MatchWidget::Boom()
{
    m_selection.Clear();
    for (Match3Rules::TTarget& target : m_targets)
        target.RemovedNow = 0;
    const std::int32_t scoreBefore = m_score;
    bool burst = false;
    for (std::int32_t x = 0; x < m_board.DeskX(); ++x) {
        for (std::int32_t y = 0; y < 2 * m_board.DeskY(); ++y) {
            TItem& item = ItemAt(TCellPos{x, y});
            if (!m_board.Mark(x, y) || item.Name == "delete")
                continue;
            IParamCollectionPtr params = NewParams();
            params->Replace("link", TVariant(item.Name));
            IWidgetPtr boom = MakeEffect(m_initial ? "boom_animation_i" : "boom_animation", "boom_", params);
            if (boom) {
                boom->SetPaused(false);
                item.Anim = boom;
            }
            if (!m_initial) {
                ++m_score;
                Match3Rules::CountBurstPiece(m_targets, m_board.Kind(x, y));
                burst = true;
            }
        }
    }
    bool met = false;
    for (Match3Rules::TTarget& target : m_targets) {
        Sound("combo_" + std::to_string(target.RemovedNow));
        // SettleTarget stands left of the || so that it runs for each target; the other way round,
        // the first met target would keep the later ones from being settled.
        met = Match3Rules::SettleTarget(target) || met;
        IParamCollectionPtr params = NewParams();
        params->Replace("score", TVariant(target.RemovedTotal));
        params->Replace("score_need", TVariant(target.Count));
        params->Replace("score_name", TVariant(target.Name));
        MakeEffect("scoring", "", params);
    }
    // Shown only while the goal is still ahead: a goal of 100 and a score going from 40 to 43
    // report 43, 100 and 57 to go.
    if (m_score > scoreBefore && m_score < m_globalTarget) {
        IParamCollectionPtr params = NewParams();
        params->Replace("score", TVariant(m_score));
        params->Replace("score_need", TVariant(m_globalTarget));
        params->Replace("reverce_score", TVariant(std::int64_t{m_globalTarget} - m_score));
        PushAnim(MakeEffect("scoring", "", params));
    }
    if (!m_initial) {
        if (met)
            Sound("success");
        if (burst)
            Sound("boom");
        return;
    }
    KillMarked();
    ChangeState(sFALL);
}

void T3MatchWidget::KillMarked()
{
    for (std::int32_t x = 0; x < m_board.DeskX(); ++x) {
        for (std::int32_t y = 0; y < 2 * m_board.DeskY(); ++y) {
            TItem& item = ItemAt(TCellPos{x, y});
            if (!m_board.Mark(x, y) || item.Name == "delete")
                continue;
            if (item.Widget)
                item.Widget->SetDead(true);
            // This name is how the other methods tell an empty cell; the dead widget's pointer
            // stays in the item until Fall overwrites it.
            item.Name = "delete";
        }
    }
}

void T3MatchWidget::Fall()
{
    bool moved = false;
    // The board has already moved its own cells when the loop starts; replaying the steps in their
    // order brings m_items into line, each step overwriting the cell below.
    for (const Match3Rules::TFallStep& step : m_board.Fall()) {
        TItem& from = ItemAt(TCellPos{step.X, step.Row});
        if (from.Name != "delete") {
            IParamCollectionPtr params = NewParams();
            params->Replace("link", TVariant(from.Name));
            params->Replace("valX", TVariant(std::int64_t{m_pitch} * step.X));
            params->Replace("valY", TVariant(std::int64_t{m_pitch} * (step.Row + 1 - m_deskY)));
            ChainOnItem(from, MakeEffect(m_initial ? "fall_animation_i" : "fall_animation", "fall_", params), true);
            moved = true;
        }
        ItemAt(TCellPos{step.X, step.Row + 1}) = std::move(from);
        // A moved-from item has no reliable content, so it is set back to an empty one named
        // "delete".
        from = TItem{};
    }
    if (!m_initial && moved)
        Sound("fall");
}

void T3MatchWidget::Validate()
{
    if (m_board.GetPass(m_minSize).X >= 0)
        return;
    Sound("no_turn");
    for (int i = 0; i < Match3Rules::MaxShuffles; ++i) {
        Shuffle();
        if (Settled())
            return;
    }
    // Shuffling only rearranges the same visible pieces, which may not allow a move at all; a
    // refill draws new kinds for them.
    for (int i = 0; i < Match3Rules::MaxRefills; ++i) {
        Refill();
        if (Settled())
            return;
    }
    Diagnostics::Warning("mini-game '" + GetFullName() + "': no board with a move and without a line after " +
                         std::to_string(Match3Rules::MaxShuffles) + " shuffles and " +
                         std::to_string(Match3Rules::MaxRefills) +
                         " refills; play goes on as it is and only skipping ends it");
}

bool T3MatchWidget::Settled()
{
    return m_board.GetPass(m_minSize).X >= 0 && !m_board.Check(m_minSize);
}

void T3MatchWidget::Move(TCellPos first, TCellPos second)
{
    // Both animations are set up before the exchange, because MovePiece looks up each piece by the
    // cell it is leaving.
    MovePiece(first, second, "move_animation");
    MovePiece(second, first, m_state == sVALID ? "move_animation_i" : "move_animation");
    // A shuffle may draw a cell for itself; the piece then gets both animations, but there is
    // nothing to exchange.
    if (first == second)
        return;
    std::swap(ItemAt(first), ItemAt(second));
    m_board.Swap(first, second);
}

void T3MatchWidget::MovePiece(TCellPos from, TCellPos to, const std::string& factory)
{
    TItem& item = ItemAt(from);
    if (item.Name == "delete")
        return;
    IParamCollectionPtr params = NewParams();
    params->Replace("link", TVariant(item.Name));
    params->Replace("valX", TVariant(std::int64_t{m_pitch} * to.X));
    params->Replace("valY", TVariant(std::int64_t{m_pitch} * (to.Y - m_deskY)));
    ChainOnItem(item, MakeEffect(factory, "move_", params), false);
}

void T3MatchWidget::Shuffle()
{
    for (const Match3Rules::TSwap& swap : m_board.DrawShuffle())
        Move(swap.First, swap.Second);
}

void T3MatchWidget::Refill()
{
    for (std::int32_t x = 0; x < m_board.DeskX(); ++x) {
        for (std::int32_t y = m_board.DeskY(); y < 2 * m_board.DeskY(); ++y) {
            TItem& item = ItemAt(TCellPos{x, y});
            if (item.Widget)
                item.Widget->SetDead(true);
            if (item.Anim)
                item.Anim->SetDead(true);
            item = TItem{};
            // Kind −1 makes the cell empty for the board; without it the board's Fill would pass
            // it over and leave it without a widget.
            m_board.SetKind(x, y, -1);
        }
    }
    Fill();
}

void T3MatchWidget::Select(TCellPos cell)
{
    if (m_selection.Selected())
        Deselect();
    m_selection.Select(cell);
    Sound("select");
    const TItem& item = ItemAt(cell);
    // A select effect of this name may still live from an earlier selection; the piece stays
    // selected without a second one.
    if (m_widgets->GetItemsK("select_" + item.Name))
        return;
    IParamCollectionPtr params = NewParams();
    params->Replace("name", TVariant("select_" + item.Name));
    params->Replace("link", TVariant(item.Name));
    params->Replace("x", TVariant(item.Widget ? item.Widget->GetAnchorLeft() : 0.0));
    params->Replace("y", TVariant(item.Widget ? item.Widget->GetAnchorTop() : 0.0));
    MakeEffect("select_animation", "", params);
}

void T3MatchWidget::Deselect()
{
    const TCellPos first = m_selection.First();
    if (m_selection.Selected() && m_board.IsVisible(first.X, first.Y) && ItemAt(first).Name != "delete") {
        const TItem& item = ItemAt(first);
        IParamCollectionPtr params = NewParams();
        params->Replace("name", TVariant("deselect_" + item.Name));
        params->Replace("link", TVariant(item.Name));
        params->Replace("x", TVariant(item.Widget ? item.Widget->GetAnchorLeft() : 0.0));
        params->Replace("y", TVariant(item.Widget ? item.Widget->GetAnchorTop() : 0.0));
        MakeEffect("deselect_animation", "", params);
    }
    Sound("deselect");
    m_selection.Clear();
}
