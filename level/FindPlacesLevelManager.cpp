/*
 * Runs a level where collected objects are put onto places, and keeps the scene's list of places
 * true to what the player did. After the single-scene base has handled an arrival, the panel item
 * is made usable again and the row is laid out anew. When an object is put down, the places
 * parameter is corrected first and the base is called second, so the base already sees the new
 * entry. Hints prefer areas that hand objects over and fall back to the base's choice.
 */
#include "level/FindPlacesLevelManager.h"

#include <vector>

#include "foundation/core/Random.h"
#include "foundation/core/Variant.h"
#include "model/SceneInterfaces.h"

namespace {

// Both parameters hold "object/location" entries with a ";" before and after each, such as
// ";cup/a;cup/b;". Searches include both semicolons, so "cup/a" can't match inside "cup/ab".
constexpr const char* PlacesParam = "do_names";
constexpr const char* SequenceParam = "names_activate_sequence";

std::string SceneText(const IUGDScenePtr& scene, const std::string& name, const std::string& def)
{
    // Only an unassigned parameter gives the default; one set to an empty text comes back empty.
    const TVariant value = scene->GetParam(name);
    return value.IsUnassigned() ? def : VarToStr(value);
}

// The first action that gives or takes an object.
bool HandsObjects(const ISceneObjectActionCollectionPtr& actions)
{
    for (int i = 0; actions && i < actions->GetCount(); ++i) {
        const ISceneObjectActionPtr action = actions->GetItems(TVariant(std::int32_t(i)));
        if (!action)
            continue;
        const TSceneObjectActionType type = action->GetActionType();
        if (type == at_FindObj || type == at_TakeObj || type == at_PanelAdd || type == at_DragObj)
            return true;
    }
    return false;
}

}  // namespace

void TFindPlacesLevelManager::BuildLevel()
{
    SetSpecificParams(sot_DisposableObject, "", "");
    TSingleSceneLevelManager::BuildLevel();
    CreateOwnSceneWidgets();
}

void TFindPlacesLevelManager::ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                                   const ISceneObjectLocationPtr& location)
{
    TSingleSceneLevelManager::ObjectArrivedInPanel(widget, object, location);
    if (!m_panelManager)
        return;
    // The picture has landed: unless a copy of the object is carried, its item no longer counts as
    // flying when its place is judged, or it would stay unusable until the row is laid out again.
    const IGameManagersOwnerPtr owner = Owner();
    const IWidgetPtr item = m_panelManager->GetWidgetInPanelByObj(object);
    const ISceneObjectDefPtr carried = owner ? owner->GetMovingObjDef() : nullptr;
    if (item && object && !(carried && carried->GetName() == object->GetName()))
        item->SetPropertyValue("fly_obj", TVariant(std::int32_t{0}));
    m_panelManager->CheckVisibleItemByWidget(item, 0);
    if (const IItemListPanelWidgetPtr panel = owner ? owner->GetPanelGroup() : nullptr)
        panel->Refresh();
    m_panelManager->UpdateObjectsPosition();
}

bool TFindPlacesLevelManager::SetAsDiscoveredObjInScene(const IUGDScenePtr& scene, const ISceneObjectDefPtr& object,
                                                        const ISceneObjectLocationPtr& location)
{
    const ISceneObjectLocationCollectionPtr locations = object ? object->GetLocations() : nullptr;
    if (!object || !locations || !location || !scene)
        return false;
    // With neither parameter set, both texts are ";", no entry matches and the scene is left
    // unchanged.
    const std::string names = SceneText(scene, PlacesParam, ";");
    const std::string sequence = SceneText(scene, SequenceParam, ";");
    const std::string entry = object->GetName() + "/" + location->GetName();
    if (names.find(";" + entry + ";") == std::string::npos) {
        // The object went to a place that isn't listed, so one listed place of the same object
        // that isn't yet in the sequence is given up for it. With names ";cup/a;cup/b;", sequence
        // ";cup/a;" and the object put at c, a is passed over, b is dropped, and the result is
        // ";cup/a;cup/c;". One swap keeps the number of entries the same; if no place can be given
        // up, the list stays as it is.
        for (int i = 0; i < locations->GetCount(); ++i) {
            const ISceneObjectLocationPtr listed = locations->GetItems(TVariant(std::int32_t(i)));
            if (!listed)
                continue;
            const std::string other = object->GetName() + "/" + listed->GetName();
            const std::size_t at = names.find(";" + other + ";");
            if (at == std::string::npos || sequence.find(";" + other + ";") != std::string::npos)
                continue;
            // ";" + other goes; the ";" after it stays.
            std::string changed = names;
            changed.erase(at, other.size() + 1);
            scene->SetParam(PlacesParam, TVariant(changed + entry + ";"));
            break;
        }
    }
    return TSingleSceneLevelManager::SetAsDiscoveredObjInScene(scene, object, location);
}

IWidgetPtr TFindPlacesLevelManager::GetHintTarget()
{
    const IGameManagersOwnerPtr owner = Owner();
    // An open close-up view limits the hint to its own widgets; the main scene is searched only
    // when there is none.
    IWidgetPtr scope = owner ? owner->GetCurrentApproachWidget() : nullptr;
    if (!scope && owner)
        scope = owner->GetGroupWidget(gt_MainScene);
    const IWidgetCollectionPtr children = scope ? scope->GetWidgets() : nullptr;
    std::vector<IWidgetPtr> candidates;
    // Without an owner there is no scope and so no children, which is why the body may use the
    // owner unchecked.
    for (int i = 0; children && i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        if (!child || !child->GetVisible() || !child->GetMouseStop())
            continue;
        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr location;
        owner->GetObjectDefAndLocationFromWidget(child, object, location);
        if (!object || object->GetObjectType() != sot_ActiveArea)
            continue;
        if (HandsObjects(object->GetActions()))
            candidates.push_back(child);
        if (location && HandsObjects(location->GetActions()))
            candidates.push_back(child);
    }
    // An area pushed twice is twice as likely to be picked: with one such area and one pushed
    // once, the chances are 2/3 and 1/3. Random is asked only when there is something to choose
    // from.
    if (!candidates.empty())
        return candidates[static_cast<std::size_t>(Random(static_cast<std::int32_t>(candidates.size())))];
    return TSingleSceneLevelManager::GetHintTarget();
}
