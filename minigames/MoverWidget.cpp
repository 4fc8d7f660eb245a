/*
 * Lets the player drag one listed child at a time. ProcessMouse turns presses and releases into
 * BringOn and TakeOff, and Update moves the carried child and tests it against the block
 * rectangle. They share m_board, which holds the carried name, the grab offset and the dragging
 * flag. Children are looked up by name at each use, so a name without a child is passed over.
 * Presses and releases change nothing on the board until DoLoad has set the game active.
 */
#include "minigames/MoverWidget.h"

#include <vector>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"

const TWidgetAttributes& TMoverWidget::AttributeList()
{
    using W = TMoverWidget;
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TStoredEntry<W>{"itemcount",
                        [](W& w, const IHierStoragePtr& s) {
                            // Only the elements there are: a missing one would name no widget.
                            const std::int32_t count = EngineGeneralClasses::GetIntAttr(s, "itemcount", 0);
                            const std::int32_t present = s->GetElementCount("item");
                            if (count > present)
                                Diagnostics::Warning("mini-game '" + w.GetFullName() + "': \"itemcount\" = " +
                                                     std::to_string(count) + " but only " + std::to_string(present) +
                                                     " \"item\" elements; the missing items are left out");
                            std::vector<std::string> items;
                            // An "itemcount" of 2 with three elements takes the first two without
                            // a warning; zero or less takes none.
                            for (std::int32_t i = 0; i < std::min(count, present); ++i)
                                items.push_back(EngineGeneralClasses::GetStrAttr(s->GetElement("item", i), "name", ""));
                            w.m_board.SetItems(std::move(items));
                        },
                        nullptr},
        TAttribute<W, bool>("shuffle").Field(&W::m_shuffle),
    });
    return list;
}

void TMoverWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    std::string missing;
    // The base load must have made the children first, or every item would be reported as missing.
    for (const std::string& item : m_board.Items()) {
        if (!m_widgets->GetItemsK(item))
            missing += (missing.empty() ? "\"" : ", \"") + item + "\"";
    }
    if (!missing.empty())
        Diagnostics::Warning("mini-game '" + GetFullName() + "': the items " + missing +
                             " name no child: they can never be picked up");
    if (m_shuffle)
        Shuffle();
    SetActive(true);
    m_board.TakeOff();
}

void TMoverWidget::Done()
{
    m_board.SetItems({});
    TMiniGameWidget::Done();
}

void TMoverWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    if (m_board.Dragging()) {
        const TPoint cursor = CursorPos();
        Move(m_board.Dragged(), AddSaturate32(cursor.X, m_board.GrabDx()),
             AddSaturate32(cursor.Y, m_board.GrabDy()));
        // Tested after the move, so the item is judged at its new place and TakeOff can push it
        // back inside.
        if (ObjIsBlocked())
            TakeOff();
    }
}

bool TMoverWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    if (!GetActive())
        return result;
    if (message == MM_LeftDown && GetPickedWidget()) {
        IWidgetPtr picked = GetPickedWidget();
        // A press on a child that is not an item only forgets the carried name: no sound, no push
        // inside, no template.
        if (!Apretain(picked))
            m_board.ClearDragged();
        else if (m_board.Carries())
            TakeOff();
        else
            BringOn(picked->GetName());
    } else if (message == MM_LeftUp) {
        TakeOff();
    }
    return result;
}

void TMoverWidget::Win(const IParamCollectionPtr& params)
{
    // Plays and moves nothing when no item is carried.
    TakeOff();
    TMiniGameWidget::Win(params);
}

bool TMoverWidget::Apretain(const IWidgetPtr& widget) const
{
    return widget && m_board.Apretain(widget->GetName());
}

void TMoverWidget::Move(const std::string& name, std::int32_t x, std::int32_t y)
{
    if (IWidgetPtr item = m_widgets->GetItemsK(name)) {
        item->SetAnchorLeft(x);
        item->SetAnchorTop(y);
    }
}

void TMoverWidget::BringOn(const std::string& name)
{
    PlaySound("pick", false, 0, 100);
    IWidgetPtr item = m_widgets->GetItemsK(name);
    const TPoint cursor = CursorPos();
    const std::int32_t left = item ? RoundHalfEven32(item->GetAnchorLeft()) : 0;
    const std::int32_t top = item ? RoundHalfEven32(item->GetAnchorTop()) : 0;
    // The offset is item minus cursor: an anchor at 100 grabbed at 130 gives -30, and Update later
    // puts it at 170 for a cursor at 200.
    m_board.BringOn(name, SubSaturate32(left, cursor.X), SubSaturate32(top, cursor.Y));
    PlayTemplate("pick");
}

void TMoverWidget::TakeOff()
{
    // A release after the item was already put down ends here, so "unpick" is not played a second
    // time.
    if (!m_board.Carries())
        return;
    PlaySound("unpick", false, 0, 100);
    if (IWidgetPtr item = m_widgets->GetItemsK(m_board.Dragged())) {
        // In a block from 0 to 800, an item 100 wide dropped at 750 goes to 700. The lookup needs
        // the carried name, so m_board.TakeOff comes later.
        item->SetAnchorLeft(
            MoveRules::PushInside(item->GetAnchorLeft(), item->GetWidth(), GetBlockLeft(), GetBlockWidth()));
        item->SetAnchorTop(
            MoveRules::PushInside(item->GetAnchorTop(), item->GetHeight(), GetBlockTop(), GetBlockHeight()));
    }
    m_board.TakeOff();
    PlayTemplate("unpick");
}

bool TMoverWidget::ObjIsBlocked()
{
    if (!m_board.Carries())
        return false;
    IWidgetPtr item = m_widgets->GetItemsK(m_board.Dragged());
    if (!item)
        return false;
    const double left = item->GetLeft();
    const double top = item->GetTop();
    const TPoint leftTop{TruncSaturate32(left), TruncSaturate32(top)};
    const TPoint rightBottom{TruncSaturate32(left + item->GetWidth()), TruncSaturate32(top + item->GetHeight())};
    // Two opposite corners are enough: when both lie inside an upright rectangle, so do the other
    // two.
    return PosInBlockArea(leftTop) || PosInBlockArea(rightBottom);
}

void TMoverWidget::PlayTemplate(const std::string& name)
{
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(std::to_string(GetSuf_ID())));
    // When no widget is made for this name nothing plays, though the id number is used up.
    if (IWidgetPtr widget = CreateWidget(name, params)) {
        m_widgets->Add(widget);
        PushAnim(widget);
    }
}

TPoint TMoverWidget::CursorPos() const
{
    IWidgetOwnerPtr owner = Owner();
    return owner ? owner->GetCursorPos() : TPoint{};
}
