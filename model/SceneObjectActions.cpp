/*
 * Reads and writes scripted actions, and keeps their lists free of entries that would do nothing.
 * Loading goes from the list to each action's DoLoad and then to naming and adding; saving goes
 * from SaveList through the list's SaveItem to DoSave. Attributes equal to their defaults are
 * mostly left out, so the defaults in DoLoad and the tests in DoSave must agree.
 */
#include "model/SceneObjectActions.h"

#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

// --- TSceneObjectAction ----------------------------------------------------------------------

void TSceneObjectAction::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "action";
}

void TSceneObjectAction::DoLoad(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    m_conditionType = EnumFromNumberOr(GetIntAttr(storage, "condition_type", ct_Activation), ct_Activation);
    m_conditionString = GetStrAttr(storage, "condition_string", "");
    m_actionType = EnumFromNumberOr(GetIntAttr(storage, "action_type", at_FindObj), at_FindObj);
    m_actionString = GetStrAttr(storage, "action_string", "");
    m_delayTime = GetIntAttr(storage, "startdelaytime", 0);
}

void TSceneObjectAction::NormaliseCondition()
{
    // Without names to test, ct_ClickExist and ct_ClickNotExist both become ct_Click, and the
    // other pairs likewise reduce to their plain type.
    if (m_conditionString.empty()) {
        switch (m_conditionType) {
        case ct_Exist:
        case ct_NotExist:
            m_conditionType = ct_Activation;
            break;
        case ct_ClickExist:
        case ct_ClickNotExist:
            m_conditionType = ct_Click;
            break;
        case ct_OnStartExist:
        case ct_OnStartNotExist:
            m_conditionType = ct_OnStart;
            break;
        case ct_CallExist:
        case ct_CallNotExist:
            m_conditionType = ct_Call;
            break;
        default:
            break;
        }
        return;
    }
    switch (m_conditionType) {
    case ct_Activation:
    case ct_Click:
    case ct_OnStart:
    case ct_Call:
        m_conditionString.clear();
        break;
    default:
        break;
    }
}

void TSceneObjectAction::DoSave(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    NormaliseCondition();
    PutIntAttr(storage, "condition_type", m_conditionType, m_conditionType != ct_Activation);
    PutStrAttr(storage, "condition_string", m_conditionString, !m_conditionString.empty());
    // Left out only for at_FindObj, the value DoLoad assumes. A new action starts as at_Factory
    // instead, so the two defaults must not be confused.
    PutIntAttr(storage, "action_type", m_actionType, m_actionType != at_FindObj);
    PutStrAttr(storage, "action_string", m_actionString, true);
    PutIntAttr(storage, "startdelaytime", m_delayTime, m_delayTime > 0);
}

// --- TSceneObjectActionCollection ---------------------------------------------------------------

void TSceneObjectActionCollection::CreateStructure()
{
    TSceneItemCollection::CreateStructure();
    m_tagName = "actions";
    m_itemTag = "action";
}

ISceneObjectActionPtr TSceneObjectActionCollection::CreateAndAddNewItem()
{
    std::shared_ptr<TSceneObjectAction> action = TAbstractObject::Create<TSceneObjectAction>();
    AddItem(action);
    return action;
}

bool TSceneObjectActionCollection::SaveItem(const IInterfacePtr& item, const IHierStoragePtr& storage)
{
    auto action = Supports<ISceneObjectAction>(item);
    // The false result makes the base's DoSave delete the child it has already created for this
    // action.
    if (!action || action->GetActionString().empty())
        return false;
    return TSceneItemCollection::SaveItem(item, storage);
}

void TSceneObjectActionCollection::NameLoadedItem(TSceneObjectAction& item)
{
    // Runs before the item is added, so the count does not include it: the third action of a fresh
    // list sees 2 and becomes loaded3.
    item.SetName("loaded" + std::to_string(GetCount() + 1));
}

// --- SceneObjectActions ---------------------------------------------------------------------------

namespace SceneObjectActions {

void SaveList(const ISceneObjectActionCollectionPtr& actions, const IHierStoragePtr& storage, const std::string& tag)
{
    auto persist = Supports<IPersistObject>(actions);
    if (!storage || !persist || actions->GetCount() == 0)
        return;
    IHierStoragePtr child = storage->CreateElement(tag);
    if (!child)
        return;
    persist->Save(child);
    // A list can have items and still write none, when all their action strings are empty, so this
    // is tested after saving.
    if (child->GetElementCount("action") == 0)
        storage->DeleteHierStorage(child);
}

}  // namespace SceneObjectActions
