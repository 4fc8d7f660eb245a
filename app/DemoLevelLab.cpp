/*
 * Answers the level code's calls in two ways: widget lookup, creation and placement are carried
 * out on the screen's own widget tree, while the other operations set a flag or just leave a line
 * in the call log. Lookups start from GetGroupWidget, which turns a group into a fixed path, and
 * go on through LabChild or LabBelow. An object's widget is found again by a name built from
 * object and location, and creation relies on this to avoid making a second one. Record is the
 * common end of the logged calls.
 */
#include "app/DemoLevelLab.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"

namespace {

// Widgets, object definitions and scenes all pass as named objects, so one helper serves every log
// line; a null one is written as "nil".
std::string LabNameOf(const std::shared_ptr<INamedObject>& object)
{
    return object ? object->GetName() : std::string("nil");
}

std::string LabFlag(bool value)
{
    return value ? "true" : "false";
}

// "a=1\b=2" for a collection, "nil" for none.
std::string LabParamsText(const IParamCollectionPtr& params)
{
    // None and empty differ in the log: a null collection reads "nil", one without parameters
    // reads as an empty text.
    if (!params)
        return "nil";
    std::string text;
    for (int i = 0; i < params->GetCount(); ++i) {
        const IParamPtr param = params->GetItems(TVariant(std::int32_t(i)));
        if (!param)
            continue;
        // The separator depends on the text so far and not on the index, so a null parameter that
        // was skipped leaves no stray separator at the front.
        if (!text.empty())
            text += "\\";
        text += param->GetName() + "=" + VarToStr(param->GetValue());
    }
    return text;
}

// The direct child of that name; nothing for an empty name or a widget without children.
IWidgetPtr LabChild(const IWidgetPtr& parent, const std::string& name)
{
    if (!parent || name.empty())
        return nullptr;
    const IWidgetCollectionPtr children = parent->GetWidgets();
    return children ? children->GetItemsK(name) : nullptr;
}

// The widget at a path below `parent`; nothing for an empty path.
IWidgetPtr LabBelow(const IWidgetPtr& parent, const std::string& path)
{
    return parent && !path.empty() ? parent->GetWidget(path) : nullptr;
}

}  // namespace

void TDemoLevelLab::Record(const std::string& line)
{
    m_callLog.push_back(line);
    // The widget is looked up at each call and may be absent; the line is in m_callLog by then
    // either way.
    if (const IWidgetPtr log = GetWidget("lab_log"))
        log->SetPropertyValue("text", TVariant(line));
}

ISceneDefRefCollectionPtr TDemoLevelLab::GetSceneDefRefs()
{
    const IGameScreenOwnerPtr game = GetGame();
    return game ? VarSupports<ISceneDefRefCollection>(game->GetParam("scene_defs")) : nullptr;
}

IItemListPanelWidgetPtr TDemoLevelLab::GetPanelGroup()
{
    // A panel set by code wins over the one in the window. The one found by path is not stored, so
    // each call searches again.
    if (m_panelGroup)
        return m_panelGroup;
    return Supports<IItemListPanelWidget>(GetWidget("ui_group/panel_scrollarea/ui_obj_list_panel"));
}

// The left and right scenes each have their own "objects_group" below their part, so the full path
// tells them from the main one. gt_NoGroup gives null, and callers have to expect null.
IWidgetPtr TDemoLevelLab::GetGroupWidget(TGroupType group)
{
    switch (group) {
    case gt_LevelAnim:
        return GetWidget("animation_group");
    case gt_MainScene:
        return GetWidget("objects_group");
    case gt_Approaches:
        return GetWidget("approaches_group");
    case gt_LeftScene:
        return GetWidget("left_part/objects_group");
    case gt_RightScene:
        return GetWidget("right_part/objects_group");
    case gt_Background:
        return GetWidget("background_group");
    case gt_UIGroup:
        return GetWidget("ui_group");
    case gt_NoGroup:
        break;
    }
    return nullptr;
}

// Returns the widget that already stands for the object at this location, or makes one from the
// "widget_sceneobject" template, tags it with both definitions and puts it into its approach or
// group. Null comes back for a missing object or location and for a template that makes nothing.
IWidgetPtr TDemoLevelLab::CreateWidgetForObjectAndLocation(const ISceneObjectDefPtr& object,
                                                           const ISceneObjectLocationPtr& location, TGroupType group,
                                                           std::int32_t shiftLeft)
{
    if (!object || !location)
        return nullptr;
    // An existing widget is returned untouched: shiftLeft is not applied to it again, so repeated
    // calls do not push it further left.
    if (IWidgetPtr existing = GetOneOfObjectWidgets(object, group, location))
        return existing;
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    // The object fills in the parameters for this location before the template is used, because
    // CreateWidget takes them as its input.
    object->PrepareCreationParams(location->GetName(), params);
    const IWidgetPtr widget = CreateWidget("widget_sceneobject", params);
    if (!widget) {
        Diagnostics::Warning("screen '" + GetName() + "': no widget for '" + object->GetName() + "' at '" +
                             location->GetName() + "': the template \"widget_sceneobject\" is missing or made none");
        return nullptr;
    }
    // These two properties are the link back from widget to model:
    // GetObjectDefAndLocationFromWidget and GetObjectDefFromWidget read them by the same names.
    widget->AddProperty("sceneobjectdef", TVariant(IInterfacePtr(object)));
    widget->AddProperty("location", TVariant(IInterfacePtr(location)));
    IWidgetPtr parent;
    const std::string approach = location->GetApproachName();
    const IWidgetPtr approaches = GetGroupWidget(gt_Approaches);
    // A location with an approach name goes under that approach's widget and keeps its own left
    // anchor. The group and the shift count just for the other case, or when the screen has no
    // approaches group.
    if (!approach.empty() && approaches) {
        parent = LabChild(approaches, approach);
    } else {
        // With a left anchor of 900 and a shiftLeft of 800 the widget lands at 100 inside its
        // group.
        widget->SetAnchorLeft(widget->GetAnchorLeft() - shiftLeft);
        parent = GetGroupWidget(group);
    }
    // Without a parent the widget is still returned, but this method has put it into no group.
    if (const IWidgetCollectionPtr children = parent ? parent->GetWidgets() : nullptr)
        children->Add(widget);
    return widget;
}

void TDemoLevelLab::AddWidgetToGroup(const IWidgetPtr& widget, TGroupType group, const std::string& approachName)
{
    if (!widget)
        return;
    // Here approachName is a path below the chosen group, so a widget for an approach needs
    // gt_Approaches as its group; creation above picks that group by itself.
    IWidgetPtr parent = GetGroupWidget(group);
    if (!approachName.empty())
        parent = LabBelow(parent, approachName);
    const IWidgetCollectionPtr children = parent ? parent->GetWidgets() : nullptr;
    // There is no fallback to another group: without a place for it the widget is not added.
    if (!children)
        return;
    // A different widget of the same name is marked dead and swept out before the new one goes in,
    // so that a later lookup by name meets the new one.
    if (const IWidgetPtr namesake = children->GetItemsK(widget->GetName())) {
        namesake->SetDead(true);
        children->RemoveDeadWidgets();
    }
    children->Add(widget);
}

std::string TDemoLevelLab::FindUniqueAnimName(const std::string& name)
{
    if (name.empty())
        return {};
    std::string candidate = name;
    // The number is put after the original name, not after the last candidate: with "fly" and
    // "fly1" present the result is "fly2". Nothing is reserved, so the name is free just until a
    // widget is added under it.
    for (std::int64_t suffix = 1; GetWidget("animation_group/" + candidate); ++suffix)
        candidate = name + std::to_string(suffix);
    return candidate;
}

bool TDemoLevelLab::GetObjectDefAndLocationFromWidget(const IWidgetPtr& widget, ISceneObjectDefPtr& object,
                                                      ISceneObjectLocationPtr& location)
{
    // Both results are cleared first, so a caller does not go on with values from an earlier
    // widget.
    object = nullptr;
    location = nullptr;
    if (!widget)
        return false;
    object = VarSupports<ISceneObjectDef>(widget->GetPropertyValue("sceneobjectdef"));
    if (!object)
        return false;
    const TVariant value = widget->GetPropertyValue("location");
    // A widget without a location still counts as success, so callers must test location even
    // after true. A value that is no location fails, and object stays filled in then.
    if (value.IsUnassigned())
        return true;
    location = VarSupports<ISceneObjectLocation>(value);
    return location != nullptr;
}

ISceneObjectDefPtr TDemoLevelLab::GetObjectDefFromWidget(const IWidgetPtr& widget)
{
    // The background is refused by its name, whatever properties it carries.
    if (!widget || widget->GetName() == "background_widget")
        return nullptr;
    return VarSupports<ISceneObjectDef>(widget->GetPropertyValue("sceneobjectdef"));
}

// Finds the widget by name among the direct children of one container: the approach's widget if
// the location names one, otherwise the group's. For an approach location the group argument plays
// no part.
IWidgetPtr TDemoLevelLab::GetWidgetByObjectDefAndLocation(const ISceneObjectDefPtr& object,
                                                          const ISceneObjectLocationPtr& location, TGroupType group)
{
    if (!location)
        return nullptr;
    IWidgetPtr container;
    const std::string approach = location->GetApproachName();
    if (!approach.empty()) {
        container = LabChild(GetGroupWidget(gt_Approaches), approach);
    } else {
        container = GetGroupWidget(group);
        // A group without a widget, such as gt_NoGroup, is searched as the main scene.
        if (!container)
            container = GetGroupWidget(gt_MainScene);
    }
    if (!container || !object)
        return nullptr;
    // The name with the location is tried first: object "key" at location "shelf" is sought as
    // "key_shelf" and then as plain "key".
    if (IWidgetPtr widget = LabChild(container, object->GetName() + "_" + location->GetName()))
        return widget;
    return LabChild(container, object->GetName());
}

IWidgetPtr TDemoLevelLab::GetOneOfObjectWidgets(const ISceneObjectDefPtr& object, TGroupType group,
                                                const ISceneObjectLocationPtr& location)
{
    // With a location given, its widget is returned whether or not it stops the mouse; that test
    // belongs to the search over all locations below.
    if (location)
        return GetWidgetByObjectDefAndLocation(object, location, group);
    const ISceneObjectLocationCollectionPtr locations = object ? object->GetLocations() : nullptr;
    // The first location in order whose widget stops the mouse decides. A null object has no
    // locations, so the loop does not run.
    for (int i = 0; locations && i < locations->GetCount(); ++i) {
        const IWidgetPtr widget =
            GetWidgetByObjectDefAndLocation(object, locations->GetItems(TVariant(std::int32_t(i))), group);
        if (widget && widget->GetMouseStop())
            return widget;
    }
    return nullptr;
}

// Searches in two stages. The first follows the hint: the named approach and then the scenes, or
// the near widget's owner, or the main objects. If that finds nothing, each approach is searched
// in order, then the left and right scenes. The first match ends the search.
IWidgetPtr TDemoLevelLab::FindNearWidgetByName(const IWidgetPtr& nearWidget, const std::string& name,
                                               const std::string& approachName)
{
    if (name.empty())
        return nullptr;
    const IWidgetPtr objects = GetGroupWidget(gt_MainScene);
    const IWidgetPtr left = GetGroupWidget(gt_LeftScene);
    const IWidgetPtr right = GetGroupWidget(gt_RightScene);
    const IWidgetPtr approaches = GetGroupWidget(gt_Approaches);
    IWidgetPtr found;
    if (!approachName.empty()) {
        // The approach must be a direct child, but the name below it may be a path.
        found = LabBelow(LabChild(approaches, approachName), name);
        if (!found)
            found = LabBelow(objects, name);
        if (!found)
            found = LabBelow(left, name);
        if (!found)
            found = LabBelow(right, name);
    } else if (const IWidgetOwnerPtr owner = nearWidget ? nearWidget->GetOwner() : nullptr) {
        // The near widget's owner is asked, so a neighbour in the same container is preferred to a
        // namesake elsewhere.
        found = owner->GetWidget(name);
    } else {
        found = LabBelow(objects, name);
    }
    if (found)
        return found;
    if (const IWidgetCollectionPtr views = approaches ? approaches->GetWidgets() : nullptr) {
        for (int i = 0; i < views->GetCount(); ++i)
            if (IWidgetPtr widget = LabBelow(views->GetItemsI(i), name))
                return widget;
    }
    if (IWidgetPtr widget = LabBelow(left, name))
        return widget;
    return LabBelow(right, name);
}

IWidgetPtr TDemoLevelLab::GetApproachWidget(const std::string& approachName)
{
    return LabChild(GetGroupWidget(gt_Approaches), approachName);
}

// ---- state kept

void TDemoLevelLab::SetVoodoo(const IWidgetPtr& widget)
{
    // Null is accepted: it clears the kept widget and is logged as "nil".
    m_voodooWidget = widget;
    Record("SetVoodoo " + LabNameOf(widget));
}

void TDemoLevelLab::VoodooModeOn()
{
    m_voodooMode = true;
    Record("VoodooModeOn");
}

void TDemoLevelLab::VoodooModeOff()
{
    m_voodooMode = false;
    Record("VoodooModeOff");
}

void TDemoLevelLab::SetPaused(bool paused)
{
    // Just the flag that GetPaused answers with changes; the lab has no update of its own that
    // would stop for it.
    m_paused = paused;
    Record("SetPaused " + LabFlag(paused));
}

void TDemoLevelLab::SetBlockGameField(bool blocked)
{
    m_blockGameField = blocked;
    Record("SetBlockGameField " + LabFlag(blocked));
}

// ---- recorded only

void TDemoLevelLab::FindVoodoo()
{
    Record("FindVoodoo");
}

bool TDemoLevelLab::GenerateScene(const IUGDScenePtr& scene)
{
    // No scene is built, and the caller is told so by false.
    Record("GenerateScene " + LabNameOf(scene));
    return false;
}

void TDemoLevelLab::GetActiveObjectWidget(std::string& groupPath, IWidgetPtr& widget, bool atRandom)
{
    // The out arguments are emptied, so the caller sees no active object and not its own old
    // values.
    groupPath.clear();
    widget = nullptr;
    Record("GetActiveObjectWidget " + LabFlag(atRandom));
}

bool TDemoLevelLab::TryDragWidget(const IWidgetPtr& widget, const IWidgetPtr& source, TPoint point, TPoint offset,
                                  bool force)
{
    // The values follow the order of the arguments, each point as X then Y: "TryDragWidget key nil
    // 10 20 0 0 false".
    Record("TryDragWidget " + LabNameOf(widget) + " " + LabNameOf(source) + " " + std::to_string(point.X) + " " +
           std::to_string(point.Y) + " " + std::to_string(offset.X) + " " + std::to_string(offset.Y) + " " +
           LabFlag(force));
    return false;
}

IWidgetPtr TDemoLevelLab::GetMovingWidget()
{
    // Reading is logged as well, so a caller that polls this adds a line each time. The member is
    // inherited, and the lab's TryDragWidget does not set it.
    Record("GetMovingWidget");
    return m_movingWidget;
}

ISceneObjectDefPtr TDemoLevelLab::GetMovingObjDef()
{
    Record("GetMovingObjDef");
    return m_movingObjDef;
}

void TDemoLevelLab::UpdateObjectsCount()
{
    Record("UpdateObjectsCount");
}

void TDemoLevelLab::UpdateScores(std::int32_t points)
{
    Record("UpdateScores " + std::to_string(points));
}

void TDemoLevelLab::UpdateLevelTime(std::int32_t elapsed)
{
    Record("UpdateLevelTime " + std::to_string(elapsed));
}

void TDemoLevelLab::CreateNamedScenario(const std::string& name, const IParamCollectionPtr& params)
{
    // The parameters form the last part of the line, as in "CreateNamedScenario fly a=1\b=2";
    // without a collection it ends in "nil".
    Record("CreateNamedScenario " + name + " " + LabParamsText(params));
}

void TDemoLevelLab::LooseTask()
{
    Record("LooseTask");
}

void TDemoLevelLab::WinTask()
{
    Record("WinTask");
}

void TDemoLevelLab::ShowLevelStat(bool completed)
{
    Record("ShowLevelStat " + LabFlag(completed));
}

void TDemoLevelLab::CloseGameScreen(const IParamCollectionPtr& params)
{
    Record("CloseGameScreen " + LabParamsText(params));
}

void TDemoLevelLab::AfterStartLevelAnimation()
{
    Record("AfterStartLevelAnimation");
}

void TDemoLevelLab::CheckMouseStopForObjectWidgets(const ISceneObjectDefPtr& object, bool flag)
{
    Record("CheckMouseStopForObjectWidgets " + LabNameOf(object) + " " + LabFlag(flag));
}

void TDemoLevelLab::WidgetVisible(const IWidgetPtr& widget, bool visible)
{
    Record("WidgetVisible " + LabNameOf(widget) + " " + LabFlag(visible));
}

void TDemoLevelLab::ProcessSceneObjectNearWidgetShowing(const IWidgetPtr& nearWidget, const std::string& name,
                                                        const std::string& approachName, std::int32_t delay, bool show,
                                                        bool smooth)
{
    // An empty name or approach still gets its space, so two spaces in a row mark an empty value
    // and the later ones keep their order.
    Record("ProcessSceneObjectNearWidgetShowing " + LabNameOf(nearWidget) + " " + name + " " + approachName + " " +
           std::to_string(delay) + " " + LabFlag(show) + " " + LabFlag(smooth));
}

void TDemoLevelLab::AddDelayedShowObject(const IWidgetPtr& widget, bool show, std::int32_t delay, bool isApproach)
{
    // Nothing is queued: the delay is written down and the widget's visibility stays as it is.
    Record("AddDelayedShowObject " + LabNameOf(widget) + " " + LabFlag(show) + " " + std::to_string(delay) + " " +
           LabFlag(isApproach));
}

void TDemoLevelLab::ShowApproach(const std::string& approachName, std::int32_t delay)
{
    Record("ShowApproach " + approachName + " " + std::to_string(delay));
}

IWidgetPtr TDemoLevelLab::GetCurrentApproachWidget()
{
    // The log line comes first, then the inherited member is returned as it stands; ShowApproach
    // above does not change it.
    Record("GetCurrentApproachWidget");
    return m_currentApproach;
}

void TDemoLevelLab::SoundPlay(const std::string& soundName)
{
    // The name is written down and no sound is started.
    Record("SoundPlay " + soundName);
}
