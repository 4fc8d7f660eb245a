/*
 * Loads the shared lists at start-up and then steers the player between the menu, the new-player
 * dialogs, the play screen and the map. Init publishes the lists as game parameters, and Done
 * takes the categories back from there, since no member holds them. Clicks in ProcessEvent open
 * the other screens, and their returns reach HideGameScreenEvent, which decides what is shown next
 * and which music plays. A new player passes through two dialogs before StorePlayMode makes the
 * profile and writes the play mode into its story text. UpdateWelcomeMessage closes each return,
 * so the greeting follows a change of player.
 */
#include "diary/Velmora2GameScreenMain.h"

#include <cstdint>

#include "engine/IEngine.h"
#include "engine/SoundDefinitions.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/xml/XmlInterfaces.h"
#include "framework/GameInterfaces.h"
#include "model/Categories.h"
#include "model/Declarations.h"
#include "model/LoadSourceScope.h"
#include "model/Participants.h"
#include "model/SceneDefs.h"
#include "model/StoryLoop.h"

namespace {

// The root element of a list file; nothing, reported once, for a file that is missing, cannot be
// read or does not parse.
IHierStoragePtr ReadListFile(const std::string& fileName, const std::string& param)
{
    // Both ways to fail end with the same words, so the log tells which parameter is left unset by
    // which file.
    const std::string unset = "; the game parameter \"" + param + "\" is not set";
    try {
        // Lets the warning below tell a missing file from one that is there but gives no root
        // element.
        TStorageFileStatus status = sfs_Absent;
        IXmlDocumentPtr document = XMLStorage::CreateXMLDocumentFromFileEx(fileName, status);
        IXmlNodePtr root = document ? document->Get_DocumentElement() : nullptr;
        if (!root) {
            Diagnostics::Warning(fileName + (status == sfs_Absent ? ": missing" : ": cannot be read or holds no XML element") +
                                 unset);
            return nullptr;
        }
        auto storage = XMLStorage::CreateStorage();
        storage->Init(root, document);
        return storage;
    } catch (...) {
        Diagnostics::Warning(XMLStorage::ParseFailureText(fileName) + unset);
        return nullptr;
    }
}

// The list loaded from its file's root; false, reported, when the file gave nothing or the load threw.
bool LoadList(IPersistObject& list, const std::string& fileName, const std::string& param)
{
    // A file without a root was already reported by ReadListFile, so nothing is added here; only a
    // failure inside Load gets its own warning.
    const IHierStoragePtr root = ReadListFile(fileName, param);
    if (!root)
        return false;
    // Lives until the function returns and so covers the whole load, the catch block included.
    TLoadSourceScope scope(fileName);
    try {
        list.Load(root);
    } catch (...) {
        Diagnostics::Warning(XMLStorage::ParseFailureText(fileName) + "; the game parameter \"" + param +
                             "\" is not set");
        return false;
    }
    return true;
}

IParamCollectionPtr NecessaryParams()
{
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("Necessary", TVariant(true));
    return params;
}

}  // namespace

// Each list is filled in a local object and set as a parameter only after a complete load. A list
// that fails halfway is therefore dropped on return and never seen by other screens, and the lists
// after it are still tried.
void TVelmora2GameScreenMain::PublishLists(const IGameScreenOwnerPtr& game, const std::shared_ptr<IEngine>& engine)
{
    if (!game)
        return;
    auto scenes = TAbstractObject::Create<TSceneDefRefCollection>();
    if (LoadList(*scenes, std::string(FS_SceneDefListFileName), "scene_defs"))
        game->SetParam("scene_defs", TVariant(IInterfacePtr(scenes)));
    auto categories = TAbstractObject::Create<TCategoryCollection>();
    if (LoadList(*categories, std::string(FS_CategoriesListFileName), "categories")) {
        // Initialised before being published, so whoever reads "categories" finds it ready.
        categories->Init(engine);
        game->SetParam("categories", TVariant(IInterfacePtr(categories)));
    }
    auto participants = TAbstractObject::Create<TParticipantCollection>();
    if (LoadList(*participants, std::string(FS_ParticipantsListFileName), "participants"))
        game->SetParam("participants", TVariant(IInterfacePtr(participants)));
}

void TVelmora2GameScreenMain::Init(const IGameScreenOwnerPtr& owner)
{
    TGameScreen::Init(owner);
    PublishLists(GetGame(), GetEngine());
}

void TVelmora2GameScreenMain::Done()
{
    if (const IGameScreenOwnerPtr game = GetGame()) {
        // The object is ended while the parameter still holds it; setting Null first would leave
        // no way to reach it here. If the list was never published there is nothing to end, and
        // the parameters are simply set to Null.
        if (const auto categories = VarSupports<ICategoryCollection>(game->GetParam("categories")))
            categories->Done();
        game->SetParam("categories", TVariant::Null());
        game->SetParam("scene_defs", TVariant::Null());
    }
    TGameScreen::Done();
}

void TVelmora2GameScreenMain::Show(const IParamCollectionPtr& params)
{
    TGameScreen::Show(params);
    UpdateWelcomeMessage(true);
}

// Show and the two menu buttons pass true, the return of another screen passes false. With false a
// missing player leaves the message as it is, so a new-player dialog closed without a name is not
// opened again by its own return.
void TVelmora2GameScreenMain::UpdateWelcomeMessage(bool askForPlayer)
{
    const IGameScreenOwnerPtr game = GetGame();
    const IUserProfileCollectionPtr profiles = game ? game->GetUserProfiles() : nullptr;
    if (!profiles)
        return;
    const IUserProfilePtr player = profiles->GetCurrentUserProfile();
    if (!player) {
        if (!askForPlayer)
            return;
        const IParamCollectionPtr params = NecessaryParams();
        if (const IWidgetPtr veil = GetWidget("hide_desktop_screen"))
            veil->Play();
        game->Show(StoryLoop::NewUserScreen, params);
        return;
    }
    const IWidgetPtr message = GetWidget("welcome_message");
    if (!message)
        return;
    // The macro has to be set before the expansion below, or the greeting would be built with the
    // name of an earlier player.
    ML_SetMacro("username", player->GetName());
    const std::string greeting = ML_ExpandString("%welcome%");
    // The text widget expands what it is given once more: each "%" doubled comes out as itself,
    // so the name shows as typed.
    message->SetPropertyValue("text_utf8", TVariant(EngineRoutines::ReplaceAll(greeting, "%", "%%")));
}

void TVelmora2GameScreenMain::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    if (!sender || event != ce_ButtonClick)
        return;
    const std::string name = sender->GetName();
    // Clicks on other buttons have had their handling in the base call above and end here.
    if (name != "button_start" && name != "button_map")
        return;
    const IGameScreenOwnerPtr game = GetGame();
    if (!game)
        return;
    // Without a player the diary and the map have no story to show: the player is named first.
    const IUserProfileCollectionPtr profiles = game->GetUserProfiles();
    // Only a profile collection without a current player stops the click; when there is no
    // collection at all, the screens are opened regardless.
    if (profiles && !profiles->GetCurrentUserProfile()) {
        UpdateWelcomeMessage(true);
        return;
    }
    // The map leaves before the music is switched, so the menu's music plays on over it. The
    // switch comes later, in HideGameScreenEvent, if the map hands the player on to the diary.
    if (name == "button_map") {
        if (!game->Show(StoryLoop::MapScreen, nullptr))
            Diagnostics::Warning("screen \"" + GetName() + "\": the map \"" + StoryLoop::MapScreen +
                                 "\" is not shown: no such screen, or it is shown already");
        return;
    }
    SwitchMusic("music_background", "sub");
    if (!game->Show(StoryLoop::GameScreenFromMenu, StoryLoop::DiaryRequest()))
        Diagnostics::Warning("screen \"" + GetName() + "\": the start button's play screen \"" +
                             StoryLoop::GameScreenFromMenu +
                             "\" is not shown: no such screen, or it is shown already");
}

// A new player takes two returns: the name dialog's parameters are passed on to the play-mode
// screen, and that screen's result goes to StorePlayMode. A dialog that returns no parameters
// matches no branch, which ends the chain without a profile.
void TVelmora2GameScreenMain::HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params)
{
    TGameScreen::HideGameScreenEvent(name, params);
    if (const IGameScreenOwnerPtr game = GetGame()) {
        if ((name == StoryLoop::NewUserScreen || name == "GS_NewUser_FirstRun") && params) {
            game->Show(StoryLoop::PlayModeScreen, params);
        } else if (name == StoryLoop::PlayModeScreen && params) {
            StorePlayMode(params);
        } else if (name == StoryLoop::GameScreen) {
            // Shown again with the parameters it returned, the play screen finds its request in
            // them. The music is left alone on this path because "sub" is already playing; only a
            // real return to the menu swaps it back.
            if (StoryLoop::ReturnsToPlay(params))
                game->Show(StoryLoop::GameScreen, params);
            else
                SwitchMusic("sub", "music_background");
        } else if (name == StoryLoop::MapScreen && StoryLoop::MapOpensDiary(params)) {
            // A client's match waits on the diary's category test: the map hands the player there.
            SwitchMusic("music_background", "sub");
            game->Show(StoryLoop::GameScreen, params);
        }
    }
    // Runs after the branches, so a profile just made current by StorePlayMode is greeted at once.
    UpdateWelcomeMessage(false);
}

void TVelmora2GameScreenMain::SwitchMusic(const std::string& stop, const std::string& play)
{
    const IMusicCollectionPtr musics = GetMusicCollection();
    const IEnginePtr engine = GetEngine();
    if (!musics || !engine)
        return;
    // The two entries are looked up separately: if the one to stop is missing, the other is still
    // played.
    if (const IMusicPtr music = musics->GetItems(TVariant(stop)))
        engine->StopMusic(music);
    if (const IMusicPtr music = musics->GetItems(TVariant(play)))
        engine->PlayMusic(music);
}

// The parameters must not be null; HideGameScreenEvent tests them before the call. The name and
// the mode are read first, then the profile is added and made current, and last its story text is
// parsed, changed and written back.
void TVelmora2GameScreenMain::StorePlayMode(const IParamCollectionPtr& params)
{
    const IGameScreenOwnerPtr game = GetGame();
    const IUserProfileCollectionPtr profiles = game ? game->GetUserProfiles() : nullptr;
    const IParamPtr nameItem = params->GetItems(TVariant("user_name"));
    if (!nameItem || !profiles)
        return;
    const std::string where = "screen \"" + GetName() + "\": the new player's ";
    // Timed play stands unless a number is read. A missing "play_mode" gives 0 silently through
    // the default, while a value that is no number throws, is reported and leaves this 0 in place.
    std::int8_t mode = 0;
    try {
        mode = static_cast<std::int8_t>(
            params->GetParamValue(StoryLoop::PlayModeParam, TVariant(std::int32_t{0})).AsInteger());
    } catch (...) {
        Diagnostics::Warning(where + "\"play_mode\" is no number; timed play (0) is stored");
    }
    std::string name;
    try {
        name = nameItem->GetValue().AsString();
    } catch (...) {
        Diagnostics::Warning(where + "\"user_name\" is no text; no player is made");
        return;
    }
    // When the profile is not added, the current player and the saved profiles stay untouched.
    if (!profiles->AddProfile(name))
        return;
    profiles->SetCurrentUserProfile(name);
    const IUserProfilePtr profile = profiles->GetItems(TVariant(name));
    if (!profile)
        return;
    const std::string text = profile->GetCustomData();
    IHierStoragePtr root;
    // A profile without story text gets a fresh "gamescreen" root; existing text is parsed, so
    // that the rest of the record survives when the mode is added.
    if (text.empty()) {
        root = std::dynamic_pointer_cast<IHierStorage>(XMLStorage::CreateEmptyHierStorageRoot("gamescreen"));
    } else {
        const std::string source = "story record of player \"" + name + "\"";
        try {
            // The player's file: a text that names other files directs no read or write.
            root = XMLStorage::CreatePlayerStorageFromUTF8(text, source);
        } catch (...) {
            Diagnostics::Warning(XMLStorage::ParseFailureText(source) + "; its play mode is not stored");
            return;
        }
    }
    // Two views of the same root are needed: one that can turn the document into text, and one
    // that proves there is an XML element to carry the attribute.
    const auto document = std::dynamic_pointer_cast<IHierStorageRoot>(root);
    const auto slave = Supports<IXMLStorageSlave>(root);
    if (!document || !slave || !slave->GetXMLElement()) {
        Diagnostics::Warning(where + "story text of \"" + name + "\" holds no document; its play mode is not stored");
        return;
    }
    EngineGeneralClasses::PutIntAttr(root, StoryLoop::PlayModeParam, mode, true);
    std::string saved;
    {
        // The block limits this scope to the one SaveToString call; it has ended before the
        // profile is changed and saved.
        TInlineSaveScope inlineOnly;
        if (!document->SaveToString(saved)) {
            Diagnostics::Error(where + "story text of \"" + name + "\" cannot be made into text; not saved");
            return;
        }
    }
    // The text goes into the profile before the collection is saved, so the save includes the new
    // play mode.
    profile->SetCustomData(saved);
    profiles->SaveUserProfiles(GetEngine());
}
