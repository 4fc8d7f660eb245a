/*
 * Adapts the single-scene level to a search for the parts of an outlined object. The focus type is
 * set first, then the scene lists are walked with the complete objects in front, and
 * BuildPartEntry turns each entry into an outline or a searchable part. A find is settled late,
 * when the picture arrives in the panel.
 */
#include "level/HiddenPartsLevelManager.h"

#include <algorithm>

namespace {

constexpr const char* PartsFindAnimation = "gamefield_find_obj";
constexpr const char* PartsScoreFactory = "focus_object_find_score";
constexpr const char* CompleteObjectsList = "co_names";

}  // namespace

void THiddenPartsLevelManager::BuildLevel()
{
    // Must precede the build: BuildPartEntry ignores its entries while m_focusType is not
    // sot_HiddenPart.
    SetSpecificParams(sot_HiddenPart, PartsFindAnimation, PartsScoreFactory);
    TSingleSceneLevelManager::BuildLevel();
    CreateOwnSceneWidgets();
}

void THiddenPartsLevelManager::ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                                    const ISceneObjectLocationPtr& location)
{
    TSingleSceneLevelManager::ObjectArrivedInPanel(widget, object, location);
    SetAsDiscovered(widget, object, location);
}

std::vector<std::string> THiddenPartsLevelManager::SceneListOrder() const
{
    std::vector<std::string> lists = TSingleSceneLevelManager::SceneListOrder();
    // Erasing before inserting moves the list to the front; a second copy would build its entries
    // twice.
    lists.erase(std::remove(lists.begin(), lists.end(), CompleteObjectsList), lists.end());
    lists.insert(lists.begin(), CompleteObjectsList);
    return lists;
}

void THiddenPartsLevelManager::BuildPartEntry(const IGameManagersOwnerPtr& owner, const ISceneObjectDefPtr& object,
                                              const ISceneObjectLocationPtr& location, TGroupType group)
{
    if (!owner || !object || m_focusType != sot_HiddenPart)
        return;
    if (object->GetObjectType() == sot_CompleteObject) {
        // The outline in the panel; nothing on the scene, nothing to find.
        if (m_panelManager)
            m_panelManager->AddItemForObj(object);
        return;
    }
    const IWidgetPtr widget = location ? owner->CreateWidgetForObjectAndLocation(object, location, group, 0) : nullptr;
    if (widget)
        widget->SetVisible(!object->GetDisabledOnStart());
    // A part whose location was not found still gets its focus entry and panel item; AddToPanel
    // accepts a null widget.
    AddFocusObjectInList(object);
    AddToPanel(object, widget, location);
}
