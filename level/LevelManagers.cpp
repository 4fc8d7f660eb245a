/*
 * Runs the common side of a level: it builds widgets from generated name lists, keeps the objects
 * still to be found, performs scripted actions and picks targets for hints. Init comes first,
 * because it connects the owner, the panel manager and the fall manager that the other methods
 * use. CreateSceneWidgets then fills the focus list and the panel entry by entry, and finds clear
 * the focus slots again. What was found is recorded in the scene as a semicolon-separated
 * sequence, which script steps consult before they offer an object again.
 */
#include "level/LevelManagers.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "model/Declarations.h"
#include "widgets/core/GameScreenInterfaces.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// The list starts with this many empty slots. CompleteTask reads an empty slot as found, so spare
// room does not keep a level from being completed.
constexpr std::int32_t InitialFocusEntries = 20;
constexpr std::int32_t FocusGrowth = 3;
constexpr const char* ActivateSequenceParam = "names_activate_sequence";
// The scene record's generated lists in the order a build reads them; the last is scenery.
constexpr const char* GeneratedLists[] = {"ho_names", "io_names", "hp_names", "co_names", "do_names",
                                          "ip_names", "aa_names", "vd_names", "ng_names"};
constexpr std::uint8_t VoodooTransparency = 2;
// The design width the score popup is kept inside, 30 pixels from its right edge.
constexpr double PopupRightLimit = 1024.0;
constexpr double PopupRightMargin = 30.0;
constexpr std::int32_t MinClickY = 30;
constexpr std::int32_t OffFieldX = 683;
constexpr std::int32_t OffFieldY = 384;

// The non-empty pieces of a ";"-separated string.
std::vector<std::string> ListedNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    // For "a;b" the pieces end at 1 and at 3, the second end being npos cut down to the size.
    // start then becomes 4, past the size, and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        // Equal positions mean an empty piece: ";a;;b;" yields only a and b, so a leading
        // separator does no harm.
        if (end > start)
            names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

bool IsListed(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool HasShineAction(const ISceneObjectActionCollectionPtr& actions)
{
    // A null list yields false, which lets ShineSearch ask the location and the object alike
    // without testing them first.
    for (int i = 0; actions && i < actions->GetCount(); ++i) {
        const ISceneObjectActionPtr action = actions->GetItems(TVariant(std::int32_t(i)));
        if (action && (action->GetActionType() == at_Hint || action->GetActionType() == at_Approach))
            return true;
    }
    return false;
}

std::string ParamText(const IPersistParamsObjectPtr& object, const std::string& name, const std::string& def)
{
    // Only an unassigned value takes the default; an assigned empty text comes back empty. The
    // object must not be null.
    const TVariant value = object->GetParam(name);
    return value.IsUnassigned() ? def : VarToStr(value);
}

// The points of a find t milliseconds after the previous one.
std::int32_t FindPoints(std::int32_t t)
{
    // Quick finds earn more: 500 ms gives the root of 100000, rounded to 316, and 5000 ms gives
    // 100. A time of zero or less earns nothing, which also keeps the division away from zero.
    return t > 0 ? RoundHalfEven32(std::sqrt(50000000.0 / t)) : 0;
}

}  // namespace

// ---- life cycle

void TAbstractLevelManager::Init(const IGameManagersOwnerPtr& owner)
{
    m_owner = owner;
    m_panelManager = nullptr;
    if (owner) {
        // The manager is read once, so the panel must already hold it; one set on the panel later
        // is not picked up by this call.
        if (const IItemListPanelWidgetPtr panel = owner->GetPanelGroup())
            m_panelManager = panel->GetManager();
    }
    m_focusObjects.assign(InitialFocusEntries, nullptr);
    // m_focusCount falls with each find, while m_focusTotal keeps the number of entries added.
    // Loops over the list are bounded by the total, because cleared slots lie between the
    // remaining ones.
    m_focusCount = 0;
    m_focusTotal = 0;
    m_fallManager =
        Supports<IFallObjManager>(EngineGeneralClasses::CreateNamedObject("AbstractFallObjManager", "FallManager"));
    // The uses in the other methods test the pointer, so after a failed creation the error is
    // logged and found pictures simply do not fall.
    if (m_fallManager)
        m_fallManager->Init(owner);
    else
        Diagnostics::Error("level manager '" + GetName() +
                           "': no fall manager: the class \"AbstractFallObjManager\" is not registered");
}

void TAbstractLevelManager::Done()
{
    if (m_fallManager)
        m_fallManager->Done();
    m_fallManager = nullptr;
    m_focusObjects.clear();
    // The panel manager was taken from the panel widget and not created by Init, yet it is shut
    // down here too.
    if (m_panelManager)
        m_panelManager->Done();
    m_panelManager = nullptr;
    m_owner.reset();
}

void TAbstractLevelManager::Update(std::int32_t)
{
    if (m_fallManager)
        m_fallManager->Update();
}

IWidgetPtr TAbstractLevelManager::CreateWidget(const std::string&, const IParamCollectionPtr&)
{
    return nullptr;
}

// BuildEntry and IsFocusObj compare object types with the focus type, so this has to be set before
// the build. Otherwise objects of that type would get scene widgets but no focus entry and no
// panel item.
void TAbstractLevelManager::SetSpecificParams(TSceneObjectType focusType, const std::string& findAnimationName,
                                              const std::string& scoreFactoryName)
{
    m_focusType = focusType;
    m_findAnimationName = findAnimationName;
    m_scoreFactoryName = scoreFactoryName;
}

// ---- the focus list

void TAbstractLevelManager::AddFocusObjectInList(const ISceneObjectDefPtr& object)
{
    // With 20 slots, the 20th entry finds m_focusCount at 19 and the list grows to 22. The signed
    // 64-bit size makes an empty list give -1 here instead of wrapping round to a huge value.
    if (static_cast<std::int64_t>(m_focusObjects.size()) - 1 <= m_focusCount)
        m_focusObjects.resize(static_cast<std::size_t>(m_focusCount) + FocusGrowth);
    // The count doubles as the index of the next free slot. That holds as long as nothing has been
    // found yet, so entries are to be added before finds begin.
    m_focusObjects[static_cast<std::size_t>(m_focusCount)] = object;
    ++m_focusCount;
    ++m_focusTotal;
}

// Clears at most one slot per call, so an object listed twice needs two finds. The panel item is
// highlighted even when no slot matches. The result is false without an object or owner, and when
// the object and location were already recorded; an object in no slot still gives true.
bool TAbstractLevelManager::SetAsDiscoveredObjInScene(const IUGDScenePtr& scene, const ISceneObjectDefPtr& object,
                                                      const ISceneObjectLocationPtr& location)
{
    const IGameManagersOwnerPtr owner = Owner();
    if (!object || !owner)
        return false;
    if (m_panelManager)
        m_panelManager->HighlightItemByObj(object);
    bool result = true;
    for (ISceneObjectDefPtr& entry : m_focusObjects) {
        if (entry != object)
            continue;
        // The "object/location" form is the one FindObjAction and FindActiveLocation search for in
        // the record.
        if (scene && location)
            result = AddToListProperty(scene, ActivateSequenceParam, object->GetName() + "/" + location->GetName());
        entry = nullptr;
        // Lowered before the two calls below: CheckForVoodoo acts only when exactly one entry is
        // left, and the owner is told that the number has changed.
        --m_focusCount;
        CheckForVoodoo();
        owner->UpdateObjectsCount();
        break;
    }
    return result;
}

void TAbstractLevelManager::CheckForVoodoo()
{
    if (m_focusCount != 1)
        return;
    // Finds leave empty slots at any index, so the last remaining entry has to be searched for.
    const auto remaining = std::find_if(m_focusObjects.begin(), m_focusObjects.end(),
                                        [](const ISceneObjectDefPtr& entry) { return entry != nullptr; });
    if (remaining == m_focusObjects.end() || (*remaining)->GetObjectType() != sot_Voodoo)
        return;
    const IGameManagersOwnerPtr owner = Owner();
    const IWidgetPtr ui = owner ? owner->GetGroupWidget(gt_UIGroup) : nullptr;
    if (const IWidgetPtr sign = ui ? ui->GetWidget("button_amulet/sign") : nullptr) {
        sign->Play();
        sign->SetVisible(true);
    }
}

void TAbstractLevelManager::SetAsDiscovered(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                            const ISceneObjectLocationPtr&)
{
    // A found widget stops taking the mouse, which also drops it from the hint targets. No focus
    // slot is cleared here; SetAsDiscoveredObjInScene does that.
    if (widget && object)
        widget->SetMouseStop(false);
    if (!CompleteTask())
        return;
    const IGameManagersOwnerPtr owner = Owner();
    const IUserGameDataPtr story = owner ? owner->GetUserGameData() : nullptr;
    // Completion is passed on to the owner from here only in debug mode 1.
    if (story && story->GetDebugMode() == 1)
        owner->WinTask();
}

bool TAbstractLevelManager::CompleteTask()
{
    // The flag is needed because a list fresh from Init holds nothing but empty slots, and without
    // it would look like a finished level.
    return m_levelBuilt && std::all_of(m_focusObjects.begin(), m_focusObjects.end(),
                                       [](const ISceneObjectDefPtr& entry) { return entry == nullptr; });
}

bool TAbstractLevelManager::IsFocusObj(const ISceneObjectDefPtr& object)
{
    if (!object)
        return false;
    const TSceneObjectType type = object->GetObjectType();
    // Disposable objects pass whatever the level's focus type is; with a panel manager, that
    // manager then decides whether the object is active.
    if (type != m_focusType && type != sot_DisposableObject)
        return false;
    if (m_panelManager)
        return m_panelManager->IsObjActive(object);
    return object->GetDisabledOnStart();
}

// ---- the activation sequence

std::string TAbstractLevelManager::GetDiscoveredObjectsNames(const IUGDScenePtr& scene)
{
    // The default of a single separator lets a name be matched with ";" on both sides from the
    // first entry on. Without a scene the text is empty and no such search matches.
    return scene ? ParamText(scene, ActivateSequenceParam, ";") : std::string();
}

void TAbstractLevelManager::FreeDiscoveredProperty(const IUGDScenePtr& scene)
{
    if (scene)
        scene->SetParam(ActivateSequenceParam, TVariant(std::string(";")));
}

bool TAbstractLevelManager::AddToListProperty(const IUGDScenePtr& scene, const std::string& listName,
                                              const std::string& value)
{
    if (!scene || listName.empty())
        return false;
    const std::string list = ParamText(scene, listName, ";");
    // Separators on both sides keep "a/1" from matching inside "aa/1" or "a/12". Starting from
    // ";", adding "a/1" and then "b/2" gives ";a/1;" and then ";a/1;b/2;". A value already present
    // is refused with false.
    if (list.find(";" + value + ";") != std::string::npos)
        return false;
    scene->SetParam(listName, TVariant(list + value + ";"));
    return true;
}

// ---- the task's scene

bool TAbstractLevelManager::LoadScene(const std::string& paramName, ISceneDefPtr& sceneDef, IUGDScenePtr& scene)
{
    const IGameManagersOwnerPtr owner = Owner();
    if (!owner)
        return false;
    const IUGDTaskPtr task = owner->GetUGDTask();
    const IParamCollectionPtr taskParams = task ? task->GetParams() : nullptr;
    const IUserGameDataPtr story = owner->GetUserGameData();
    const IGameScreenOwnerPtr game = owner->GetGame();
    const ISceneDefRefCollectionPtr refs = owner->GetSceneDefRefs();
    // GetItems tests whether the task has the parameter at all. A task without it ends here
    // quietly, without the level being marked unbuildable.
    if (!taskParams || !story || !game || !refs || !taskParams->GetItems(TVariant(paramName)))
        return false;
    const std::string sceneName = VarToStr(task->GetParam(paramName));
    const IUGDSceneCollectionPtr scenes = story->GetScenes();
    const IUGDScenePtr record = scenes ? scenes->GetItems(TVariant(sceneName)) : nullptr;
    ISceneDefRefPtr ref = refs->GetItems(TVariant(sceneName));
    // The name from the task is looked up in the scene list first. Only when that fails does the
    // story record's "scenename" offer another name for the definition.
    if (!ref && record) {
        const TVariant recordName = record->GetParam("scenename");
        if (!recordName.IsUnassigned())
            ref = refs->GetItems(TVariant(VarToStr(recordName)));
    }
    std::string problem;
    const ISceneDefPtr definition = ref && record ? ref->GetPlayableSceneDef(problem) : nullptr;
    if (!definition) {
        // Reached only when the task does name a scene but no playable definition came of it; the
        // early returns above leave the flag alone.
        m_levelUnbuildable = true;
        if (!ref)
            Diagnostics::Warning("level manager '" + GetName() + "': the scene \"" + sceneName +
                                 "\" of the task's \"" + paramName + "\" is not in the scene list");
        else if (!problem.empty())
            Diagnostics::Warning("level manager '" + GetName() + "': " + problem + "; the level is not played");
        return false;
    }
    definition->Init(game->GetEngine());
    // The output references are written only on success, so the caller's previous values survive a
    // failed load.
    sceneDef = definition;
    scene = record;
    return true;
}

void TAbstractLevelManager::FreeScene(ISceneDefPtr& sceneDef, IUGDScenePtr& scene)
{
    // Resources are freed before Done. Both references are cleared in any case, so a repeated call
    // finds nothing left to release.
    if (sceneDef) {
        sceneDef->FreeResources();
        sceneDef->Done();
    }
    sceneDef = nullptr;
    scene = nullptr;
}

// ---- activation

void TAbstractLevelManager::ActivateObject(const ISceneDefPtr& sceneDef, const ISceneObjectDefPtr& object,
                                           const ISceneObjectLocationPtr& location, std::int32_t shiftLeft,
                                           const IWidgetPtr& widget, TPoint point, TGroupType group,
                                           const std::string& sequence, bool clicked)
{
    const IGameManagersOwnerPtr owner = Owner();
    if (!object || !owner)
        return;
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    const std::string locatedName = location ? object->GetName() + "_" + location->GetName() : object->GetName();
    // The location is preferred as the source of the position; the widget's rounded anchor stands
    // in when there is none. Both additions saturate, so extreme positions stop at the integer
    // limits instead of overflowing.
    if (location) {
        params->Replace("anchor_left", TVariant(AddSaturate32(location->GetAnchorLeft(), shiftLeft)));
        params->Replace("anchor_top", TVariant(location->GetAnchorTop()));
    } else if (widget) {
        params->Replace("anchor_left", TVariant(AddSaturate32(RoundHalfEven32(widget->GetAnchorLeft()), shiftLeft)));
        params->Replace("anchor_top", TVariant(RoundHalfEven32(widget->GetAnchorTop())));
    }
    if (widget)
        params->Replace("name", TVariant(locatedName));

    if (clicked) {
        const bool onField = point.X >= 0 && point.Y >= 0;
        // A point of (200, 5) becomes (200, 30), and one with a negative coordinate, such as (-1,
        // -1), becomes (683, 384).
        params->Replace("x", TVariant(onField ? point.X : OffFieldX));
        params->Replace("y", TVariant(onField ? std::max(point.Y, MinClickY) : OffFieldY));
        const TSceneObjectType type = object->GetObjectType();
        // Points and popup belong to the level's sought kind and to voodoo objects; a click in the
        // right scene earns neither.
        if ((type == m_focusType || type == sot_Voodoo) && group != gt_RightScene) {
            params->Replace("caption", TVariant(object->GetMLCaption()));
            // The points are credited before the popup is made, so a factory that yields nothing
            // costs only the display.
            owner->UpdateScores(FindPoints(owner->GetLastSuccessClickPastTime()));
            const IWidgetPtr popup = owner->CreateWidget(m_scoreFactoryName, params);
            const IWidgetPtr animations = popup ? owner->GetGroupWidget(gt_LevelAnim) : nullptr;
            if (const IWidgetCollectionPtr children = animations ? animations->GetWidgets() : nullptr) {
                children->Add(popup);
                if (const IWidgetPtr text = popup->GetWidget("text")) {
                    const double width = WidgetRoutines::DoubleProperty(text, "textwidth", text->GetWidth());
                    // With the popup's left at 900 and a text 150 wide, the overflow is 900 + 150
                    // + 30 - 1024 = 56. Moving the popup left by 56 makes the text end at 994.
                    const double overflow = popup->GetLeft() + width + PopupRightMargin - PopupRightLimit;
                    if (overflow > 0)
                        popup->SetAnchorLeft(popup->GetAnchorLeft() - overflow);
                }
            }
        }
    }

    // Set before the actions run, so an action that shows or hides the same widget has the last
    // word. An object without a location gets this step but none of the actions.
    if (widget)
        widget->SetVisible(!object->GetHideOnActivation());
    if (!location)
        return;
    // Unlike "name", this is filled in without a widget too, falling back to the object's name
    // joined with its location's name.
    params->Replace("widgetname", TVariant(widget ? widget->GetName() : locatedName));
    params->Replace("zoom", TVariant(location->GetZoomX()));
    params->Replace("angle", TVariant(location->GetAngle()));

    const std::string approachName = location->GetApproachName();
    const ISceneObjectActionCollectionPtr lists[] = {location->GetActions(), object->GetActions(),
                                                     sceneDef ? sceneDef->GetActions() : nullptr};
    // Actions run in the order location, object, scene, all with the same parameters. Each
    // action's own condition decides whether it does anything in this call.
    for (const ISceneObjectActionCollectionPtr& actions : lists) {
        for (int i = 0; actions && i < actions->GetCount(); ++i)
            ActivateAction(actions->GetItems(TVariant(std::int32_t(i))), sceneDef, approachName, widget, group,
                           sequence, params, clicked, false);
    }
}

void TAbstractLevelManager::FindSceneObjectAnimStart(const IWidgetPtr& widget, const IParamCollectionPtr&,
                                                     const std::string& animationName)
{
    const IGameManagersOwnerPtr owner = Owner();
    // The names act only as a switch: one of them must be set, but neither is passed to the fall
    // manager.
    if ((m_findAnimationName.empty() && animationName.empty()) || !widget || !owner)
        return;
    ISceneObjectDefPtr object;
    ISceneObjectLocationPtr location;
    owner->GetObjectDefAndLocationFromWidget(widget, object, location);
    // An object without an item in the panel has no place to fall to.
    if (!object || !m_panelManager || !m_panelManager->GetWidgetInPanelByObj(object))
        return;
    if (m_fallManager)
        m_fallManager->AddFallObj(widget, nullptr);
}

// ---- scripted actions

bool TAbstractLevelManager::ConditionHolds(const ISceneObjectActionPtr& action, const IGameManagersOwnerPtr& owner,
                                           const IWidgetPtr& widget, const std::string& approachName, bool clicked,
                                           bool called, IWidgetPtr& last)
{
    const TSceneObjectActionConditionType condition = action->GetConditionType();
    // First stage: does this kind of call suit the condition? ct_Activation, ct_Exist and
    // ct_NotExist suit any call. A called action keeps its caller's clicked flag, so a ct_OnStart
    // action also passes when it is called during a start run.
    bool mode = true;
    switch (condition) {
    case ct_Activation:
    case ct_Exist:
    case ct_NotExist:
        mode = true;
        break;
    case ct_Click:
    case ct_ClickExist:
    case ct_ClickNotExist:
    case ct_DragObj:
    case ct_IsMovingObj:
    case ct_IsNotMovingObj:
        mode = clicked;
        break;
    case ct_OnStart:
    case ct_OnStartExist:
    case ct_OnStartNotExist:
        mode = !clicked;
        break;
    case ct_Call:
    case ct_CallExist:
    case ct_CallNotExist:
        mode = called;
        break;
    }
    // Without an owner no name can be looked up, so the kind of call alone decides.
    if (!mode || !owner)
        return mode;

    const std::vector<std::string> names = ListedNames(action->GetConditionString());
    switch (condition) {
    case ct_Exist:
    case ct_ClickExist:
    case ct_OnStartExist:
    case ct_CallExist:
    case ct_NotExist:
    case ct_ClickNotExist:
    case ct_OnStartNotExist:
    case ct_CallNotExist: {
        // Depends on the enum's order: among these cases, the kinds that ask for existence must be
        // declared no later than ct_CallExist, and the NotExist kinds after it.
        const bool exist = condition <= ct_CallExist;
        for (const std::string& name : names) {
            const IWidgetPtr found = owner->FindNearWidgetByName(widget, name, approachName);
            if (found)
                last = found;
            const bool shown = found && found->GetVisible();
            // Every listed name has to agree, and a hidden widget counts as not existing. With
            // "a;b", a shown and b hidden, the Exist kinds fail at b and the NotExist kinds fail
            // at a. An empty list satisfies both.
            if (shown != exist)
                return false;
        }
        return true;
    }
    case ct_DragObj: {
        const IWidgetPtr moving = owner->GetMovingWidget();
        if (moving)
            last = moving;
        // An empty list turns the question round: the condition holds only while nothing is being
        // dragged.
        if (names.empty())
            return !moving;
        return moving && IsListed(names, moving->GetName());
    }
    case ct_IsMovingObj:
    case ct_IsNotMovingObj: {
        if (names.empty())
            return true;
        // Compares the name of the dragged object's definition, whereas ct_DragObj compares the
        // name of the dragged widget. An empty list lets both of these conditions pass.
        const ISceneObjectDefPtr moving = owner->GetMovingObjDef();
        const bool listed = moving && IsListed(names, moving->GetName());
        return condition == ct_IsMovingObj ? listed : !listed;
    }
    default:
        return true;
    }
}

void TAbstractLevelManager::ActivateAction(const ISceneObjectActionPtr& action, const ISceneDefPtr& sceneDef,
                                           const std::string& approachName, const IWidgetPtr& widget,
                                           TGroupType group, const std::string& sequence,
                                           const IParamCollectionPtr& params, bool clicked, bool called)
{
    if (!action)
        return;
    m_runningActions.push_back(action.get());
    // The guard takes the action off the list on every way out, exceptions included. A leftover
    // entry would make CallAction refuse that action as still running.
    struct TRunning {
        std::vector<const ISceneObjectAction*>& list;
        ~TRunning() { list.pop_back(); }
    } running{m_runningActions};

    const IGameManagersOwnerPtr owner = Owner();
    IWidgetPtr last;
    if (ConditionHolds(action, owner, widget, approachName, clicked, called, last)) {
        const std::string text = action->GetActionString();
        const std::int32_t delay = action->GetDelayTime();
        switch (action->GetActionType()) {
        case at_Factory: {
            const IWidgetPtr made = owner && sceneDef ? sceneDef->CreateWidget(text, params) : nullptr;
            if (!made)
                break;
            last = made;
            if (!approachName.empty()) {
                owner->AddWidgetToGroup(made, gt_Approaches, approachName);
            } else {
                // Outside the main scene the widget moves left by the identical part's shift: at
                // 700 with a shift of 512 it lands at 188. Widgets put into an approach are not
                // moved.
                if (group != gt_MainScene)
                    made->SetAnchorLeft(made->GetAnchorLeft() - sceneDef->GetIdenticalPartShiftLeft());
                owner->AddWidgetToGroup(made, group, "");
            }
            if (delay > 0) {
                // The widget joins its group at once but waits there paused and hidden, and the
                // owner is asked to show it after the delay.
                made->SetPaused(true);
                made->SetVisible(false);
                owner->AddDelayedShowObject(made, true, delay, false);
            }
            break;
        }
        case at_Approach:
            // Only a click may open an approach; the start run of a scene skips this step.
            if (clicked && owner)
                owner->ShowApproach(text, delay);
            break;
        case at_FindObj:
        case at_PanelAdd:
            // The two action kinds differ only in the flag passed here: at_FindObj also has the
            // mouse handling of the object's widgets checked again.
            if (owner)
                FindObjAction(owner, text, approachName, widget, sequence, clicked,
                              action->GetActionType() == at_FindObj, last);
            break;
        case at_ShowObj:
        case at_HideObj:
        case at_SmoothShowObj:
        case at_SmoothHideObj: {
            const TSceneObjectActionType type = action->GetActionType();
            const bool show = type == at_ShowObj || type == at_SmoothShowObj;
            const bool smooth = type == at_SmoothShowObj || type == at_SmoothHideObj;
            for (const std::string& name : ListedNames(text)) {
                if (owner)
                    owner->ProcessSceneObjectNearWidgetShowing(widget, name, approachName, delay, show, smooth);
            }
            break;
        }
        case at_DragObj:
        case at_TakeObj:
            // Dragging starts at the cursor, so these steps need a click; a start run passes over
            // them.
            if (clicked && owner) {
                const IWidgetPtr named = owner->FindNearWidgetByName(widget, text, approachName);
                if (named) {
                    last = named;
                    owner->TryDragWidget(named, widget, owner->GetCursorPos(), TPoint{0, 0},
                                         action->GetActionType() == at_DragObj);
                }
            }
            break;
        case at_Hint:
            // Other conditions that can hold without a click, such as ct_Activation, give no hint
            // text in a start run.
            if (clicked || action->GetConditionType() == ct_OnStart)
                ShowInstantHint(text);
            break;
        case at_Call:
            CallAction(action, sceneDef, approachName, widget, group, sequence, params, clicked);
            break;
        case at_Journal:
            if (!owner)
                break;
            // The shine appears only on a click, while the journal note below is also written
            // during a start run.
            if (clicked) {
                const IWidgetPtr shine = owner->CreateWidget("diary_shine", params);
                const IWidgetPtr ui = shine ? owner->GetGroupWidget(gt_UIGroup) : nullptr;
                if (const IWidgetCollectionPtr children = ui ? ui->GetWidgets() : nullptr) {
                    // A shine left from an earlier click is removed first, so that the group does
                    // not hold two children of the same name.
                    if (const IWidgetPtr namesake = children->GetItemsK(shine->GetName())) {
                        namesake->SetDead(true);
                        children->RemoveDeadWidgets();
                    }
                    children->Add(shine);
                }
            }
            if (const IUserGameDataPtr story = owner->GetUserGameData())
                story->AddJournalNote(text);
            break;
        }
    }
    // A zero time step refreshes the last widget found or made straight away. This also happens
    // when the condition failed after it had found a widget.
    if (last)
        last->IWidgetUpdate(0);
}

void TAbstractLevelManager::CallAction(const ISceneObjectActionPtr& action, const ISceneDefPtr& sceneDef,
                                       const std::string& approachName, const IWidgetPtr& widget, TGroupType group,
                                       const std::string& sequence, const IParamCollectionPtr& params, bool clicked)
{
    const ISceneObjectActionCollectionPtr actions = sceneDef ? sceneDef->GetActions() : nullptr;
    // Targets are searched by name among the scene's own actions only; those of an object or a
    // location cannot be called.
    const ISceneObjectActionPtr target = actions ? actions->GetItems(TVariant(action->GetActionString())) : nullptr;
    if (!target)
        return;
    const bool running = std::find(m_runningActions.begin(), m_runningActions.end(), target.get()) !=
                         m_runningActions.end();
    // If a calls b and b calls a, both are on the running list at the second call, so it is
    // dropped with a warning. The depth limit stops long chains that never repeat an action.
    if (running || static_cast<int>(m_runningActions.size()) >= MaxCallDepth) {
        Diagnostics::Warning("scene '" + sceneDef->GetName() + "': action '" + action->GetName() + "' calls '" +
                             target->GetName() + "'" +
                             (running ? ", which is already running" : " beyond the call depth limit") +
                             ": the call is skipped");
        return;
    }
    // The caller's clicked flag is passed on next to called = true, so a target with a click
    // condition runs only when the chain began with a click.
    ActivateAction(target, sceneDef, approachName, widget, group, sequence, params, clicked, true);
}

void TAbstractLevelManager::FindObjAction(const IGameManagersOwnerPtr& owner, const std::string& name,
                                          const std::string& approachName, const IWidgetPtr& widget,
                                          const std::string& sequence, bool clicked, bool updateMouse,
                                          IWidgetPtr& last)
{
    const IWidgetPtr named = owner->FindNearWidgetByName(widget, name, approachName);
    if (named)
        last = named;
    const ISceneObjectDefPtr object = owner->GetObjectDefFromWidget(named);
    if (!object)
        return;
    // An object already recorded at any location is not offered again, because the search text
    // ends at the slash. Objects with all locations enabled are exempt, since further copies of
    // them can still be collected.
    if (!object->GetLocationsAllEnabled() && sequence.find(";" + object->GetName() + "/") != std::string::npos)
        return;
    if (clicked) {
        // The panel item is added before the fall starts, so that the falling picture has a
        // target. It stays hidden meanwhile, so the object is not seen in both places.
        if (m_panelManager) {
            m_panelManager->AddItemForObj(object);
            if (const IWidgetPtr item = m_panelManager->GetWidgetInPanelByObj(object))
                item->SetVisible(false);
        }
        if (m_fallManager)
            m_fallManager->AddFallObj(named, widget);
        owner->SoundPlay("sound_success_click");
    } else if (m_panelManager) {
        // Without a click nothing falls; the item is just added, provided some location is still
        // unrecorded. With locations 1 and 2 and the record ";cup/1;", location 2 is open and the
        // cup goes in. The record is read afresh from the current scene, not taken from the
        // sequence passed in.
        const std::string recorded = GetDiscoveredObjectsNames(owner->GetUGDScene());
        const ISceneObjectLocationCollectionPtr locations = object->GetLocations();
        bool open = false;
        for (int i = 0; locations && i < locations->GetCount() && !open; ++i) {
            const ISceneObjectLocationPtr location = locations->GetItems(TVariant(std::int32_t(i)));
            open = location &&
                   recorded.find(";" + object->GetName() + "/" + location->GetName() + ";") == std::string::npos;
        }
        if (open)
            m_panelManager->AddItemForObj(object);
    }
    if (updateMouse)
        owner->CheckMouseStopForObjectWidgets(object, true);
    if (const IItemListPanelWidgetPtr panel = owner->GetPanelGroup())
        panel->Refresh();
}

// ---- targets

IWidgetPtr TAbstractLevelManager::HintScope(const IGameManagersOwnerPtr& owner)
{
    if (!owner)
        return nullptr;
    // While an approach is open the hint has to point inside it; the main scene is searched only
    // when there is none.
    if (IWidgetPtr approach = owner->GetCurrentApproachWidget())
        return approach;
    return owner->GetGroupWidget(gt_MainScene);
}

IWidgetPtr TAbstractLevelManager::SingleSceneHintTarget()
{
    const IGameManagersOwnerPtr owner = Owner();
    const IWidgetPtr scope = HintScope(owner);
    if (!scope || !m_panelManager)
        return nullptr;
    std::vector<IWidgetPtr> candidates;
    // Bounded by the total and not by the remaining count: after 3 finds out of 10, the other 7
    // may sit anywhere in slots 0 to 9. The clamps cover a negative total and a list shorter than
    // it.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(m_focusTotal, 0)), m_focusObjects.size());
    for (std::size_t i = 0; i < count; ++i) {
        const ISceneObjectDefPtr& object = m_focusObjects[i];
        if (!object)
            continue;
        const IWidgetPtr item = m_panelManager->GetWidgetInPanelByObj(object);
        const ISceneObjectLocationCollectionPtr locations = object->GetLocations();
        // An object whose panel item is missing or hidden is passed over, so the hint keeps to
        // what the panel currently shows.
        if (!item || !item->GetVisible() || !locations)
            continue;
        for (int j = 0; j < locations->GetCount(); ++j) {
            const IWidgetPtr candidate = owner->GetWidgetByObjectDefAndLocation(
                object, locations->GetItems(TVariant(std::int32_t(j))), gt_MainScene);
            const IWidgetOwnerPtr parent = candidate ? candidate->GetOwner() : nullptr;
            // The widget must sit directly in the searched scope and still take the mouse. Copies
            // handled by SetAsDiscovered no longer do, so the hint does not lead to them.
            if (parent && parent->GetName() == scope->GetName() && candidate->GetMouseStop())
                candidates.push_back(candidate);
        }
    }
    if (candidates.empty())
        return nullptr;
    // Each open copy is a candidate of its own, so an object with three copies is three times as
    // likely to be chosen as one with a single copy.
    return candidates[static_cast<std::size_t>(Random(static_cast<std::int32_t>(candidates.size())))];
}

IWidgetPtr TAbstractLevelManager::GetShineObject()
{
    return ShineSearch(true);
}

IWidgetPtr TAbstractLevelManager::ShineSearch(bool retry)
{
    const IGameManagersOwnerPtr owner = Owner();
    const IWidgetPtr scope = HintScope(owner);
    const IWidgetCollectionPtr children = scope ? scope->GetWidgets() : nullptr;
    if (!children)
        return nullptr;
    std::vector<IWidgetPtr> candidates;
    bool marked = false;
    for (int i = 0; i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        if (!child)
            continue;
        const bool notShine = WidgetRoutines::DoubleProperty(child, "not_shine", 0.0) != 0.0;
        // Noted before visibility and mouse are tested, so even a hidden child with the mark
        // allows the second search below.
        marked = marked || notShine;
        if (notShine || !child->GetVisible() || !child->GetMouseStop())
            continue;
        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr location;
        owner->GetObjectDefAndLocationFromWidget(child, object, location);
        // Children without a known object and location drop out. For the others, a hint or
        // approach action on either of the two is enough.
        if (object && location && (HasShineAction(location->GetActions()) || HasShineAction(object->GetActions())))
            candidates.push_back(child);
    }
    if (!candidates.empty())
        return candidates[static_cast<std::size_t>(Random(static_cast<std::int32_t>(candidates.size())))];
    // When nothing qualified but marks were seen, the marks are cleared and the search runs once
    // more. That second run has retry false, which limits the recursion to one step.
    if (!marked || !retry)
        return nullptr;
    for (int i = 0; i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        if (child && WidgetRoutines::DoubleProperty(child, "not_shine", 0.0) != 0.0)
            child->SetPropertyValue("not_shine", TVariant(std::int32_t(0)));
    }
    return ShineSearch(false);
}

void TAbstractLevelManager::ShowInstantHint(const std::string& text)
{
    const IGameManagersOwnerPtr owner = Owner();
    const IWidgetPtr hint = owner ? owner->GetWidget("texthint") : nullptr;
    const IWidgetPtr label = hint ? hint->GetWidget("text") : nullptr;
    if (!label)
        return;
    // The text is set before the child "show" is released, so the hint does not come up with the
    // previous wording.
    label->SetPropertyValue("text", TVariant("%" + text + "%"));
    if (const IWidgetPtr show = hint->GetWidget("show"))
        show->SetPaused(false);
}

IWidgetPtr TAbstractLevelManager::FindActiveLocation(const ISceneObjectDefPtr& object, TPoint point,
                                                     const std::string& approachName, const IUGDScenePtr& scene)
{
    const IGameManagersOwnerPtr owner = Owner();
    const ISceneObjectLocationCollectionPtr locations = object ? object->GetLocations() : nullptr;
    if (!locations || !owner)
        return nullptr;
    const std::string recorded = GetDiscoveredObjectsNames(scene);
    const double halfWidth = object->GetWidth() / 2;
    const double halfHeight = object->GetHeight() / 2;
    // The first matching location in list order wins, not the one nearest to the point.
    for (int i = 0; i < locations->GetCount(); ++i) {
        const ISceneObjectLocationPtr location = locations->GetItems(TVariant(std::int32_t(i)));
        if (!location || location->GetApproachName() != approachName)
            continue;
        // Half the zoomed size plus a margin of 10: an object 80 wide at zoom 1.5 accepts points
        // less than 70 pixels from the anchor on either side. fabs lets a negative zoom work the
        // same way. The location's angle is not taken into account.
        const double boxWidth = std::fabs(location->GetZoomX()) * halfWidth + 10.0;
        const double boxHeight = std::fabs(location->GetZoomY()) * halfHeight + 10.0;
        const double dx = std::fabs(double(point.X) - location->GetAnchorLeft());
        const double dy = std::fabs(double(point.Y) - location->GetAnchorTop());
        if (!(dx < boxWidth && dy < boxHeight))
            continue;
        if (recorded.find(";" + object->GetName() + "/" + location->GetName() + ";") != std::string::npos)
            continue;
        const IWidgetPtr widget = owner->GetWidgetByObjectDefAndLocation(object, location, gt_MainScene);
        // A widget that does not take the mouse does not end the search; an overlapping location
        // further down the list may still match.
        if (widget && widget->GetMouseStop())
            return widget;
    }
    return nullptr;
}

// ---- the scene build

void TAbstractLevelManager::CreateSceneWidgets(const IUGDScenePtr& scene, const ISceneDefPtr& sceneDef,
                                               TGroupType group)
{
    if (!scene)
        return;
    // The record is emptied before the build. Finds left from earlier play would otherwise keep
    // the start actions from offering those objects.
    FreeDiscoveredProperty(scene);
    const IGameManagersOwnerPtr owner = Owner();
    if (!owner)
        return;
    // Asked also for a scene generated before (the owner then answers true without generating): the
    // owner takes the scene as its current one either way.
    if (!owner->GenerateScene(scene))
        return;
    // Tested only after GenerateScene, so the owner has taken over the scene even when there is no
    // definition to build from.
    if (!sceneDef)
        return;
    if (const ISceneApproachCollectionPtr approaches = sceneDef->GetApproaches();
        approaches && approaches->GetCount() > 0) {
        // One collection serves all the approaches, so PrepareCreationParams has to overwrite what
        // it set for the one before. The views are made ahead of the objects, so later widgets can
        // be put into an approach by its name.
        const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
        for (int i = 0; i < approaches->GetCount(); ++i) {
            const ISceneApproachPtr approach = approaches->GetItems(TVariant(std::int32_t(i)));
            if (!approach)
                continue;
            approach->PrepareCreationParams(params);
            if (const IWidgetPtr view = owner->CreateWidget("widget_sceneapproach", params))
                owner->AddWidgetToGroup(view, gt_Approaches, "");
        }
    }
    for (const std::string& list : SceneListOrder()) {
        const bool scenery = list == "ng_names";
        const std::vector<std::string> entries = ListedNames(ParamText(scene, list, ""));
        // All objects of the scenery list are retyped before the first of them is built, so they
        // get widgets but no focus entry, whatever they were before. The list comes last because
        // entries built earlier still need their original type. The definitions keep the new type
        // after the build.
        if (scenery) {
            const ISceneObjectDefCollectionPtr objects = sceneDef->GetSceneObjectDefs();
            for (const std::string& entry : entries) {
                std::string objectName, locationName;
                WidgetRoutines::SplitName(entry, objectName, locationName);
                if (const ISceneObjectDefPtr object = objects ? objects->GetItems(TVariant(objectName)) : nullptr)
                    object->SetObjectType(sot_Interior);
            }
        }
        for (const std::string& entry : entries)
            BuildEntry(owner, sceneDef, entry, group, scenery);
    }
    StartSceneAnimations();
    // The start actions run last, since their conditions and their show and hide steps look up
    // widgets by name, and those must exist by then. They receive no widget and no parameters.
    const std::string sequence = GetDiscoveredObjectsNames(scene);
    if (const ISceneObjectActionCollectionPtr actions = sceneDef->GetActions()) {
        for (int i = 0; i < actions->GetCount(); ++i)
            ActivateAction(actions->GetItems(TVariant(std::int32_t(i))), sceneDef, "", nullptr, group, sequence,
                           nullptr, false, false);
    }
}

void TAbstractLevelManager::BuildEntry(const IGameManagersOwnerPtr& owner, const ISceneDefPtr& sceneDef,
                                       const std::string& entry, TGroupType group, bool scenery)
{
    std::string objectName, locationName;
    WidgetRoutines::SplitName(entry, objectName, locationName);
    const ISceneObjectDefCollectionPtr objects = sceneDef->GetSceneObjectDefs();
    const ISceneObjectDefPtr object = objects ? objects->GetItems(TVariant(objectName)) : nullptr;
    const ISceneObjectLocationCollectionPtr locations = object ? object->GetLocations() : nullptr;
    if (!locations || locations->GetCount() == 0)
        return;
    // An unknown location name leaves this null. A disposable object is then dropped, while the
    // other kinds go on without a scene widget.
    const ISceneObjectLocationPtr location = locations->GetItems(TVariant(locationName));
    const TSceneObjectType type = object->GetObjectType();
    const bool disabled = object->GetDisabledOnStart();
    switch (type) {
    case sot_HiddenObject:
    case sot_IdenticalObject: {
        const IWidgetPtr widget = location ? owner->CreateWidgetForObjectAndLocation(object, location, group, 0) : nullptr;
        if (widget)
            widget->SetVisible(!disabled);
        // An object of another kind than the level looks for only gets its widget; it is neither
        // counted nor shown in the panel.
        if (type == m_focusType) {
            AddFocusObjectInList(object);
            AddToPanel(object, widget, location);
        }
        break;
    }
    case sot_DisposableObject: {
        if (!location)
            return;
        const IWidgetPtr widget = owner->CreateWidgetForObjectAndLocation(object, location, group, 0);
        std::vector<IWidgetPtr> made{widget};
        for (int i = 0; i < locations->GetCount(); ++i) {
            const ISceneObjectLocationPtr other = locations->GetItems(TVariant(std::int32_t(i)));
            if (other)
                made.push_back(owner->CreateWidgetForObjectAndLocation(object, other, group, 0));
        }
        // The widgets at all locations start invisible. Those of a disabled object are also paused
        // and do not take the mouse.
        for (const IWidgetPtr& each : made) {
            if (!each)
                continue;
            each->SetVisible(false);
            each->SetMouseStop(!disabled);
            if (disabled)
                each->SetPaused(true);
        }
        // A disabled object takes a focus slot too, so the level is not complete until it has been
        // dealt with, but it gets no panel item here.
        AddFocusObjectInList(object);
        if (!disabled)
            AddToPanel(object, widget, location);
        break;
    }
    case sot_Interior:
    case sot_ActiveArea: {
        const IWidgetPtr widget = location ? owner->CreateWidgetForObjectAndLocation(object, location, group, 0) : nullptr;
        if (widget) {
            // Entries from the scenery list are shown even when their object is disabled on start.
            widget->SetVisible(scenery || !disabled);
            widget->SetMouseStop(type == sot_ActiveArea);
        }
        break;
    }
    case sot_Voodoo: {
        // In levels with any other focus type the entry is skipped entirely, without even a focus
        // slot.
        if (m_focusType != sot_HiddenObject && m_focusType != sot_DisposableObject)
            return;
        const IWidgetPtr widget = location ? owner->CreateWidgetForObjectAndLocation(object, location, group, 0) : nullptr;
        if (widget) {
            widget->SetVisible(true);
            widget->SetTransparentLevel(VoodooTransparency);
            widget->SetMouseStop(true);
        }
        // The object gets a focus slot but no panel item. CheckForVoodoo depends on that slot to
        // notice when it is the only one left.
        AddFocusObjectInList(object);
        if (widget) {
            owner->SetVoodoo(widget);
            const IWidgetPtr ui = owner->GetGroupWidget(gt_UIGroup);
            if (const IWidgetPtr amulet = ui ? ui->GetWidget("button_amulet") : nullptr)
                amulet->SetMouseStop(true);
        }
        break;
    }
    case sot_HiddenPart:
    case sot_CompleteObject:
        // Left to a step that a level kind can override, as the hidden-parts manager does to build
        // its outline and parts.
        BuildPartEntry(owner, object, location, group);
        break;
    }
}

std::vector<std::string> TAbstractLevelManager::SceneListOrder() const
{
    return {std::begin(GeneratedLists), std::end(GeneratedLists)};
}

void TAbstractLevelManager::AddToPanel(const ISceneObjectDefPtr& object, const IWidgetPtr& widget,
                                       const ISceneObjectLocationPtr& location)
{
    if (!m_panelManager)
        return;
    // The item has to exist before the panel is asked whether the object is active.
    // ProcessLastItemLocation goes by the item added last, so no other item may be added in
    // between.
    m_panelManager->AddItemForObj(object);
    if (widget)
        widget->SetMouseStop(m_panelManager->IsObjActive(object));
    m_panelManager->ProcessLastItemLocation(location);
}

void TAbstractLevelManager::StartSceneAnimations(const ISceneDefPtr& sceneDef, TGroupType group,
                                                 std::int32_t shiftLeft)
{
    const IGameManagersOwnerPtr owner = Owner();
    if (!sceneDef || !owner)
        return;
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    if (const IUserGameDataPtr story = owner->GetUserGameData())
        params->Replace("play_mode", TVariant(static_cast<std::int32_t>(story->GetPlayMode())));
    const IUGDTaskPtr task = owner->GetUGDTask();
    const ISceneApproachCollectionPtr approaches = sceneDef->GetApproaches();
    // Approach animations are left out for tasks with identical objects; a missing task counts as
    // any other kind.
    if (!(task && task->GetTaskType() == tt_FindIdenticalObjects)) {
        for (int i = 0; approaches && i < approaches->GetCount(); ++i) {
            const ISceneApproachPtr approach = approaches->GetItems(TVariant(std::int32_t(i)));
            if (!approach)
                continue;
            for (const std::string& factory : ListedNames(approach->GetApproachShowFactories()))
                if (const IWidgetPtr made = sceneDef->CreateWidget(factory, params))
                    owner->AddWidgetToGroup(made, gt_Approaches, approach->GetName());
        }
    }
    // A shift of 0 selects the plain scene's factories. Any other value selects those of the
    // identical part, whose widgets are then moved left by that same shift.
    const std::string factories =
        shiftLeft == 0 ? sceneDef->GetSceneShowFactories() : sceneDef->GetIdenticalShowFactories();
    for (const std::string& factory : ListedNames(factories)) {
        const IWidgetPtr made = sceneDef->CreateWidget(factory, params);
        if (!made)
            continue;
        made->SetAnchorLeft(made->GetAnchorLeft() - shiftLeft);
        owner->AddWidgetToGroup(made, group, "");
    }
}

void TAbstractLevelManager::ShuffleFocusObjectsInPanel()
{
    if (!m_panelManager)
        return;
    std::vector<std::int32_t> eligible;
    bool firstGeneration = false;
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(m_focusTotal, 0)), m_focusObjects.size());
    for (std::size_t i = 0; i < count; ++i) {
        const ISceneObjectDefPtr& object = m_focusObjects[i];
        const IWidgetPtr item = object ? m_panelManager->GetWidgetInPanelByObj(object) : nullptr;
        // Found entries and those with a hidden panel item stay where they are; only the slots
        // collected here take part in the mixing.
        if (!item || !item->GetVisible())
            continue;
        eligible.push_back(static_cast<std::int32_t>(i));
        firstGeneration = firstGeneration || object->GetFirstGeneration();
    }
    // One object of the first generation is enough to mix all the eligible slots; without any, the
    // order stays as it is.
    if (!firstGeneration)
        return;
    const auto n = static_cast<std::int32_t>(eligible.size());
    // Random picks a position in the eligible list, not a slot: with slots 0, 2 and 5 it draws
    // from 0 to 2. A slot may be drawn as its own partner, which leaves it in place for that step.
    for (std::int32_t j = 0; j < n; ++j)
        SwitchItems(eligible[static_cast<std::size_t>(j)], eligible[static_cast<std::size_t>(Random(n))]);
}

void TAbstractLevelManager::SwitchItems(std::int32_t first, std::int32_t second)
{
    const auto size = static_cast<std::int32_t>(m_focusObjects.size());
    if (!m_panelManager || first < 0 || second < 0 || first >= size || second >= size)
        return;
    // The focus list and the panel are switched together so that their orders keep matching. After
    // the swap, the first argument below is the object that came from the second slot.
    std::swap(m_focusObjects[static_cast<std::size_t>(first)], m_focusObjects[static_cast<std::size_t>(second)]);
    m_panelManager->SwitchItem(m_focusObjects[static_cast<std::size_t>(first)],
                               m_focusObjects[static_cast<std::size_t>(second)]);
}
