/*
 * Connects the jigsaw's rules to child widgets and the mouse: the board holds the positions, and
 * its `OnMove` callback copies them to the pieces' anchors. `DoLoad` reads the solved layout
 * before it scatters the pieces. A press leads to `MDown`, which records the grip; `FollowCursor`
 * moves the group on updates during the drag and once more on release; `MUp` ends the drag, has
 * the board join pieces and tests for the win. A drag can end by a release, at the edge of the
 * allowed area or by a lost capture, and `m_dragging` keeps it from ending twice.
 */
#include "minigames/PuzzleWidget.h"

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"

const TWidgetAttributes& TPuzzleWidget::AttributeList()
{
    using W = TPuzzleWidget;
    using I = std::int32_t;
    // Built once, on the first call, and chained to the base's list.
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TAttribute<W, std::string>("elements").Field(&W::m_elementsText),
        TAttribute<W, std::string>("lock").Field(&W::m_lockText),
        TAttribute<W, I>("area_left").Field(&W::m_areaLeft),
        TAttribute<W, I>("area_top").Field(&W::m_areaTop),
        TAttribute<W, I>("area_width").Field(&W::m_areaWidth),
        TAttribute<W, I>("area_height").Field(&W::m_areaHeight),
        TAttribute<W, I>("infelicity").Field(&W::m_infelicity),
    });
    return list;
}

void TPuzzleWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    // Fills the texts and area fields that the steps below read, so it comes before the parsing.
    AttributeList().Load(*this, storage);
    m_board.OnMove = nullptr;
    m_board.ElemParse(m_elementsText);
    m_board.SetLockElements(m_lockText);
    m_dragging = false;
    m_dragged = 0;
    m_won = false;
    // The layout as loaded is the solved one.
    std::vector<std::string> missing;
    for (std::int32_t i = 0; i < m_board.Count(); ++i) {
        // A name without a child stays unplaced, which makes `InitOffsets` drop its links.
        if (IWidgetPtr piece = GetWidget(m_board.At(i).Name))
            m_board.Place(i, RoundHalfEven32(piece->GetLeft()), RoundHalfEven32(piece->GetTop()));
        else
            missing.push_back(m_board.At(i).Name);
    }
    m_board.InitOffsets();
    ReportUnwinnable(missing);
    // Set after the solved places are taken and before the shuffle, whose moves must reach the
    // widgets.
    m_board.OnMove = [this](std::int32_t index) {
        const PuzzleRules::TElement& element = m_board.At(index);
        if (IWidgetPtr piece = GetWidget(element.Name)) {
            piece->SetAnchorLeft(element.X);
            piece->SetAnchorTop(element.Y);
        }
    };
    m_board.Shuffle(m_areaLeft, m_areaTop, m_areaWidth, m_areaHeight);
    SetActive(true);
}

namespace {

// The first few names, quoted, and how many more.
std::string SomeNames(const std::vector<std::string>& names)
{
    // Five names a to e give: "a", "b", "c" and 2 more.
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < 3; ++i)
        text += (i ? ", \"" : "\"") + names[i] + "\"";
    if (names.size() > 3)
        text += " and " + std::to_string(names.size() - 3) + " more";
    return text;
}

}  // namespace

void TPuzzleWidget::ReportUnwinnable(const std::vector<std::string>& missing)
{
    // The more specific causes are tested first, since an empty board fails `CanJoinAll` too and a
    // missing piece has lost its links.
    std::string why;
    if (m_board.Count() == 0)
        why = "\"elements\" names no piece";
    else if (!missing.empty())
        why = "\"elements\" names pieces that are no child: " + SomeNames(missing);
    else if (!m_board.CanJoinAll())
        why = "the neighbour lists do not link every piece to the others";
    if (!m_board.Strays().empty())
        why += std::string(why.empty() ? "" : "; ") + "neighbours that are no piece: " + SomeNames(m_board.Strays());
    if (why.empty())
        return;
    // Stray names alone do not prevent a win, so the ending is chosen from the causes themselves
    // and not from `why`.
    const bool winnable = m_board.Count() > 0 && missing.empty() && m_board.CanJoinAll();
    Diagnostics::Warning("jigsaw '" + GetFullName() + "': " + why +
                         (winnable ? "; they are passed over" : "; the game cannot be won, only skipped"));
}

void TPuzzleWidget::Done()
{
    // The callback holds `this`, so it is let go together with the pieces; once the board is empty
    // a press finds no piece.
    m_board.OnMove = nullptr;
    m_board.ElemParse("");
    TMiniGameWidget::Done();
}

bool TPuzzleWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // The base goes first, and its result is returned whatever the drag does.
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    const IWidgetPtr& picked = GetPickedWidget();
    if (message == MM_LeftDown && picked && m_board.GetElementNo(picked->GetName()) >= 0)
        MDown();
    else if (message == MM_LeftUp && m_dragging) {
        FollowCursor();
        // `FollowCursor` may already have dropped the group at the edge of the area, and the drop
        // must not run twice.
        if (m_dragging)
            MUp();
    }
    return result;
}

void TPuzzleWidget::MDown()
{
    const IWidgetPtr picked = GetPickedWidget();
    const TPoint cursor = GetCursorPos();
    // A press while a drag goes on (its release was lost, say with the focus) keeps the hold the
    // drag has: taking it anew would drop the drag and leave the mouse held with nothing to let go.
    const bool held = m_dragging;
    m_dragging = true;
    // The grip is the anchor minus the cursor: a piece at 100 pressed at 130 gives -30, so a
    // cursor at 150 later puts it at 120.
    m_dx = SubSaturate32(RoundHalfEven32(picked->GetAnchorLeft()), cursor.X);
    m_dy = SubSaturate32(RoundHalfEven32(picked->GetAnchorTop()), cursor.Y);
    m_dragged = m_board.GetElementNo(picked->GetName());
    if (IWindowPtr window = OwnerWindow(); window && !held)
        window->SetMouseCapture(SelfAs<IWidget>(this));
    PlayTemplate("pick");
}

void TPuzzleWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    // The cursor is polled, so the group follows without waiting for a mouse message.
    if (m_dragging)
        FollowCursor();
}

void TPuzzleWidget::FollowCursor()
{
    // A locked group can still be pressed and released: it stays put, but the drop checks for
    // joins and plays its template.
    if (m_board.IsLockedGroup(m_dragged))
        return;
    const TPoint cursor = GetCursorPos();
    const TPoint at{AddSaturate32(cursor.X, m_dx), AddSaturate32(cursor.Y, m_dy)};
    if (PosInBlockArea(at)) {
        // 40 px back inward on each side crossed.
        TPoint back = at;
        // With a left bound of 0, an X of -5 becomes 35. The far bounds are summed in 64 bits so
        // that position plus size cannot overflow.
        if (at.X < GetBlockLeft())
            back.X = AddSaturate32(back.X, 40);
        else if (at.X > std::int64_t{GetBlockLeft()} + GetBlockWidth())
            back.X = SubSaturate32(back.X, 40);
        if (at.Y < GetBlockTop())
            back.Y = AddSaturate32(back.Y, 40);
        else if (at.Y > std::int64_t{GetBlockTop()} + GetBlockHeight())
            back.Y = SubSaturate32(back.Y, 40);
        m_board.MoveGroup(m_dragged, back.X, back.Y);
        MUp();
        return;
    }
    m_board.MoveGroup(m_dragged, at.X, at.Y);
    // Without this the next call would stop at the mark left on the dragged piece.
    m_board.UnmarkMove();
}

void TPuzzleWidget::LostMouseCapture()
{
    TMiniGameWidget::LostMouseCapture();
    if (m_dragging)
        MUp();
}

void TPuzzleWidget::MUp()
{
    // Cleared before the capture is released, so that a `LostMouseCapture` resulting from it does
    // not start a second drop.
    m_dragging = false;
    if (IWindowPtr window = OwnerWindow())
        window->ReleaseMouseCapture();
    // The check runs before the rest, since both the z order and the win depend on the groups it
    // merges.
    PlayTemplate(m_board.Check(m_dragged, m_infelicity) ? "connect" : "unpick");
    Set_Z();
    // A mark left set would make the next `Check` return false at its first piece.
    m_board.UnmarkCheck();
    // `m_won` keeps later drops of the finished picture from winning again until the next load.
    if (m_board.IsComplete() && !m_won) {
        m_won = true;
        Win(nullptr);
    }
}

void TPuzzleWidget::PlayTemplate(const std::string& name)
{
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    // When no widget is made nothing is added or pushed, and the game goes on without the
    // animation.
    if (IWidgetPtr widget = CreateWidget(name, params)) {
        m_widgets->Add(widget);
        PushAnim(widget);
    }
}

void TPuzzleWidget::Set_Z()
{
    // Runs over the whole board, because a join changes the size for all members of the group.
    // `GenZ` counts through the pieces each time, so the cost grows with the square of their
    // number.
    for (std::int32_t i = 0; i < m_board.Count(); ++i) {
        const PuzzleRules::TElement& element = m_board.At(i);
        if (IWidgetPtr piece = GetWidget(element.Name))
            piece->SetZ(m_board.GenZ(element.Group));
    }
}
