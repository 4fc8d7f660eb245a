// The input is the text of a preference file, read by each of the four loaders as they read the
// preferences folder's copy once it is deciphered: the options store, the user profiles, the
// high scores and the level records (with the title's table structures). Each loaded object is
// saved, and what was saved is loaded into a fresh object again.
#include "app/TitleConstants.h"
#include "engine/EngineClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/FoundationClasses.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/GameDeclarations.h"
#include "framework/HighScores.h"
#include "framework/LevelRecords.h"
#include "framework/PreferenceFiles.h"
#include "framework/UserProfile.h"

#include <cstdint>
#include <functional>
#include <string>

namespace {

// Loads the text into a new object, saves it, and loads the saved text into another.
void RoundTrip(const std::string& text, const std::string& rootTag, const std::function<IPersistObjectPtr()>& make)
{
    IPersistObjectPtr object = make();
    TPreferenceFile::LoadObject(object, PreferenceFiles::ParseDocument(text, "fuzz"), "fuzz");
    std::string saved;
    if (!PreferenceFiles::SaveObjectToXml(object, rootTag, saved))
        return;
    TPreferenceFile::LoadObject(make(), PreferenceFiles::ParseDocument(saved, "fuzz, saved"), "fuzz, saved");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool started = [] {
        RegisterFoundationClasses();
        RegisterEngineClasses();
        // The XML modules and the title's table structures; the full start-up would change
        // the current folder under the fuzzer.
        XMLStorage::Initialize();
        ApplyTitleDeclarations();
        Diagnostics::SetSink([](TDiagLevel, std::string_view) {});
        return true;
    }();
    (void)started;

    const std::string text(reinterpret_cast<const char*>(data), size);
    // The options store keeps the document itself, reads values by name and saves it whole,
    // each step inside its own catch.
    if (IHierStorageRootPtr options = Supports<IHierStorageRoot>(PreferenceFiles::ParseDocument(text, "fuzz"))) {
        auto root = Supports<IHierStorage>(options);
        for (const char* name : {"FullScreen", "MusicVolume", "SoundVolume", "current_user"}) {
            try {
                VarToStr(root->GetSubText(name));
            } catch (...) {
            }
        }
        try {
            std::string saved;
            options->SaveToString(saved);
        } catch (...) {
        }
    }
    const TGameDeclarations& declarations = GameDeclarations();
    RoundTrip(text, "userprofiles", [] { return TAbstractObject::Create<TUserProfileCollection>(); });
    RoundTrip(text, "highscores", [&] { return TAbstractObject::Create<THighScores>(declarations.HS_Structure); });
    RoundTrip(text, "highscores", [&] { return TAbstractObject::Create<TLevelRecords>(declarations.LR_Structure); });
    TRecord::ResetNameCounter();
    return 0;
}
