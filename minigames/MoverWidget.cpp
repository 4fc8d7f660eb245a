#include "minigames/MoverWidget.h"

#include <optional>
#include <vector>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "widgets/pictures/ImageWidget.h"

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
                            for (std::int32_t i = 0; i < std::min(count, present); ++i)
                                items.push_back(EngineGeneralClasses::GetStrAttr(s->GetElement("item", i), "name", ""));
                            w.m_board.SetItems(std::move(items));
                        },
                        nullptr},
        TAttribute<W, bool>("shuffle").Field(&W::m_shuffle),
        TAttribute<W, std::int32_t>("goal_left").Field(&W::m_goalLeft),
        TAttribute<W, std::int32_t>("goal_top").Field(&W::m_goalTop),
        TAttribute<W, std::int32_t>("goal_width").Field(&W::m_goalWidth),
        TAttribute<W, std::int32_t>("goal_height").Field(&W::m_goalHeight),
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
    for (const std::string& item : m_board.Items()) {
        if (!m_widgets->GetItemsK(item))
            missing += (missing.empty() ? "\"" : ", \"") + item + "\"";
    }
    if (!missing.empty())
        Diagnostics::Warning("mini-game '" + GetFullName() + "': the items " + missing +
                             " name no child: they can never be picked up");
    m_inkBoxes.clear();
    if (m_shuffle)
        Shuffle();
    SetActive(true);
    m_board.TakeOff();
}

void TMoverWidget::Done()
{
    m_board.SetItems({});
    m_inkBoxes.clear();
    TMiniGameWidget::Done();
}

void TMoverWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    if (m_board.Dragging()) {
        const TPoint cursor = CursorPos();
        Move(m_board.Dragged(), AddSaturate32(cursor.X, m_board.GrabDx()),
             AddSaturate32(cursor.Y, m_board.GrabDy()));
        if (ObjIsBlocked())
            TakeOff();
    }
    // All items at once, put down: one taken out again keeps the game going.
    if (GetActive() && !GetWin() && !m_board.Carries() && AllInGoal())
        Win(nullptr);
}

bool TMoverWidget::AllInGoal()
{
    if (m_goalWidth <= 0 || m_goalHeight <= 0 || m_board.Items().empty())
        return false;
    const MoveRules::TBox goal{static_cast<double>(m_goalLeft), static_cast<double>(m_goalTop),
                               static_cast<double>(m_goalWidth), static_cast<double>(m_goalHeight)};
    for (const std::string& name : m_board.Items()) {
        const IWidgetPtr item = m_widgets->GetItemsK(name);
        if (!item || !MoveRules::InsideGoal(DrawnBox(item), goal))
            return false;
    }
    return true;
}

MoveRules::TBox TMoverWidget::DrawnBox(const IWidgetPtr& item)
{
    // A pixel under a quarter opaque (a soft shadow's fringe) is not seen as the picture's edge.
    constexpr std::uint8_t SeenAlpha = 64;
    const MoveRules::TBox whole{item->GetAnchorLeft(), item->GetAnchorTop(), static_cast<double>(item->GetWidth()),
                                static_cast<double>(item->GetHeight())};
    auto known = m_inkBoxes.find(item->GetName());
    if (known == m_inkBoxes.end()) {
        const auto picture = std::dynamic_pointer_cast<TImageWidget>(item);
        const std::optional<TRect> ink = picture ? picture->InkBox(SeenAlpha) : std::nullopt;
        // A picture not there yet is judged by its box until it is.
        if (!ink)
            return whole;
        known = m_inkBoxes.emplace(item->GetName(), *ink).first;
    }
    const TRect& ink = known->second;
    if (ink.Right <= ink.Left || ink.Bottom <= ink.Top)
        return whole;
    return MoveRules::TBox{whole.Left + ink.Left, whole.Top + ink.Top, static_cast<double>(ink.Right - ink.Left),
                           static_cast<double>(ink.Bottom - ink.Top)};
}

bool TMoverWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    if (!GetActive())
        return result;
    if (message == MM_LeftDown && GetPickedWidget()) {
        IWidgetPtr picked = GetPickedWidget();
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
    m_board.BringOn(name, SubSaturate32(left, cursor.X), SubSaturate32(top, cursor.Y));
    PlayTemplate("pick");
}

void TMoverWidget::TakeOff()
{
    if (!m_board.Carries())
        return;
    PlaySound("unpick", false, 0, 100);
    if (IWidgetPtr item = m_widgets->GetItemsK(m_board.Dragged())) {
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
    return PosInBlockArea(leftTop) || PosInBlockArea(rightBottom);
}

void TMoverWidget::PlayTemplate(const std::string& name)
{
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(std::to_string(GetSuf_ID())));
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
