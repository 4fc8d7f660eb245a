/*
 * Carries found objects from the scene to the panel. An item of one or two entries passes through
 * fixed stages: FillItem notes where each entry starts, Clones makes a still and a moving copy,
 * Show and Fall create the widgets that animate them, and FreeItem reports the arrival and drops
 * the item. Update drives the later stages by watching for the stage's widget to die. Items are
 * addressed by their index in m_items, which calls to the owner or level manager may change, so
 * indices are checked again after such calls. Clones are found again by name.
 */
#include "level/FallObjManager.h"

#include <cmath>

#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// A widget property as a decimal number; `def` when it is missing or no number.
double FallNumber(const IWidgetPtr& widget, const std::string& name, double def)
{
    // A NaN counts as a missing value, since it would spoil the positions and sign tests worked
    // out from it.
    const double number = WidgetRoutines::DoubleProperty(widget, name, def);
    return std::isnan(number) ? def : number;
}

// The group a widget lies in, as a widget; nothing for a widget without one.
IWidgetPtr GroupOf(const IWidgetPtr& widget)
{
    return widget ? Supports<IWidget>(widget->GetOwner()) : nullptr;
}

std::string GroupName(const IWidgetPtr& group)
{
    return group ? group->GetName() : std::string();
}

// -1 for a negative zoom, else 1.
std::int32_t ZoomSign(const IWidgetPtr& clone, const std::string& name)
{
    // A zoom of -2.5 gives -1; zero or a missing property gives 1.
    return FallNumber(clone, name, 1.0) < 0.0 ? -1 : 1;
}

IParamCollectionPtr NewParams()
{
    return TAbstractObject::Create<TParamCollection>();
}

// Entry 0 gives "_clone0". Clones names the copies with it, and Show and Fall use it both to find
// them and to name their parameters, so the three must agree.
std::string Suffix(std::size_t j)
{
    return "_clone" + std::to_string(j);
}

}  // namespace

void TAbstractFallObjManager::Init(const IGameManagersOwnerPtr& owner)
{
    // Without a new owner the earlier links stay, but the list is still emptied. The owner and the
    // level manager are held weakly and locked at each use; the panel manager is held directly.
    if (owner) {
        m_owner = owner;
        const IItemListPanelWidgetPtr panel = owner->GetPanelGroup();
        m_panelManager = panel ? panel->GetManager() : nullptr;
        m_levelManager = owner->GetLevelManager();
    }
    // Only the list is emptied here: widgets of items still running are not ended, as DoneItems
    // would do.
    m_items.clear();
}

void TAbstractFallObjManager::Done()
{
    // Has to come first: it needs the owner to clear the dead widgets out of the animation group.
    DoneItems();
    m_owner.reset();
    m_panelManager.reset();
    m_levelManager.reset();
}

TSceneObjectType TAbstractFallObjManager::FocusType()
{
    // Without a level manager the objects count as hidden ones, which leaves out the special
    // handling of the identical and disposable kinds.
    const ILevelManagerPtr level = m_levelManager.lock();
    return level ? level->GetFocusObjectType() : sot_HiddenObject;
}

// Finds the moving copy only: the still one bears the same name but lies in the group of the found
// widget.
IWidgetPtr TAbstractFallObjManager::AnimationChild(const std::string& name)
{
    const IGameManagersOwnerPtr owner = m_owner.lock();
    const IWidgetPtr group = owner ? owner->GetGroupWidget(gt_LevelAnim) : nullptr;
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    return children ? children->GetItemsK(name) : nullptr;
}

// The activator, if given, is where the flight starts and where the zoom comes from. Without one
// both are taken from the found widget.
void TAbstractFallObjManager::AddFallObj(const IWidgetPtr& found, const IWidgetPtr& activator)
{
    if (!found)
        return;
    TFallItem item;
    item.Name = "kill_" + found->GetName();
    item.EntryCount = 1;
    // The list must have its size before FillItem, which ignores an index outside it.
    item.Entries->resize(1);
    FillItem(item, 0, found, activator);
    Clones(PushItem(item));
    // Without a source the found widget leaves the scene; its static clone takes its place.
    if (!activator)
        found->SetDead(true);
}

void TAbstractFallObjManager::FillItem(TFallItem& item, std::int32_t index, const IWidgetPtr& widget,
                                       const IWidgetPtr& source)
{
    if (!widget || index < 0 || static_cast<std::size_t>(index) >= item.Entries->size())
        return;
    TFallItem::TItem& entry = (*item.Entries)[static_cast<std::size_t>(index)];
    entry.Widget = widget;
    if (const IGameManagersOwnerPtr owner = m_owner.lock())
        owner->GetObjectDefAndLocationFromWidget(widget, entry.ObjectDef, entry.Location);
    // With a source, a zoom of -1.2 rounds to -1 and becomes 1. Without one the zoom is kept with
    // its sign, so the copy of a mirrored widget is mirrored too.
    if (source) {
        // The source's zoom made whole and positive: a mirrored source (-1) gives 1.
        entry.ZoomX = std::abs(static_cast<double>(RoundHalfEven32(FallNumber(source, "zoomx", 1.0))));
        entry.ZoomY = std::abs(static_cast<double>(RoundHalfEven32(FallNumber(source, "zoomy", 1.0))));
    } else {
        entry.ZoomX = FallNumber(widget, "zoomx", 1.0);
        entry.ZoomY = FallNumber(widget, "zoomy", 1.0);
    }
    if (m_panelManager && entry.ObjectDef) {
        if (const IWidgetPtr panelItem = m_panelManager->GetWidgetInPanelByObj(entry.ObjectDef)) {
            // Marks the panel item as having an object on its way; FreeItem sets the mark back to
            // 0 and shows the item again. A disposable object's item stays hidden for the flight.
            panelItem->SetPropertyValue("fly_obj", TVariant(std::int32_t{1}));
            panelItem->SetVisible(FocusType() != sot_DisposableObject);
        }
    }
    const IWidgetPtr start = source ? source : widget;
    entry.X = start->GetAnchorLeft();
    entry.Y = start->GetAnchorTop();
    const IWidgetPtr group = GroupOf(start);
    // A widget's anchor is relative to its group: 50 in an objects group at -120 starts at -70.
    // For other groups nothing is added here.
    if (group && group->GetName() == "objects_group") {
        entry.X += group->GetAnchorLeft();
        entry.Y += group->GetAnchorTop();
    }
}

// The copy in the list shares its entries with the caller's item. The index returned holds only
// until the list changes.
std::int32_t TAbstractFallObjManager::PushItem(const TFallItem& item)
{
    m_items.push_back(item);
    return static_cast<std::int32_t>(m_items.size()) - 1;
}

void TAbstractFallObjManager::PopItem(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return;
    // Items behind this one move down by one, so an index kept for any of them no longer fits.
    m_items.erase(m_items.begin() + index);
}

void TAbstractFallObjManager::Clones(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return;
    const IParamCollectionPtr params = NewParams();
    if (!params)
        return;
    // The name is copied because the calls below reach the owner, and a reference into the list
    // could be left dangling.
    const std::string name = m_items[static_cast<std::size_t>(index)].Name;
    // The entries are shared: the list's copy sees the changes.
    const std::shared_ptr<std::vector<TFallItem::TItem>> entries = m_items[static_cast<std::size_t>(index)].Entries;
    const bool identical = FocusType() == sot_IdenticalObject;
    for (std::size_t j = 0; j < entries->size(); ++j) {
        TFallItem::TItem& entry = (*entries)[j];
        const IWidgetPtr w = entry.Widget;
        if (!w)
            continue;
        const IWidgetOwnerPtr groupOwner = w->GetOwner();
        const IWidgetPtr group = Supports<IWidget>(groupOwner);
        std::int32_t dx = 0;
        const std::int32_t dy = 0;
        // Takes the group's scroll out again, and for the left half the half's own anchor too. A
        // group at -120 in a left half at 30 gives 120 - 30 = 90; in the right half it stays 120.
        if (identical && group && group->GetName() == "objects_group") {
            dx = -TruncSaturate32(group->GetAnchorLeft());
            // The right half's offset stays: its clones stand on the object, and the moving clone's
            // start (which holds the half's anchor) is in the screen's coordinates.
            if (const IWidgetPtr half = GroupOf(group); half && !InRightHalf(group))
                dx = SubSaturate32(dx, TruncSaturate32(half->GetAnchorLeft()));
        }
        params->Replace("name", TVariant(name + Suffix(j)));
        params->Replace("z", TVariant(w->GetZ()));
        params->Replace("centerx", w->GetPropertyValue("centerx"));
        params->Replace("centery", w->GetPropertyValue("centery"));
        params->Replace("anchor_left", TVariant(AddSaturate32(TruncSaturate32(w->GetAnchorLeft()), dx)));
        params->Replace("anchor_top", TVariant(AddSaturate32(TruncSaturate32(w->GetAnchorTop()), dy)));
        params->Replace("transparentlevel", TVariant(std::int32_t{w->GetTransparentLevel()}));
        params->Replace("angle", w->GetPropertyValue("angle"));
        params->Replace("zoomx", TVariant(entry.ZoomX));
        params->Replace("zoomy", TVariant(entry.ZoomY));
        // Size and picture are read from the inner widget, as the scene object around it is only
        // the frame that is placed and turned.
        if (const IWidgetPtr inner = w->GetWidget("inner_widget")) {
            params->Replace("width", TVariant(inner->GetWidth()));
            params->Replace("height", TVariant(inner->GetHeight()));
            params->Replace("resourcename", inner->GetPropertyValue("resourcename"));
            params->Replace("resourceleft", inner->GetPropertyValue("resourceleft"));
            params->Replace("resourcetop", inner->GetPropertyValue("resourcetop"));
        }
        // The still copy goes into the widget's own group, so it can use the widget's own
        // coordinates, and Show looks for it there.
        if (groupOwner && group) {
            if (const IWidgetPtr still = groupOwner->CreateWidget("widget_sceneobject", params)) {
                if (const IWidgetCollectionPtr children = group->GetWidgets())
                    children->Add(still);
            }
        }
        // The correction is written into the shared entry, so Clones may run only once for an
        // item; a second run would move the start again.
        entry.X += dx;
        entry.Y += dy;
        // The moving copy lies in the animation group, so it gets the start worked out in the
        // entry, not the widget's anchor. It is fully opaque or not as level 0 has it, whatever
        // the widget's own level was.
        params->Replace("anchor_left", TVariant(entry.X));
        params->Replace("anchor_top", TVariant(entry.Y));
        params->Replace("transparentlevel", TVariant(std::int32_t{0}));
        if (groupOwner) {
            if (const IWidgetPtr moving = groupOwner->CreateWidget("widget_sceneobject", params)) {
                if (const IGameManagersOwnerPtr owner = m_owner.lock())
                    owner->AddWidgetToGroup(moving, gt_LevelAnim, "");
            }
        }
    }
    Show(index);
}

void TAbstractFallObjManager::Show(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return;
    const IParamCollectionPtr params = NewParams();
    const std::string name = m_items[static_cast<std::size_t>(index)].Name;
    const auto entries = m_items[static_cast<std::size_t>(index)].Entries;
    for (std::size_t j = 0; j < entries->size(); ++j) {
        const TFallItem::TItem& entry = (*entries)[j];
        const std::string suffix = Suffix(j);
        // For an item "kill_cup", entry 0 sets name_clone0 to "kill_cup_0" and anim_clone0 to
        // "kill_cup_clone0"; near_clone0 holds the path of the still copy.
        params->Replace("name" + suffix, TVariant(name + "_" + std::to_string(j)));
        const IWidgetOwnerPtr groupOwner = entry.Widget ? entry.Widget->GetOwner() : nullptr;
        const IWidgetPtr still = groupOwner ? groupOwner->GetWidget(name + suffix) : nullptr;
        const IWidgetPtr moving = AnimationChild(name + suffix);
        if (moving) {
            // One end zoom serves the whole show, so with two entries the last moving copy decides
            // it. Only the sign is passed on, which brings the copy to full size but keeps it
            // mirrored.
            params->Replace("endzoomx", TVariant(ZoomSign(moving, "zoomx")));
            params->Replace("endzoomy", TVariant(ZoomSign(moving, "zoomy")));
        }
        params->Replace("endangle", TVariant(std::int32_t{0}));
        if (m_panelManager)
            m_panelManager->PreparePlaceParamsForObj(entry.ObjectDef, params);
        if (still)
            params->Replace("near" + suffix, TVariant(NearPath(still)));
        if (moving)
            params->Replace("anim" + suffix, TVariant(moving->GetName()));
    }
    const IGameManagersOwnerPtr owner = m_owner.lock();
    const IWidgetPtr show = owner ? owner->CreateWidget("gamefield_find_obj_show", params) : nullptr;
    if (show && owner)
        owner->AddWidgetToGroup(show, gt_LevelAnim, "");
    // The owner's calls may have changed the list.
    if (static_cast<std::size_t>(index) >= m_items.size())
        return;
    // Set even if no widget could be made: Update takes a missing one as ended and goes on to
    // Fall, so the item does not hang.
    m_items[static_cast<std::size_t>(index)].ShowWidget = show;
    m_items[static_cast<std::size_t>(index)].Showing = true;
}

void TAbstractFallObjManager::Fall(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return;
    // Cleared before the owner is called, so that the item no longer counts as being shown.
    m_items[static_cast<std::size_t>(index)].Showing = false;
    const IParamCollectionPtr params = NewParams();
    const std::string name = m_items[static_cast<std::size_t>(index)].Name;
    const auto entries = m_items[static_cast<std::size_t>(index)].Entries;
    for (std::size_t j = 0; j < entries->size(); ++j) {
        const TFallItem::TItem& entry = (*entries)[j];
        const std::string suffix = Suffix(j);
        const std::string number = std::to_string(j);
        params->Replace("name" + suffix, TVariant(name + "_" + number));
        const IWidgetPtr moving = AnimationChild(name + suffix);
        if (moving) {
            // Unlike the show, the fall gets the signs for each entry as well: entry 1 sets
            // endzoomx1 and centerzoomx1 next to the common endzoomx.
            const TVariant signX(ZoomSign(moving, "zoomx"));
            const TVariant signY(ZoomSign(moving, "zoomy"));
            params->Replace("endzoomx", signX);
            params->Replace("endzoomx" + number, signX);
            params->Replace("centerzoomx" + number, signX);
            params->Replace("endzoomy", signY);
            params->Replace("endzoomy" + number, signY);
            params->Replace("centerzoomy" + number, signY);
        }
        params->Replace("endangle", TVariant(std::int32_t{0}));
        params->Replace("endangle" + number, TVariant(std::int32_t{0}));
        if (m_panelManager)
            m_panelManager->PreparePlaceParamsForObj(entry.ObjectDef, params);
        if (moving)
            params->Replace("anim" + suffix, TVariant(moving->GetName()));
    }
    const IGameManagersOwnerPtr owner = m_owner.lock();
    const IWidgetPtr fall = owner ? owner->CreateWidget("gamefield_find_obj_fall", params) : nullptr;
    if (fall && owner) {
        owner->AddWidgetToGroup(fall, gt_LevelAnim, "");
        fall->SetPaused(false);
    }
    // The owner's calls above may have shortened the list.
    if (static_cast<std::size_t>(index) >= m_items.size())
        return;
    // As with the show, a missing fall widget counts as ended, so the item is still freed and its
    // objects still arrive.
    m_items[static_cast<std::size_t>(index)].FallWidget = fall;
    m_items[static_cast<std::size_t>(index)].Falling = true;
}

void TAbstractFallObjManager::Update()
{
    // Last item first: removing item i leaves the items still to visit in place.
    for (auto i = static_cast<std::int32_t>(m_items.size()) - 1; i >= 0; --i) {
        // The calls of an earlier pass may have removed more than one item, so the index is
        // checked afresh.
        if (static_cast<std::size_t>(i) >= m_items.size())
            continue;
        TFallItem& showing = m_items[static_cast<std::size_t>(i)];
        if (showing.Showing && (!showing.ShowWidget || showing.ShowWidget->GetDead())) {
            // The widget is taken out of the item before Done is called on it, so the list no
            // longer leads to a widget that is being ended.
            const IWidgetPtr show = std::move(showing.ShowWidget);
            showing.ShowWidget.reset();
            if (show)
                show->Done();
            Fall(i);
        }
        if (static_cast<std::size_t>(i) >= m_items.size())
            continue;
        // Fetched anew because Fall may have changed the list and left the first reference
        // dangling. A fall that could not be created is freed in this same pass.
        TFallItem& falling = m_items[static_cast<std::size_t>(i)];
        if (falling.Falling && (!falling.FallWidget || falling.FallWidget->GetDead())) {
            const IWidgetPtr fall = std::move(falling.FallWidget);
            falling.FallWidget.reset();
            if (fall)
                fall->Done();
            FreeItem(i);
        }
    }
}

void TAbstractFallObjManager::FreeItem(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return;
    // Cleared before the calls below, so an Update that runs during them does not free the item a
    // second time.
    m_items[static_cast<std::size_t>(index)].Falling = false;
    // A copy: the level manager's calls may change the list.
    const std::vector<TFallItem::TItem> entries = *m_items[static_cast<std::size_t>(index)].Entries;
    // Identifies the item afterwards: the index is used for the removal only if the item there
    // still begins with this widget.
    const IWidgetPtr marker = entries.empty() ? nullptr : entries.front().Widget;
    for (const TFallItem::TItem& entry : entries) {
        if (!entry.Widget)
            continue;
        // Locked again for each entry, as the manager may be gone after the call for the one
        // before.
        if (const ILevelManagerPtr level = m_levelManager.lock())
            level->ObjectArrivedInPanel(entry.Widget, entry.ObjectDef, entry.Location);
        if (m_panelManager && entry.ObjectDef) {
            // Looked up only after the level manager was told, since that call may take the item
            // out of the panel, as the double-scene manager does for a left twin.
            if (const IWidgetPtr panelItem = m_panelManager->GetWidgetInPanelByObj(entry.ObjectDef)) {
                panelItem->SetPropertyValue("fly_obj", TVariant(std::int32_t{0}));
                // A panel check during the flight left the item inactive: an item that stays (more
                // of its objects to find) is judged again where it stands, or they never count.
                if (!m_panelManager->IsObjActive(entry.ObjectDef))
                    m_panelManager->CheckVisibleItemByWidget(panelItem, 0);
                panelItem->SetVisible(true);
            }
        }
    }
    // The item is removed where it now stands (a call above may have moved or ended it).
    if (static_cast<std::size_t>(index) < m_items.size() && !m_items[static_cast<std::size_t>(index)].Entries->empty() &&
        m_items[static_cast<std::size_t>(index)].Entries->front().Widget == marker)
        PopItem(index);
}

void TAbstractFallObjManager::DoneItems()
{
    // The list is emptied before a widget is touched. Objects still in flight are dropped without
    // being reported to the level manager.
    std::vector<TFallItem> items;
    items.swap(m_items);
    for (TFallItem& item : items) {
        if (item.ShowWidget)
            item.ShowWidget->SetDead(true);
        if (item.FallWidget)
            item.FallWidget->SetDead(true);
    }
    // Lets go of the items' own hold on the widgets before the group removes the dead ones.
    items.clear();
    if (const IGameManagersOwnerPtr owner = m_owner.lock()) {
        const IWidgetPtr group = owner->GetGroupWidget(gt_LevelAnim);
        if (const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr)
            children->RemoveDeadWidgets();
    }
}

bool TAbstractFallObjManager::InRightHalf(const IWidgetPtr& group)
{
    // Compares the group itself, because the groups of both halves are called objects_group.
    const IGameManagersOwnerPtr owner = m_owner.lock();
    return owner && group && owner->GetGroupWidget(gt_RightScene) == group;
}

std::string TAbstractFallObjManager::NearPath(const IWidgetPtr& still)
{
    // The still copy must not be null. One in an approach called "desk" gives
    // "approaches_group/desk/" and its name; one in the left half gives "left_part/objects_group/"
    // and its name.
    const IWidgetPtr group = GroupOf(still);
    const std::string groupName = GroupName(group);
    if (groupName != "objects_group")
        return "approaches_group/" + groupName + "/" + still->GetName();
    // A half's objects group lies below its half: the path names it from the screen's root.
    const IGameManagersOwnerPtr owner = m_owner.lock();
    if (owner && group == owner->GetGroupWidget(gt_LeftScene))
        return "left_part/objects_group/" + still->GetName();
    if (InRightHalf(group))
        return "right_part/objects_group/" + still->GetName();
    return "objects_group/" + still->GetName();
}

void TAbstractFallObjManager::ShiftDoubleStart(TFallItem::TItem& entry)
{
    const IWidgetPtr group = GroupOf(entry.Widget);
    if (!group)
        return;
    const IWidgetPtr holder = GroupOf(group);
    const IGameManagersOwnerPtr owner = m_owner.lock();
    const IWidgetPtr left = owner ? GroupOf(owner->GetGroupWidget(gt_LeftScene)) : nullptr;
    const IWidgetPtr right = owner ? GroupOf(owner->GetGroupWidget(gt_RightScene)) : nullptr;
    // Works on the start FillItem left. A right twin at 50 in a group at -120 comes in as -70;
    // with a shift of 20 and the half at 512 it becomes 422. Clones then takes the group's -120
    // out again and ends at 542, which is 50 - 20 + 512.
    auto fromHalf = [&](const IWidgetPtr& half) {
        entry.X = entry.X - TruncSaturate32(FallNumber(half, "shiftleft", 0.0)) + TruncSaturate32(half->GetAnchorLeft());
    };
    // The halves are told apart by the name of the widget holding the group. A group in neither,
    // such as an approach view, adds its own anchor instead.
    if (holder && left && holder->GetName() == left->GetName())
        fromHalf(left);
    else if (holder && right && holder->GetName() == right->GetName())
        fromHalf(right);
    else
        entry.X += TruncSaturate32(group->GetAnchorLeft());
}

void TAbstractFallObjManager::AddDoubleFallObj(const IWidgetPtr& first, const IWidgetPtr& second,
                                               const IWidgetPtr& firstSource, const IWidgetPtr& secondSource)
{
    // Both twins travel as one item named after the first, so they show, fall and arrive together.
    // A missing second leaves its entry without a widget, and the later steps pass over it.
    if (!first)
        return;
    TFallItem item;
    item.Name = "kill_" + first->GetName();
    item.EntryCount = 2;
    item.Entries->resize(2);
    FillItem(item, 0, first, firstSource);
    FillItem(item, 1, second, secondSource);
    // Belongs between FillItem, which sets the start, and Clones, which places the moving copies
    // by it.
    for (TFallItem::TItem& entry : *item.Entries) {
        if (entry.Widget)
            ShiftDoubleStart(entry);
    }
    const std::int32_t index = PushItem(item);
    Clones(index);
    // Both moving clones face the same way.
    const IWidgetPtr clone0 = AnimationChild(item.Name + Suffix(0));
    const IWidgetPtr clone1 = AnimationChild(item.Name + Suffix(1));
    if (clone0 && clone1) {
        const double zoom0 = FallNumber(clone0, "zoomx", 1.0);
        const double zoom1 = FallNumber(clone1, "zoomx", 1.0);
        // Zooms of 1 and -1 turn the second copy to 1; only the sign changes, not the size. Clones
        // has already made a show from the old signs, so Show runs again to read the new ones.
        if ((zoom0 < 0.0 && zoom1 > 0.0) || (zoom0 > 0.0 && zoom1 < 0.0))
            clone1->SetPropertyValue("zoomx", TVariant(-zoom1));
    }
    // The show made above keeps running in the animation group until it ends by itself.
    Show(index);
}
