// Scripted actions: a condition, a step and a start delay, attached to a scene definition, an
// object definition or a location, and their list ("actions" or "mouse_actions" of "action"
// elements). Loaded actions are named by their list: loaded1, loaded2, ... in file order.
#pragma once

#include "foundation/objects/PersistObject.h"
#include "model/SceneInterfaces.h"
#include "model/SceneItemCollection.h"

#include <cstdint>
#include <string>

class TSceneObjectAction : public TPersistObject, public virtual ISceneObjectAction {
public:
    void CreateStructure() override;

    TSceneObjectActionConditionType GetConditionType() override { return m_conditionType; }
    void SetConditionType(TSceneObjectActionConditionType type) override { m_conditionType = type; }
    std::string GetConditionString() override { return m_conditionString; }
    void SetConditionString(const std::string& value) override { m_conditionString = value; }
    TSceneObjectActionType GetActionType() override { return m_actionType; }
    void SetActionType(TSceneObjectActionType type) override { m_actionType = type; }
    std::string GetActionString() override { return m_actionString; }
    void SetActionString(const std::string& value) override { m_actionString = value; }
    std::int32_t GetDelayTime() override { return m_delayTime; }
    void SetDelayTime(std::int32_t value) override { m_delayTime = value; }

    // The five attributes; the element carries no name and the name is left as it is. A stored
    // type outside its enumeration reads as the attribute's default.
    void DoLoad(const IHierStoragePtr& storage) override;
    // Normalises the condition first (see NormaliseCondition), then writes what differs from the
    // defaults and the action string always.
    void DoSave(const IHierStoragePtr& storage) override;

    // Without a condition string a condition that needs names falls back to its plain form; with
    // one, a plain condition drops it.
    void NormaliseCondition();

private:
    TSceneObjectActionConditionType m_conditionType = ct_Activation;
    std::string m_conditionString;
    TSceneObjectActionType m_actionType = at_Factory;
    std::string m_actionString;
    std::int32_t m_delayTime = 0;
};

class TSceneObjectActionCollection : public TSceneItemCollection<TSceneObjectAction, ISceneObjectAction>,
                                     public virtual ISceneObjectActionCollection {
public:
    // Tag "actions"; the owner saves it under "mouse_actions" where it is that list.
    void CreateStructure() override;

    ISceneObjectActionPtr GetItems(const TVariant& selector) override { return GetItem(selector); }
    void Add(const ISceneObjectActionPtr& item) override { AddItem(item); }
    // An action with every field zero or empty, added under its empty name (refused, and then
    // not in the list, when an unnamed action is there already).
    ISceneObjectActionPtr CreateAndAddNewItem() override;

    // Actions with an empty action string are not written.
    bool SaveItem(const IInterfacePtr& item, const IHierStoragePtr& storage) override;

protected:
    // "loaded" followed by the number of actions in the list plus one.
    void NameLoadedItem(TSceneObjectAction& item) override;
};

namespace SceneObjectActions {

// Saves a non-empty list into a new child of that tag, and removes the child again when no
// "action" element went into it.
void SaveList(const ISceneObjectActionCollectionPtr& actions, const IHierStoragePtr& storage, const std::string& tag);

}  // namespace SceneObjectActions
