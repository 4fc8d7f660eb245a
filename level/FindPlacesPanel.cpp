/*
 * Keeps the inventory row: it scrolls the items, tells a collected picture where to land, names
 * the item under the mouse and shows how many places an object still has. The shared state is the
 * item array and m_shift, the index of the first item at the row's left edge. Scrolling changes
 * m_shift and then calls UpdateItemsShift, which animates the items to their new positions and
 * sets both arrows. Init must run first, since the interval and visible width it reads from the
 * panel enter nearly every position. Row sums use saturating 32-bit arithmetic.
 */
#include "level/FindPlacesPanel.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "model/SceneInterfaces.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

constexpr const char* ScrollLeftButton = "../../button_inventory_scroll_left";
constexpr const char* ScrollRightButton = "../../button_inventory_scroll_right";
constexpr const char* ScrollFactory = "panel_item_scroll";
constexpr const char* ScrollPrefix = "panel_item_scroll_";
constexpr const char* LabelFactory = "item_name_label";
// Room kept free at the right when deciding whether every item fits again.
constexpr std::int32_t FitMargin = 50;

// Anchors are floating-point while the row is laid out in whole units, hence the rounding here and
// in Top.
std::int32_t Left(const IWidgetPtr& widget)
{
    return RoundHalfEven32(widget->GetAnchorLeft());
}

std::int32_t Top(const IWidgetPtr& widget)
{
    return RoundHalfEven32(widget->GetAnchorTop());
}

void ShowBadge(const IWidgetPtr& bar, const IWidgetPtr& text, bool visible, std::int32_t count)
{
    if (bar)
        bar->SetVisible(visible);
    // The number is written only when the badge is shown, so a hidden text keeps its old number.
    if (text) {
        text->SetVisible(visible);
        if (visible)
            text->SetPropertyValue("text", TVariant(std::to_string(count)));
    }
}

}  // namespace

bool TFindPlacesPanelManager::IsNoCaption(const std::string& caption)
{
    return caption.empty() || caption == "unknown_item" || caption == "%unknown_item%";
}

void TFindPlacesPanelManager::Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity)
{
    TAbstractPanelManager::Init(owner, itemCapacity);
    // A null owner doesn't clear one that was set before.
    if (owner)
        m_owner = owner;
    m_maxHeight = m_maxWidth = m_animSpeed = m_moveDelay = 0;
    m_shift = 0;
    m_placedNames.clear();
    if (const IItemListPanelWidgetPtr panel = GetPanelWidget()) {
        TPanelSettingsReader settings(panel);
        std::int32_t addType = 0;
        // The && chain stops at the first setting that can't be read, and those after it keep
        // their values. If the maximum height is missing, the maximum width and the speed stay 0
        // and the add type passed on is 0. The order of the reads therefore matters.
        settings.Read("disposable_items_interval", m_interval) &&
            settings.Read("disposable_all_items_max_width", m_visibleWidth) &&
            settings.Read("disposable_max_height", m_maxHeight) &&
            settings.Read("disposable_max_width", m_maxWidth) &&
            settings.Read("disposable_items_add_type", addType) &&
            settings.Read("disposable_items_move_speed", m_animSpeed);
        m_addType = RowAddType(addType, "disposable_items_add_type");
    }
    m_itemFactory = "panel_item_disposable_create";
    m_moveFactory = "panel_item_move";
    m_hideFactory.clear();
    m_itemsMouseStop = true;
    m_itemsDraggable = true;
    m_hoverName.clear();
}

void TFindPlacesPanelManager::Done()
{
    m_owner.reset();
    TOneRowOfVarWidthItemsPanelManager::Done();
}

// --- Scrolling ---------------------------------------------------------------------------

void TFindPlacesPanelManager::StartScrollAnimation(const IWidgetPtr& widget, std::int32_t left)
{
    const IItemListPanelWidgetPtr panel = GetPanelWidget();
    if (!panel)
        return;
    // An earlier scroll of this item may still be running. It is marked dead and swept out at
    // once, so it is gone from the panel before its successor is created and two scrolls don't
    // pull the same item.
    if (const IWidgetPtr old = panel->GetWidget(ScrollPrefix + widget->GetName())) {
        old->SetDead(true);
        if (const IWidgetCollectionPtr children = panel->GetWidgets())
            children->RemoveDeadWidgets();
    }
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("name", TVariant(widget->GetName()));
    params->Replace("anchor_left", TVariant(left));
    panel->CreateAndAddWidget(ScrollFactory, params);
}

void TFindPlacesPanelManager::CheckVisibleAt(const IWidgetPtr& widget, std::int32_t x)
{
    // The item is still at its old position while its scroll is only starting. It is put at the
    // target for the length of the check, so that visibility is judged by where it will end up,
    // and then put back for the animation to move it.
    const double left = widget->GetAnchorLeft();
    widget->SetAnchorLeft(x);
    CheckVisibleItemByWidget(widget, 0);
    widget->SetAnchorLeft(left);
}

void TFindPlacesPanelManager::SetArrow(const char* path, bool visible)
{
    const IItemListPanelWidgetPtr panel = GetPanelWidget();
    if (const IWidgetPtr arrow = panel ? panel->GetWidget(path) : nullptr)
        arrow->SetVisible(visible);
}

void TFindPlacesPanelManager::SetArrowsByTotal(std::int32_t total)
{
    // A total equal to the visible width already shows the right arrow: 600 - 600 = 0 passes the
    // test. The total includes an interval after each item, the last one too.
    SetArrow(ScrollRightButton, SubSaturate32(m_visibleWidth, total) <= 0);
    SetArrow(ScrollLeftButton, m_shift > 0);
}

std::int32_t TFindPlacesPanelManager::RowWidth(std::int32_t from, std::int32_t to, const IWidgetPtr& skip)
{
    std::int32_t total = 0;
    // Both ends are inclusive and are cut to the row, so a range that ends before it starts, as
    // with a single item and to = -1, gives 0.
    for (std::int32_t i = std::max(from, 0); i <= to && i < m_itemsCount; ++i) {
        const IWidgetPtr widget = m_items[i].Widget;
        if (widget && widget != skip)
            total = AddSaturate32(total, AddSaturate32(widget->GetWidth(), m_interval));
    }
    return total;
}

void TFindPlacesPanelManager::PlayMoveSound()
{
    if (const IItemListPanelWidgetPtr panel = GetPanelWidget())
        panel->PlaySound("sound_panel_items_move", false, 0, 0);
}

void TFindPlacesPanelManager::UpdateItemsShift(const IWidgetPtr& skip)
{
    // The return for an empty row also protects the clamp below, whose upper bound would be -1 and
    // so less than its lower one.
    if (m_itemsCount <= 0)
        return;
    m_shift = std::clamp(m_shift, 0, m_itemsCount - 1);
    std::int32_t x = 0;
    // Items before the shift are stacked leftwards from 0 and the rest rightwards from one
    // interval. With interval 10, widths 50, 60 and 70 and a shift of 1, they go to -60, 10 and
    // 80, and the total is 70 + 80 = 150.
    for (std::int32_t i = m_shift - 1; i >= 0; --i) {
        const IWidgetPtr widget = m_items[i].Widget;
        if (!widget)
            continue;
        x = SubSaturate32(x, AddSaturate32(widget->GetWidth(), m_interval));
        StartScrollAnimation(widget, x);
        CheckVisibleAt(widget, x);
    }
    x = m_interval;
    std::int32_t total = 0;
    for (std::int32_t i = m_shift; i < m_itemsCount; ++i) {
        const IWidgetPtr widget = m_items[i].Widget;
        // The skipped widget is neither moved nor counted, so its followers close up over its
        // place. The loop above doesn't skip it.
        if (!widget || widget == skip)
            continue;
        StartScrollAnimation(widget, x);
        CheckVisibleAt(widget, x);
        const std::int32_t step = AddSaturate32(widget->GetWidth(), m_interval);
        x = AddSaturate32(x, step);
        total = AddSaturate32(total, step);
    }
    SetArrowsByTotal(total);
}

void TFindPlacesPanelManager::ScrollInit()
{
    m_shift = 0;
    UpdateItemsShift(nullptr);
    // These calls must follow UpdateItemsShift, which sets the arrows by a sum that includes
    // intervals. Here the bare widths decide: three items of 95 with interval 10 and a visible
    // width of 300 give 315 there but 285 here, so the right arrow ends up hidden.
    SetArrow(ScrollLeftButton, false);
    SetArrow(ScrollRightButton, false);
    std::int32_t widths = 0;
    for (std::int32_t i = 0; i < m_itemsCount; ++i) {
        if (const IWidgetPtr widget = m_items[i].Widget)
            widths = AddSaturate32(widths, widget->GetWidth());
    }
    if (widths > m_visibleWidth)
        SetArrow(ScrollRightButton, true);
}

void TFindPlacesPanelManager::ScrollLeft(const IWidgetPtr& button)
{
    if (m_shift > 0)
        --m_shift;
    // An empty row makes UpdateItemsShift return before it reaches the arrows, so the left one is
    // hidden here.
    if (m_shift <= 0)
        SetArrow(ScrollLeftButton, false);
    // The widget passed in is left out of the new layout. HighlightItemByObj passes the widget of
    // an item in the row, not a scroll button.
    UpdateItemsShift(button);
    PlayMoveSound();
}

void TFindPlacesPanelManager::ScrollRight(const IWidgetPtr& button)
{
    if (m_itemsCount <= 0)
        return;
    std::int32_t w = 0;
    // Adds up items from the shift on until the sum passes the visible width; what is over is the
    // excess to scroll away. With a visible width of 300 and items taking 40, 40 and 250, the sum
    // is 330 and the excess 30.
    for (std::int32_t i = 0; w <= m_visibleWidth && m_shift + i <= m_itemsCount; ++i) {
        if (const IWidgetPtr widget = ItemAt(m_shift + i).Widget)
            w = AddSaturate32(w, AddSaturate32(widget->GetWidth(), m_interval));
    }
    std::int32_t excess = SubSaturate32(w, m_visibleWidth);
    if (excess > 0) {
        // Never past the last item: items of no width with no interval would not use the excess up.
        while (excess > 0 && m_shift < m_itemsCount - 1) {
            // Each step moves one whole item out at the left and takes its width and interval off
            // the excess. An excess of 30 is used up by one item taking 40, so the shift grows by
            // 1.
            ++m_shift;
            const IWidgetPtr gone = m_items[m_shift - 1].Widget;
            excess = SubSaturate32(excess, AddSaturate32(gone ? gone->GetWidth() : 0, m_interval));
            SetArrow(ScrollLeftButton, true);
        }
    } else {
        SetArrow(ScrollRightButton, false);
    }
    UpdateItemsShift(button);
    PlayMoveSound();
}

// --- Collecting and placing --------------------------------------------------------------

void TFindPlacesPanelManager::PreparePlaceParamsForObj(const ISceneObjectDefPtr& object,
                                                       const IParamCollectionPtr& params)
{
    TZoomItemsPanelManager::PreparePlaceParamsForObj(object, params);
    const IWidgetPtr widget = ItemAt(GetItemNum(object)).Widget;
    if (!params || !widget)
        return;
    // The landing place is worked out as if the item were the last in the row, hence the end at
    // m_itemsCount - 2. With interval 10, shift 0, earlier widths 50 and 60, the sum is 60 + 70
    // and x is 140, the same position UpdateItemsShift would give it.
    const std::int32_t x = AddSaturate32(m_interval, RowWidth(m_shift, m_itemsCount - 2));
    widget->SetAnchorLeft(x);
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    // Subtracting the screen's zero point, as the widget converts it, turns row positions into
    // screen ones. An item that fits is aimed at by its centre: x 140, origin -200 and width 70
    // give 140 + 200 + 35 = 375. One that would stick out is aimed at the right end of the visible
    // width instead.
    const std::int32_t width = widget->GetWidth();
    if (AddSaturate32(x, width) <= m_visibleWidth)
        params->Replace("endposx", TVariant(AddSaturate32(SubSaturate32(x, origin.X), width / 2)));
    else
        params->Replace("endposx", TVariant(SubSaturate32(m_visibleWidth, origin.X)));
    params->Replace("endposy",
                    TVariant(AddSaturate32(SubSaturate32(Top(widget), origin.Y), widget->GetHeight() / 2)));
    // The item stays hidden while its picture is on the way; its visibility is checked again when
    // the object arrives.
    widget->SetVisible(false);
    // The sign is dropped so that a mirrored item with zoom -1 gives 1, and the horizontal zoom
    // serves both axes.
    const double zoom =
        std::fabs(static_cast<double>(RoundHalfEven32(WidgetRoutines::DoubleProperty(widget, "zoomx", 1.0))));
    params->Replace("endzoomx", TVariant(zoom));
    params->Replace("endzoomy", TVariant(zoom));
    params->Replace("endangle", TVariant(0));
}

void TFindPlacesPanelManager::HighlightItemByObj(const ISceneObjectDefPtr& object)
{
    if (!object)
        return;
    if (m_itemsCount > 0) {
        std::int32_t widths = 0;
        std::int32_t counted = 0;
        // Counts the leading items whose widths, without intervals, stay below the visible width
        // less the margin: 550 for a width of 600. If the loop gets through the whole row,
        // everything fits again and a shifted row moves back by one item. That is one step per
        // call, not a jump to the start.
        for (; counted < m_itemsCount; ++counted) {
            const IWidgetPtr widget = m_items[counted].Widget;
            const std::int32_t next = AddSaturate32(widths, widget ? widget->GetWidth() : 0);
            if (next >= SubSaturate32(m_visibleWidth, FitMargin))
                break;
            widths = next;
        }
        if (counted == m_itemsCount && m_shift > 0)
            ScrollLeft(ItemAt(GetItemNum(object)).Widget);
    }
    m_placedNames += object->GetName() + ";";
}

void TFindPlacesPanelManager::GetOutWidget(const IWidgetPtr& widget)
{
    TOneRowOfVarWidthItemsPanelManager::GetOutWidget(widget);
    UpdateCountersOfItem();
    // Measured after the base call, so the arrows follow the row as the base leaves it. If no
    // items are left, the arrows are not touched.
    if (m_itemsCount > 0)
        SetArrowsByTotal(RowWidth(m_shift, m_itemsCount - 1));
}

// --- Hover label -------------------------------------------------------------------------

void TFindPlacesPanelManager::OnMouseMove(TPoint point, std::int32_t)
{
    const IItemListPanelWidgetPtr panel = GetPanelWidget();
    if (!panel)
        return;
    const TPoint p = panel->ScreenToWidget(point);
    const bool stop = panel->GetMouseStop();
    // The panel accepts the mouse only for this hit test, and its own setting is put back straight
    // after.
    panel->SetMouseStop(true);
    IWidgetPtr hit = panel->GetWidgetByPos(p);
    panel->SetMouseStop(stop);
    // A picture inside an item stands for its item.
    while (hit && hit != panel) {
        const IWidgetPtr owner = std::dynamic_pointer_cast<IWidget>(hit->GetOwner());
        if (!owner || owner == panel)
            break;
        hit = owner;
    }
    if (!hit || hit == panel) {
        panel->RemoveItemNameWidget();
        m_hoverName.clear();
        return;
    }
    // The same item as on the last move needs no new label. The name is stored before the caption
    // is checked, so an item without a caption isn't looked up again on every move either.
    if (hit->GetName() == m_hoverName)
        return;
    m_hoverName = hit->GetName();
    const ISceneObjectDefPtr object = GetObjectByWidget(hit, false);
    const std::string caption = object ? object->GetCaptionString() : std::string();
    if (IsNoCaption(caption)) {
        // No label may name the item left before.
        panel->RemoveItemNameWidget();
        return;
    }
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    // The label is centred on the item: left 140 and width 70 give 175.
    params->Replace("x", TVariant(hit->GetAnchorLeft() + WidgetRoutines::DoubleProperty(hit, "width", 0.0) / 2.0));
    params->Replace("y", TVariant(0));
    params->Replace("text", TVariant(caption));
    panel->CreateItemNameWidget(LabelFactory, params);
}

// --- Badges ------------------------------------------------------------------------------

void TFindPlacesPanelManager::UpdateItemByNumCountWidget(std::int32_t index)
{
    const TPanelItem& item = ItemAt(index);
    const IWidgetPtr widget = item.Widget;
    const IWidgetPtr text = widget ? widget->GetWidget("count_text") : nullptr;
    if (!IsItem(index) || !item.Obj || !text)
        return;
    const bool many = item.Count > 1;
    text->SetVisible(many);
    text->SetPropertyValue("text", TVariant(std::to_string(item.Count)));
    // The least 32-bit value means that no resting height has been noted yet. The first text seen
    // supplies it, and it then serves as the reference for the other items too.
    if (m_countTextTop == -2147483648.0)
        m_countTextTop = text->GetAnchorTop();
    const IWidgetPtr bar = widget->GetWidget("count_bar");
    if (!bar)
        return;
    // The item's width is taken out of m_curX here and added back at the end, so that a change of
    // width made in between is carried into it. The return above comes before the subtraction,
    // which keeps the two paired.
    m_curX = SubSaturate32(m_curX, widget->GetWidth());
    bar->SetVisible(many);
    // A count of 2 is the point at which the badge first appears, so the layout is adjusted for it
    // here.
    if (item.Count == 2) {
        const std::int32_t rise = SubSaturate32(Top(widget), m_startY);
        // Bar and text are moved up by as much as the item lies below m_startY: top 30 and start
        // 10 raise them by 20. The text is then no longer at its resting height, so a second call
        // doesn't raise them again.
        if (text->GetAnchorTop() == m_countTextTop && rise != 0) {
            bar->SetAnchorTop(bar->GetAnchorTop() - rise);
            text->SetAnchorTop(text->GetAnchorTop() - rise);
        }
        const IWidgetPtr picture = widget->GetWidget("inner_widget");
        // A picture narrower than the bar is pushed flush with the bar's right end: widths 30 and
        // 40 put it at 10. As its left is then no longer 0, this too happens once. The followers
        // are laid out again from this item's right edge, since its width may have changed.
        if (picture && picture->GetAnchorLeft() == 0 && picture->GetWidth() < bar->GetWidth()) {
            picture->SetAnchorLeft(bar->GetWidth() - picture->GetWidth());
            std::int32_t x = AddSaturate32(AddSaturate32(Left(widget), widget->GetWidth()), m_interval);
            for (std::int32_t i = index + 1; i < m_itemsCount; ++i) {
                if (const IWidgetPtr follower = m_items[i].Widget) {
                    follower->SetAnchorLeft(x);
                    x = AddSaturate32(x, AddSaturate32(follower->GetWidth(), m_interval));
                }
            }
        }
    }
    m_curX = AddSaturate32(m_curX, widget->GetWidth());
}

void TFindPlacesPanelManager::UpdateMovingBadge(const IGameManagersOwnerPtr& owner, const ISceneObjectDefPtr& object,
                                                std::int32_t count)
{
    const IWidgetPtr moving = owner->GetMovingWidget();
    // The carried object is matched by name, not by pointer. Its badge is shown for every count, 0
    // and 1 included, unlike the badges in the row.
    const ISceneObjectDefPtr movingObject = moving ? owner->GetMovingObjDef() : nullptr;
    if (!movingObject || movingObject->GetName() != object->GetName())
        return;
    ShowBadge(moving->GetWidget("inner/count_bar"), moving->GetWidget("inner/count_text"), true, count);
}

void TFindPlacesPanelManager::UpdateCountersOfItem()
{
    const IGameManagersOwnerPtr owner = m_owner.lock();
    const IUGDScenePtr scene = owner ? owner->GetUGDScene() : nullptr;
    std::string sequence;
    if (scene) {
        const TVariant value = scene->GetParam("names_activate_sequence");
        // The added ";" lets the first entry match as well: "cup/a;" becomes ";cup/a;". A value
        // that already starts with one still works.
        sequence = ";" + (value.IsUnassigned() ? std::string() : VarToStr(value));
    }
    for (std::int32_t i = 0; i < m_itemsCount; ++i) {
        const TPanelItem& item = m_items[i];
        const IWidgetPtr widget = item.Widget;
        if (!widget)
            continue;
        const IWidgetPtr bar = widget->GetWidget("count_bar");
        const IWidgetPtr text = widget->GetWidget("count_text");
        // Without an owner, or for an object whose locations are not all enabled, there is nothing
        // to count by and the badge is hidden.
        if (!owner || !item.Obj || !item.Obj->GetLocationsAllEnabled()) {
            ShowBadge(bar, text, false, 0);
            continue;
        }
        const std::string name = item.Obj->GetName();
        const ISceneObjectLocationCollectionPtr locations = item.Obj->GetLocations();
        std::int32_t count = 0;
        for (int j = 0; locations && j < locations->GetCount(); ++j) {
            const ISceneObjectLocationPtr location = locations->GetItems(TVariant(std::int32_t(j)));
            if (!location)
                continue;
            const std::string entry = name + "/" + location->GetName();
            // A place is looked for in its close-up view, or in the main scene when no such view
            // is found.
            IWidgetPtr group = owner->GetApproachWidget(location->GetApproachName());
            if (!group)
                group = owner->GetGroupWidget(gt_MainScene);
            const IWidgetPtr placed = group ? group->GetWidget(name + "_" + location->GetName()) : nullptr;
            // A place counts if its widget exists in the group and its entry isn't in the
            // sequence. With widgets for cup at a, b and c and ";cup/a;" in the sequence, the
            // count is 2 and the badge shows it; a count of 1 or 0 hides it.
            if (placed && sequence.find(";" + entry + ";") == std::string::npos)
                ++count;
        }
        UpdateMovingBadge(owner, item.Obj, count);
        if (count > 1) {
            ShowBadge(bar, text, true, count);
            UpdateMovingBadge(owner, item.Obj, count);
        } else {
            ShowBadge(bar, text, false, count);
        }
    }
}
