/*
 * Keeps the records behind the objects panel: the object an item stands for, how many of it are
 * left and the widget that shows it. Records 0 to m_itemsCount - 1 are items; the one at
 * m_itemsCount is a spare that failed lookups land on and the next add fills. DeleteItemByObj
 * lowers a count and, at zero, queues the item. Repeated calls of CheckForNewAnimationNeeded then
 * work through the queue one step at a time, and the gap is closed as m_addType says. Init binds
 * the panel and resets this state, while Done kills the widgets and lets go of both.
 */
#include "level/PanelManagers.h"

#include <algorithm>
#include <utility>

#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

constexpr std::int32_t DefaultItemCapacity = 20;

// Completes a round of SetDead calls by having the panel drop its dead children. Does nothing when
// the panel or its collection is gone.
void RemoveDeadPanelChildren(const IItemListPanelWidgetPtr& panel)
{
    if (const IWidgetCollectionPtr children = panel ? panel->GetWidgets() : nullptr)
        children->RemoveDeadWidgets();
}

}  // namespace

TPanelItem& TAbstractPanelManager::ItemAt(std::int32_t index)
{
    // The test is against the number of records, not m_itemsCount, so the index GetItemNum gives
    // for "not found" reaches the spare record.
    if (index >= 0 && static_cast<std::size_t>(index) < m_items.size())
        return m_items[index];
    // Reset on each use, so that nothing written through an earlier reference shows up in a later
    // answer.
    m_outside = TPanelItem{};
    return m_outside;
}

void TAbstractPanelManager::InitItems(std::int32_t count)
{
    m_items.assign(static_cast<std::size_t>(std::max(count, 1)), TPanelItem{});
}

void TAbstractPanelManager::DoneItems()
{
    // Walks all records, not just the counted items, so a widget already put in the spare record
    // is killed too. The vector keeps its size.
    for (TPanelItem& item : m_items) {
        if (item.Widget)
            item.Widget->SetDead(true);
        item = TPanelItem{};
    }
    RemoveDeadPanelChildren(GetPanelWidget());
    m_itemsCount = 0;
}

// Clears the record only: the widget is not killed and m_itemsCount is not lowered, both of which
// are left to the caller.
void TAbstractPanelManager::FreeItem(std::int32_t index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_items.size())
        m_items[index] = TPanelItem{};
}

void TAbstractPanelManager::CopyItem(std::int32_t from, std::int32_t to)
{
    const auto size = static_cast<std::int32_t>(m_items.size());
    if (from < 0 || from >= size || to < 0 || to >= size || from == to)
        return;
    // Both records now share the same object and widget, so callers free the source straight
    // afterwards; otherwise GetItemNum could find the item twice.
    m_items[to] = m_items[from];
}

void TAbstractPanelManager::Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity)
{
    if (owner)
        m_panelWidget = owner->GetPanelGroup();
    // A capacity of 0 would leave no spare record for the first add.
    InitItems(itemCapacity > 0 ? itemCapacity : DefaultItemCapacity);
    m_itemsCount = 0;
    m_waitAnimation = m_workPending = m_itemsMouseStop = false;
    m_itemFactory.clear();
    m_moveFactory.clear();
    m_hideFactory.clear();
    m_startX = m_startY = 0;
    m_curX = m_startX;
    m_visibleWidth = m_interval = 0;
    m_addType = iat_Replace;
    m_countTextTop = -2147483648.0;
}

void TAbstractPanelManager::Done()
{
    // Has to come before the panel reference is reset, because DoneItems reaches the panel's
    // children through it.
    DoneItems();
    m_items.clear();
    m_panelWidget.reset();
}

void TAbstractPanelManager::AddItemForObj(const ISceneObjectDefPtr& object)
{
    if (m_items.empty())
        InitItems(DefaultItemCapacity);
    // The spare record becomes the new item. A widget already placed in it is kept and adjusted
    // below.
    TPanelItem& item = m_items[m_itemsCount];
    item.Count = 1;
    // An item starting beyond the visible width is inactive. The check below can hide a visible
    // widget but does not show a hidden one.
    item.Active = m_curX <= m_visibleWidth;
    if (item.Widget) {
        if (item.Widget->GetVisible())
            item.Widget->SetVisible(item.Active);
        item.Widget->SetMouseStop(m_itemsMouseStop);
    }
    item.Obj = object;
    ++m_itemsCount;
    // At least one empty record after the last item.
    if (m_items.size() <= static_cast<std::size_t>(m_itemsCount))
        m_items.resize(static_cast<std::size_t>(m_itemsCount) + 3);
    UpdateCountersOfItem();
}

void TAbstractPanelManager::PreparePlaceParamsForObj(const ISceneObjectDefPtr& object,
                                                     const IParamCollectionPtr& params)
{
    if (!params)
        return;
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (const IWidgetPtr widget = ItemAt(GetItemNum(object)).Widget) {
        // The screen's origin in widget coordinates, so anchor minus origin gives the screen
        // position: an anchor of 5 with an origin of -100 gives 105.
        const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
        x = SubSaturate32(RoundHalfEven32(widget->GetAnchorLeft()), origin.X);
        y = SubSaturate32(RoundHalfEven32(widget->GetAnchorTop()), origin.Y);
    }
    params->Replace("endposx", TVariant(x));
    params->Replace("endposy", TVariant(y));
}

// Returns whether the object had an item. A count of 3 becomes 2 and is just redrawn; a count of 1
// becomes 0 and the item is queued, but it stays in the list until CheckForNewAnimationNeeded
// removes it.
bool TAbstractPanelManager::DeleteItemByObj(const ISceneObjectDefPtr& object)
{
    const std::int32_t i = GetItemNum(object);
    if (!IsItem(i))
        return false;
    TPanelItem& item = m_items[i];
    --item.Count;
    if (item.Count > 0) {
        UpdateItemByNumCountWidget(i);
        return true;
    }
    m_workPending = true;
    item.HidePending = true;
    // With no animation to wait for, the hide step runs at once and turns the mark into
    // DeletePending. Otherwise HidePending stays set for CheckForNewAnimationNeeded to pick up.
    if (!m_waitAnimation)
        HideObjByNum(i);
    return true;
}

// Shows the panel as if one object had left, without recording it. With a count of 3 the layout
// draws 2 and the record goes back to 3, so the later DeleteItemByObj still makes the real
// decrement. A last object has its widget hidden instead.
void TAbstractPanelManager::GetOutWidget(const IWidgetPtr& widget)
{
    const std::int32_t i = GetItemNum(widget);
    if (!IsItem(i))
        return;
    TPanelItem& item = m_items[i];
    if (item.Count < 2) {
        if (widget)
            widget->SetVisible(false);
        return;
    }
    // The number shown is one less than the number kept.
    --m_items[i].Count;
    UpdateItemByNumCountWidget(i);
    ++m_items[i].Count;
}

// One step of the queue per call; true means something was done or is still animating. For a
// single queued item already marked DeletePending, the first call removes it and returns true, and
// the next finds nothing and returns false.
bool TAbstractPanelManager::CheckForNewAnimationNeeded()
{
    if (!m_workPending)
        return false;
    if (!m_waitAnimation) {
        bool done = false;
        // Removals go before hides, so an item already hidden leaves the list before another
        // begins to hide.
        for (std::int32_t i = 0; i < m_itemsCount && !done; ++i) {
            if (m_items[i].DeletePending) {
                DeleteObjByNumAndStartMoving(i);
                done = true;
            }
        }
        for (std::int32_t i = 0; i < m_itemsCount && !done; ++i) {
            if (m_items[i].HidePending) {
                HideObjByNum(i);
                done = true;
            }
        }
        // Replaces the value DeleteObjByNumAndStartMoving left. After a step it is true, which
        // makes the next call scan again; it turns false once a scan finds nothing.
        m_workPending = done;
        return done;
    }
    // Worked out afresh from the items. When the last animation has ended this call returns false,
    // but m_workPending is still true, so the next call goes on with the queue.
    m_waitAnimation = false;
    for (std::int32_t i = 0; i < m_itemsCount; ++i) {
        const TPanelItem& item = m_items[i];
        // Items outside the visible part do not hold up the queue, even while marked as animating.
        if (item.Widget && item.Animating && item.Active) {
            m_waitAnimation = true;
            break;
        }
    }
    return m_waitAnimation;
}

void TAbstractPanelManager::SetAnimatingItemByWidget(const IWidgetPtr& widget, bool animating)
{
    const std::int32_t i = GetItemNum(widget);
    // A widget without an item changes nothing: the spare record stays empty.
    if (!IsItem(i))
        return;
    m_items[i].Animating = animating;
    if (animating)
        m_waitAnimation = true;
    // Set at the end of an animation as well, since CheckForNewAnimationNeeded returns early
    // without it and would not notice that the wait is over.
    m_workPending = true;
}

// An item is active only when it fits wholly in the visible part and is not flying. With a visible
// width of 300 and a shift of 50, an anchor of 280 gives a left edge of 230: a width of 60 ends at
// 290 and shows, a width of 80 ends at 310 and is hidden.
void TAbstractPanelManager::CheckVisibleItemByWidget(const IWidgetPtr& widget, std::int32_t shift)
{
    const std::int32_t i = GetItemNum(widget);
    if (!IsItem(i))
        return;
    const double left = widget->GetAnchorLeft() - shift;
    const std::int32_t right = TruncSaturate32(left + widget->GetWidth());
    const bool flying = WidgetRoutines::DoubleProperty(widget, "fly_obj", 0.0) != 0.0;
    const bool active = right <= m_visibleWidth && left >= 0 && !flying;
    m_items[i].Active = active;
    widget->SetVisible(active);
}

bool TAbstractPanelManager::IsObjActive(const ISceneObjectDefPtr& object)
{
    return ItemAt(GetItemNum(object)).Active;
}

IWidgetPtr TAbstractPanelManager::GetWidgetInPanelByObj(const ISceneObjectDefPtr& object)
{
    return ItemAt(GetItemNum(object)).Widget;
}

ISceneObjectDefPtr TAbstractPanelManager::GetObjectByWidget(const IWidgetPtr& widget, bool twin)
{
    const std::int32_t i = GetItemNum(widget);
    if (!IsItem(i))
        return nullptr;
    return twin ? m_items[i].AnotherObj : m_items[i].Obj;
}

double TAbstractPanelManager::GetParamOfObjWidget(const ISceneObjectDefPtr&, const std::string& name)
{
    // Scales default to 1, which leaves the size unchanged; other names give 0.
    return name == "zoom" || name == "zoomx" || name == "zoomy" ? 1.0 : 0.0;
}

ISceneObjectDefPtr TAbstractPanelManager::GetAnotherSceneObj(const ISceneObjectDefPtr& object)
{
    const TPanelItem& item = ItemAt(GetItemNum(object));
    // Works from either half of a pair. An unknown object lands on the empty spare record and
    // gives null.
    return item.Obj == object ? item.AnotherObj : item.Obj;
}

void TAbstractPanelManager::UpdateAllVisibleItemsCount()
{
    for (std::int32_t i = 0; i < m_itemsCount; ++i) {
        if (m_items[i].Active && m_items[i].Widget) {
            m_items[i].Widget->SetVisible(true);
            UpdateItemByNumCountWidget(i);
        }
    }
    UpdateCountersOfItem();
}

// Changes the number of records, not m_itemsCount. With 5 items, a request for 3 keeps 6 records
// and a request for 10 gives 10.
void TAbstractPanelManager::SetItemsCount(std::int32_t count)
{
    // The spare record after the last item always stays.
    const std::int32_t records = std::max(count, AddSaturate32(m_itemsCount, 1));
    // New records here are zero throughout, FindTime included.
    TPanelItem zero;
    zero.FindTime = 0;
    m_items.resize(static_cast<std::size_t>(records), zero);
}

void TAbstractPanelManager::SetFindObjTime(const ISceneObjectDefPtr& object, std::int32_t& delay, double&, double&)
{
    const IItemListPanelWidgetPtr panel = GetPanelWidget();
    const std::int32_t i = GetItemNum(object);
    if (!panel || !IsItem(i))
        return;
    const std::int32_t now = RoundHalfEven32(WidgetRoutines::DoubleProperty(panel, "currenttime", 0.0));
    // The delay is counted from the panel's own clock: at 1000 with a delay of 250 the time stored
    // is 1250. The delay itself is not changed.
    m_items[i].FindTime = AddSaturate32(now, delay);
}

std::int32_t TAbstractPanelManager::GetActiveObjectItemsCount(const ISceneObjectDefPtr& object)
{
    const TPanelItem& item = ItemAt(GetItemNum(object));
    return item.Active ? item.Count : 0;
}

// Swaps whole records, counts and pending marks included, but moves no widget on screen. Only Obj
// is compared, not the twin, and nothing happens unless both objects are found.
void TAbstractPanelManager::SwitchItem(const ISceneObjectDefPtr& first, const ISceneObjectDefPtr& second)
{
    std::int32_t i = -1;
    std::int32_t j = -1;
    for (std::int32_t k = 0; k < m_itemsCount; ++k) {
        if (first && m_items[k].Obj == first)
            i = k;
        if (second && m_items[k].Obj == second)
            j = k;
    }
    if (i >= 0 && j >= 0)
        std::swap(m_items[i], m_items[j]);
}

// Removes one item and closes its gap. Removing B from A B C D gives A C D when the following
// items move back, and A D C when the last one takes the place.
void TAbstractPanelManager::DeleteObjByNumAndStartMoving(std::int32_t index)
{
    if (!IsItem(index))
        return;
    double left = 0.0;
    double top = 0.0;
    if (const IWidgetPtr widget = m_items[index].Widget) {
        // Read before the widget is killed, because the layouts' move steps are handed the place
        // that became free.
        left = widget->GetAnchorLeft();
        top = widget->GetAnchorTop();
        widget->SetDead(true);
        RemoveDeadPanelChildren(GetPanelWidget());
    }
    FreeItem(index);
    m_workPending = false;
    double x = left;
    switch (m_addType) {
    case iat_MoveLeftByNum:
        for (std::int32_t i = index + 1; i < m_itemsCount; ++i)
            MoveObjByNumForPreviosObjPlace(i, x);
        break;
    case iat_MoveUpByCol:
        // Stops at the last item, whatever the layout answers.
        for (std::int32_t i = index + 1; i < m_itemsCount && MoveObjByNumUpInColumn(i, x); ++i) {
        }
        break;
    case iat_Replace:
    default:
        ReplaceObjByNumAndCoords(m_itemsCount - 1, index, left, top);
        break;
    }
    // Lowered only after the moves, which use the old count to find the last item.
    --m_itemsCount;
    m_workPending = false;
    // Pending marks travel with their records, so the remaining items are searched again for
    // queued work.
    for (std::int32_t i = 0; i < m_itemsCount; ++i)
        m_workPending = m_workPending || m_items[i].DeletePending || m_items[i].HidePending;
}

// Passes the item from the hide step to the removal step. There is no animation here, so it can be
// removed on the next pass.
void TAbstractPanelManager::HideObjByNum(std::int32_t index)
{
    if (const IItemListPanelWidgetPtr panel = GetPanelWidget())
        panel->PlaySound("sound_panel_item_hide", false, 0, 0);
    if (!IsItem(index))
        return;
    m_items[index].DeletePending = true;
    m_items[index].HidePending = false;
    m_hideHappened = true;
}

void TAbstractPanelManager::MoveObjByNumForPreviosObjPlace(std::int32_t index, double&)
{
    // Only the first move after a hide plays the sound; the flag is cleared so that the rest of
    // the same shift stays silent.
    if (m_hideHappened) {
        if (const IItemListPanelWidgetPtr panel = GetPanelWidget())
            panel->PlaySound("sound_panel_items_move", false, 0, 0);
    }
    m_hideHappened = false;
    if (index < 1)
        return;
    CopyItem(index, index - 1);
    FreeItem(index);
}

void TAbstractPanelManager::ReplaceObjByNumAndCoords(std::int32_t from, std::int32_t to, double, double)
{
    // When the removed item was itself the last, both indexes are equal: the copy does nothing and
    // the record is cleared again.
    CopyItem(from, to);
    FreeItem(from);
}

bool TAbstractPanelManager::MoveObjByNumUpInColumn(std::int32_t index, double& x)
{
    MoveObjByNumForPreviosObjPlace(index, x);
    // True asks the caller to go on with the next item, so without an override this mode shifts
    // items just as iat_MoveLeftByNum does.
    return true;
}

std::int32_t TAbstractPanelManager::GetItemNum(const ISceneObjectDefPtr& object)
{
    // No object has no item: an item's missing twin is no match.
    if (!object)
        return m_itemsCount;
    for (std::int32_t i = 0; i < m_itemsCount; ++i) {
        if (m_items[i].Obj == object || m_items[i].AnotherObj == object)
            return i;
    }
    return m_itemsCount;
}

std::int32_t TAbstractPanelManager::GetItemNum(const IWidgetPtr& widget)
{
    if (!widget)
        return m_itemsCount;
    for (std::int32_t i = 0; i < m_itemsCount; ++i) {
        if (m_items[i].Widget == widget)
            return i;
    }
    return m_itemsCount;
}

bool TAbstractPanelManager::DublicateObj(const ISceneObjectDefPtr& object)
{
    const std::int32_t i = GetItemNum(object);
    if (!IsItem(i))
        return false;
    // The object is not null here, since a null one has no item. When all locations are enabled
    // the item's count stays as it is, however many places there are.
    if (!object->GetLocationsAllEnabled()) {
        m_items[i].Count = AddSaturate32(m_items[i].Count, 1);
        UpdateItemByNumCountWidget(i);
    }
    return true;
}

void TAbstractPanelManager::ShowObjectRect(const IWidgetPtr& widget, const std::string& path,
                                           const ISceneObjectDefPtr& object)
{
    if (!widget || !object)
        return;
    widget->SetPropertyValue(path + "/resourceleft", TVariant(object->GetResourceLeft()));
    widget->SetPropertyValue(path + "/resourcetop", TVariant(object->GetResourceTop()));
}

IWidgetPtr TAbstractPanelManager::CreateNewItemWidget(const ISceneObjectDefPtr& object, std::int32_t left,
                                                      std::int32_t top)
{
    // Null does not have to mean failure: for an object that already has an item, DublicateObj has
    // done the work, raising the count where needed. A new widget is only returned, so the caller
    // has to store it in a record.
    if (!object || DublicateObj(object))
        return nullptr;
    const IItemListPanelWidgetPtr panel = GetPanelWidget();
    if (!panel)
        return nullptr;
    return panel->CreateItemWidget(object->GetName(), object->GetResourceName(), left, top, object->GetWidth(),
                                   object->GetHeight(), m_itemFactory);
}
