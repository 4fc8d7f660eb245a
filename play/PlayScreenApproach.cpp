// The play screen's services for changing the scene (close-up views, lookups, showing and hiding
// scene objects at once, later or with a fade) and the two modes that change how the mouse works:
// the voodoo amulet and carrying an object.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/IEngine.h"
#include "engine/Surface.h"
#include "foundation/core/Variant.h"
#include "foundation/core/VariantRead.h"
#include "foundation/objects/Params.h"
#include "framework/GameCursors.h"
#include "play/SceneWidgetServices.h"
#include "play/Velmora2GameScreenGame.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// The doll fades in within this many pixels of the cursor.
constexpr double ApproachVoodooRadius = 110.0;
// The doll's distance while it is not in view.
constexpr double ApproachVoodooFar = 1310.0;
// The darkness veil's clamps: x from -421 to width - 171 + 250, y from -282 to height + 282.
constexpr std::int32_t ApproachDarkLeft = -421, ApproachDarkRight = 250 - 171;
constexpr std::int32_t ApproachDarkTop = -282, ApproachDarkBottom = 282;

// Accepts an empty widget, so the result of a lookup can be passed straight in without a check at
// each call.
void ApproachShow(const IWidgetPtr& widget, bool visible)
{
    if (widget)
        widget->SetVisible(visible);
}

// The child "start" or "stop" of the widget played, when it exists.
void ApproachPlayChild(const IWidgetPtr& widget, const std::string& name)
{
    if (const IWidgetPtr child = SceneWidgetServices::ChildOf(widget, name))
        child->Play();
}

// An engine parameter as a whole number; `def` when missing or not a number.
std::int32_t ApproachEngineInt(const std::shared_ptr<IEngine>& engine, const std::string& name, std::int32_t def)
{
    // The text built from the name only labels the value for the reader; without an engine the
    // default is the answer at once.
    return engine ? VariantRead::Int(engine->GetParam(name), def, "engine parameter \"" + name + "\"") : def;
}


// -1 or 1: the sign of a panel item's zoom.
std::int32_t ApproachSign(double value)
{
    // Zero counts as positive. A panel item with zoom -0.4 gives -1, so the carried copy stays
    // mirrored but is not shrunk.
    return value < 0 ? -1 : 1;
}

}  // namespace

// ---- Close-up views

void TVelmora2GameScreenGame::ShowApproach(const std::string& approachName, std::int32_t delay)
{
    // Opens the named view over the paused scene, or closes it if it is already shown. A positive
    // delay only queues the request, and UpdateDelayedShowObjects comes back here with delay 0.
    if (!m_approachesGroup)
        return;
    const IWidgetPtr view = GetApproachWidget(approachName);
    if (delay > 0) {
        AddDelayedShowObject(view, true, delay, true);
        return;
    }
    // A name that names no view changes nothing: forgetting the open view would leave it shown
    // over a paused scene with no press able to close it.
    if (!view)
        return;
    // Set before the visibility test because CloseCurrentApproach hides whatever view is current;
    // here that has to be the named one.
    m_currentApproachWidget = view;
    if (view->GetVisible()) {
        CloseCurrentApproach();
        return;
    }
    // The scene behind stands still while a view is open; CloseCurrentApproach lets it run again
    // once no view is left.
    if (m_objectsGroup)
        m_objectsGroup->SetPaused(true);
    view->SetPaused(false);
    view->SetVisible(true);
    m_approachesGroup->SetVisible(true);
    ApproachShow(m_approachObscuringWidget, true);
    PlayEffectFromExtraParams(view, "show_effect");
    ShowSkip();
    // The view's unfinished mini-games offer their hint texts, each once per player.
    ShowMiniGameHintTaskQuest();
}

void TVelmora2GameScreenGame::PauseClosedViews()
{
    // Views already hidden are paused as well, so that they do not run unseen; ShowApproach takes
    // the pause off when it opens one. Visible views are left alone.
    const IWidgetCollectionPtr views = m_approachesGroup ? m_approachesGroup->GetWidgets() : nullptr;
    for (int i = 0; views && i < views->GetCount(); ++i)
        if (const IWidgetPtr view = views->GetItemsI(i); view && !view->GetVisible())
            view->SetPaused(true);
}

void TVelmora2GameScreenGame::CloseCurrentApproach()
{
    // Hides the current view and falls back to another one that is still open, if there is one.
    // Without a views group only the skip control is hidden.
    const IWidgetCollectionPtr views = m_approachesGroup ? m_approachesGroup->GetWidgets() : nullptr;
    if (views) {
        // The local pointer keeps the view at hand while its effect is started. Hiding it comes
        // before the search below, which would otherwise pick the same view again.
        if (const IWidgetPtr open = m_currentApproachWidget) {
            open->SetVisible(false);
            open->SetPaused(true);
            PlayEffectFromExtraParams(open, "hide_effect");
        }
        m_currentApproachWidget = nullptr;
        // The first view in group order that is visible and not dead becomes current. With two
        // views open, closing one therefore leads back to the other.
        for (int i = 0; i < views->GetCount() && !m_currentApproachWidget; ++i) {
            const IWidgetPtr view = views->GetItemsI(i);
            if (view && view->GetVisible() && !view->GetDead())
                m_currentApproachWidget = view;
        }
        // Only when no view is left do the group and the obscuring widget go and the scene run
        // again; otherwise the remaining view still needs all three as they are.
        if (!m_currentApproachWidget) {
            m_approachesGroup->SetVisible(false);
            if (m_objectsGroup)
                m_objectsGroup->SetPaused(false);
            ApproachShow(m_approachObscuringWidget, false);
        }
    }
    HideSkip();
}

IWidgetPtr TVelmora2GameScreenGame::EffectFromExtraParams(const IWidgetPtr& widget, const std::string& property)
{
    // The property holds the name of a widget to be looked up inside the given one. An unset, null
    // or empty property means no effect, and the variant is tested before it is turned into a
    // string.
    if (!widget)
        return nullptr;
    const TVariant value = widget->GetPropertyValue(property);
    const std::string name = value.IsUnassigned() || value.IsNull() ? std::string() : VarToStr(value);
    return name.empty() ? nullptr : widget->GetWidget(name);
}

bool TVelmora2GameScreenGame::PlayEffectFromExtraParams(const IWidgetPtr& widget, const std::string& property)
{
    const IWidgetPtr effect = EffectFromExtraParams(widget, property);
    if (!effect)
        return false;
    // Playing an effect here means taking its pause off. The answer tells the caller whether an
    // effect was found at all.
    effect->SetPaused(false);
    return true;
}

void TVelmora2GameScreenGame::WidgetVisible(const IWidgetPtr& widget, bool visible)
{
    ApproachShow(widget, visible);
}

// ---- Lookups

IWidgetPtr TVelmora2GameScreenGame::FindNearWidgetByName(const IWidgetPtr& nearWidget, const std::string& name,
                                                         const std::string& approachName)
{
    return SceneWidgetServices::FindNearWidgetByName(*this, m_currentApproachWidget, nearWidget, name, approachName);
}

// ---- Showing

void TVelmora2GameScreenGame::AddDelayedShowObject(const IWidgetPtr& widget, bool visible, std::int32_t delay,
                                                   bool isApproach)
{
    m_delayedShows.Add(widget, visible, delay, isApproach);
}

void TVelmora2GameScreenGame::UpdateDelayedShowObjects(std::int32_t elapsed)
{
    // A view goes through ShowApproach with delay 0, since a positive one would only queue it
    // again; other widgets are shown or hidden directly. Neither branch tests the widget, which
    // relies on Add taking no empty ones.
    m_delayedShows.Update(elapsed, [this](const TDelayedShowObject& entry) {
        if (entry.IsApproach)
            ShowApproach(entry.Widget->GetName(), 0);
        else
            ProcessSceneObjectShowing(entry.Widget, entry.Visible);
    });
}

void TVelmora2GameScreenGame::ProcessSceneObjectShowing(const IWidgetPtr& widget, bool visible)
{
    if (!widget)
        return;
    // The object is looked up only for a widget that is invisible now. A visible one is shown or
    // hidden in the plain way, whatever its type.
    const ISceneObjectDefPtr object = widget->GetVisible() ? nullptr : GetObjectDefFromWidget(widget);
    // An invisible place stays invisible: only whether it takes the mouse changes.
    if (object && object->GetObjectType() == sot_DisposableObject)
        widget->SetMouseStop(visible);
    else
        widget->SetVisible(visible);
    // The pause follows the request in both cases, so a disposable object's place that takes the
    // mouse also runs, though it stays invisible.
    widget->SetPaused(!visible);
}

void TVelmora2GameScreenGame::ProcessSceneObjectNearWidgetShowing(const IWidgetPtr& nearWidget, const std::string& name,
                                                                  const std::string& approachName, std::int32_t time,
                                                                  bool visible, bool smooth)
{
    // The meaning of `time` depends on `smooth`: 500 is the length of the fade with it and the
    // delay before a sudden change without it. A name that finds no widget changes nothing.
    const IWidgetPtr widget = FindNearWidgetByName(nearWidget, name, approachName);
    if (!widget)
        return;
    if (smooth && visible) {
        // Made fully transparent before it is shown, or it would appear at its old level before
        // the fade begins at 0.
        widget->SetTransparentLevel(0);
        ProcessSceneObjectShowing(widget, true);
        StartSmoothAction(widget, "transparentlevel", TVariant(std::int32_t(255)), time, false);
    } else if (smooth) {
        // The widget has to stay visible while it fades, so hiding is left to the action through
        // its last argument.
        StartSmoothAction(widget, "transparentlevel", TVariant(std::int32_t(0)), time, true);
    } else if (time > 0) {
        AddDelayedShowObject(widget, visible, time, false);
    } else {
        ProcessSceneObjectShowing(widget, visible);
    }
}

IWidgetPtr TVelmora2GameScreenGame::StartSmoothAction(const IWidgetPtr& widget, const std::string& properties,
                                                      const TVariant& value, std::int32_t duration, bool hideAtEnd)
{
    // Builds a "smooth_action" widget that takes the named property to the value over the
    // duration. The answer is empty when there is no widget to act on or the action could not be
    // made.
    if (!widget)
        return nullptr;
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("name", TVariant(widget->GetName()));
    params->Replace("properties", TVariant(properties));
    params->Replace("value", value);
    params->Replace("duration", TVariant(duration));
    const IWidgetPtr action = CreateWidget("smooth_action", params);
    if (!action)
        return nullptr;
    // The action joins the level animation group first and then receives its target as an object,
    // besides the name given in the parameters, and the order to hide it at the end.
    AddWidgetToGroup(action, gt_LevelAnim, "");
    action->SetPropertyValue("widget", TVariant(IInterfacePtr(widget)));
    action->SetPropertyValue("hide_on_end", TVariant(hideAtEnd));
    return action;
}

// ---- Voodoo mode

void TVelmora2GameScreenGame::SetVoodoo(const IWidgetPtr& widget)
{
    // An empty widget leaves an earlier doll in place. Otherwise the doll is remembered and the
    // amulet button can be pressed.
    if (!widget)
        return;
    m_hasVoodoo = true;
    m_voodooWidget = widget;
    if (const IWidgetPtr amulet = SceneWidgetServices::ChildOf(m_uiGroup, "button_amulet")) {
        amulet->SetEnabled(true);
        amulet->SetMouseStop(true);
    }
}

bool TVelmora2GameScreenGame::IsVoodooMode()
{
    // The flag alone is not enough: the doll may have been let go while the mode was still on.
    return m_voodooMode && m_voodooWidget;
}

void TVelmora2GameScreenGame::FindVoodoo()
{
    // Undoes the button half of SetVoodoo: the amulet can no longer be pressed, while the
    // remembered doll and the mode are not touched here.
    if (const IWidgetPtr amulet = SceneWidgetServices::ChildOf(m_uiGroup, "button_amulet")) {
        amulet->SetEnabled(false);
        amulet->SetMouseStop(false);
    }
}

void TVelmora2GameScreenGame::VoodooModeOn()
{
    if (!m_voodooWidget)
        return;
    // The amulet button and its return button change places; VoodooModeOff changes them back. The
    // calls on both sides have to stay matched, or a button, the veil or the help text would
    // remain from the other mode.
    ApproachShow(SceneWidgetServices::ChildOf(m_uiGroup, "button_amulet"), false);
    ApproachShow(SceneWidgetServices::ChildOf(m_uiGroup, "button_amulet_return"), true);
    ApproachShow(GetWidget("amulet_darkness"), true);
    const IWidgetPtr help = SceneWidgetServices::ChildOf(m_uiGroup, "voodoo_help_text");
    ApproachShow(help, true);
    ApproachPlayChild(help, "start");
    // The flag and the amulet cursor are set before the mouse move at the end. VoodooModeMouseMove
    // leaves the mode when the current cursor has no widget, so the cursor must be in place by
    // then.
    m_voodooMode = true;
    if (const IGameScreenOwnerPtr game = GetGame())
        if (const ICursorCollectionPtr cursors = game->GetCursors())
            cursors->SetCurrentCursor("amulet");
    PlaySound("sound_voodoo_crystal");
    // A move is played at the current position, so the screen reacts at once and does not wait for
    // the mouse to be moved.
    OnMouseMove(GetCursorPos(), 0);
}

void TVelmora2GameScreenGame::VoodooModeOff()
{
    // A mode left on when the level's doll was let go still ends, so the next level starts without it.
    if (!m_voodooWidget && !m_voodooMode)
        return;
    ApproachShow(SceneWidgetServices::ChildOf(m_uiGroup, "button_amulet"), true);
    ApproachShow(SceneWidgetServices::ChildOf(m_uiGroup, "button_amulet_return"), false);
    ApproachShow(GetWidget("amulet_darkness"), false);
    const IWidgetPtr help = SceneWidgetServices::ChildOf(m_uiGroup, "voodoo_help_text");
    ApproachShow(help, false);
    ApproachPlayChild(help, "stop");
    m_voodooMode = false;
    SwitchToDefaultCursor();
    // The doll is faded out, not hidden: level 0 makes it fully transparent until the mode raises
    // it again near the cursor.
    if (m_voodooWidget)
        m_voodooWidget->SetTransparentLevel(0);
    StopSound("sound_voodoo_crystal");
}

void TVelmora2GameScreenGame::VoodooModeCursorMove()
{
    // Changes the screen position into the open view's coordinates, in which the doll's anchor is
    // measured. With the cursor at (500, 300) and the view at (200, 100) the point is (300, 200).
    TPoint point = GetCursorPos();
    if (m_currentApproachWidget) {
        point.X -= static_cast<std::int32_t>(std::trunc(m_currentApproachWidget->GetAnchorLeft()));
        point.Y -= static_cast<std::int32_t>(std::trunc(m_currentApproachWidget->GetAnchorTop()));
    }
    VoodooModeMouseMove(point);
}

// Expects the point in the coordinates of the open view, or of the scene when no view is open,
// because it is compared with the doll's anchor.
void TVelmora2GameScreenGame::VoodooModeMouseMove(TPoint point)
{
    const IGameScreenOwnerPtr game = GetGame();
    const ICursorCollectionPtr cursors = game ? game->GetCursors() : nullptr;
    const ICursorPtr cursor = cursors ? cursors->GetCurrentCursor() : nullptr;
    const IWidgetPtr cursorWidget = cursor ? cursor->GetWidget() : nullptr;
    const IWidgetOwnerPtr dollOwner = m_voodooWidget ? m_voodooWidget->GetOwner() : nullptr;
    // A mini-game directly inside the open view ends the mode, as does a doll without an owner or
    // a cursor without a widget.
    bool miniGame = false;
    if (const IWidgetCollectionPtr children = m_currentApproachWidget ? m_currentApproachWidget->GetWidgets() : nullptr)
        for (int i = 0; i < children->GetCount() && !miniGame; ++i)
            miniGame = SceneWidgetServices::IsMiniGame(children->GetItemsI(i));
    if (!dollOwner || !cursorWidget || miniGame) {
        VoodooModeOff();
        return;
    }
    double distance = ApproachVoodooFar;
    const std::string ownerName = dollOwner->GetName();
    // The doll counts as in view only if its owner is what the player is looking at: the open
    // view, or "objects_group" when none is open. Otherwise the far distance stands.
    const bool inView = m_currentApproachWidget ? ownerName == m_currentApproachWidget->GetName()
                                                : ownerName == "objects_group";
    if (inView)
        distance = std::hypot(m_voodooWidget->GetAnchorLeft() - point.X, m_voodooWidget->GetAnchorTop() - point.Y);
    // The shine takes the mask's colour at the distance's column, clamped into the image; without
    // an image, or an empty one, it keeps its colour.
    const IWidgetPtr mask = SceneWidgetServices::ChildOf(m_uiGroup, "color_mask");
    const IWidgetPtr shine = cursorWidget->GetWidget("shine");
    if (mask && shine) {
        const std::shared_ptr<ISurface> image = mask->GetImage();
        if (image && image->GetWidth() > 0 && image->GetHeight() > 0) {
            // In a mask 256 pixels wide, a distance of 40.7 reads column 40 and the far distance
            // of 1310 reads the last one, 255.
            const auto column = static_cast<std::int32_t>(
                std::clamp(std::trunc(distance), 0.0, static_cast<double>(image->GetWidth() - 1)));
            const TRGBQuad pixel = image->GetPixel(column, 0);
            // Packed as alpha, red, green, blue from the highest byte down, then handed over as a
            // signed 32-bit number with the same bits.
            const std::uint32_t color = (std::uint32_t(pixel.rgbAlpha) << 24) | (std::uint32_t(pixel.rgbRed) << 16) |
                                        (std::uint32_t(pixel.rgbGreen) << 8) | std::uint32_t(pixel.rgbBlue);
            shine->SetPropertyValue("fillcolor", TVariant(static_cast<std::int32_t>(color)));
        }
    }
    // The nearer the cursor, the more solid the doll: 255 at distance 0, 127.5 at 55, and 0 from
    // 110 on.
    const double fade = distance < ApproachVoodooRadius ? (ApproachVoodooRadius - distance) * 255.0 / ApproachVoodooRadius
                                                        : 0.0;
    m_voodooWidget->SetPropertyValue("transparentlevel", TVariant(fade));
    if (const IWidgetPtr darkness = GetWidget("amulet_darkness")) {
        const std::shared_ptr<IEngine> engine = GetEngine();
        const std::int32_t width = ApproachEngineInt(engine, "ScreenWidth", 1024);
        const std::int32_t height = ApproachEngineInt(engine, "ScreenHeight", 768);
        // The veil is placed by the cursor's screen position, not by `point`, which may be
        // relative to the open view.
        const TPoint cursorPos = GetCursorPos();
        // On a 1024 by 768 screen x stays within -421 to 1103 and y within -282 to 1050.
        const std::int32_t x = std::min(std::max(cursorPos.X, ApproachDarkLeft), width + ApproachDarkRight);
        const std::int32_t y = std::min(std::max(cursorPos.Y, ApproachDarkTop), height + ApproachDarkBottom);
        // Half the size is taken off so that the veil's middle lies on the cursor. A missing width
        // or height counts as 0 and puts its edge there.
        darkness->SetAnchorLeft(x - WidgetRoutines::DoubleProperty(darkness, "width", 0.0) / 2.0);
        darkness->SetAnchorTop(y - WidgetRoutines::DoubleProperty(darkness, "height", 0.0) / 2.0);
    }
}

// ---- Dragging

bool TVelmora2GameScreenGame::TryDragWidget(const IWidgetPtr& widget, const IWidgetPtr& source, TPoint point,
                                            TPoint offset, bool force)
{
    // A copy still being carried is marked dead before a new one takes its place; it leaves the
    // animation group when dead widgets are next removed.
    if (m_dragging && m_movingWidget)
        m_movingWidget->SetDead(true);
    const ISceneObjectDefPtr from = GetObjectDefFromWidget(source);
    if (from && from->GetObjectType() != sot_DisposableObject) {
        // The old drag is put back first because that ends in FreeMovingObjectPointers, which
        // empties m_dragSourceWidget; setting the new source earlier would lose it.
        PlaceBackMovingWidget();
        m_dragSourceWidget = source;
    }
    const ISceneObjectDefPtr object = GetObjectDefFromWidget(widget);
    // The copy is centred on the point here, so `offset` has no effect on this path.
    if (!TryDragWidgetByObject(object, point, offset, true))
        return false;
    CheckMouseStopForObjectWidgets(object, force);
    return true;
}

bool TVelmora2GameScreenGame::TryDragWidgetByObject(const ISceneObjectDefPtr& object, TPoint point, TPoint offset,
                                                    bool centred)
{
    // Makes a copy of the object that is carried in the animation group, and records the drag.
    // False means that no drag began.
    if (!object)
        return false;
    const IPanelManagerPtr manager = m_panelGroup ? m_panelGroup->GetManager() : nullptr;
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("name", TVariant(object->GetName()));
    // Centred, the object's middle lies on the point: x 400 with a centre of 60.7 gives left 340.
    // Otherwise the given offset is kept between the point and the corner.
    const std::int32_t left =
        centred ? point.X - static_cast<std::int32_t>(std::trunc(object->GetCenterX())) : point.X - offset.X;
    const std::int32_t top =
        centred ? point.Y - static_cast<std::int32_t>(std::trunc(object->GetCenterY())) : point.Y - offset.Y;
    params->Replace("left", TVariant(left));
    params->Replace("top", TVariant(top));
    params->Replace("width", TVariant(object->GetWidth()));
    params->Replace("height", TVariant(object->GetHeight()));
    params->Replace("resourcename", TVariant(object->GetResourceName()));
    if (manager) {
        params->Replace("zoomx", TVariant(ApproachSign(manager->GetParamOfObjWidget(object, "zoomx"))));
        params->Replace("zoomy", TVariant(ApproachSign(manager->GetParamOfObjWidget(object, "zoomy"))));
    }
    const IWidgetPtr copy = CreateWidget("moving_object", params);
    const IWidgetCollectionPtr animations = m_animationGroup ? m_animationGroup->GetWidgets() : nullptr;
    // Checked before any drag field, cursor or panel item is changed, so a failure here leaves
    // those as they were.
    if (!copy || !animations)
        return false;
    // The object's picture is a rectangle of its image, which the parameters do not carry.
    copy->SetPropertyValue("inner/picture/resourceleft", TVariant(object->GetResourceLeft()));
    copy->SetPropertyValue("inner/picture/resourcetop", TVariant(object->GetResourceTop()));
    animations->Add(copy);
    m_movingWidget = copy;
    // The pointer is blanked while the copy is carried; FreeMovingObjectPointers brings the
    // default cursor back.
    if (const IGameScreenOwnerPtr game = GetGame())
        if (const ICursorCollectionPtr cursors = game->GetCursors())
            cursors->SetCurrentCursor("none");
    m_movingObjDef = object;
    // Marks the object's panel item as being carried. The mark has to be taken off when the drag
    // ends, which PlaceBackMovingWidget and FreeMovingObjectPointers both do.
    if (const IWidgetPtr item = manager ? manager->GetWidgetInPanelByObj(object) : nullptr)
        item->SetPropertyValue("fly_obj", TVariant(std::int32_t(1)));
    m_dragLastX = point.X;
    m_dragLastY = point.Y;
    m_dragging = true;
    return true;
}

void TVelmora2GameScreenGame::PlaceBackMovingWidget()
{
    // Gives the object back to where it came from and then ends the drag. Without a drag it does
    // nothing, so it can be called before each new one.
    if (!m_dragging)
        return;
    // An object taken from a scene widget is returned by showing that widget; only one without
    // such a source is returned to the panel.
    if (m_dragSourceWidget) {
        m_dragSourceWidget->SetVisible(true);
    } else if (const IPanelManagerPtr manager = m_panelGroup ? m_panelGroup->GetManager() : nullptr) {
        if (const IWidgetPtr item = m_movingObjDef ? manager->GetWidgetInPanelByObj(m_movingObjDef) : nullptr)
            item->SetPropertyValue("fly_obj", TVariant(std::int32_t(0)));
        manager->UpdateAllVisibleItemsCount();
    }
    // Comes last because it empties the source and the object that the steps above still use.
    FreeMovingObjectPointers();
}

void TVelmora2GameScreenGame::FreeMovingObjectPointers()
{
    // Without an objects panel only the panel's steps are skipped, so a drag never outlives its end.
    const IPanelManagerPtr manager = m_panelGroup ? m_panelGroup->GetManager() : nullptr;
    // The panel item is found through m_movingObjDef, so its mark is removed before that field is
    // emptied below.
    if (manager && m_movingWidget) {
        if (const IWidgetPtr item = m_movingObjDef ? manager->GetWidgetInPanelByObj(m_movingObjDef) : nullptr)
            item->SetPropertyValue("fly_obj", TVariant(std::int32_t(0)));
        manager->UpdateAllVisibleItemsCount();
    }
    // The copy is marked dead before the animation group drops its dead widgets; the other way
    // round it would stay in the group until a later removal.
    if (m_movingWidget)
        m_movingWidget->SetDead(true);
    m_movingWidget = nullptr;
    m_dragSourceWidget = nullptr;
    if (const IWidgetCollectionPtr animations = m_animationGroup ? m_animationGroup->GetWidgets() : nullptr)
        animations->RemoveDeadWidgets();
    m_movingObjDef = nullptr;
    if (const IGameScreenOwnerPtr game = GetGame())
        if (const ICursorCollectionPtr cursors = game->GetCursors())
            cursors->SetCurrentCursor("default");
    // Cleared whether or not there was a copy, a panel or a cursor collection, so the next
    // PlaceBackMovingWidget finds nothing to return.
    m_dragging = false;
}

void TVelmora2GameScreenGame::CheckMouseStopForObjectWidgets(const ISceneObjectDefPtr& object, bool force)
{
    // The scene is passed along with this screen, since the shared service works on what it is
    // given.
    SceneWidgetServices::CheckMouseStopForObjectWidgets(*this, object, force, m_scene);
}
