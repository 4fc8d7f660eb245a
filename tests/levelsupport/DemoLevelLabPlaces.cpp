// The lab's places levels: dragging inventory items onto their places, a simple form of the play
// screen's drag, drop and put-back, the panel manager's mouse moves and the arrow buttons.
#include <cmath>

#include "engine/InputCodes.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "model/SceneInterfaces.h"
#include "play/SceneWidgetServices.h"
#include "tests/levelsupport/DemoLevelLab.h"

namespace {

// The game field's rows: a release below them is no drop.
constexpr std::int32_t PlacesFieldBottom = 675;

// -1 or 1: the sign of a panel item's zoom.
std::int32_t PlacesSign(double value)
{
    // Only the direction of the zoom survives: -0.4 gives -1, 0.4 gives 1, and 0 counts as
    // positive.
    return value < 0 ? -1 : 1;
}

}  // namespace

// The answer is given at once, but the work is queued as steps in m_placesSteps. The answer
// therefore rests on m_dragging and m_dragPending as they stand now, not as steps still waiting
// will leave them.
bool TDemoLevelLab::PlacesMouse(std::uint32_t message, TPoint point)
{
    if (!m_levelPlayed || !m_levelManager)
        return false;
    switch (message) {
    case MM_Move:
        m_placesSteps.push_back([this, point] {
            // The drag is tested when the step runs, not when it is queued, so a move that follows
            // a press can already find the copy which that press made.
            if (m_dragging && m_movingWidget) {
                // The copy moves by the difference from the last point, which keeps it at the same
                // offset from the pointer: from (100, 50) to (110, 45) its left grows by 10 and
                // its top shrinks by 5.
                m_movingWidget->SetAnchorLeft(m_movingWidget->GetAnchorLeft() + (point.X - m_dragLast.X));
                m_movingWidget->SetAnchorTop(m_movingWidget->GetAnchorTop() + (point.Y - m_dragLast.Y));
                m_dragLast = point;
                return;
            }
            const IItemListPanelWidgetPtr panel = GetPanelGroup();
            if (const IPanelManagerPtr manager = panel ? panel->GetManager() : nullptr)
                manager->OnMouseMove(point, 0);
        });
        return false;
    case MM_LeftDown:
        // A second press during a drag, or while one is queued, is swallowed without a step, so
        // two presses cannot both start a copy.
        if (m_dragging || m_dragPending)
            return true;
        if (!InventoryItemAt(point))
            return false;
        // Set before the step has run, so that a release arriving in between still queues its drop
        // instead of being turned away below.
        m_dragPending = true;
        m_placesSteps.push_back([this, point] { PressInventory(point); });
        return true;
    case MM_LeftUp:
        if (!m_dragging && !m_dragPending)
            return false;
        m_placesSteps.push_back([this, point] { DropAt(point); });
        return true;
    default:
        return false;
    }
}

bool TDemoLevelLab::PlacesEvent(const IWidgetPtr& sender)
{
    const bool left = sender == GetWidget("ui_group/button_inventory_scroll_left");
    if (!left && sender != GetWidget("ui_group/button_inventory_scroll_right"))
        return false;
    // One press is held at a time: another arrow pressed before this one has run replaces it.
    // Panel and manager are looked up when it runs, because the level may have ended by then.
    m_pendingPress = [this, left] {
        const IItemListPanelWidgetPtr panel = GetPanelGroup();
        const IPanelManagerPtr manager = m_levelPlayed && panel ? panel->GetManager() : nullptr;
        if (!manager)
            return;
        if (left)
            manager->ScrollLeft(nullptr);
        else
            manager->ScrollRight(nullptr);
    };
    return true;
}

// Gives the item's outermost widget inside the panel, or null. PlacesMouse uses it to decide
// whether a press counts, and PressInventory asks again because the panel may have changed before
// its step runs.
IWidgetPtr TDemoLevelLab::InventoryItemAt(TPoint point)
{
    const IItemListPanelWidgetPtr panel = GetPanelGroup();
    const IPanelManagerPtr manager = panel ? panel->GetManager() : nullptr;
    if (!manager || !manager->NeedProcessMouse())
        return nullptr;
    const bool stop = panel->GetMouseStop();
    // The mouse stop is raised for the search alone. The old value must go back right after it, or
    // a mere lookup would change how the panel takes the mouse.
    panel->SetMouseStop(true);
    IWidgetPtr hit = panel->GetWidgetByPos(panel->ScreenToWidget(point));
    panel->SetMouseStop(stop);
    // Climbs from the widget that was hit to the one the panel owns directly: with a picture
    // inside an item inside the panel, a hit on the picture ends at the item.
    while (hit && hit != panel) {
        const IWidgetPtr owner = std::dynamic_pointer_cast<IWidget>(hit->GetOwner());
        if (!owner || owner == panel)
            break;
        hit = owner;
    }
    // A hit on the bare panel, or on a child for which the manager knows no object, is no item.
    if (!hit || hit == panel || !manager->GetObjectByWidget(hit, false))
        return nullptr;
    return hit;
}

// Makes the copy that follows the pointer. The drag fields are set only after the copy has been
// added to the animation group, so a false return leaves them as they were.
bool TDemoLevelLab::StartDrag(const ISceneObjectDefPtr& object, TPoint point)
{
    if (!object)
        return false;
    const IItemListPanelWidgetPtr panel = GetPanelGroup();
    const IPanelManagerPtr manager = panel ? panel->GetManager() : nullptr;
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("name", TVariant(object->GetName()));
    // Puts the object's centre under the pointer, with the centre's fraction cut off: a press at x
    // 200 and a centre of 32.5 give a left of 168.
    params->Replace("left", TVariant(point.X - static_cast<std::int32_t>(std::trunc(object->GetCenterX()))));
    params->Replace("top", TVariant(point.Y - static_cast<std::int32_t>(std::trunc(object->GetCenterY()))));
    params->Replace("width", TVariant(object->GetWidth()));
    params->Replace("height", TVariant(object->GetHeight()));
    params->Replace("resourcename", TVariant(object->GetResourceName()));
    // The copy takes the object's own width and height and only the sign of the panel item's zoom,
    // so an item shown at -0.4 is dragged at -1. Without a manager it is 1.
    params->Replace("zoomx", TVariant(manager ? PlacesSign(manager->GetParamOfObjWidget(object, "zoomx")) : 1));
    params->Replace("zoomy", TVariant(manager ? PlacesSign(manager->GetParamOfObjWidget(object, "zoomy")) : 1));
    const IWidgetPtr moving = CreateWidget("moving_object", params);
    const IWidgetPtr animations = GetGroupWidget(gt_LevelAnim);
    const IWidgetCollectionPtr children = animations ? animations->GetWidgets() : nullptr;
    if (!moving || !children) {
        Record("moving_object: no copy to drag for " + object->GetName());
        return false;
    }
    // The object's picture is a rectangle of its image, which the parameters do not carry.
    moving->SetPropertyValue("inner/picture/resourceleft", TVariant(object->GetResourceLeft()));
    moving->SetPropertyValue("inner/picture/resourcetop", TVariant(object->GetResourceTop()));
    children->Add(moving);
    m_movingWidget = moving;
    m_movingObjDef = object;
    // Marks the panel's item while its copy is in the air; EndDrag sets the property back to 0.
    if (const IWidgetPtr item = manager ? manager->GetWidgetInPanelByObj(object) : nullptr)
        item->SetPropertyValue("fly_obj", TVariant(1));
    m_dragLast = point;
    m_dragging = true;
    Record("StartDrag " + object->GetName());
    return true;
}

void TDemoLevelLab::PressInventory(TPoint point)
{
    // Cleared before the early returns, so a press that starts no drag does not leave later
    // presses swallowed.
    m_dragPending = false;
    const IWidgetPtr hit = InventoryItemAt(point);
    const IPanelManagerPtr manager = hit ? GetPanelGroup()->GetManager() : nullptr;
    if (!manager)
        return;
    if (!manager->CanDragItemWidgets()) {
        manager->ClickOnItemWidget(hit);
        return;
    }
    // A drag still running is put back first. StartDrag overwrites m_movingWidget, and the older
    // copy would stay in the animation group with nothing left to remove it.
    EndDrag(true);
    const ISceneObjectDefPtr object = manager->GetObjectByWidget(hit, false);
    if (StartDrag(object, point)) {
        // Called only once the copy exists; after a failed StartDrag the item is left as it is in
        // the panel.
        manager->GetOutWidget(hit);
        // Its places take the drop, also those of an item that was out of view at the build.
        GiveMouseStopBack(object, true);
        if (m_voodooMode)
            VoodooModeOff();
    }
}

void TDemoLevelLab::DropAt(TPoint point)
{
    m_dragPending = false;
    if (!m_dragging || !m_levelManager)
        return;
    const ISceneObjectDefPtr object = m_movingObjDef;
    IWidgetPtr target;
    // A release at y 674 still looks for a place, one at 675 does not. The target then stays null
    // and the item goes back.
    if (point.Y < PlacesFieldBottom) {
        TPoint at = point;
        // Places in an open view are searched in the view's own coordinates: with the view at
        // (120, 80), a release at (500, 300) is looked up at (380, 220).
        if (const IWidgetPtr view = m_shownView.empty() ? nullptr : GetApproachWidget(m_shownView)) {
            at.X -= static_cast<std::int32_t>(std::lround(view->GetAnchorLeft()));
            at.Y -= static_cast<std::int32_t>(std::lround(view->GetAnchorTop()));
        }
        target = m_levelManager->FindActiveLocation(object, at, m_shownView, nullptr);
    }
    ISceneObjectDefPtr placed;
    ISceneObjectLocationPtr location;
    if (!target || !GetObjectDefAndLocationFromWidget(target, placed, location) || !placed) {
        Record("Drop " + (object ? object->GetName() : std::string("nil")) + " back");
        EndDrag(true);
    } else {
        Record("Drop " + placed->GetName() + " on " + target->GetName());
        m_levelManager->SetAsDiscovered(target, placed, location);
        // The drag goes on only if all the object's locations are enabled and a widget of it found
        // in the main scene has its mouse stop. Otherwise the copy goes, and the item is not put
        // back.
        const IWidgetPtr other = placed->GetLocationsAllEnabled()
                                     ? GetOneOfObjectWidgets(placed, gt_MainScene, nullptr)
                                     : nullptr;
        if (!other || !other->GetMouseStop())
            EndDrag(false);
        // The click gets the release point as it came, not the one shifted into the view.
        m_levelManager->ClickSceneObjectWidget(target, placed, location, point);
    }
    const IItemListPanelWidgetPtr panel = GetPanelGroup();
    if (const IPanelManagerPtr manager = panel ? panel->GetManager() : nullptr)
        manager->UpdateCountersOfItem();
}

// Does nothing without a drag, so callers need not check first. With putBack the panel's item is
// shown again and the items are laid out anew; without it the item's visibility stays as it is.
void TDemoLevelLab::EndDrag(bool putBack)
{
    if (!m_dragging)
        return;
    const IItemListPanelWidgetPtr panel = GetPanelGroup();
    if (const IPanelManagerPtr manager = panel ? panel->GetManager() : nullptr) {
        if (const IWidgetPtr item = m_movingObjDef ? manager->GetWidgetInPanelByObj(m_movingObjDef) : nullptr) {
            item->SetPropertyValue("fly_obj", TVariant(0));
            if (putBack)
                item->SetVisible(true);
        }
        // Comes after the item's visibility is settled, so that the count includes an item just
        // put back.
        manager->UpdateAllVisibleItemsCount();
        if (putBack)
            manager->UpdateObjectsPosition();
    }
    if (m_movingWidget)
        m_movingWidget->SetDead(true);
    // The dead copy is swept out of the group at once rather than left there for a later pass.
    if (const IWidgetPtr animations = GetGroupWidget(gt_LevelAnim))
        if (const IWidgetCollectionPtr children = animations->GetWidgets())
            children->RemoveDeadWidgets();
    // Cleared last, since the steps above still need the object to find its panel item and the
    // widget to mark it dead.
    m_movingWidget = nullptr;
    m_movingObjDef = nullptr;
    m_dragging = false;
}

// Has an effect only while a level is played; the force flag goes on unchanged to the shared scene
// service.
void TDemoLevelLab::GiveMouseStopBack(const ISceneObjectDefPtr& object, bool force)
{
    if (m_levelPlayed)
        SceneWidgetServices::CheckMouseStopForObjectWidgets(*this, object, force, m_scene);
}
