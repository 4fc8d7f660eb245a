/*
 * Creates, finds, adds and removes the widgets of a level's scene through the owner interface, so
 * a screen that implements it can share this code. It keeps no state: the scene pointers and the
 * store of warnings belong to the caller. A scene object's widget carries its definition and
 * location as two properties, written at creation and read back by the last functions here.
 * Creation and lookup choose between an approach view and a scene group by the location's approach
 * name, and must stay in step for a widget to be found again. Removal takes two steps, marking a
 * widget dead and then purging its collection.
 */
#include "play/SceneWidgetServices.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "model/SceneGenerator.h"

namespace SceneWidgetServices {

// Marks the children dead and purges them first; Clear then drops whatever entries are left, such
// as empty slots.
void ClearGroupWidget(const IWidgetPtr& widget)
{
    const IWidgetCollectionPtr children = widget ? widget->GetWidgets() : nullptr;
    if (!children || children->GetCount() == 0)
        return;
    for (int i = 0; i < children->GetCount(); ++i)
        if (const IWidgetPtr child = children->GetItemsI(i))
            child->SetDead(true);
    children->RemoveDeadWidgets();
    children->Clear();
}

// Looks among the direct children by name, whereas GetWidget, used elsewhere here, takes a path.
IWidgetPtr ChildOf(const IWidgetPtr& parent, const std::string& name)
{
    if (!parent || name.empty())
        return nullptr;
    const IWidgetCollectionPtr children = parent->GetWidgets();
    return children ? children->GetItemsK(name) : nullptr;
}

// The word may stand anywhere in the name, but in lower case: "room_minigame_2" counts, "MiniGame"
// does not.
bool IsMiniGame(const IWidgetPtr& widget)
{
    return widget && widget->GetName().find("minigame") != std::string::npos;
}

// The key holds the screen and the template but not the object, so failures of many objects over
// one template share one key.
void WarnMissingTemplate(IGameManagersOwner& owner, Diagnostics::TWarningsByKey* warnings, const std::string& name,
                         const std::string& text)
{
    if (warnings)
        warnings->Warning("screen '" + owner.GetName() + "': missing template \"" + name + "\"", text);
    else
        Diagnostics::Warning(text);
}

// Gives the widget of an object at a location, creating it and putting it into the scene when
// there is none yet.
IWidgetPtr CreateWidgetForObjectAndLocation(IGameManagersOwner& owner, const ISceneObjectDefPtr& object,
                                            const ISceneObjectLocationPtr& location, TGroupType group,
                                            std::int32_t shiftLeft, Diagnostics::TWarningsByKey* warnings)
{
    if (!object || !location)
        return nullptr;
    // Asked first, so that a repeated call returns the widget already in place instead of a
    // duplicate. The left shift is not applied to it again.
    if (IWidgetPtr existing = owner.GetOneOfObjectWidgets(object, group, location))
        return existing;
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    object->PrepareCreationParams(location->GetName(), params);
    const IWidgetPtr widget = owner.CreateWidget("widget_sceneobject", params);
    if (!widget) {
        WarnMissingTemplate(owner, warnings, "widget_sceneobject",
                            "screen '" + owner.GetName() + "': no widget for '" + object->GetName() + "' at '" +
                                location->GetName() + "': the template \"widget_sceneobject\" is missing or made none");
        return nullptr;
    }
    // These are the properties that GetObjectDefAndLocationFromWidget reads. They are set before
    // the widget joins a collection, so it is not found there without them.
    widget->AddProperty("sceneobjectdef", TVariant(IInterfacePtr(object)));
    widget->AddProperty("location", TVariant(IInterfacePtr(location)));
    IWidgetPtr parent;
    const std::string approach = location->GetApproachName();
    const IWidgetPtr approaches = owner.GetGroupWidget(gt_Approaches);
    // In an approach view the widget keeps its own anchor. In a scene group it moves left by
    // shiftLeft: anchor 500 with a shift of 120 becomes 380. The group is also used when the owner
    // has no approaches group at all.
    if (!approach.empty() && approaches) {
        parent = ChildOf(approaches, approach);
    } else {
        widget->SetAnchorLeft(widget->GetAnchorLeft() - shiftLeft);
        parent = owner.GetGroupWidget(group);
    }
    // If the named approach view does not exist there is no parent, and the widget is returned
    // without being added.
    if (const IWidgetCollectionPtr children = parent ? parent->GetWidgets() : nullptr)
        children->Add(widget);
    return widget;
}

// Adds a widget to the group itself or, with a path, to the widget at that path below it. A path
// that leads nowhere adds nothing; the group is not used instead.
void AddWidgetToGroup(IGameManagersOwner& owner, const IWidgetPtr& widget, TGroupType group, const std::string& path)
{
    if (!widget)
        return;
    IWidgetPtr parent = owner.GetGroupWidget(group);
    if (!path.empty())
        parent = parent ? parent->GetWidget(path) : nullptr;
    const IWidgetCollectionPtr children = parent ? parent->GetWidgets() : nullptr;
    if (!children)
        return;
    // A child of the same name is removed first, which keeps the name unambiguous for lookups by
    // key. A scenario that should run beside its namesake therefore needs a name from
    // FindUniqueAnimName.
    if (const IWidgetPtr namesake = children->GetItemsK(widget->GetName())) {
        namesake->SetDead(true);
        children->RemoveDeadWidgets();
    }
    children->Add(widget);
}

// Appends 1, 2 and so on to the original name until it is free: with "spark" and "spark1" present
// the answer is "spark2". Nothing is reserved, so the name must be used before another such
// animation is added.
std::string FindUniqueAnimName(IGameManagersOwner& owner, const std::string& name)
{
    if (name.empty())
        return {};
    std::string candidate = name;
    for (std::int64_t suffix = 1; owner.GetWidget("animation_group/" + candidate); ++suffix)
        candidate = name + std::to_string(suffix);
    return candidate;
}

IWidgetPtr CreateNamedScenario(IGameManagersOwner& owner, const std::string& name, const IParamCollectionPtr& params,
                               Diagnostics::TWarningsByKey* warnings)
{
    // A collection passed in is used directly, so the caller's own "name" entry is overwritten by
    // the next line.
    const IParamCollectionPtr given = params ? params : TAbstractObject::Create<TParamCollection>();
    given->Replace("name", TVariant(FindUniqueAnimName(owner, name)));
    // The template is still chosen by the plain name; the unique one is only in the params.
    const IWidgetPtr widget = owner.CreateWidget(name, given);
    if (!widget) {
        WarnMissingTemplate(owner, warnings, name,
                            "screen '" + owner.GetName() + "': no scenario '" + name + "': the template \"" + name +
                                "\" is missing or made none");
        return nullptr;
    }
    AddWidgetToGroup(owner, widget, gt_LevelAnim, "");
    return widget;
}

// Takes the exact widget name: an animation that was given the name "spark2" is not removed by
// asking for "spark".
void FindAndSetDeadAnimation(IGameManagersOwner& owner, const std::string& name)
{
    const IWidgetPtr animations = owner.GetGroupWidget(gt_LevelAnim);
    const IWidgetCollectionPtr children = animations ? animations->GetWidgets() : nullptr;
    const IWidgetPtr child = children ? ChildOf(animations, name) : nullptr;
    if (!child)
        return;
    child->SetDead(true);
    children->RemoveDeadWidgets();
}

// Makes a scene current, generating it first if that has not been done. On failure both current
// and previous stay as they were.
bool GenerateScene(IGameManagersOwner& owner, const IUGDScenePtr& scene, IUGDScenePtr& current,
                   IUGDScenePtr& previous)
{
    if (!scene)
        return false;
    bool result = true;
    // A scene already generated skips this block, so result stays true and the user data is not
    // saved again.
    if (!scene->GetGenerated()) {
        auto generator = TAbstractObject::Create<TVelmora2SceneGenerator>();
        generator->Init(SelfAs<IGameManagersOwner>(&owner));
        result = generator->GenerateScene(scene, -1);
        generator->Done();
        // Saved only after a successful generation, so a failed attempt does not write the
        // profile.
        if (result)
            if (const IUserGameDataPtr story = owner.GetUserGameData())
                story->SaveUserDataToUserProfile(owner.GetGame());
    }
    if (result) {
        // The old scene must be copied before it is replaced: with A current, a call for B leaves
        // A as previous and B as current. With no current scene, previous is left alone.
        if (current)
            previous = current;
        current = scene;
    }
    return result;
}

// Searches where CreateWidgetForObjectAndLocation would have put the widget. A missing group falls
// back to the main scene, but a missing approach view does not.
IWidgetPtr GetWidgetByObjectDefAndLocation(IGameManagersOwner& owner, const ISceneObjectDefPtr& object,
                                           const ISceneObjectLocationPtr& location, TGroupType group)
{
    if (!location)
        return nullptr;
    IWidgetPtr container;
    const std::string approach = location->GetApproachName();
    if (!approach.empty()) {
        container = ChildOf(owner.GetGroupWidget(gt_Approaches), approach);
    } else {
        container = owner.GetGroupWidget(group);
        if (!container)
            container = owner.GetGroupWidget(gt_MainScene);
    }
    if (!container || !object)
        return nullptr;
    // The name with the location comes first because it is the more exact: for "key" at "shelf"
    // this tries "key_shelf" and then plain "key".
    if (IWidgetPtr widget = ChildOf(container, object->GetName() + "_" + location->GetName()))
        return widget;
    return ChildOf(container, object->GetName());
}

// With a location the widget there is returned whether or not it takes the mouse. Without one, the
// first in location order that takes the mouse is returned, or nothing when none does.
IWidgetPtr GetOneOfObjectWidgets(IGameManagersOwner& owner, const ISceneObjectDefPtr& object, TGroupType group,
                                 const ISceneObjectLocationPtr& location)
{
    if (location)
        return owner.GetWidgetByObjectDefAndLocation(object, location, group);
    const ISceneObjectLocationCollectionPtr locations = object ? object->GetLocations() : nullptr;
    for (int i = 0; locations && i < locations->GetCount(); ++i) {
        const IWidgetPtr widget =
            owner.GetWidgetByObjectDefAndLocation(object, locations->GetItems(TVariant(std::int32_t(i))), group);
        if (widget && widget->GetMouseStop())
            return widget;
    }
    return nullptr;
}

namespace {

// The widget at a path below the group; nothing for no group or an empty path.
IWidgetPtr Below(const IWidgetPtr& group, const std::string& path)
{
    return group && !path.empty() ? group->GetWidget(path) : nullptr;
}

}  // namespace

// Searches the places closest to the player's view first and widens only when they have no widget
// at that path.
IWidgetPtr FindNearWidgetByName(IGameManagersOwner& owner, const IWidgetPtr& openView, const IWidgetPtr& nearWidget,
                                const std::string& name, const std::string& approachName)
{
    if (name.empty())
        return nullptr;
    const IWidgetPtr objects = owner.GetGroupWidget(gt_MainScene);
    const IWidgetPtr left = owner.GetGroupWidget(gt_LeftScene);
    const IWidgetPtr right = owner.GetGroupWidget(gt_RightScene);
    const IWidgetPtr approaches = owner.GetGroupWidget(gt_Approaches);
    IWidgetPtr found;
    // An open view wins over the approach name, which is used only when no view is open.
    const IWidgetPtr view = openView ? openView : (approachName.empty() ? nullptr : ChildOf(approaches, approachName));
    if (openView || !approachName.empty()) {
        // The first hit stays, so the order of this list is the order of preference. A missing
        // group is passed over by Below.
        for (const IWidgetPtr& group : {view, objects, left, right})
            if (!found)
                found = Below(group, name);
    } else if (const IWidgetOwnerPtr near = nearWidget ? nearWidget->GetOwner() : nullptr) {
        found = near->GetWidget(name);
    } else {
        found = Below(objects, name);
    }
    if (found)
        return found;
    // Reached from all three branches above when they found nothing: the approach views in their
    // order, then the left and the right half.
    if (const IWidgetCollectionPtr views = approaches ? approaches->GetWidgets() : nullptr)
        for (int i = 0; i < views->GetCount(); ++i)
            if (IWidgetPtr widget = Below(views->GetItemsI(i), name))
                return widget;
    if (IWidgetPtr widget = Below(left, name))
        return widget;
    return Below(right, name);
}

// Makes the widgets of an object take the mouse again while the panel still has items of it to
// find.
void CheckMouseStopForObjectWidgets(IGameManagersOwner& owner, const ISceneObjectDefPtr& object, bool force,
                                    const IUGDScenePtr& scene)
{
    if (!object)
        return;
    const IItemListPanelWidgetPtr panel = owner.GetPanelGroup();
    const IPanelManagerPtr manager = panel ? panel->GetManager() : nullptr;
    // A disposable object, or a panel without a manager, counts as one item. That passes the test
    // below but stops short of the step for equal captions.
    const std::int32_t remaining =
        object->GetObjectType() == sot_DisposableObject || !manager ? 1 : manager->GetActiveObjectItemsCount(object);
    if (remaining <= 0)
        return;
    const ILevelManagerPtr level = owner.GetLevelManager();
    const std::string found = level ? level->GetDiscoveredObjectsNames(scene) : std::string();
    const ISceneObjectLocationCollectionPtr locations = object->GetLocations();
    for (int i = 0; level && locations && i < locations->GetCount(); ++i) {
        const ISceneObjectLocationPtr location = locations->GetItems(TVariant(std::int32_t(i)));
        const IWidgetPtr widget = location ? owner.GetWidgetByObjectDefAndLocation(object, location, gt_MainScene)
                                           : nullptr;
        // Skips widgets that already take the mouse and places already discovered. The semicolons
        // on both sides make the match exact: ";key/shelf;" does not occur in ";monkey/shelf;".
        if (!widget || widget->GetMouseStop() ||
            found.find(";" + object->GetName() + "/" + location->GetName() + ";") != std::string::npos)
            continue;
        // A paused widget is left alone unless the caller forces it.
        if (force || !widget->GetPaused())
            widget->SetMouseStop(true);
    }
    const IUGDTaskPtr task = owner.GetUGDTask();
    // Only a task of hidden names with at least two items left goes on: with one left, the
    // object's own widgets handled above are enough.
    if (remaining <= 1 || !task || task->GetTaskType() != tt_HiddenNames)
        return;
    // Objects of the same caption count as the same object.
    const std::string caption = object->GetMLCaption();
    const auto sameCaption = [&](const IWidgetPtr& group) {
        const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
        for (int i = 0; children && i < children->GetCount(); ++i) {
            const IWidgetPtr child = children->GetItemsI(i);
            const ISceneObjectDefPtr other = GetObjectDefFromWidget(child);
            // For an empty child slot other is null, so the child is not touched.
            if (other && other->GetObjectType() == sot_HiddenObject && other->GetMLCaption() == caption)
                child->SetMouseStop(true);
        }
    };
    sameCaption(owner.GetGroupWidget(gt_MainScene));
    const IWidgetPtr approaches = owner.GetGroupWidget(gt_Approaches);
    const IWidgetCollectionPtr views = approaches ? approaches->GetWidgets() : nullptr;
    // Each approach view is checked separately, because the helper looks only at direct children.
    for (int i = 0; views && i < views->GetCount(); ++i)
        sameCaption(views->GetItemsI(i));
}

// Reads back what creation stored on the widget. True with a null location means that the widget
// has an object but no place.
bool GetObjectDefAndLocationFromWidget(const IWidgetPtr& widget, ISceneObjectDefPtr& object,
                                       ISceneObjectLocationPtr& location)
{
    // Both results are emptied first, so a caller that reuses its variables does not see an
    // earlier widget's values after a false.
    object = nullptr;
    location = nullptr;
    if (!widget)
        return false;
    object = VarSupports<ISceneObjectDef>(widget->GetPropertyValue("sceneobjectdef"));
    if (!object)
        return false;
    const TVariant value = widget->GetPropertyValue("location");
    // A missing location (null, empty or no reference) leaves the object alone.
    if (value.IsUnassigned() || (value.Type() == varInterface && !value.AsInterface()))
        return true;
    // A value that is present but is no location gives false, while object stays filled.
    location = VarSupports<ISceneObjectLocation>(value);
    return location != nullptr;
}

// The background is ruled out by its name before the property is read;
// GetObjectDefAndLocationFromWidget makes no such exception.
ISceneObjectDefPtr GetObjectDefFromWidget(const IWidgetPtr& widget)
{
    if (!widget || widget->GetName() == "background_widget")
        return nullptr;
    return VarSupports<ISceneObjectDef>(widget->GetPropertyValue("sceneobjectdef"));
}

}  // namespace SceneWidgetServices
