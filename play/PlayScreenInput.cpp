// The play screen's mouse input, click judging and hints.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/IEngine.h"
#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "framework/GameCursors.h"
#include "play/NearPointProbe.h"
#include "play/SceneWidgetServices.h"
#include "play/Velmora2GameScreenGame.h"
#include "widgets/controls/ButtonControl.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// Presses and releases count in the game field above this row; the hover cursor above the next.
constexpr std::int32_t FieldBottom = 675;
constexpr std::int32_t HoverBottom = 677;
// The scene reaches down to the UI group's top plus this.
constexpr std::int32_t UiTopReach = 56;

// A screen point in the coordinates a widget's GetWidgetByPos takes (its owner's children's).
TPoint InputOwnerPoint(const IWidgetPtr& widget, TPoint screen)
{
    // Without a widget or an owner the screen point comes back unchanged.
    const IWidgetOwnerPtr owner = widget ? widget->GetOwner() : nullptr;
    return owner ? owner->ScreenToWidgetOwner(screen) : screen;
}

IWidgetPtr InputWidgetAt(const IWidgetPtr& group, TPoint screen)
{
    // Converts the point itself, so callers must pass screen coordinates and not the result of
    // ApproachPoint.
    return group ? group->GetWidgetByPos(InputOwnerPoint(group, screen)) : nullptr;
}

// The near-point probe of a group at a screen point; a half of a double scene is `self`.
IWidgetPtr InputProbe(const IWidgetPtr& group, TPoint screen, bool groupIsHalf = false)
{
    if (!group)
        return nullptr;
    // Each probed point goes back through InputWidgetAt and is converted on its own, so the probe
    // can work purely in screen coordinates.
    return ProbeNearPoint(screen, [&](TPoint at) { return InputWidgetAt(group, at); }, groupIsHalf ? group : nullptr);
}

void InputSet(const IWidgetPtr& widget, const std::string& name, const TVariant& value)
{
    if (widget)
        widget->SetPropertyValue(name, value);
}

void InputShow(const IWidgetPtr& widget, bool visible)
{
    if (widget)
        widget->SetVisible(visible);
}

// A child shown and played, or hidden and stopped.
void InputPlayChild(const IWidgetPtr& parent, const std::string& name, bool play)
{
    const IWidgetPtr child = parent ? parent->GetWidget(name) : nullptr;
    if (!child)
        return;
    // Visibility and pause change together, so a hidden child does not go on playing.
    child->SetVisible(play);
    child->SetPaused(!play);
}

// A property set, made an extra parameter when the widget has none of that name.
void InputMark(const IWidgetPtr& widget, const std::string& name, const TVariant& value)
{
    // Unlike InputSet, this needs a non-null widget.
    if (widget->GetPropertyValue(name).IsNull())
        widget->AddProperty(name, value);
    else
        widget->SetPropertyValue(name, value);
}

bool InputIsBackdrop(const IWidgetPtr& widget)
{
    return widget && widget->GetName() == "background_widget";
}

bool InputHasApproachAction(const ISceneObjectLocationPtr& location)
{
    // A missing location or action list leaves the pointer null; the loop then does not run and
    // the answer is false.
    const ISceneObjectActionCollectionPtr actions = location ? location->GetActions() : nullptr;
    for (int i = 0; actions && i < actions->GetCount(); ++i)
        if (const ISceneObjectActionPtr action = actions->GetItems(TVariant(std::int32_t(i))))
            if (action->GetActionType() == at_Approach)
                return true;
    return false;
}

}  // namespace

std::string TVelmora2GameScreenGame::HintScenarioName(const IWidgetPtr& target)
{
    // This name links a flight to its target: PrepareHint gives it to the flight, a press or drop
    // on the target uses it to end the flight, and GetActiveObjectWidget uses it to skip objects
    // already hinted. A target "key" gives "hint_scenario_key".
    return target ? "hint_scenario_" + target->GetName() : std::string();
}

bool TVelmora2GameScreenGame::InputMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // The base class comes first and still receives messages while the game is paused; the pause
    // check below stops only this screen's own handling.
    if (TGameScreen::ProcessMouse(message, point, buttons))
        return true;
    if (m_paused)
        return false;
    switch (message) {
    case MM_Move:
        return OnMouseMove(point, buttons);
    case MM_LeftDown:
        return OnMouseDown(point, buttons, mbLeft);
    case MM_LeftUp:
        return OnMouseUp(point, buttons, mbLeft);
    case MM_MiddleDown:
        return OnMouseDown(point, buttons, mbMiddle);
    case MM_MiddleUp:
        return OnMouseUp(point, buttons, mbMiddle);
    case MM_RightDown:
        return OnMouseDown(point, buttons, mbRight);
    case MM_RightUp:
        return OnMouseUp(point, buttons, mbRight);
    default:
        return false;
    }
}

bool TVelmora2GameScreenGame::AnimationLock()
{
    if (!m_animationGroup)
        return false;
    // Tests the current cursor position, not the point of the message. A widget of the animation
    // group under the cursor makes presses and releases be refused and forces the default cursor
    // on a move.
    return InputWidgetAt(m_animationGroup, GetCursorPos()) != nullptr;
}

bool TVelmora2GameScreenGame::IsPairsLevel() const
{
    return m_task && m_task->GetTaskType() == tt_FindIdenticalObjects;
}

TPoint TVelmora2GameScreenGame::ApproachPoint(TPoint point, bool rounded) const
{
    if (!m_currentApproachWidget)
        return point;
    const double left = m_currentApproachWidget->GetAnchorLeft();
    const double top = m_currentApproachWidget->GetAnchorTop();
    // Presses truncate the anchor and drops round it. With point 300 and anchor 100.6, truncation
    // gives 200 and rounding gives 199.
    const auto whole = [rounded](double v) {
        return static_cast<std::int32_t>(rounded ? std::nearbyint(v) : std::trunc(v));
    };
    return {point.X - whole(left), point.Y - whole(top)};
}

// Goes through the stages in order: a carried object may be put back, then the open close-up, the
// halves of a double scene and the main scene are probed, then the object found is clicked. What
// is left becomes a possible miss or a press on the panel. A miss is only noted here; OnMouseUp
// judges it.
bool TVelmora2GameScreenGame::OnMouseDown(TPoint point, std::int32_t, std::int32_t button)
{
    // Both flags are cleared before the refusal below, so a refused press cannot leave an older
    // one to be judged at release.
    m_missPending = false;
    m_panelClick = false;
    bool handled = false;
    IWidgetPtr hit;
    ISceneObjectDefPtr object;
    ISceneObjectLocationPtr location;
    if (AnimationLock() || m_blockGameField)
        return false;
    const bool pairs = IsPairsLevel();
    // Coordinates inside the close-up, used for comparisons with widget positions and drop places.
    // The probes take the screen point instead.
    const TPoint local = m_currentApproachWidget && !pairs ? ApproachPoint(point, false) : point;
    // With the UI group's top at 620 the scene reaches to 676. Without a UI group the limit is
    // INT32_MAX, so nothing counts as lying below it.
    const std::int32_t uiReach = m_uiGroup ? static_cast<std::int32_t>(m_uiGroup->GetTop()) + UiTopReach : INT32_MAX;

    if (m_dragging) {
        // The right button always gives up the carry; other buttons do so only on the place the
        // object came from.
        handled = button == mbRight;
        if (m_dragSourceWidget) {
            if (button != mbRight) {
                const double left = m_dragSourceWidget->GetLeft(), top = m_dragSourceWidget->GetTop();
                // Borders are excluded: a source at left 100 with width 50 accepts 101 to 149.
                handled = local.X > left && local.X < left + m_dragSourceWidget->GetWidth() && local.Y > top &&
                          local.Y < top + m_dragSourceWidget->GetHeight();
            }
            if (handled) {
                // The source is shown again before the carry is freed. This path does not return,
                // so the press still goes on to the scene probe below, but can no longer count as
                // a miss.
                m_dragSourceWidget->SetVisible(true);
                FreeMovingObjectPointers();
            }
        } else if (handled || uiReach < GetCursorPos().Y) {
            // The object goes back into the panel.
            const IPanelManagerPtr manager = m_panelGroup ? m_panelGroup->GetManager() : nullptr;
            if (manager) {
                // The panel item is found through m_movingObjDef, so this has to happen before
                // FreeMovingObjectPointers.
                if (const IWidgetPtr item = manager->GetWidgetInPanelByObj(m_movingObjDef)) {
                    item->SetPropertyValue("fly_obj", TVariant(std::int32_t(0)));
                    item->SetVisible(true);
                }
                manager->UpdateAllVisibleItemsCount();
                manager->UpdateObjectsPosition();
            }
            FreeMovingObjectPointers();
            // True only for the right button. Another button pressed below the scene line also
            // returns the object to the panel, but answers false.
            return handled;
        }
    }

    // A press in an open close-up view.
    if (!handled && point.Y < FieldBottom && m_currentApproachWidget) {
        hit = InputProbe(m_currentApproachWidget, point);
        if (hit) {
            // Fills the object early because the check of the halves below needs its type.
            GetObjectDefAndLocationFromWidget(hit, object, location);
        } else if (const IWidgetPtr backdrop = m_currentApproachWidget->GetWidget("background_widget")) {
            // Nothing in the view was hit, so the backdrop's shape decides whether the press lies
            // inside the view or beside it.
            if (!backdrop->CheckPointInWidget(backdrop->ScreenToWidget(point), false)) {
                // Outside the view: a drop place of the view may take it, else the view closes.
                if (m_dragging && m_levelManager &&
                    m_levelManager->FindActiveLocation(m_movingObjDef, local, m_currentApproachWidget->GetName(),
                                                       nullptr))
                    return true;
                // On a pairs level the view stays open, yet the press is still consumed.
                if (!pairs)
                    CloseApproachFromInput();
                // Returns before m_missPending can be set, so closing a view never costs a wrong
                // click.
                return true;
            }
            // An empty spot inside the view. Taking the backdrop as the hit keeps the main scene
            // behind it from being probed and marks a miss further down.
            hit = backdrop;
        }
    }
    // The halves of a double scene.
    if (pairs) {
        // A hit without an object definition keeps the halves from being probed.
        const auto notTwin = [&] {
            return !hit || InputIsBackdrop(hit) || (object && object->GetObjectType() != sot_IdenticalObject);
        };
        // The old object and location are dropped first, so a failed lookup cannot leave those of
        // the previous hit attached to the new widget.
        const auto take = [&](const IWidgetPtr& widget) {
            hit = widget;
            object.reset();
            location.reset();
            GetObjectDefAndLocationFromWidget(hit, object, location);
        };
        // The left half is asked first, and the right one only if that gave no twin. If the right
        // half has nothing either, the left half's hit stands.
        if (notTwin()) {
            if (const IWidgetPtr left = InputProbe(m_leftPart, point, true))
                take(left);
            if (notTwin())
                if (const IWidgetPtr right = InputProbe(m_rightPart, point, true))
                    take(right);
        }
    }
    // The main scene, or the open view, above the panel line.
    if (!hit && local.Y < uiReach)
        hit = InputProbe(OpenSceneGroup(), point);

    // Looked up afresh for the final hit, since the probes above may have left data behind or
    // replaced the widget.
    object.reset();
    location.reset();
    // A hit without an object definition skips this block. It is then no miss either, unless it is
    // the backdrop.
    if (hit && m_levelManager && GetObjectDefAndLocationFromWidget(hit, object, location) && object) {
        // A hint flight still pointing at this widget has done its work and is ended.
        FindAndSetDeadAnimation(HintScenarioName(hit));
        InputMark(hit, "not_shine", TVariant(std::int32_t(1)));
        // A local copy, so the calls below go on with the same manager even if the member changes
        // during them.
        const ILevelManagerPtr level = m_levelManager;
        switch (object->GetObjectType()) {
        case sot_ActiveArea:
            // In voodoo mode an active area answers only if it leads to a close-up.
            if (!m_voodooMode || InputHasApproachAction(location)) {
                level->ClickActiveAreaWidget(hit, object, location, point);
                // A click may change what lies under the pointer, so a move is replayed at the
                // same point to bring the cursor up to date.
                OnMouseMove(point, 0);
            }
            break;
        case sot_IdenticalObject:
            level->ClickActiveAreaWidget(hit, object, location, point);
            OnMouseMove(point, 0);
            // A twin first acts as an active area and then as a scene object; only the second call
            // decides about success.
            if (level->ClickSceneObjectWidget(hit, object, location, point)) {
                SuccessClick(point);
                // A twin that has been found stops taking the pointer, so it cannot be scored
                // again.
                hit->SetMouseStop(false);
                hit->SetEnabled(false);
            }
            break;
        default:
            if (level->ClickSceneObjectWidget(hit, object, location, point))
                SuccessClick(point);
            break;
        }
        ShowSkip();
        // Set even when the click achieved nothing, so pressing a known object is not judged as a
        // miss.
        handled = true;
    }
    if (!handled && point.Y < FieldBottom) {
        if (m_levelManager)
            m_levelManager->ClickOnCleenPartOfGameField();
        // Only a press on nothing with empty hands is noted. A widget that has no definition, or
        // an object being carried, prevents it.
        if (!hit && !m_movingWidget)
            m_missPending = true;
        handled = true;
    } else if (PanelPress(point)) {
        handled = true;
    }
    // Reached by presses that were not answered by one of the early returns above.
    CursorMouseDown();
    // The backdrop counts as empty ground even with an object in hand, so a drop that finds no
    // place can be judged wrong at release.
    if (InputIsBackdrop(hit))
        m_missPending = true;
    if (button == mbRight)
        VoodooModeOff();
    return handled;
}

// Offers the press to the inventory panel. Depending on the manager's mode, the hit item is
// carried out or simply clicked. True means a widget was hit, even if no carry began.
bool TVelmora2GameScreenGame::PanelPress(TPoint point)
{
    const IPanelManagerPtr manager = m_panelGroup ? m_panelGroup->GetManager() : nullptr;
    if (!manager || !m_uiGroup || !manager->NeedProcessMouse())
        return false;
    // The panel group takes the pointer only during this probe. The two switches must stay paired
    // with no return between them, or the panel would go on catching the pointer.
    m_panelGroup->SetMouseStop(true);
    const IWidgetPtr hit = InputProbe(m_uiGroup, point);
    m_panelGroup->SetMouseStop(false);
    if (!hit)
        return false;
    if (manager->CanDragItemWidgets()) {
        // The hit item's object is carried out of the panel, centred on the press.
        const ISceneObjectDefPtr object = manager->GetObjectByWidget(hit, false);
        // An object already in hand goes back first, so two are never carried at once.
        PlaceBackMovingWidget();
        if (TryDragWidgetByObject(object, point, TPoint{0, 0}, true)) {
            // The item leaves the panel only after the carry has really begun; otherwise it stays
            // where it is.
            manager->GetOutWidget(hit);
            m_panelGroup->PlaySound("sound_get_from_panel", false, 0, 0);
            VoodooModeOff();
        }
    } else {
        manager->ClickOnItemWidget(hit);
    }
    // Tells OnMouseUp that this press belonged to the panel, so its release is not a wrong click.
    m_panelClick = true;
    return true;
}

// Judges what the press prepared. A carried object released over the field is tried against the
// drop places; otherwise a noted miss becomes a wrong click.
bool TVelmora2GameScreenGame::OnMouseUp(TPoint point, std::int32_t, std::int32_t)
{
    if (AnimationLock() || m_blockGameField)
        return false;
    bool answer = false;
    bool judged = false;
    if (m_dragging && m_movingWidget && m_levelManager && point.Y < FieldBottom) {
        // Set whether or not a place is found, so the miss check further down cannot judge the
        // same release twice.
        judged = true;
        const TPoint at = m_currentApproachWidget ? ApproachPoint(point, true) : point;
        // Names the close-up in which a drop place is sought; it is empty for the main scene.
        const std::string view = m_currentApproachWidget ? m_currentApproachWidget->GetName() : std::string();
        const IWidgetPtr target = m_levelManager->FindActiveLocation(m_movingObjDef, at, view, nullptr);
        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr location;
        if (target && GetObjectDefAndLocationFromWidget(target, object, location) && object) {
            FindAndSetDeadAnimation(HintScenarioName(target));
            // A copy, because the test after SetAsDiscovered still needs the definition whatever
            // has become of m_movingObjDef.
            const ISceneObjectDefPtr moving = m_movingObjDef;
            m_levelManager->SetAsDiscovered(target, object, location);
            // The object stays in hand only if its locations are all enabled and the main scene
            // still has a widget for it.
            if (!(moving && moving->GetLocationsAllEnabled() && GetOneOfObjectWidgets(moving, gt_MainScene, nullptr)))
                FreeMovingObjectPointers();
            // The manager is tested again because the calls above may have changed the member. The
            // drop then counts as a click on the target, with the same reward.
            if (m_levelManager && m_levelManager->ClickSceneObjectWidget(target, object, location, point)) {
                SuccessClick(point);
                answer = true;
            }
        } else if (!m_panelClick && m_missPending) {
            WrongClick(point);
            answer = true;
        }
    }
    if (!judged && !m_panelClick && m_missPending) {
        WrongClick(point);
        answer = true;
    }
    // One press leads to at most one judgement.
    m_missPending = false;
    if (const IPanelManagerPtr manager = m_panelGroup ? m_panelGroup->GetManager() : nullptr)
        manager->UpdateCountersOfItem();
    CursorMouseUp();
    return answer;
}

bool TVelmora2GameScreenGame::OnMouseMove(TPoint point, std::int32_t buttons)
{
    bool answer = false;
    if (m_dragging && m_movingWidget) {
        const std::shared_ptr<IEngine> engine = GetEngine();
        const TPoint cursor = engine ? engine->GetCursorPos() : point;
        // The object moves by the cursor's difference, not to the cursor, so the spot where it was
        // gripped stays under the pointer. With the last x at 400, the cursor at 410 and the
        // anchor at 250, the new anchor is 260.
        m_movingWidget->SetAnchorLeft(m_movingWidget->GetAnchorLeft() + (cursor.X - m_dragLastX));
        m_movingWidget->SetAnchorTop(m_movingWidget->GetAnchorTop() + (cursor.Y - m_dragLastY));
        m_dragLastX = cursor.X;
        m_dragLastY = cursor.Y;
        answer = true;
    }
    IWidgetPtr hovered;
    if (m_currentApproachWidget) {
        hovered = InputWidgetAt(m_currentApproachWidget, point);
    } else if (IsPairsLevel()) {
        for (const IWidgetPtr& half : {m_leftPart, m_rightPart}) {
            hovered = InputWidgetAt(half, point);
            // A half that returns itself means nothing inside it was hit, so the search goes on to
            // the other half.
            if (hovered == half)
                hovered = nullptr;
            if (hovered)
                break;
        }
    } else {
        hovered = InputWidgetAt(m_objectsGroup, point);
    }
    const bool lock = AnimationLock();
    const bool completed = m_scene && m_scene->GetCompleted();
    // The hover cursor is left alone on pairs levels, in voodoo mode, during a carry, in a
    // completed scene and under an animation.
    if (!IsPairsLevel() && !m_voodooMode && !m_dragging && !completed && !lock) {
        if (GetCursorPos().Y < HoverBottom)
            ChangeCursorByWidgetProps(hovered);
        else
            SwitchToDefaultCursor();
    }
    if (m_voodooMode)
        VoodooModeCursorMove();
    const IPanelManagerPtr manager = m_panelGroup ? m_panelGroup->GetManager() : nullptr;
    // While an animation covers the pointer, the panel gets no moves and the default cursor is
    // set.
    if (!lock) {
        if (manager)
            manager->OnMouseMove(point, buttons);
    } else if (const IGameScreenOwnerPtr game = GetGame()) {
        if (const ICursorCollectionPtr cursors = game->GetCursors())
            cursors->SetCurrentCursor("default");
    }
    return answer;
}

void TVelmora2GameScreenGame::ChangeCursorByWidgetProps(const IWidgetPtr& widget)
{
    const IGameScreenOwnerPtr game = GetGame();
    const ICursorCollectionPtr cursors = game ? game->GetCursors() : nullptr;
    if (!cursors)
        return;
    const std::string def = cursors->GetDefaultCursorName();
    // A null widget and a widget without a "cursor" value both end at the default cursor.
    std::string name = widget ? WidgetRoutines::TextProperty(widget, "cursor") : def;
    if (name.empty())
        name = def;
    // Repeated moves over the same kind of widget stop here, so they do not reset the pressed
    // picture of the cursor.
    if (name == GetCursorName())
        return;
    // The release goes to the old cursor while it is still the current one; after the switch it
    // would reach the new one.
    CursorMouseUp();
    cursors->SetCurrentCursor(name);
    SetCursorName(name);
}

void TVelmora2GameScreenGame::CursorPress(bool pressed)
{
    const IGameScreenOwnerPtr game = GetGame();
    const ICursorCollectionPtr cursors = game ? game->GetCursors() : nullptr;
    const ICursorPtr cursor = cursors ? cursors->GetCurrentCursor() : nullptr;
    const IWidgetPtr widget = cursor ? cursor->GetWidget() : nullptr;
    if (!widget)
        return;
    // The other picture is hidden before the wanted one is shown, so the two are not visible
    // together.
    InputPlayChild(widget, pressed ? "unpressed" : "pressed", false);
    InputPlayChild(widget, pressed ? "pressed" : "unpressed", true);
}

void TVelmora2GameScreenGame::CloseApproachFromInput()
{
    if (m_currentApproachWidget)
        CloseCurrentApproach();
}

// ---- Hints

void TVelmora2GameScreenGame::StartHintScenario()
{
    // An unfinished mini-game answers with its own text, and in that case the hint timer is not
    // spent.
    if (ShowMiniGameHint())
        return;
    // Usually chosen already by UpdateHintButton when the arrows began to turn, so the flight goes
    // to the object they aimed at.
    if (!m_hintTarget)
        m_hintTarget = GetHintTarget();
    if (m_hintTarget) {
        // Besides building the parameters, this aims m_hintTimer at the target.
        const IParamCollectionPtr params = PrepareHint(m_hintTarget);
        const IWidgetPtr flight = CreateWidget("hint_scenario", params);
        if (flight) {
            m_hintScenarioWidget = flight;
            AddWidgetToGroup(flight, gt_LevelAnim, "");
        } else {
            // A missing template is reported, but the hint is still spent below and the target is
            // still dropped.
            SceneWidgetServices::WarnMissingTemplate(*this, &m_templateWarnings, "hint_scenario",
                                                     "screen '" + GetName() + "': no hint flight to '" +
                                                         m_hintTarget->GetName() +
                                                         "': the template \"hint_scenario\" is missing or made none");
        }
        m_hintTimer.Use();
        // Dropped so that the next hint chooses anew and does not return to an object that may be
        // gone.
        m_hintTarget.reset();
        if (m_hintImageAfter) {
            m_hintImageAfter->SetPropertyValue("rotate", TVariant(false));
            m_hintImageAfter->SetPropertyValue("angle", TVariant(m_hintTimer.Angle()));
            // Showing this image is also the signal to UpdateHintButton, which hides it again and
            // starts the activation sweep.
            m_hintImageAfter->SetVisible(true);
        }
        return;
    }
    if (m_levelManager)
        m_levelManager->ShowInstantHint("hint_cupidon_out_of_cash");
}

bool TVelmora2GameScreenGame::ShowMiniGameHint()
{
    const IWidgetPtr group = OpenSceneGroup();
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    bool shown = false;
    for (int i = 0; children && i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        if (!SceneWidgetServices::IsMiniGame(child) || WidgetRoutines::BoolProperty(child, "win", true))
            continue;
        const std::string hint = WidgetRoutines::TextProperty(child, "instance_hint");
        if (!hint.empty() && m_levelManager) {
            m_levelManager->ShowInstantHint(hint);
            // Set only when a text was really shown; otherwise StartHintScenario goes on to an
            // ordinary hint. The loop does not stop, so several mini-games may each show theirs.
            shown = true;
        }
    }
    return shown;
}

IParamCollectionPtr TVelmora2GameScreenGame::PrepareHint(const IWidgetPtr& target)
{
    if (!target)
        return nullptr;
    const auto whole = [](double v) {
        // Infinite and NaN anchors become 0 and the rest is limited to a billion either way,
        // because converting a double outside the integer range is undefined. The fraction is cut:
        // 12.9 gives 12.
        return std::isfinite(v) ? static_cast<std::int32_t>(std::trunc(std::fmax(std::fmin(v, 1e9), -1e9))) : 0;
    };
    std::int32_t x = whole(target->GetAnchorLeft());
    std::int32_t y = whole(target->GetAnchorTop());
    const IWidgetPtr owner = Supports<IWidget>(target->GetOwner());
    const auto addAnchors = [&](const IWidgetPtr& widget) {
        if (widget) {
            x += whole(widget->GetAnchorLeft());
            y += whole(widget->GetAnchorTop());
        }
    };
    if (!IsPairsLevel()) {
        // The main objects group adds no offset, but another owner, such as a close-up, does: a
        // target at 30 in an owner anchored at 200 lies at 230.
        if (owner && owner->GetName() != "objects_group")
            addAnchors(owner);
    } else {
        // On a pairs level the target sits in a group inside a half, so the half is the owner's
        // owner. It is recognised by name.
        const IWidgetPtr ownersOwner = owner ? Supports<IWidget>(owner->GetOwner()) : nullptr;
        bool inHalf = false;
        for (const IWidgetPtr& half : {m_leftPart, m_rightPart}) {
            if (!half || !ownersOwner || ownersOwner->GetName() != half->GetName())
                continue;
            // The half's own shift is taken off and its anchor added: a target at 300 with
            // "shiftleft" 400 and the half anchored at 420 gives 320.
            x += -WidgetRoutines::IntProperty(half, "shiftleft", 0) + whole(half->GetAnchorLeft());
            y += -WidgetRoutines::IntProperty(half, "shifttop", 0) + whole(half->GetAnchorTop());
            inHalf = true;
            break;
        }
        // A target outside both halves gets its direct owner's offset, here without an exception
        // for the objects group.
        if (!inHalf)
            addAnchors(owner);
    }
    // The timer keeps this aim, and its Angle() is later used to stop the arrows. That makes the
    // call matter even when the returned parameters are dropped.
    const THintFlight flight = m_hintTimer.AimAt(x, y);
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("target_x", TVariant(x));
    params->Replace("target_y", TVariant(y));
    params->Replace("target_angle", TVariant(flight.Angle));
    params->Replace("distance_duration", TVariant(flight.Duration));
    params->Replace("button_widgetname", TVariant(std::string("ui_group/hint_group/button_hint")));
    // The name lets a click on the target find and end this flight.
    params->Replace("name", TVariant(HintScenarioName(target)));
    // The demo's flight finds its target by path.
    params->Replace("hint_object_widgetname", TVariant(WidgetPathOf(target)));
    return params;
}

std::string TVelmora2GameScreenGame::WidgetPathOf(const IWidgetPtr& widget)
{
    std::string path;
    IWidgetPtr at = widget;
    // Climbs from the widget to its owners, putting each name in front, and returns the first path
    // that resolves. For a "key" it tries "key", then "objects_group/key". The limit of 16 steps
    // ends the climb if owners form a loop.
    for (int depth = 0; at && depth < 16; ++depth, at = Supports<IWidget>(at->GetOwner())) {
        path = path.empty() ? at->GetName() : at->GetName() + "/" + path;
        // Comparing with the widget itself rejects a path that leads to another widget of the same
        // name.
        if (GetWidget(path) == widget)
            return path;
    }
    return {};
}

// Children of the open scene marked with a nonzero "hint" take precedence over the level manager's
// own choice.
IWidgetPtr TVelmora2GameScreenGame::GetHintTarget()
{
    const IWidgetPtr group = OpenSceneGroup();
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    IWidgetPtr answer;
    for (int i = 0; children && i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        if (!child || WidgetRoutines::IntProperty(child, "hint", 0) == 0)
            continue;
        const std::string path = WidgetRoutines::TextProperty(child, "hint_target");
        // The loop runs to its end, so a later marked child replaces an earlier one. An empty
        // "hint_target" means the child itself.
        answer = path.empty() ? child : child->GetWidget(path);
    }
    if (answer)
        return answer;
    return m_levelManager ? m_levelManager->GetHintTarget() : nullptr;
}

void TVelmora2GameScreenGame::GetActiveObjectWidget(std::string& groupPath, IWidgetPtr& widget, bool atRandom)
{
    // Cleared first, so a null widget tells the caller that nothing was found. The group path is
    // filled in either way and ends with a slash, ready for a name.
    widget = nullptr;
    IWidgetPtr group;
    if (m_currentApproachWidget) {
        group = m_currentApproachWidget;
        groupPath = "approaches_group/" + m_currentApproachWidget->GetName() + "/";
    } else if (IsPairsLevel() && m_leftObjectsGroup) {
        // On pairs levels the candidates come from the left half alone.
        group = m_leftObjectsGroup;
        groupPath = "left_part/objects_group/";
    } else {
        group = m_objectsGroup;
        groupPath = "objects_group/";
    }
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    const bool quest = m_task && m_task->GetTaskType() == tt_Quest;
    std::vector<IWidgetPtr> candidates;
    for (int i = 0; children && m_levelManager && i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        if (!child || !m_levelManager->IsFocusObj(GetObjectDefFromWidget(child)))
            continue;
        // An object whose hint flight is still in the animation group is not offered again.
        if (SceneWidgetServices::ChildOf(m_animationGroup, HintScenarioName(child)))
            continue;
        // Hidden objects are left out on quest levels only; elsewhere they remain candidates.
        if (quest && !child->GetVisible())
            continue;
        candidates.push_back(child);
    }
    // Both choices below need at least one candidate.
    if (candidates.empty())
        return;
    widget = atRandom ? candidates[static_cast<std::size_t>(Random(static_cast<std::int32_t>(candidates.size())))]
                      : candidates.front();
}

// Runs each frame outside voodoo mode. It starts the recharge after a used hint, switches the
// button on or off as the timer reports, and turns the arrows while the button is selected.
void TVelmora2GameScreenGame::UpdateHintButton()
{
    if (!m_hintButton || !m_hintButton->GetVisible())
        return;
    // StartHintScenario left this image visible to say that a hint was just used; hiding it
    // ensures the sweep is started once.
    if (m_hintImageAfter && m_hintImageAfter->GetVisible()) {
        m_hintImageAfter->SetVisible(false);
        StartHintActivation();
    }
    if (m_paused) {
        // The button is switched off once per pause. After the pause UpdateReadiness is given the
        // disabled state and can report it ready again.
        if (m_hintButton->GetEnabled()) {
            InputShow(m_hintImageBack, false);
            InputShow(m_hintImageAfter, false);
            m_hintButton->SetEnabled(false);
        }
        InputShow(m_hintImageFront, false);
        return;
    }
    // An empty answer means no change, so the images are reset only when readiness flips.
    if (const std::optional<bool> enabled = m_hintTimer.UpdateReadiness(m_hintButton->GetEnabled())) {
        m_hintButton->SetEnabled(*enabled);
        // Becoming ready while the hint group is hidden enables the button but takes the other
        // branch, with no images, sound or burst.
        if (*enabled && m_hintGroup && m_hintGroup->GetVisible()) {
            for (const IWidgetPtr& image : {m_hintImageFront, m_hintImageBack, m_hintImageAfter}) {
                InputSet(image, "rotate", TVariant(false));
                InputSet(image, "angle", TVariant(0.0));
            }
            InputShow(m_hintImageFront, true);
            InputShow(m_hintImageBack, true);
            InputShow(m_hintImageAfter, false);
            EndHintActivation();
        } else {
            InputShow(m_hintImageFront, false);
            InputShow(m_hintImageBack, false);
        }
    }
    const IWidgetPtr selected = m_hintButton->GetWidget("image_selected");
    if (!m_hintButton->GetEnabled() || !selected || !m_hintImageFront)
        return;
    // The front image's state stands for all three, and the chosen step is then applied to each so
    // that they stay aligned.
    const THintArrows step =
        m_hintTimer.ArrowsStep(selected->GetVisible(), WidgetRoutines::BoolProperty(m_hintImageFront, "rotate", false),
                               WidgetRoutines::DoubleProperty(m_hintImageFront, "angle", 0.0));
    for (const IWidgetPtr& image : {m_hintImageFront, m_hintImageBack, m_hintImageAfter}) {
        switch (step) {
        case THintArrows::StartTurning:
            InputSet(image, "rotationtime", TVariant(std::int32_t(-2000)));
            InputSet(image, "currenttime", TVariant(std::int32_t(0)));
            InputSet(image, "rotate", TVariant(true));
            break;
        case THintArrows::StopOnTarget:
            InputSet(image, "rotate", TVariant(false));
            // The angle comes from the aim PrepareHint made when the turning started.
            InputSet(image, "angle", TVariant(m_hintTimer.Angle()));
            break;
        case THintArrows::Reset:
            InputSet(image, "currenttime", TVariant(std::int32_t(0)));
            InputSet(image, "angle", TVariant(0.0));
            InputSet(image, "rotate", TVariant(false));
            break;
        case THintArrows::Keep:
            break;
        }
    }
    if (step == THintArrows::StartTurning) {
        // The target is fixed as the turning begins, so the arrows and the later flight agree on
        // the same object.
        m_hintTarget = GetHintTarget();
        // Called for its effect on the timer's aim; the parameters are not needed yet. A null
        // target leaves the previous aim in place.
        PrepareHint(m_hintTarget);
    }
}

void TVelmora2GameScreenGame::StartHintActivation()
{
    // An earlier sweep is ended first, since PauseHintActivation finds the sweep by this name.
    FindAndSetDeadAnimation("hint_activation");
    // The sweep gets the timer's own duration, so the picture and the recharge are set to the same
    // length.
    const std::int32_t duration = m_hintTimer.StartActivation();
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("angle", TVariant(std::int32_t(-90)));
    params->Replace("duration", TVariant(duration));
    params->Replace("anchor_left", TVariant(THintTimer::SweepLeft));
    params->Replace("anchor_top", TVariant(THintTimer::SweepTop));
    params->Replace("radius", TVariant(THintTimer::SweepRadius));
    if (const IWidgetPtr sweep = CreateWidget("hint_activation", params)) {
        // UpdateHintButton calls this before its pause check, so the sweep may be created during a
        // pause and must then start paused.
        sweep->SetPaused(m_paused);
        AddWidgetToGroup(sweep, gt_LevelAnim, "");
    }
}

void TVelmora2GameScreenGame::EndHintActivation()
{
    // The sound depends on the timer's answer, while the burst below is made in either case.
    if (m_hintTimer.EndActivation())
        PlaySound("sound_hint_ready");
    FindAndSetDeadAnimation("hint_activationps_star_circle");
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    // A fixed name, so that the next call can end this burst before making another.
    params->Replace("name", TVariant(std::string("hint_activationps_star_circle")));
    params->Replace("radius", TVariant(THintTimer::SweepRadius));
    params->Replace("duration", TVariant(std::int32_t(2500)));
    params->Replace("x", TVariant(THintTimer::ButtonX));
    params->Replace("y", TVariant(THintTimer::ButtonY));
    if (const IWidgetPtr burst = CreateWidget("ps_star_circle", params))
        AddWidgetToGroup(burst, gt_LevelAnim, "");
}

void TVelmora2GameScreenGame::PauseHintActivation(bool paused)
{
    // Outside a recharge there is no sweep and nothing happens.
    if (const IWidgetPtr sweep = SceneWidgetServices::ChildOf(m_animationGroup, "hint_activation"))
        sweep->SetPaused(paused);
}
