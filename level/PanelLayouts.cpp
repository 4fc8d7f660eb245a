/*
 * Arranges panel items in rows, in columns or in the order they are found, as layers over
 * TAbstractPanelManager. To add an object, a layout creates its widget, stores it in slot
 * m_itemsCount and passes the object down; the zoom layer, where used, fits the widget and
 * advances m_curX. The widget must therefore be in its slot before the inherited AddItemForObj
 * runs. After a removal the Move and Replace methods close the gap, with animations created as
 * extra panel widgets from a factory name and parameters. Init has to come first, as it reads the
 * sizes the other methods work with.
 */
#include "level/PanelLayouts.h"

#include <algorithm>

#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "foundation/text/MultiLanguages.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// The path by which level scenarios find an item widget of the panel.
constexpr const char* PanelWidgetPath = "ui_group/panel_scrollarea/ui_obj_list_panel/";
constexpr std::int32_t HideTime = 200;
// The start delay of the first follower after a hide, and the random spread of each next one.
constexpr std::int32_t SlideDelayAfterHide = 200;
constexpr std::int32_t SlideDelaySpread = 140;
constexpr std::int32_t MoveUpDelay = 200;
// Later than MoveUpDelay, so a reserve name begins to rise 120 after the names above it have begun
// to move up.
constexpr std::int32_t RiseDelay = 320;

std::int32_t WidgetLeft(const IWidgetPtr& widget)
{
    // Anchors are fractional while the positions used for layout and animation are whole. A half
    // goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return RoundHalfEven32(widget->GetAnchorLeft());
}

std::int32_t WidgetTop(const IWidgetPtr& widget)
{
    return RoundHalfEven32(widget->GetAnchorTop());
}

IParamCollectionPtr LayoutParams()
{
    return TAbstractObject::Create<TParamCollection>();
}

// Copies one property to another when the source has a value.
void CopyProperty(const IWidgetPtr& widget, const std::string& from, const std::string& to)
{
    const TVariant value = widget->GetPropertyValue(from);
    if (!value.IsUnassigned())
        widget->SetPropertyValue(to, value);
}

std::string PanelName(const IItemListPanelWidgetPtr& panel)
{
    return panel ? panel->GetFullName() : std::string("(no panel)");
}

}  // namespace

// --- Settings ----------------------------------------------------------------------------

bool TPanelSettingsReader::Read(const std::string& name, std::int32_t& field)
{
    // After one failed read, each later one on the same reader fails at once, without touching its
    // field or warning again. An Init can thus split its settings over several chains and still
    // stop at the first bad one. Without a panel the answer is false too, but no warning is given.
    if (m_failed || !m_panel)
        return false;
    const TVariant value = m_panel->GetPropertyValue(name);
    try {
        if (!value.IsUnassigned()) {
            // A failed conversion throws before the assignment, so the field keeps its value and
            // control falls through to the same failure path as for a missing setting.
            field = value.AsInteger();
            return true;
        }
    } catch (const EConvertError&) {
    }
    m_failed = true;
    Diagnostics::Warning("panel '" + PanelName(m_panel) + "': the setting \"" + name +
                         "\" is missing or not a whole number; it and the settings after it are left 0");
    return false;
}

// --- Anim-hide layer ---------------------------------------------------------------------

void TAnimHideDiscoveredPanelManeger::StartHideAnimationWidget(const IWidgetPtr& widget)
{
    const IItemListPanelWidgetPtr panel = GetPanelWidget();
    // An empty m_hideFactory is how a layout goes without the effect. Otherwise the effect is a
    // widget of its own, given the name, rounded place and image of the one that goes.
    if (m_hideFactory.empty() || !widget || !panel)
        return;
    const IParamCollectionPtr params = LayoutParams();
    params->Replace("name", TVariant(widget->GetName()));
    params->Replace("x", TVariant(WidgetLeft(widget)));
    params->Replace("y", TVariant(WidgetTop(widget)));
    params->Replace("hide_time", TVariant(HideTime));
    if (const IWidgetPtr hide = panel->CreateAndAddWidget(m_hideFactory, params))
        hide->SetPropertyValue("surface", TVariant(IInterfacePtr(widget->GetImage())));
}

void TAnimHideDiscoveredPanelManeger::HideObjByNum(std::int32_t index)
{
    const TPanelItem& item = ItemAt(index);
    // Started before the base call, because the effect is built from the widget the item holds at
    // this moment.
    if (IsItem(index) && item.HidePending && !item.Animating)
        StartHideAnimationWidget(item.Widget);
    TAbstractPanelManager::HideObjByNum(index);
}

void TAnimHideDiscoveredPanelManeger::ReplaceObjByNumAndCoords(std::int32_t from, std::int32_t to, double x, double y)
{
    // Nothing moves unless "from" is an item with a widget and the target slot has been emptied,
    // so a widget still in place is not overwritten.
    if (!IsItem(from) || !ItemAt(from).Widget || ItemAt(to).Widget)
        return;
    TPanelItem& item = m_items[from];
    // An inactive item is a hidden reserve: it can be put straight at the freed place and shown.
    // An active one keeps its anchors here.
    if (!item.Active) {
        item.Widget->SetAnchorLeft(x);
        item.Widget->SetAnchorTop(y);
        item.Widget->SetVisible(true);
        item.Active = true;
    }
    TAbstractPanelManager::ReplaceObjByNumAndCoords(from, to, x, y);
}

// --- Zoom layer --------------------------------------------------------------------------

void TZoomItemsPanelManager::AddItemForObj(const ISceneObjectDefPtr& object)
{
    // The calling layer must already have put the new widget in slot m_itemsCount. If the slot has
    // none, the object gets no item and m_curX stays where it was.
    const IWidgetPtr widget = ItemAt(m_itemsCount).Widget;
    if (!widget)
        return;
    // Zooming only shrinks here, and the height is measured after the width has been fitted. A 200
    // by 120 widget with maxima 100 by 50 gets zoom 0.5, is then 60 high and ends at 0.5 * 50 /
    // 60, about 0.417.
    const std::int32_t width = widget->GetWidth();
    if (width > m_maxWidth && width > 0)
        widget->SetPropertyValue("zoom", TVariant(static_cast<double>(m_maxWidth) / width));
    const std::int32_t height = widget->GetHeight();
    if (height > m_maxHeight && height > 0) {
        const double zoom = WidgetRoutines::DoubleProperty(widget, "zoom", 1.0);
        widget->SetPropertyValue("zoom", TVariant(zoom * m_maxHeight / height));
    } else if (height < m_maxHeight) {
        // A widget lower than the maximum is centred vertically: 30 high in a maximum of 50 moves
        // down by 10.
        const double shift = (static_cast<double>(m_maxHeight) - height) / 2.0;
        widget->SetAnchorTop(widget->GetAnchorTop() + RoundHalfEven32(shift));
    }
    // Uses the width after zooming, so the next item is placed against what is really shown.
    m_curX = AddSaturate32(m_curX, AddSaturate32(m_interval, widget->GetWidth()));
    TAbstractPanelManager::AddItemForObj(object);
}

void TZoomItemsPanelManager::PreparePlaceParamsForObj(const ISceneObjectDefPtr& object,
                                                      const IParamCollectionPtr& params)
{
    TAbstractPanelManager::PreparePlaceParamsForObj(object, params);
    const IWidgetPtr widget = ItemAt(GetItemNum(object)).Widget;
    if (!params || !widget)
        return;
    // The screen's corner in the widget's coordinates; subtracting it turns an anchor into a
    // screen position. With an origin of -500, an anchor of 30 and a width of 40 the end point is
    // 30 + 500 + 20 = 550, the widget's middle.
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    const std::int32_t x = AddSaturate32(SubSaturate32(WidgetLeft(widget), origin.X), widget->GetWidth() / 2);
    const std::int32_t y = AddSaturate32(SubSaturate32(WidgetTop(widget), origin.Y), widget->GetHeight() / 2);
    params->Replace("endposx", TVariant(x));
    params->Replace("endposy", TVariant(y));
    params->Replace("endzoomx", TVariant(WidgetRoutines::DoubleProperty(widget, "zoomx", 1.0)));
    params->Replace("endzoomy", TVariant(WidgetRoutines::DoubleProperty(widget, "zoomy", 1.0)));
    params->Replace("endangle", TVariant(0));
}

double TZoomItemsPanelManager::GetParamOfObjWidget(const ISceneObjectDefPtr& object, const std::string& name)
{
    const double value = TAbstractPanelManager::GetParamOfObjWidget(object, name);
    // The angle is left to the base, whatever the widget's own property holds. Other names are
    // read from the widget, with the base value as the fallback.
    if (name == "angle")
        return value;
    return WidgetRoutines::DoubleProperty(ItemAt(GetItemNum(object)).Widget, name, value);
}

// --- Row layer ---------------------------------------------------------------------------

void TOneRowOfVarWidthItemsPanelManager::AddItemForObj(const ISceneObjectDefPtr& object)
{
    // While items are added, m_curX is the right edge of the last one, so the gap goes in front of
    // the new one. From 1 with an interval of 10, an item 50 wide is put at 11 and the zoom layer
    // moves m_curX to 61; the next starts at 71.
    const IWidgetPtr widget = CreateNewItemWidget(object, AddSaturate32(m_curX, m_interval), m_startY);
    if (static_cast<std::size_t>(m_itemsCount) < m_items.size())
        m_items[static_cast<std::size_t>(m_itemsCount)].Widget = widget;
    TZoomItemsPanelManager::AddItemForObj(object);
}

void TOneRowOfVarWidthItemsPanelManager::ProcessLastItemLocation(const ISceneObjectLocationPtr& location)
{
    // Works on the item added last, so it has to be called before another one is added. Only the
    // sign of the location's zoom counts: -0.8 turns an inner zoomx of 0.5 into -0.5, which
    // mirrors the picture and keeps its size. A zoom of 0 flips nothing.
    if (!location)
        return;
    const double zoomX = location->GetZoomX();
    const double zoomY = location->GetZoomY();
    if (zoomX > 0 && zoomY > 0)
        return;
    const IWidgetPtr widget = ItemAt(m_itemsCount - 1).Widget;
    const IWidgetPtr inner = widget ? widget->GetWidget("inner_widget") : nullptr;
    if (!inner)
        return;
    if (zoomX < 0)
        inner->SetPropertyValue("zoomx", TVariant(-WidgetRoutines::DoubleProperty(inner, "zoomx", 1.0)));
    if (zoomY < 0)
        inner->SetPropertyValue("zoomy", TVariant(-WidgetRoutines::DoubleProperty(inner, "zoomy", 1.0)));
}

void TOneRowOfVarWidthItemsPanelManager::DeleteObjByNumAndStartMoving(std::int32_t index)
{
    const TPanelItem& item = ItemAt(index);
    if (!IsItem(index) || !item.Widget || item.Animating)
        return;
    // Takes back what adding the item put on the cursor. An item that is already animating was
    // refused above, so no width is taken off for it.
    m_curX = SubSaturate32(m_curX, AddSaturate32(item.Widget->GetWidth(), m_interval));
    // The first follower waits for the hide effect if there is one; MoveObjByNumForPreviosObjPlace
    // lengthens the delay from here.
    m_moveDelay = m_hideFactory.empty() ? 0 : SlideDelayAfterHide;
    TAbstractPanelManager::DeleteObjByNumAndStartMoving(index);
}

void TOneRowOfVarWidthItemsPanelManager::MoveObjByNumForPreviosObjPlace(std::int32_t index, double& x)
{
    const IWidgetPtr widget = ItemAt(index).Widget;
    // An item moves only when the slot before it is empty. Followers must therefore be handled in
    // ascending order, so that each one frees its slot for the next.
    if (!IsItem(index) || !widget || ItemAt(index - 1).Widget)
        return;
    const IItemListPanelWidgetPtr panel = GetPanelWidget();
    if (!m_moveFactory.empty() && panel) {
        const IParamCollectionPtr params = LayoutParams();
        params->Replace("name", TVariant(widget->GetName()));
        params->Replace("widgetname", TVariant(PanelWidgetPath + widget->GetName()));
        params->Replace("endposx", TVariant(RoundHalfEven32(x)));
        params->Replace("endposy", TVariant(WidgetTop(widget)));
        params->Replace("anim_speed", TVariant(m_animSpeed));
        // The start time is negative for as long as the animation has to wait: a delay of 200
        // starts it at -200.
        params->Replace("currenttime", TVariant(-m_moveDelay));
        // The next follower starts a little later.
        m_moveDelay = AddSaturate32(m_moveDelay, Random(SlideDelaySpread));
        panel->CreateAndAddWidget(m_moveFactory, params);
    }
    // This is the caller's running position, advanced even when no animation was made, so that the
    // next follower lands behind this one. At 11, with a width of 50 and an interval of 10, it
    // becomes 71.
    x += static_cast<double>(widget->GetWidth()) + m_interval;
    TAbstractPanelManager::MoveObjByNumForPreviosObjPlace(index, x);
}

void TOneRowOfVarWidthItemsPanelManager::ReplaceObjByNumAndCoords(std::int32_t from, std::int32_t to, double x,
                                                                   double y)
{
    const IWidgetPtr last = ItemAt(from).Widget;
    if (!IsItem(from) || !last) {
        TAnimHideDiscoveredPanelManeger::ReplaceObjByNumAndCoords(from, to, x, y);
        return;
    }
    if (m_items[from].Active) {
        // No hidden reserve: the followers slide back one place each.
        for (std::int32_t i = to + 1; i <= from; ++i)
            MoveObjByNumForPreviosObjPlace(i, x);
        return;
    }
    // The reserve item takes the freed place; the followers are laid out after it.
    double next = static_cast<double>(last->GetWidth()) + x + m_interval;
    // The cursor restarts behind the reserve item. With x at 11, a reserve width of 40 and an
    // interval of 10, the first follower goes to 61; if that one is 50 wide, the next goes to 121.
    m_curX = RoundHalfEven32(next);
    for (std::int32_t i = to + 1; i <= from; ++i) {
        TPanelItem& item = m_items[i];
        if (!item.Widget)
            continue;
        item.Widget->SetAnchorLeft(next);
        m_curX = AddSaturate32(m_curX, AddSaturate32(item.Widget->GetWidth(), m_interval));
        next = m_curX;
        // The cursor already includes the gap after the item, so an item is shown only if that gap
        // also ends before m_visibleWidth. The others become hidden reserve.
        item.Active = m_curX < m_visibleWidth;
        item.Widget->SetVisible(item.Active);
    }
    TAnimHideDiscoveredPanelManeger::ReplaceObjByNumAndCoords(from, to, x, y);
}

TItemsAddType TOneRowOfVarWidthItemsPanelManager::RowAddType(std::int32_t value, const std::string& setting)
{
    // iat_MoveUpByCol is accepted for the names, but a row refuses it like an unknown number and
    // falls back to replacing.
    if (value == iat_Replace || value == iat_MoveLeftByNum)
        return static_cast<TItemsAddType>(value);
    Diagnostics::Warning("panel '" + PanelName(GetPanelWidget()) + "': \"" + setting + "\" " +
                         std::to_string(value) + " does not suit a row (0 or 1); read as 0");
    return iat_Replace;
}

// --- Hidden shapes -----------------------------------------------------------------------

void THiddenShapesPanelManager::Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity)
{
    TAbstractPanelManager::Init(owner, itemCapacity);
    // Cleared first, so a settings chain that stops early leaves zeros here and not the values of
    // an earlier Init.
    m_maxHeight = m_maxWidth = m_animSpeed = m_moveDelay = 0;
    if (const IItemListPanelWidgetPtr panel = GetPanelWidget()) {
        TPanelSettingsReader settings(panel);
        std::int32_t addType = 0;
        settings.Read("shapes_items_interval", m_interval) &&
            settings.Read("shapes_all_items_max_width", m_visibleWidth) &&
            settings.Read("shapes_max_height", m_maxHeight) && settings.Read("shapes_max_width", m_maxWidth) &&
            settings.Read("shapes_items_add_type", addType) &&
            settings.Read("shapes_items_move_speed", m_animSpeed);
        // If the chain stopped before the add type, addType is still 0, which means replacing and
        // brings no second warning.
        m_addType = RowAddType(addType, "shapes_items_add_type");
    }
    m_itemFactory = "panel_item_shape_create";
    m_moveFactory = "panel_item_move";
    m_hideFactory = "panel_item_hide";
    m_startX = AddSaturate32(m_startX, 1);
    m_startY = AddSaturate32(m_startY, 1);
    // Taken after m_startX has been shifted, so the first item is measured from the final start.
    m_curX = m_startX;
}

IWidgetPtr TOneRowOfVarWidthItemsPanelManager::CreateNewItemWidget(const ISceneObjectDefPtr& object,
                                                                   std::int32_t left, std::int32_t top)
{
    const IWidgetPtr widget = TZoomItemsPanelManager::CreateNewItemWidget(object, left, top);
    // The picture sits two levels down, in the same nested widget whose draw mode
    // THiddenShapesPanelManager::HighlightItemByObj changes.
    ShowObjectRect(widget, "inner_widget/inner_widget", object);
    return widget;
}

void THiddenShapesPanelManager::HighlightItemByObj(const ISceneObjectDefPtr& object)
{
    const IWidgetPtr widget = ItemAt(GetItemNum(object)).Widget;
    const IWidgetPtr outer = widget ? widget->GetWidget("inner_widget") : nullptr;
    if (!outer)
        return;
    if (const IWidgetPtr inner = outer->GetWidget("inner_widget"))
        inner->SetPropertyValue("drawmode", TVariant(static_cast<std::int32_t>(dm_CopyRect)));
    // The draw mode was changed on a nested widget, so the item widget itself is told to update
    // and repaint.
    widget->AfterUpdate(false, true);
    widget->SetPropertyValue("need_to_repaint", TVariant(true));
}

void THiddenShapesPanelManager::SetFindObjTime(const ISceneObjectDefPtr& object, std::int32_t& delay, double& x,
                                               double& y)
{
    const std::int32_t n = GetItemNum(object);
    if (!IsItem(n))
        return;
    if (const IItemListPanelWidgetPtr panel = GetPanelWidget()) {
        const std::int32_t now = RoundHalfEven32(WidgetRoutines::DoubleProperty(panel, "currenttime", 0.0));
        // Recorded before the loop below lengthens the delay: at time 1000 with a delay of 500 it
        // is 1700. Calls for items further back compare their own time with it, and -1 marks an
        // item that has not been found.
        m_items[n].FindTime = AddSaturate32(AddSaturate32(now, delay), SlideDelayAfterHide);
    }
    const IWidgetPtr widget = m_items[n].Widget;
    if (!widget)
        return;
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    // The start of the row in screen coordinates, which each item still standing ahead pushes to
    // the right.
    double targetX = -static_cast<double>(origin.X) + m_startX + m_interval + 1;
    const double targetY = widget->GetAnchorTop() - origin.Y + 1;
    const std::int32_t findTime = m_items[n].FindTime;
    for (std::int32_t i = n - 1; i >= 0; --i) {
        const TPanelItem& ahead = m_items[i];
        if (!ahead.Widget)
            continue;
        // An item ahead that is not found, or leaves later, still takes up its place and moves the
        // target; one that leaves no later costs time instead. With an interval of 10, a waiting
        // item 50 wide adds 60 to the target, while a leaving one 40 wide adds 50 * 3 = 150 to the
        // delay at an m_animSpeed of 3. The speed is thus a time per unit of distance.
        const std::int32_t step = AddSaturate32(ahead.Widget->GetWidth(), m_interval);
        if (ahead.FindTime == -1 || findTime < ahead.FindTime)
            targetX += step;
        else
            // It will have left: the flight waits for the slide over its place.
            delay = Saturate32(std::int64_t{delay} + std::int64_t{step} * m_animSpeed);
    }
    // Written only at the end, so for an unknown object or an item without a widget the caller's x
    // and y keep their values.
    x = targetX;
    y = targetY;
}

void THiddenShapesPanelManager::SwitchItem(const ISceneObjectDefPtr& first, const ISceneObjectDefPtr& second)
{
    TOneRowOfVarWidthItemsPanelManager::SwitchItem(first, second);
    // The exchanged widgets can differ in width, which would shift everything between them, so the
    // whole row is laid out again. Slots without a widget take no room.
    std::int32_t x = m_interval;
    for (std::int32_t i = 0; i < m_itemsCount; ++i) {
        if (const IWidgetPtr widget = m_items[i].Widget) {
            widget->SetAnchorLeft(x);
            x = AddSaturate32(x, AddSaturate32(widget->GetWidth(), m_interval));
        }
    }
}

// --- Columns -----------------------------------------------------------------------------

void TFixedSizeColumnsPanelManager::Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity)
{
    TAnimHideDiscoveredPanelManeger::Init(owner, itemCapacity);
    // A derived layout has to fill in the sizes before anything is added: with m_maxInColumn at 0
    // each name would open a column of its own.
    m_maxInColumn = m_rowHeight = m_colWidth = m_inColumn = 0;
    m_colX = m_startX;
}

void TFixedSizeColumnsPanelManager::AddItemForObj(const ISceneObjectDefPtr& object)
{
    // Opens a new column when the current one is full. With 3 rows of 20 and m_startY at 5 the
    // tops are 5, 25 and 45, and the fourth name is at 5 again. m_curX becomes the new column's
    // right edge.
    if (m_inColumn >= m_maxInColumn) {
        m_colX = AddSaturate32(m_colX, AddSaturate32(m_colWidth, m_interval));
        m_curX = AddSaturate32(m_colX, m_colWidth);
        m_inColumn = 0;
    }
    // Multiplied in 64 bits and then clamped, so large settings cannot wrap around.
    const std::int32_t top = Saturate32(std::int64_t{m_inColumn} * m_rowHeight + m_startY);
    const IWidgetPtr widget = CreateNewItemWidget(object, m_colX, top);
    // m_inColumn has not been raised yet, so an object without a widget leaves no hole in the
    // column.
    if (!widget)
        return;
    if (static_cast<std::size_t>(m_itemsCount) < m_items.size())
        m_items[static_cast<std::size_t>(m_itemsCount)].Widget = widget;
    ++m_inColumn;
    TAnimHideDiscoveredPanelManeger::AddItemForObj(object);
}

void TFixedSizeColumnsPanelManager::DeleteObjByNumAndStartMoving(std::int32_t index)
{
    const TPanelItem& item = ItemAt(index);
    if (!IsItem(index) || !item.Widget || item.Animating)
        return;
    // Counts the names in the last column. When it runs out, the right edge steps back by a column
    // and the count becomes m_maxInColumn, because the column before is a full one.
    if (--m_inColumn <= 0) {
        m_curX = SubSaturate32(m_curX, AddSaturate32(m_colWidth, m_interval));
        m_inColumn = m_maxInColumn;
    }
    TAnimHideDiscoveredPanelManeger::DeleteObjByNumAndStartMoving(index);
}

bool TFixedSizeColumnsPanelManager::InTopRow(const IWidgetPtr& widget)
{
    // Tops are m_startY plus whole rows, so equality marks the first row. This holds only while
    // m_startY keeps the value the names were placed with.
    return WidgetTop(widget) == m_startY;
}

void TFixedSizeColumnsPanelManager::StartMoveAnimation(const IWidgetPtr& widget, const std::string& name,
                                                       double startX, double startY, double endX, double endY,
                                                       bool changeSourcePlace, std::int32_t delay)
{
    const IItemListPanelWidgetPtr panel = GetPanelWidget();
    if (!panel)
        return;
    const IParamCollectionPtr params = LayoutParams();
    // This names the animation widget itself, while "widgetname" is the path of the item it moves.
    // The two differ for the copy that appears when a name changes columns.
    params->Replace("name", TVariant(name));
    params->Replace("widgetname", TVariant(PanelWidgetPath + widget->GetName()));
    params->Replace("endposx", TVariant(RoundHalfEven32(endX)));
    params->Replace("endposy", TVariant(RoundHalfEven32(endY)));
    params->Replace("startposx", TVariant(RoundHalfEven32(startX)));
    params->Replace("startposy", TVariant(RoundHalfEven32(startY)));
    params->Replace("change_source_place", TVariant(std::string(changeSourcePlace ? "yes" : "no")));
    params->Replace("currenttime", TVariant(-delay));
    panel->CreateAndAddWidget(m_moveFactory, params);
}

void TFixedSizeColumnsPanelManager::MoveObjByNumForPreviosObjPlace(std::int32_t index, double& x)
{
    const IWidgetPtr widget = ItemAt(index).Widget;
    if (!IsItem(index) || !widget || ItemAt(index - 1).Widget)
        return;
    if (GetPanelWidget()) {
        const double left = WidgetLeft(widget);
        const double top = WidgetTop(widget);
        const bool topRow = InTopRow(widget);
        // Below the top row this is the whole move, and the name takes its new place with it. From
        // the top row "change_source_place" is "no", as the second animation brings the name to
        // the column before.
        StartMoveAnimation(widget, widget->GetName(), left, top, left, top - m_rowHeight, !topRow, MoveUpDelay);
        if (topRow) {
            // The name leaves its column upwards while its copy rises into the last row of the
            // column before.
            const double rows = m_maxInColumn;
            // With 3 rows of 20 and a top of 5 the copy rises from 65 to 45, the last row.
            StartMoveAnimation(widget, widget->GetName() + "_dupl", left - m_colWidth, top + rows * m_rowHeight,
                               left - m_colWidth, top + (rows - 1) * m_rowHeight, true, MoveUpDelay);
        }
    }
    TAnimHideDiscoveredPanelManeger::MoveObjByNumForPreviosObjPlace(index, x);
}

bool TFixedSizeColumnsPanelManager::MoveObjByNumUpInColumn(std::int32_t index, double& x)
{
    // The result tells whether the gap is still on its way: true after a name has moved up into
    // it, false when there is no gap or it has been dealt with.
    if (ItemAt(index - 1).Widget)
        return false;
    const IWidgetPtr widget = IsItem(index) ? m_items[index].Widget : nullptr;
    // A name in the top row already belongs to the next column, so it does not move up and the gap
    // stays at the bottom of the column before.
    if (widget && !InTopRow(widget)) {
        MoveObjByNumForPreviosObjPlace(index, x);
        return true;
    }
    // The gap has reached the bottom of its column.
    const std::int32_t lastIndex = m_itemsCount - 1;
    const TPanelItem& last = ItemAt(lastIndex);
    if (lastIndex >= index && !last.Active && last.Widget && GetPanelWidget()) {
        // With 3 rows of 20 and m_startY at 5 the bottom row is at 45. The reserve name starts one
        // row lower, at 65, and rises into it.
        const double bottom = static_cast<double>(m_maxInColumn - 1) * m_rowHeight + m_startY;
        StartMoveAnimation(last.Widget, last.Widget->GetName(), x, bottom + m_rowHeight, x, bottom, true, RiseDelay);
        // Copied and freed only after the animation has been started, because "last" refers to the
        // very slot that is emptied here.
        CopyItem(lastIndex, index - 1);
        FreeItem(lastIndex);
    } else {
        // Calling the base directly passes over the column version, so no move animations are
        // started for these names.
        for (std::int32_t i = index; i <= lastIndex; ++i)
            TAbstractPanelManager::MoveObjByNumForPreviosObjPlace(i, x);
    }
    return false;
}

// --- Hidden names ------------------------------------------------------------------------

void THiddenNamesPanelManager::Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity)
{
    TFixedSizeColumnsPanelManager::Init(owner, itemCapacity);
    if (const IItemListPanelWidgetPtr panel = GetPanelWidget()) {
        TPanelSettingsReader settings(panel);
        std::int32_t columns = 0;
        std::int32_t addType = 0;
        // The inherited Init took m_colX from the old m_startX, so it has to follow once the left
        // shift has been read.
        if (settings.Read("names_col_interval", m_interval) && settings.Read("names_row_height", m_rowHeight) &&
            settings.Read("names_col_width", m_colWidth) && settings.Read("names_max_in_column", m_maxInColumn) &&
            settings.Read("names_left_shift", m_startX))
            m_colX = m_startX;
        // Relies on the values of the chain above. A left shift of 10 and 3 columns of 100 give 10
        // + 300 + 1 = 311.
        if (settings.Read("names_top_shift", m_startY) && settings.Read("names_max_columns_num", columns))
            m_visibleWidth = Saturate32(std::int64_t{m_startX} + std::int64_t{m_colWidth} * columns + 1);
        if (settings.Read("names_items_add_type", addType)) {
            if (addType >= iat_Replace && addType <= iat_MoveUpByCol)
                m_addType = static_cast<TItemsAddType>(addType);
            else
                Diagnostics::Warning("panel '" + PanelName(panel) + "': \"names_items_add_type\" " +
                                     std::to_string(addType) + " is no add type (0, 1 or 2); read as 0");
        }
    }
    m_itemFactory = "panel_item_name_create";
    m_moveFactory = "panel_item_name_move";
    m_hideFactory = "panel_item_hide";
}

std::int32_t THiddenNamesPanelManager::GetItemNum(const ISceneObjectDefPtr& object)
{
    const std::int32_t found = TFixedSizeColumnsPanelManager::GetItemNum(object);
    // An object that is no item itself can still match by caption, so different objects with the
    // same caption share one row. A result of m_itemsCount means "not found".
    if (found < m_itemsCount || !object)
        return found;
    const std::string caption = object->GetMLCaption();
    for (std::int32_t i = 0; i < m_itemsCount; ++i) {
        if (m_items[i].Obj && m_items[i].Obj->GetMLCaption() == caption)
            return i;
    }
    return m_itemsCount;
}

void THiddenNamesPanelManager::AddItemForObj(const ISceneObjectDefPtr& object)
{
    if (!object)
        return;
    if (m_itemsCount > 0) {
        const std::int32_t i = GetItemNum(object);
        if (IsItem(i)) {
            // A repeated name raises the count of its row and takes no new one; the text is then
            // rebuilt from the count.
            m_items[i].Count = AddSaturate32(m_items[i].Count, 1);
            UpdateItemByNumCountWidget(i);
            return;
        }
    }
    TFixedSizeColumnsPanelManager::AddItemForObj(object);
}

IWidgetPtr THiddenNamesPanelManager::CreateNewItemWidget(const ISceneObjectDefPtr& object, std::int32_t left,
                                                         std::int32_t top)
{
    // A null result makes the column layer return before it uses up a row.
    if (!object || DublicateObj(object))
        return nullptr;
    const IItemListPanelWidgetPtr panel = GetPanelWidget();
    if (!panel)
        return nullptr;
    const IWidgetPtr widget = panel->CreateItemWidget(object->GetName(), object->GetMLCaption(), left, top,
                                                      m_colWidth, m_rowHeight, m_itemFactory);
    if (widget) {
        // The normal look, which a count change brings back after highlighting.
        CopyProperty(widget, "resourcename", "item_font");
        CopyProperty(widget, "fillcolor", "item_color");
    }
    return widget;
}

std::string THiddenNamesPanelManager::CountText(std::int32_t count, const std::string& caption,
                                                const std::string& captionString)
{
    // Chooses the plural form: up to 20 the count itself, above that its last digit. So 5 and 25
    // both use form 5, while 21 takes the singular branch and gives "21 " and the caption.
    const std::int32_t r = count <= 20 ? count : count % 10;
    if (r == 1)
        return count == 1 ? caption : std::to_string(count) + " " + caption;
    // Only a language reference has plural entries: a plain caption is its own plural.
    std::string text;
    if (!captionString.empty() && captionString.front() == '%') {
        const std::string key = captionString.substr(1);
        // For the reference "%key" and a count of 22 this asks for "%2_key", then for "%n_key"; if
        // both are empty, the caption is used as it is.
        text = ML_ExpandString("%" + std::to_string(r) + "_" + key, false);
        if (text.empty())
            text = ML_ExpandString("%n_" + key, false);
    }
    if (text.empty())
        text = caption;
    return std::to_string(count) + " " + text;
}

void THiddenNamesPanelManager::UpdateItemByNumCountWidget(std::int32_t index)
{
    const TPanelItem& item = ItemAt(index);
    if (!item.Widget || !item.Obj)
        return;
    const IWidgetPtr widget = item.Widget;
    widget->SetPropertyValue("text_utf8",
                             TVariant(CountText(item.Count, item.Obj->GetMLCaption(), item.Obj->GetCaptionString())));
    // The effect is handed the widget's image before the normal font and colour are brought back.
    StartHideAnimationWidget(widget);
    CopyProperty(widget, "item_font", "resourcename");
    CopyProperty(widget, "item_color", "fillcolor");
}

void THiddenNamesPanelManager::HighlightItemByObj(const ISceneObjectDefPtr& object)
{
    // GetItemNum also matches by caption, so any object sharing the row highlights it.
    // UpdateItemByNumCountWidget undoes the look when the count changes.
    if (const IWidgetPtr widget = ItemAt(GetItemNum(object)).Widget) {
        CopyProperty(widget, "found_item_font", "resourcename");
        CopyProperty(widget, "found_item_color", "fillcolor");
    }
}

void THiddenNamesPanelManager::SwitchItem(const ISceneObjectDefPtr& first, const ISceneObjectDefPtr& second)
{
    // The items the base exchanges: the last of each object.
    IWidgetPtr a;
    IWidgetPtr b;
    // The widgets are noted before the base call, because a lookup by object after the exchange
    // could find other ones.
    for (std::int32_t k = 0; k < m_itemsCount; ++k) {
        if (first && m_items[k].Obj == first)
            a = m_items[k].Widget;
        if (second && m_items[k].Obj == second)
            b = m_items[k].Widget;
    }
    TFixedSizeColumnsPanelManager::SwitchItem(first, second);
    if (!a || !b || a == b)
        return;
    // Names are all created with the same cell size, so exchanging the corners is enough and no
    // other name has to move.
    const double left = a->GetAnchorLeft();
    const double top = a->GetAnchorTop();
    a->SetAnchorLeft(b->GetAnchorLeft());
    a->SetAnchorTop(b->GetAnchorTop());
    b->SetAnchorLeft(left);
    b->SetAnchorTop(top);
}

void THiddenNamesPanelManager::PreparePlaceParamsForObj(const ISceneObjectDefPtr& object,
                                                        const IParamCollectionPtr& params)
{
    const IWidgetPtr widget = ItemAt(GetItemNum(object)).Widget;
    if (!params || !widget)
        return;
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    // Only the end point is set. The inherited version is not called, so this layout itself adds
    // no end zoom or angle.
    params->Replace("endposx",
                    TVariant(AddSaturate32(SubSaturate32(WidgetLeft(widget), origin.X), widget->GetWidth() / 2)));
    params->Replace("endposy",
                    TVariant(AddSaturate32(SubSaturate32(WidgetTop(widget), origin.Y), widget->GetHeight() / 2)));
}

// --- Variable intervals ------------------------------------------------------------------

void TVariateIntervalsPanelManager::AddItemForObj(const ISceneObjectDefPtr& object)
{
    if (!object)
        return;
    // A second object of the same name joins the existing item and takes no room in the row.
    for (std::int32_t i = 0; i < m_itemsCount; ++i) {
        TPanelItem& item = m_items[static_cast<std::size_t>(i)];
        if (item.Obj && item.Obj->GetName() == object->GetName()) {
            item.AnotherObj = object;
            return;
        }
    }
    // Each widget is created at the start of the row; HighlightItemByObj gives it its real place
    // later.
    const IWidgetPtr widget = CreateNewItemWidget(object, m_startX, m_startY);
    if (static_cast<std::size_t>(m_itemsCount) < m_items.size())
        m_items[static_cast<std::size_t>(m_itemsCount)].Widget = widget;
    TZoomItemsPanelManager::AddItemForObj(object);
    // The zoom layer has just put the gap and the shown width on m_curX. The sum goes into
    // m_rowWidth and m_curX returns to 0, because HighlightItemByObj uses it as the cursor for
    // found items.
    m_rowWidth = AddSaturate32(m_rowWidth, m_curX);
    m_curX = 0;
    // A row that is too wide is made to fit by shrinking its gaps. With m_startX at 0, 300
    // visible, a row of 330 and 4 items, the interval loses 30 / 3 = 10. A larger excess can make
    // it negative, and the items then overlap.
    if (SubSaturate32(m_rowWidth, m_startX) > m_visibleWidth) {
        // A single item has no gap to shrink.
        if (m_itemsCount > 1)
            m_interval = SubSaturate32(m_interval, SubSaturate32(m_rowWidth, m_visibleWidth) / (m_itemsCount - 1));
        m_rowWidth = m_visibleWidth;
    }
}

void TVariateIntervalsPanelManager::HighlightItemByObj(const ISceneObjectDefPtr& object)
{
    const IWidgetPtr widget = ItemAt(GetItemNum(object)).Widget;
    // Items line up in the order they are found. One that is already visible has its place, and
    // handling it again would move the cursor twice.
    if (m_rowWidth <= m_startX || !widget || widget->GetVisible())
        return;
    widget->SetAnchorLeft(AddSaturate32(m_curX, m_startX));
    widget->SetVisible(true);
    // With m_startX at 10, an interval of 5 and items 50 wide, the first stands at 10 and the
    // second at 65.
    m_curX = AddSaturate32(m_curX, AddSaturate32(widget->GetWidth(), m_interval));
}

void TVariateIntervalsPanelManager::SetFindObjTime(const ISceneObjectDefPtr& object, std::int32_t& delay,
                                                   double& x, double& y)
{
    const std::int32_t n = GetItemNum(object);
    if (!IsItem(n))
        return;
    if (const IItemListPanelWidgetPtr panel = GetPanelWidget()) {
        const std::int32_t now = RoundHalfEven32(WidgetRoutines::DoubleProperty(panel, "currenttime", 0.0));
        m_items[static_cast<std::size_t>(n)].FindTime = AddSaturate32(now, delay);
    }
    const IWidgetPtr widget = m_items[static_cast<std::size_t>(n)].Widget;
    if (!widget)
        return;
    TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    // Items found before push the target right. The origin is subtracted at the end, so their
    // widths are taken off it: an origin of -500, m_startX at 10 and one found item of 50 with an
    // interval of 5 give 10 + 555 = 565.
    for (std::int32_t i = 0; i < m_itemsCount; ++i) {
        const TPanelItem& other = m_items[static_cast<std::size_t>(i)];
        if (i != n && other.FindTime > -1 && other.Widget)
            origin.X = SubSaturate32(origin.X, AddSaturate32(other.Widget->GetWidth(), m_interval));
    }
    // Shares free room between the gaps and the start: a row of 200 in 300 with 4 items gives each
    // 100 / 5 = 20. Setting m_rowWidth to the visible width keeps the next call from spreading it
    // again.
    if (m_rowWidth < m_visibleWidth) {
        const std::int32_t spread =
            RoundHalfEven32((static_cast<double>(m_visibleWidth) - m_rowWidth) / (static_cast<double>(m_itemsCount) + 1));
        m_interval = AddSaturate32(m_interval, spread);
        m_startX = AddSaturate32(m_startX, spread);
        m_rowWidth = m_visibleWidth;
    }
    x = static_cast<double>(m_startX) - origin.X;
    y = widget->GetAnchorTop() - origin.Y;
}

// --- Identical pairs ---------------------------------------------------------------------

namespace {

// The gap each new pair starts from, and the fixed gap between found pairs in
// PreparePlaceParamsForObj, whatever m_interval has shrunk to.
constexpr std::int32_t PairsInterval = 15;

}  // namespace

void TFindIdenticalPanelManager::Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity)
{
    TAbstractPanelManager::Init(owner, itemCapacity);
    m_maxHeight = m_maxWidth = 0;
    m_foundNames.clear();
    m_addType = iat_Replace;
    m_itemFactory = "panel_item_place_only_create";
    m_moveFactory = "panel_item_move";
    m_hideFactory.clear();
    if (const IItemListPanelWidgetPtr panel = GetPanelWidget()) {
        TPanelSettingsReader settings(panel);
        settings.Read("identical_items_interval", m_interval) && settings.Read("identical_left_coord", m_startX) &&
            settings.Read("identical_top_coord", m_startY) &&
            settings.Read("identical_all_items_max_width", m_visibleWidth) &&
            settings.Read("identical_max_height", m_maxHeight) && settings.Read("identical_max_width", m_maxWidth);
    }
    // Starts at m_startX and not at 0, which is why the inherited overflow test subtracts m_startX
    // and a row width no greater than it counts as empty. It must follow the settings, which can
    // change m_startX.
    m_rowWidth = m_startX;
}

void TFindIdenticalPanelManager::AddItemForObj(const ISceneObjectDefPtr& object)
{
    // A pair's second object changes nothing, the gap included: the right scene's objects come
    // after all the left one's and would otherwise undo every shrink.
    const bool twin = object && std::any_of(m_items.begin(), m_items.begin() + m_itemsCount, [&](const TPanelItem& item) {
                          return item.Obj && item.Obj->GetName() == object->GetName();
                      });
    if (!twin)
        m_interval = PairsInterval;
    // Called for a twin as well, since this is where the second object is stored in the item of
    // the first.
    TVariateIntervalsPanelManager::AddItemForObj(object);
}

void TFindIdenticalPanelManager::PreparePlaceParamsForObj(const ISceneObjectDefPtr& object,
                                                          const IParamCollectionPtr& params)
{
    TZoomItemsPanelManager::PreparePlaceParamsForObj(object, params);
    const std::int32_t n = GetItemNum(object);
    const IWidgetPtr widget = ItemAt(n).Widget;
    if (!params || !widget)
        return;
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    // The pairs placed before this one, each counted once by its whole name: a pair is asked for
    // its place several times on its way and keeps one place.
    const std::string found = m_foundNames + ";";
    // Adds up the pairs that already have a place: widths of 40 and 60 give 55 + 75 = 130. The
    // separators on both sides make the match whole, so "cup" is not found in ";cupboard;".
    std::int32_t x = 0;
    for (std::int32_t i = 0; i < m_itemsCount; ++i) {
        const IWidgetPtr other = m_items[static_cast<std::size_t>(i)].Widget;
        if (i != n && other && found.find(";" + other->GetName() + ";") != std::string::npos)
            x = AddSaturate32(x, AddSaturate32(other->GetWidth(), PairsInterval));
    }
    widget->SetAnchorLeft(x);
    // TVariateIntervalsPanelManager::HighlightItemByObj acts only on a hidden widget, so it has to
    // be hidden here to be shown later.
    widget->SetVisible(false);
    if (found.find(";" + widget->GetName() + ";") == std::string::npos)
        m_foundNames += ";" + widget->GetName();
    // Replaces the horizontal end that the inherited call worked out from the anchor before it was
    // changed above. The other end values stay as that call set them.
    params->Replace("endposx", TVariant(SubSaturate32(SubSaturate32(x, origin.X), widget->GetWidth() / 2)));
}

IWidgetPtr TFindIdenticalPanelManager::CreateNewItemWidget(const ISceneObjectDefPtr& object, std::int32_t left,
                                                           std::int32_t top)
{
    const IWidgetPtr widget = TVariateIntervalsPanelManager::CreateNewItemWidget(object, left, top);
    // Here the picture is one level down, not two as in the row layouts.
    ShowObjectRect(widget, "inner_widget", object);
    return widget;
}
