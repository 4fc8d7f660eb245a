// The input is read as each data file of the title: the story file (the cases a new player's story
// starts from), the scene list, a scene definition, the participants and the categories. Each is
// loaded as the game loads it and walked; a collection of more items than its loader keeps is a
// finding, as is an input that stalls or swells.
#include "foundation/objects/PersistObject.h"
#include "fuzz/TitleFuzzSupport.h"
#include "model/Categories.h"
#include "model/Participants.h"
#include "model/SceneDefs.h"
#include "model/UserGameData.h"

#include <cstdint>
#include <string>

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

template <class TCollectionPtr>
int CheckedCount(const TCollectionPtr& items, int limit)
{
    const int count = items ? items->GetCount() : 0;
    Check(count <= limit);
    return count;
}

void StoryFile(const IHierStoragePtr& root)
{
    auto record = TAbstractObject::Create<TUserGameData>();
    record->LoadCasesFromStorage(root, pm_Timed);
    const IUGDCaseCollectionPtr cases = record->GetCases();
    for (int c = 0; c < CheckedCount(cases, StoryMaxItems); ++c) {
        const IUGDStageCollectionPtr stages = cases->GetItems(TVariant(c))->GetStages();
        for (int s = 0; s < CheckedCount(stages, StoryMaxItems); ++s)
            CheckedCount(stages->GetItems(TVariant(s))->GetTasks(), StoryMaxItems);
    }
    if (IUGDCasePtr current = record->GetCurrentCase())
        current->GetCurrentStage();
}

void SceneFiles(const IHierStoragePtr& root)
{
    auto list = TAbstractObject::Create<TSceneDefRefCollection>();
    list->Load(root);
    for (int i = 0; i < CheckedCount(list, SCN_MaxScenes); ++i)
        list->GetItems(TVariant(i))->GetFileName();
    auto definition = TAbstractObject::Create<TSceneDef>();
    definition->Load(root);
    const ISceneObjectDefCollectionPtr objects = definition->GetSceneObjectDefs();
    for (int i = 0; i < objects->GetCount(); ++i)
        objects->GetItems(TVariant(i))->GetLocations()->GetCount();
}

void PeopleFiles(const IHierStoragePtr& root)
{
    auto participants = TAbstractObject::Create<TParticipantCollection>();
    participants->Load(root);
    for (int i = 0; i < CheckedCount(participants, StoryMaxItems); ++i)
        participants->GetItems(TVariant(i))->GetChosenCategories();
    auto categories = TAbstractObject::Create<TCategoryCollection>();
    categories->Load(root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartTitleFuzzing();

    IHierStoragePtr root = ParseTitleDocument(std::string(reinterpret_cast<const char*>(data), size));
    if (!root)
        return 0;
    // The input's out-storage names never have a file written.
    TInlineSaveScope inlineOnly;
    try {
        StoryFile(root);
        SceneFiles(root);
        PeopleFiles(root);
    } catch (...) {
        // A broken out-storage file named by the input is thrown by its storage, as in the game.
    }
    return 0;
}
