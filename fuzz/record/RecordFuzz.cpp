// The input is read as a players' file "users.dat" (deciphered): each profile's story record is
// read as the diary reads it, walked, saved and read again. An input that is no profiles document
// is one player's story record. The record's bounds are checked: a list of more entries or a
// collection of more items than the loaders keep is a finding, as is an input that stalls.
#include "framework/PreferenceFiles.h"
#include "framework/UserProfile.h"
#include "fuzz/TitleFuzzSupport.h"
#include "model/UserGameData.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void CheckList(const std::string& list)
{
    Check(static_cast<std::size_t>(std::count(list.begin(), list.end(), ';')) <= UGD_MaxListEntries);
}

template <class TCollectionPtr>
int CheckedCount(const TCollectionPtr& items)
{
    const int count = items ? items->GetCount() : 0;
    Check(count <= StoryMaxItems);
    return count;
}

// Every node of the story visited, as the diary's pages and labels do.
void Walk(TUserGameData& record)
{
    const IUGDCaseCollectionPtr cases = record.GetCases();
    for (int c = 0; c < CheckedCount(cases); ++c) {
        const IUGDStageCollectionPtr stages = cases->GetItems(TVariant(c))->GetStages();
        for (int s = 0; s < CheckedCount(stages); ++s) {
            const IUGDTaskCollectionPtr tasks = stages->GetItems(TVariant(s))->GetTasks();
            for (int t = 0; t < CheckedCount(tasks); ++t)
                tasks->GetItems(TVariant(t))->GetTaskType();
        }
    }
    CheckedCount(record.GetScenes());
    for (const std::string& list : {record.GetMatchedClients(), record.GetJournalNotes(), record.GetFindedVoodoo(),
                                    record.GetOpenGiftList(), record.GetChosenGiftList(), record.GetOpenPlaceList(),
                                    record.GetChosenPlaceList()})
        CheckList(list);
}

void ReadRecord(const IUserProfilePtr& profile)
{
    auto record = TAbstractObject::Create<TUserGameData>();
    record->Init(profile);
    if (IUGDCasePtr current = record->GetCurrentCase())
        current->GetCurrentStage();
    Walk(*record);
    std::string saved;
    if (!PreferenceFiles::SaveObjectToXml(record, "usergamedata", saved))
        return;
    profile->SetCustomData(saved);
    auto again = TAbstractObject::Create<TUserGameData>();
    again->Init(profile);
    Walk(*again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartTitleFuzzing();

    const std::string text(reinterpret_cast<const char*>(data), size);
    // Profiles made here have no players' file: nothing is kept aside on disk.
    auto profiles = TAbstractObject::Create<TUserProfileCollection>();
    IHierStoragePtr root = PreferenceFiles::ParseDocument(text, "users.dat");
    if (root && root->GetName() == "userprofiles") {
        try {
            profiles->Load(root);
        } catch (...) {
            return 0;
        }
    } else {
        profiles->AddProfile("fuzz")->SetCustomData(text);
    }
    for (int i = 0; i < profiles->GetCount() && i < 8; ++i)
        ReadRecord(profiles->GetItems(TVariant(i)));
    return 0;
}
