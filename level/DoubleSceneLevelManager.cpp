/*
 * Runs a level made of two scenes that lie side by side as a left and a right half. LoadLevel
 * loads both and merges the second's resources into the first's, and BuildLevel puts the task's
 * shifts into the scene definitions, where the later steps read them. The find-identical kind then
 * creates the widgets of both halves, cuts the focus list down to pairs and opens the app zones. A
 * click looks up both twins by name and hands them to the fall manager as one item. On arrival
 * each twin comes back through ObjectArrivedInPanel and is marked in its scene.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/IEngine.h"
#include "engine/ResourceInterfaces.h"
#include "engine/SoundDefinitions.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "level/LevelManagers.h"
#include "model/Declarations.h"
#include "widgets/core/GameScreenInterfaces.h"

namespace {

constexpr const char* PairSequenceParam = "names_activate_sequence";
// A widget's name is appended directly to these paths, so the closing slash must stay.
constexpr const char* LeftHalfPath = "left_part/objects_group/";
constexpr const char* RightHalfPath = "right_part/objects_group/";
// The second scene's background needs a name of its own, or the merge would take it for the first
// scene's and leave it out.
constexpr const char* SecondBackground = "img_SceneBackground_right";
// The background part of a half starts this far right of the half's shift.
constexpr std::int32_t BackgroundPartOffset = 171;
// Taken off the right zone view's left anchor once the shift is added: anchor 600 and shift 20
// give 108.
constexpr std::int32_t RightZoneOffset = 512;
constexpr std::int32_t ZoneRaisedZ = 602;
// ShowAppZone relies on the order of these values: the background's 111 lies between the 99 of the
// half with the zone and the 112 of the other half.
constexpr std::int32_t BackgroundZoneZ = 111;
constexpr std::int32_t HalfAboveZ = 112;
constexpr std::int32_t HalfBelowZ = 99;

// Half of a count of entries, ties to even.
std::int32_t Pairs(std::int32_t entries)
{
    // An odd count does not always round the same way: 1 gives 0, 3 gives 2 and 5 gives 2.
    return RoundHalfEven32(entries / 2.0);
}

// Gives def when there is no task, when the parameter is missing or null, and when its value does
// not convert. Only the last case is logged, and an exception other than EConvertError goes on to
// the caller.
std::int32_t TaskInteger(const IUGDTaskPtr& task, const std::string& name, std::int32_t def)
{
    const TVariant value = task ? task->GetParam(name) : TVariant();
    if (value.IsUnassigned() || value.IsNull())
        return def;
    try {
        return value.AsInteger();
    } catch (const EConvertError&) {
        Diagnostics::Warning("task '" + task->GetName() + "': \"" + name + "\" is no whole number; " +
                             std::to_string(def) + " is used");
        return def;
    }
}

// Takes the result of a lookup as it comes: a widget that was not found is skipped.
void SetZ(const IWidgetPtr& widget, std::int32_t z)
{
    if (widget)
        widget->SetZ(z);
}

}  // namespace

// ---- resources

void TDoubleSceneLevelManager::ChangeSceneResourceName(const ISceneDefPtr& sceneDef, const std::string& oldName,
                                                       const std::string& newName)
{
    // Without a scene, a collection or a resource of the old name nothing is renamed and nothing
    // is reported.
    const std::shared_ptr<IResourceDefCollection> resources = sceneDef ? sceneDef->GetResourceDefs() : nullptr;
    if (const IResourceDefPtr definition = resources ? resources->GetItems(TVariant(oldName)) : nullptr)
        definition->SetName(newName);
}

// Adds to the first collection in place and returns that same collection. When either one is
// missing the first is returned as it is, so a missing first gives nothing even if there is a
// second.
std::shared_ptr<IResourceDefCollection> TDoubleSceneLevelManager::CombineResources(
    const std::shared_ptr<IResourceDefCollection>& first, const std::shared_ptr<IResourceDefCollection>& second)
{
    if (!first || !second)
        return first;
    for (int i = 0; i < second->GetCount(); ++i) {
        const IResourceDefPtr entry = second->GetItems(TVariant(std::int32_t(i)));
        // The first scene wins a name that both have: its definition stays and the second's is
        // passed over without a warning.
        if (!entry || first->GetItems(TVariant(entry->GetName())))
            continue;
        // An entry that cannot be added costs only itself: the failure is logged and the loop goes
        // on with the next.
        try {
            first->Add(entry);
        } catch (...) {
            Diagnostics::Warning("resource definition '" + entry->GetName() +
                                 "' of the second scene is not merged: " + Diagnostics::CurrentExceptionText());
        }
    }
    return first;
}

// ---- loading and building

std::shared_ptr<IResourceDefCollection> TDoubleSceneLevelManager::LoadLevel()
{
    // The second scene is not tried when the first fails. A failure of the second does not undo
    // the first here; freeing is left to Done.
    if (!LoadScene("scenename", m_sceneDef1, m_scene1))
        return nullptr;
    if (!LoadScene("scenename2", m_sceneDef2, m_scene2))
        return nullptr;
    // The rename must come before the merge, which skips names the first scene already has.
    ChangeSceneResourceName(m_sceneDef2, "img_SceneBackground", SecondBackground);
    return CombineResources(m_sceneDef1->GetResourceDefs(), m_sceneDef2->GetResourceDefs());
}

std::int32_t TDoubleSceneLevelManager::ShiftOf(const ISceneDefPtr& sceneDef) const
{
    return sceneDef ? sceneDef->GetIdenticalPartShiftLeft() : 0;
}

// The default stands in for a missing owner, task or parameter and for a null value. An empty text
// in the task is a value and comes back empty.
std::string TDoubleSceneLevelManager::TaskText(const std::string& name, const std::string& def)
{
    const IGameManagersOwnerPtr owner = Owner();
    const IUGDTaskPtr task = owner ? owner->GetUGDTask() : nullptr;
    const TVariant value = task ? task->GetParam(name) : TVariant();
    return value.IsUnassigned() || value.IsNull() ? def : VarToStr(value);
}

void TDoubleSceneLevelManager::BuildLevel()
{
    TAbstractLevelManager::BuildLevel();
    const IGameManagersOwnerPtr owner = Owner();
    const IUGDTaskPtr task = owner ? owner->GetUGDTask() : nullptr;
    // The task's shift is written into the definition because ShiftOf reads it there from now on.
    // Without a usable task value the definition keeps the shift it had.
    if (m_sceneDef1)
        m_sceneDef1->SetIdenticalPartShiftLeft(TaskInteger(task, "scene1_shiftleft", ShiftOf(m_sceneDef1)));
    if (m_sceneDef2)
        m_sceneDef2->SetIdenticalPartShiftLeft(TaskInteger(task, "scene2_shiftleft", ShiftOf(m_sceneDef2)));
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    // The shifts are already set by now; only the background parts and the halves' own property
    // need all of these.
    if (!params || !m_sceneDef1 || !m_sceneDef2 || !owner)
        return;
    struct THalf {
        const char* app;
        const char* factory;
        const char* widget;
        std::int32_t shift;
    };
    const THalf halves[] = {{"scene1_app", "left_background_part_widget", "left_part", ShiftOf(m_sceneDef1)},
                            {"scene2_app", "right_background_part_widget", "right_part", ShiftOf(m_sceneDef2)}};
    for (const THalf& half : halves) {
        // A half without an app gets its piece of the background here. For a half with one,
        // ShowAppZone brings up the approach view instead.
        if (TaskText(half.app, "none") == "none") {
            // A shift of 20 gives 191. The same parameter set serves both halves, so the value is
            // replaced on each pass.
            params->Replace("resourceleft", TVariant(AddSaturate32(half.shift, BackgroundPartOffset)));
            if (const IWidgetPtr part = owner->CreateWidget(half.factory, params))
                owner->AddWidgetToGroup(part, gt_Background, "");
        }
        // Set for a half with or without an app: the fall manager reads shiftleft back to work out
        // where a moving clone starts.
        if (const IWidgetPtr widget = owner->GetWidget(half.widget))
            widget->SetPropertyValue("shiftleft", TVariant(half.shift));
    }
}

void TDoubleSceneLevelManager::StartSceneAnimations()
{
    if (m_sceneDef1)
        StartSceneAnimations(m_sceneDef1, gt_LeftScene, ShiftOf(m_sceneDef1));
    if (m_sceneDef2)
        StartSceneAnimations(m_sceneDef2, gt_RightScene, ShiftOf(m_sceneDef2));
}

void TDoubleSceneLevelManager::Done()
{
    // Both scenes are freed before the base ends, and the background group goes back to z 0 in
    // case ShowAppZone raised it.
    FreeScene(m_sceneDef1, m_scene1);
    FreeScene(m_sceneDef2, m_scene2);
    if (const IGameManagersOwnerPtr owner = Owner())
        SetZ(owner->GetGroupWidget(gt_Background), 0);
    TAbstractLevelManager::Done();
}

// ---- clicks

IWidgetPtr TDoubleSceneLevelManager::FindTwin(const IGameManagersOwnerPtr& owner, const std::string& halfPath,
                                              const std::string& name)
{
    // Twins are matched by widget name alone, so both must bear the same one. A name the half does
    // not hold is looked for in the open approach view. The owner must not be null.
    if (IWidgetPtr twin = owner->GetWidget(halfPath + name))
        return twin;
    const IWidgetPtr view = owner->GetCurrentApproachWidget();
    return view ? view->GetWidget(name) : nullptr;
}

bool TDoubleSceneLevelManager::ClickSceneObjectWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                                      const ISceneObjectLocationPtr&, TPoint point)
{
    const IGameManagersOwnerPtr owner = Owner();
    // Only this case returns false and counts as a wrong click.
    if (!widget || !IsFocusObj(object) || !owner) {
        WrongWidgetClick(widget);
        return false;
    }
    const IWidgetPtr left = FindTwin(owner, LeftHalfPath, widget->GetName());
    const IWidgetPtr right = FindTwin(owner, RightHalfPath, widget->GetName());
    ISceneObjectDefPtr leftObject, rightObject;
    ISceneObjectLocationPtr leftLocation, rightLocation;
    if (left)
        owner->GetObjectDefAndLocationFromWidget(left, leftObject, leftLocation);
    if (right)
        owner->GetObjectDefAndLocationFromWidget(right, rightObject, rightLocation);
    // A focus object whose twin or definition is not found still counts as handled: nothing is
    // activated, but the player gets no wrong click.
    if (!left || !right || !leftObject || !rightObject)
        return true;
    // Each twin is activated with the definition and location read from its own widget, under its
    // own scene and group.
    ActivateObject(m_sceneDef1, leftObject, leftLocation, 0, left, point, gt_LeftScene, "", true);
    ActivateObject(m_sceneDef2, rightObject, rightLocation, 0, right, point, gt_RightScene, "", true);
    // Each widget is also passed as its own source, which makes FillItem turn the zoom whole and
    // positive.
    if (m_fallManager)
        m_fallManager->AddDoubleFallObj(left, right, left, right);
    return true;
}

bool TDoubleSceneLevelManager::ClickActiveAreaWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                                     const ISceneObjectLocationPtr& location, TPoint)
{
    if (!object || !location)
        return false;
    const IGameManagersOwnerPtr owner = Owner();
    // The widgets themselves are compared, since a widget in the other half may have the same
    // name. What is not the left half's widget is booked to the second scene.
    const bool leftHalf = owner && widget && owner->GetWidget(LeftHalfPath + widget->GetName()) == widget;
    // An object "door" at location "open" is listed as "door/open".
    return AddToListProperty(leftHalf ? m_scene1 : m_scene2, PairSequenceParam,
                             object->GetName() + "/" + location->GetName());
}

// ---- finds and counts

void TDoubleSceneLevelManager::SetAsDiscovered(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                               const ISceneObjectLocationPtr& location)
{
    const IGameManagersOwnerPtr owner = Owner();
    if (!widget || !owner)
        return;
    const std::string name = widget->GetName();
    // Twins share a name, so finding the name is not enough: the widget found must be this very
    // one.
    if (owner->GetWidget(LeftHalfPath + name) == widget) {
        SetAsDiscoveredObjInScene(m_scene1, object, location);
        // Only the left twin takes the item out of the panel, so a pair that arrives together asks
        // for it once.
        if (m_panelManager)
            m_panelManager->DeleteItemByObj(object);
        TAbstractLevelManager::SetAsDiscovered(widget, object, location);
        return;
    }
    // The approach view is consulted only when the right half does not hold the widget. A widget
    // found in none of these places is not marked at all.
    const IWidgetPtr view = owner->GetWidget(RightHalfPath + name) == widget ? nullptr : owner->GetCurrentApproachWidget();
    if (owner->GetWidget(RightHalfPath + name) == widget || (view && view->GetWidget(name) == widget)) {
        SetAsDiscoveredObjInScene(m_scene2, object, location);
        TAbstractLevelManager::SetAsDiscovered(widget, object, location);
    }
}

void TDoubleSceneLevelManager::ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                                    const ISceneObjectLocationPtr& location)
{
    // The fall manager calls this once for each twin when the flight ends; only then is the object
    // marked as found.
    TAbstractLevelManager::ObjectArrivedInPanel(widget, object, location);
    SetAsDiscovered(widget, object, location);
}

std::int32_t TDoubleSceneLevelManager::GetCurentFocusObjCount()
{
    // The base's figure is taken as single objects, two to a pair, so 6 becomes 3.
    return Pairs(TAbstractLevelManager::GetCurentFocusObjCount());
}

std::int32_t TDoubleSceneLevelManager::GetAllFocusObjOnSceneCount()
{
    return Pairs(TAbstractLevelManager::GetAllFocusObjOnSceneCount());
}

IWidgetPtr TDoubleSceneLevelManager::FindActiveLocation(const ISceneObjectDefPtr& object, TPoint point,
                                                        const std::string& approachName, const IUGDScenePtr& scene)
{
    // A scene given by the caller is the only one searched. Without one the first scene is asked
    // before the second, so it wins when both have a match.
    if (scene)
        return TAbstractLevelManager::FindActiveLocation(object, point, approachName, scene);
    if (IWidgetPtr found = TAbstractLevelManager::FindActiveLocation(object, point, approachName, m_scene1))
        return found;
    return TAbstractLevelManager::FindActiveLocation(object, point, approachName, m_scene2);
}

IWidgetPtr TDoubleSceneLevelManager::GetHintTarget()
{
    const IGameManagersOwnerPtr owner = Owner();
    if (!owner)
        return nullptr;
    std::vector<IWidgetPtr> candidates;
    // The open view and both halves feed one list, so the draw at the end favours none of them. A
    // missing scope adds nothing.
    for (const IWidgetPtr& scope : {owner->GetCurrentApproachWidget(), owner->GetGroupWidget(gt_LeftScene),
                                    owner->GetGroupWidget(gt_RightScene)}) {
        const IWidgetCollectionPtr children = scope ? scope->GetWidgets() : nullptr;
        for (int i = 0; children && i < children->GetCount(); ++i) {
            const IWidgetPtr child = children->GetItemsI(i);
            if (!child || !child->GetVisible() || !child->GetMouseStop())
                continue;
            const ISceneObjectDefPtr object = owner->GetObjectDefFromWidget(child);
            // Only a twin still to find: an object without its twin is no pair to point at.
            if (object && object->GetObjectType() == sot_IdenticalObject &&
                std::find(m_focusObjects.begin(), m_focusObjects.end(), object) != m_focusObjects.end())
                candidates.push_back(child);
        }
    }
    // Must come before the draw, as an empty list has no index to pick.
    if (candidates.empty())
        return nullptr;
    return candidates[static_cast<std::size_t>(Random(static_cast<std::int32_t>(candidates.size())))];
}

// ---- music

std::shared_ptr<IMusic> TDoubleSceneLevelManager::SceneMusic(const IGameManagersOwnerPtr& owner)
{
    // The music's name comes from the first scene alone; the second scene's is not asked for.
    const auto screen = Supports<IGameScreenSlave>(owner);
    const IMusicCollectionPtr musics = screen && m_sceneDef1 ? screen->GetMusicCollection() : nullptr;
    return musics ? musics->GetItems(TVariant(m_sceneDef1->GetSceneMusicName())) : nullptr;
}

void TDoubleSceneLevelManager::PlayMusic()
{
    const IGameManagersOwnerPtr owner = Owner();
    const IMusicPtr music = owner ? SceneMusic(owner) : nullptr;
    // A music can only have been found through an owner, so the owner needs no second check here.
    if (const std::shared_ptr<IEngine> engine = music ? owner->GetEngine() : nullptr)
        engine->PlayMusic(music);
}

void TDoubleSceneLevelManager::StopMusic()
{
    const IGameManagersOwnerPtr owner = Owner();
    // The music is looked up again by name, not remembered from PlayMusic, so this needs the first
    // scene definition still in place and must run before Done.
    const IMusicPtr music = owner ? SceneMusic(owner) : nullptr;
    if (const std::shared_ptr<IEngine> engine = music ? owner->GetEngine() : nullptr)
        engine->StopMusic(music);
}

// ---- the find-identical kind

void TFindIdenticalLevelManager::BuildLevel()
{
    SetSpecificParams(sot_IdenticalObject, "gamefield_find_obj_offset", "focus_object_find_score");
    // The base call sets the shifts before the widgets of either half are made. Pairs can only be
    // sorted out once both halves are there, and the zones come last because they move and restack
    // what was built.
    TDoubleSceneLevelManager::BuildLevel();
    CreateSceneWidgets(m_scene1, m_sceneDef1, gt_LeftScene);
    CreateSceneWidgets(m_scene2, m_sceneDef2, gt_RightScene);
    RemoveNotTwianObjects();
    ShowAppZone(true, TaskText("scene1_app", "none"));
    ShowAppZone(false, TaskText("scene2_app", "none"));
}

void TFindIdenticalLevelManager::RemoveNotTwianObjects()
{
    // The focus total may lie above the list's length: the loops stop at the length.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(m_focusTotal, 0)), m_focusObjects.size());
    std::vector<ISceneObjectDefPtr> paired;
    for (std::size_t i = 0; i < count; ++i) {
        // Keeps objects whose name occurs twice: cup, key, cup becomes cup, cup with a count of 2.
        // A name should occur at most twice, since three of a kind would match three times and
        // give six entries.
        for (std::size_t j = i + 1; j < count; ++j) {
            const ISceneObjectDefPtr& first = m_focusObjects[i];
            const ISceneObjectDefPtr& second = m_focusObjects[j];
            if (first && second && first->GetName() == second->GetName()) {
                paired.push_back(first);
                paired.push_back(second);
            }
        }
    }
    // Twins now stand next to each other, and the count is of single entries, not of pairs.
    m_focusObjects = std::move(paired);
    m_focusCount = static_cast<std::int32_t>(m_focusObjects.size());
}

void TFindIdenticalLevelManager::ShowAppZone(bool leftHalf, const std::string& approachName)
{
    const IGameManagersOwnerPtr owner = Owner();
    if (approachName == "none" || !owner)
        return;
    // The view is fetched right after this call because the zone just shown is expected to be the
    // current one.
    owner->ShowApproach(approachName, 0);
    const IWidgetPtr view = owner->GetCurrentApproachWidget();
    if (!view)
        return;
    const IWidgetPtr background = owner->GetGroupWidget(gt_Background);
    const IWidgetPtr leftGroup = owner->GetGroupWidget(gt_LeftScene);
    const IWidgetPtr rightGroup = owner->GetGroupWidget(gt_RightScene);
    if (leftHalf) {
        // The left zone is placed from the left group's anchor: 300 with a shift of 20 gives 149.
        if (leftGroup)
            view->SetAnchorLeft(leftGroup->GetAnchorLeft() + ShiftOf(m_sceneDef1) - BackgroundPartOffset);
        SetZ(rightGroup, ZoneRaisedZ);
    } else {
        view->SetAnchorLeft(view->GetAnchorLeft() + ShiftOf(m_sceneDef2) - RightZoneOffset);
    }
    if (background) {
        // BuildLevel makes this part only for a half without an app, so it may well be missing
        // here.
        if (const IWidgetPtr part =
                background->GetWidget(leftHalf ? "left_background_part_widget" : "right_background_part_widget"))
            part->SetVisible(false);
        SetZ(background, BackgroundZoneZ);
    }
    const IWidgetPtr rightHalfWidget = rightGroup ? Supports<IWidget>(rightGroup->GetOwner()) : nullptr;
    // The half with the zone gets the value below the background's, the other half the one above.
    // With zones on both sides the right one is shown last and decides: left_part ends at 112 and
    // right_part at 99.
    if (leftHalf) {
        SetZ(rightHalfWidget, HalfAboveZ);
        SetZ(owner->GetWidget("left_part"), HalfBelowZ);
    } else {
        SetZ(owner->GetWidget("left_part"), HalfAboveZ);
        SetZ(owner->GetWidget("right_part"), HalfBelowZ);
    }
}
