// The input is read as each document of the story: the story file (its cases), a player's story
// record (the story text of a profile), the participants file and the categories file. Each loaded
// object is saved, and what was saved is loaded into a fresh object again.
#include "foundation/objects/PersistObject.h"
#include "framework/PreferenceFiles.h"
#include "framework/UserProfile.h"
#include "fuzz/TitleFuzzSupport.h"
#include "model/Categories.h"
#include "model/Participants.h"
#include "model/UserGameData.h"

#include <cstdint>
#include <functional>
#include <string>

namespace {

// Loads the root into a new object, saves it, and loads the saved text into another.
void RoundTrip(const IHierStoragePtr& root, const std::string& rootTag, const std::function<IInterfacePtr()>& make)
{
    IInterfacePtr object = make();
    try {
        Supports<IPersistObject>(object)->Load(root);
        std::string saved;
        if (PreferenceFiles::SaveObjectToXml(Supports<IPersistObject>(object), rootTag, saved))
            Supports<IPersistObject>(make())->Load(ParseTitleDocument(saved));
    } catch (...) {
        // A broken out-storage file named by a category is thrown by its storage, as in the game.
    }
}

// The story record from a profile's story text, its lists worked on, saved into the profile and
// read from it again.
void StoryRecord(const std::string& text)
{
    auto profiles = TAbstractObject::Create<TUserProfileCollection>();
    IUserProfilePtr profile = profiles->AddProfile("fuzz");
    profile->SetCustomData(text);
    auto record = TAbstractObject::Create<TUserGameData>();
    record->Init(profile);
    if (IUGDCasePtr current = record->GetCurrentCase())
        current->GetCurrentStage();
    record->ResetScenes();
    record->HaveShowedMiniGameHintTaskQuest("q1");
    record->AddMatchedClients("ann");
    record->AddChosenGiftList("park", "t1");
    record->ReleaseOpenPlaceList("lake");
    record->AddChosenPlaceList("hill", "t2");
    record->SetShowedMiniGameHintTaskQuests(record->GetJournalNotes());
    record->RemoveShowedMiniGameHintTaskQuests("a");
    std::string saved;
    if (!PreferenceFiles::SaveObjectToXml(record, "usergamedata", saved))
        return;
    profile->SetCustomData(saved);
    TAbstractObject::Create<TUserGameData>()->Init(profile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartTitleFuzzing();

    const std::string text(reinterpret_cast<const char*>(data), size);
    StoryRecord(text);
    IHierStoragePtr root = ParseTitleDocument(text);
    if (!root)
        return 0;
    RoundTrip(root, "cases", [] { return TAbstractObject::Create<TUGDCaseCollection>(); });
    RoundTrip(root, "scenes", [] { return TAbstractObject::Create<TUGDSceneCollection>(); });
    RoundTrip(root, "participants", [] { return TAbstractObject::Create<TParticipantCollection>(); });
    // The input's out-storage names never have a file written.
    TInlineSaveScope inlineOnly;
    RoundTrip(root, "categories", [] { return TAbstractObject::Create<TCategoryCollection>(); });
    return 0;
}
