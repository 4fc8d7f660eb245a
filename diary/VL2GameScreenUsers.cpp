#include "diary/VL2GameScreenUsers.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/core/VariantRead.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/GameInterfaces.h"
#include "framework/GameScreenNewUser.h"
#include "model/StoryLoop.h"
#include "widgets/controls/ListBoxControl.h"

namespace {

constexpr const char* kUsersDeleteQuery = "GS_QueryDeleteProfile";

// The value as text; empty for none, Null or a value without text (reported).
std::string UsersParamText(const TVariant& value, const std::string& name)
{
    return VariantRead::Text(value, "players screen: \"" + name + "\"");
}

// The mode as a small whole number; 0 for none or a value that is no number.
std::int32_t UsersPlayMode(const IParamCollectionPtr& params)
{
    if (!params)
        return 0;
    try {
        return static_cast<std::int8_t>(params->GetParamValue(StoryLoop::PlayModeParam, TVariant(0)).AsInteger());
    } catch (...) {
        Diagnostics::Warning("players screen: \"play_mode\" is not a number; mode 0 stored");
        return 0;
    }
}

} // namespace

void TVL2GameScreenUsers::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params)
{
    TGameScreenUserProfiles::ProcessEvent(sender, event, params);
}

void TVL2GameScreenUsers::HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params)
{
    // The inherited handling is left out on purpose: the input guard is not restarted.
    if (name == GS_NewUser) {
        // Passed on as it came, also a cancel's nothing: the mode screen then closes at once. A
        // mode question the game cannot show does not lose the name: the player is made at once.
        IGameScreenOwnerPtr game = GetGame();
        if (game && !game->Show(StoryLoop::PlayModeScreen, params) && params)
            CreatePlayer(params);
    } else if (name == StoryLoop::PlayModeScreen) {
        CreatePlayer(params);
    } else if (name == kUsersDeleteQuery) {
        DeleteAnswered(params);
    }
}

void TVL2GameScreenUsers::CreatePlayer(const IParamCollectionPtr& params)
{
    IUserProfileCollectionPtr profiles = Profiles();
    const std::int32_t mode = UsersPlayMode(params);
    IParamPtr given = params ? params->GetItems(TVariant("user_name")) : nullptr;
    if (!profiles || !given)
        return;
    std::string name;
    try {
        name = given->GetValue().AsString();
        if (!profiles->AddProfile(name))
            return;
        if (IUserProfilePtr profile = profiles->GetItems(TVariant(name))) {
            const std::string text = profile->GetCustomData();
            const std::string source = "story record of player \"" + name + "\"";
            IHierStoragePtr document;
            if (text.empty()) {
                document = Supports<IHierStorage>(XMLStorage::CreateEmptyHierStorageRoot(GetTagName()));
            } else {
                // The player's own text: it directs no read or write of another file.
                try {
                    document = XMLStorage::CreatePlayerStorageFromUTF8(text, source);
                } catch (...) {
                    Diagnostics::Warning(XMLStorage::ParseFailureText(source) + "; its play mode is not stored");
                }
            }
            auto root = Supports<IHierStorageRoot>(document);
            std::string saved;
            if (root) {
                EngineGeneralClasses::PutIntAttr(document, StoryLoop::PlayModeParam, mode, true);
                if (root->SaveToString(saved)) {
                    profile->SetCustomData(saved);
                    profiles->SaveUserProfiles(GetEngine());
                } else {
                    Diagnostics::Warning(source + ": cannot be made into text; its play mode is not stored");
                }
            }
        }
        // The list shows the new player as the dialog closes over the menu.
        FillList(name);
        CloseGS(true);
    } catch (...) {
        Diagnostics::Warning("screen \"" + GetName() + "\": new player \"" + name + "\" not created: " +
                             Diagnostics::CurrentExceptionText());
    }
}

void TVL2GameScreenUsers::DeleteAnswered(const IParamCollectionPtr& params)
{
    IUserProfileCollectionPtr profiles = Profiles();
    const std::shared_ptr<IListBoxControl>& list = ListBox();
    if (!profiles || !params || !list)
        return;
    IParamPtr button = params->GetItems(TVariant("Button"));
    if (!button || UsersParamText(button->GetValue(), "Button") != "button_yes")
        return;
    // Only a row that names a player deletes one: the create row or no row just closes the question.
    const std::int32_t row = list->GetCurrentIndex();
    const std::int32_t index = row - RowOffset();
    if (row < 0 || index < 0 || index >= profiles->GetCount())
        return;
    IUserProfilePtr profile = profiles->GetItems(TVariant(index));
    if (!profile || profile->GetName() != list->GetItems(TVariant(row)))
        return;
    profiles->Delete(TVariant(index));
    list->Delete(TVariant(row));
    const std::int32_t now = list->GetCurrentIndex();
    if (now < RowOffset()) {
        profiles->SetCurrentUserProfile("");
        SaveProfiles();
        auto necessary = TAbstractObject::Create<TParamCollection>();
        necessary->Replace("Necessary", TVariant(true));
        if (IGameScreenOwnerPtr game = GetGame())
            game->Show(GS_NewUser, necessary);
        return;
    }
    const std::string selected = list->GetItems(TVariant(now));
    SetSelectedName(selected);
    if (!profiles->GetCurrentUserProfile())
        profiles->SetCurrentUserProfile(selected);
    SaveProfiles();
}
