/*
 * Plays the sliding-tile game as a small state machine over TilesRules::TBoard. Loading builds the
 * board, shuffles it and goes idle; a click on a movable tile exchanges it in the board, starts an
 * animation and enters sMOVE. Update watches for the end of the last animation and then lets
 * LeaveState choose between a win and the next turn. The board changes at once and the widgets
 * follow, so the rules run ahead of the picture while a move plays.
 */
#include "minigames/Puzzle15Widget.h"

#include "engine/InputCodes.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "minigames/MiniGameKit.h"

namespace {

using S = TMiniGame15PuzzleState;
const TPoint NoCell{-1, -1};

}  // namespace

const TWidgetAttributes& T15PuzzleWidget::AttributeList()
{
    using W = T15PuzzleWidget;
    using I = std::int32_t;
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TAttribute<W, I>("dim_x").Field(&W::m_columns).Default(3),
        TAttribute<W, I>("dim_y").Field(&W::m_rows).Default(3),
        TAttribute<W, bool>("all_neibours").Field(&W::m_freeSwapping),
        TAttribute<W, bool>("all_holes").Field(&W::m_allHoles),
        TAttribute<W, std::string>("items").Field(&W::m_items),
        TAttribute<W, std::string>("hole_ids").Field(&W::m_holeIds),
        TAttribute<W, I>("shift_left").Field(&W::m_originX),
        TAttribute<W, I>("shift_top").Field(&W::m_originY),
        TAttribute<W, I>("shift_width").Field(&W::m_cellWidth).Default(50),
        TAttribute<W, I>("shift_height").Field(&W::m_cellHeight).Default(50),
    });
    return list;
}

void T15PuzzleWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    const std::string widget = GetFullName();
    // Setup must come before ItemsParse, which fills the cells that Setup creates, and both need
    // the attributes loaded above.
    m_board.Setup(m_columns, m_rows, m_freeSwapping, m_allHoles, widget);
    m_selection = NoCell;
    m_board.ItemsParse(m_items, m_holeIds, widget);
    // The shuffle state passes on to idle within this same call, so m_state is already sIDLE when
    // it returns.
    ChangeState(S::sSHUFFLE);
    SetActive(true);
}

void T15PuzzleWidget::ChangeState(TMiniGame15PuzzleState state)
{
    // Set before the switch because SwitchItems reads m_state to choose between the "shuffle" and
    // "move" templates.
    m_state = state;
    switch (state) {
    case S::sIDLE:
        SetActive(true);
        break;
    case S::sMOVE:
        break;
    case S::sSHUFFLE:
        Shuffle(1000);
        ChangeState(S::sIDLE);
        break;
    case S::sFIN:
        Win(nullptr);
        break;
    }
}

// The board is checked only when leaving sMOVE, so a shuffle that happens to end solved is not a
// win. Idle and finished states do nothing here, which keeps the repeated calls from Update from
// winning twice.
void T15PuzzleWidget::LeaveState()
{
    if (m_state == S::sMOVE)
        ChangeState(m_board.Check() ? S::sFIN : S::sIDLE);
    else if (m_state == S::sSHUFFLE)
        ChangeState(S::sIDLE);
}

void T15PuzzleWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    if (!IsAnimate())
        LeaveState();
}

// Only the last queued animation is looked at; it counts as finished when its widget is gone from
// m_widgets or dead.
bool T15PuzzleWidget::IsAnimate()
{
    IWidgetPtr last = m_widgets->GetItemsK(GetLastAnimName());
    return last && !last->GetDead();
}

// Walks a random hole to a random neighbour again and again instead of dealing tiles freely. Each
// exchange can be undone by the same move, so the start can be played back to the solved board.
void T15PuzzleWidget::Shuffle(std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i) {
        if (m_board.GetHolesCount() == 0)
            continue;
        const TPoint hole = m_board.GetRandomHole();
        const std::vector<TPoint> neighbours = m_board.GetNeibours(hole);
        const std::int32_t pick = MiniGameKit::RandomBelow(static_cast<std::int32_t>(neighbours.size()));
        // On a 1 × 1 board a hole has no neighbours, and this test keeps the empty list from being
        // indexed.
        if (pick < static_cast<std::int32_t>(neighbours.size()))
            SwitchItems(hole, neighbours[static_cast<std::size_t>(pick)]);
    }
}

// With "shift_left" 10 and a cell width of 50, column 2 lies at 10 + 50 × 2 = 110. The sum is
// formed in 64 bits and then brought into the 32-bit range.
TPoint T15PuzzleWidget::CellPos(TPoint cell) const
{
    return TPoint{Saturate32(std::int64_t{m_originX} + std::int64_t{m_cellWidth} * cell.X),
                  Saturate32(std::int64_t{m_originY} + std::int64_t{m_cellHeight} * cell.Y)};
}

void T15PuzzleWidget::SwitchItems(TPoint a, TPoint b)
{
    // The names must be read before Exchange, since afterwards the cells hold each other's tiles.
    const std::string name1 = m_board.At(a).Name;
    const std::string name2 = m_board.At(b).Name;
    // Both tiles need a widget, the hole included; otherwise the board stays unchanged and nothing
    // is animated.
    if (!GetWidget(name1) || !GetWidget(name2))
        return;
    m_board.Exchange(a, b);
    // The first tile travels to cell b and the second to cell a, hence the crossed positions.
    const TPoint to1 = CellPos(b);
    const TPoint to2 = CellPos(a);
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    params->Replace("name1", TVariant(name1));
    params->Replace("name2", TVariant(name2));
    params->Replace("x1", TVariant(to1.X));
    params->Replace("y1", TVariant(to1.Y));
    params->Replace("x2", TVariant(to2.X));
    params->Replace("y2", TVariant(to2.Y));
    if (IWidgetPtr widget = CreateWidget(m_state == S::sSHUFFLE ? "shuffle" : "move", params)) {
        m_widgets->Add(widget);
        PushAnim(widget);
    }
}

bool T15PuzzleWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    // Accepting clicks only in sIDLE stops a second move from starting while one is still playing.
    if (message != MM_LeftDown || !GetPickedWidget() || m_state != S::sIDLE)
        return result;
    const std::string name = PickedWidgetName();
    if (m_board.Appertain(name))
        Click(name);
    return result;
}

void T15PuzzleWidget::Click(const std::string& name)
{
    const TPoint cell = m_board.GetPosByName(name);
    if (cell == NoCell)
        return;
    if (m_freeSwapping) {
        // The first click only remembers the cell and stays in sIDLE, so that the second is
        // accepted. The second exchanges the two tiles wherever they stand, and neither has to be
        // a hole. Clicking the same tile twice exchanges it with itself and ends the selection.
        if (m_selection == NoCell) {
            m_selection = cell;
            PlaySelection("pick", name);
            return;
        }
        SwitchItems(m_selection, cell);
        PlaySelection("unpick", name);
        m_selection = NoCell;
        ChangeState(S::sMOVE);
        return;
    }
    const TPoint hole = m_board.FirstHoleNeighbour(cell);
    if (hole == NoCell)
        return;
    SwitchItems(cell, hole);
    // Entered even when SwitchItems refused the exchange; with no animation running, the next
    // Update leaves the state again.
    ChangeState(S::sMOVE);
}

// The widget is added but not pushed as an animation, so IsAnimate does not wait for it as it does
// for a move.
void T15PuzzleWidget::PlaySelection(const std::string& templateName, const std::string& name)
{
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    params->Replace("name", TVariant(name));
    if (IWidgetPtr widget = CreateWidget(templateName, params))
        m_widgets->Add(widget);
}
