/*
 * Keeps a list box in step with the players' profile collection and turns its events into changes
 * there. BeforeShow fills the list through FillList, ProcessEvent notes the chosen row as a name,
 * and CloseGS makes that name current, saves and hides the screen. Creating and deleting run
 * through other screens: ProcessEvent shows them, and HideGameScreenEvent acts on the parameters
 * they close with. List rows and profile indices differ by m_rowOffset, so a row is converted
 * before it reaches the collection.
 */
#include "framework/GameScreenUserProfiles.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"
#include "foundation/text/MultiLanguages.h"
#include "framework/GameDeclarations.h"
#include "framework/GameScreenNewUser.h"
#include "widgets/controls/ListBoxControl.h"

using namespace EngineGeneralClasses;

namespace {

constexpr const char* kCreateItemAttr = "add_create_new_user_name_listitem";

} // namespace

void TGameScreenUserProfiles::CreateStructure()
{
    TGameScreen::CreateStructure();
    m_createItem = true;
    m_rowOffset = 1;
}

void TGameScreenUserProfiles::DoLoad(const IHierStoragePtr& storage)
{
    TGameScreen::DoLoad(storage);
    if (storage)
        m_createItem = GetBoolAttr(storage, kCreateItemAttr, true);
}

void TGameScreenUserProfiles::DoSave(const IHierStoragePtr& storage)
{
    TGameScreen::DoSave(storage);
    if (storage)
        PutBoolAttr(storage, kCreateItemAttr, m_createItem, !m_createItem);
}

void TGameScreenUserProfiles::Init(const IGameScreenOwnerPtr& owner)
{
    TGameScreen::Init(owner);
    IWidgetPtr widget = GetWidget("listbox_profiles");
    // The cast gives null both for a missing widget and for one of another type; only the second
    // is worth a warning.
    m_listBox = std::dynamic_pointer_cast<IListBoxControl>(widget);
    if (widget && !m_listBox)
        Diagnostics::Warning("screen \"" + GetName() + "\": \"listbox_profiles\" is not a list box; no list shown");
    // Profile i sits in row i + m_rowOffset. The offset is derived again here because DoLoad may
    // have changed m_createItem since CreateStructure set both.
    m_rowOffset = m_createItem ? 1 : 0;
}

void TGameScreenUserProfiles::Done()
{
    m_listBox.reset();
    TGameScreen::Done();
}

void TGameScreenUserProfiles::Hide()
{
    TGameScreen::Hide();
    // Only the rows go. m_selectedName stays, so GetSelectedName still answers after the screen
    // has closed.
    if (m_listBox)
        m_listBox->Clear();
}

IUserProfileCollectionPtr TGameScreenUserProfiles::Profiles()
{
    IGameScreenOwnerPtr game = GetGame();
    return game ? game->GetUserProfiles() : nullptr;
}

void TGameScreenUserProfiles::SaveProfiles()
{
    // A failed write is reported by the profiles and keeps the previous file.
    if (IUserProfileCollectionPtr profiles = Profiles())
        profiles->SaveUserProfiles(GetEngine());
}

void TGameScreenUserProfiles::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    if (!m_listBox)
        return;
    IUserProfileCollectionPtr profiles = Profiles();
    IUserProfilePtr current = profiles ? profiles->GetCurrentUserProfile() : nullptr;
    FillList(current ? current->GetName() : std::string());
}

void TGameScreenUserProfiles::FillList(const std::string& selected)
{
    m_selectedName = selected;
    if (!m_listBox)
        return;
    m_listBox->Clear();
    if (m_createItem) {
        TGameDeclarations& declarations = GameDeclarations();
        declarations.UP_CreateNewUserName = ML_ExpandString(declarations.UP_CreateNewUserMLString);
        m_listBox->Add(declarations.UP_CreateNewUserName, "");
    }
    IUserProfileCollectionPtr profiles = Profiles();
    if (!profiles)
        return;
    for (std::int32_t i = 0; i < profiles->GetCount(); ++i) {
        IUserProfilePtr profile = profiles->GetItems(TVariant(i));
        // A missing profile still gets a row, with empty text. Skipping it would shift the later
        // rows, and HideGameScreenEvent would then delete the wrong profile.
        const std::string name = profile ? profile->GetName() : std::string();
        m_listBox->Add(name, "");
        if (profile && name == m_selectedName)
            m_listBox->SetCurrentIndex(i + m_rowOffset);
    }
}

void TGameScreenUserProfiles::ProcessEvent(const IWidgetPtr& sender, std::int32_t event,
                                           const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    if (!sender)
        return;
    IGameScreenOwnerPtr game = GetGame();
    const std::string name = sender->GetName();
    if (name == "listbox_profiles" && m_listBox) {
        if (event == ce_ListBoxSelect) {
            const std::int32_t row = m_listBox->GetCurrentIndex();
            // The create row leaves m_selectedName alone, so coming back without a new player
            // keeps the earlier choice.
            if (m_createItem && row == 0) {
                if (game)
                    game->Show(GS_NewUser, nullptr);
            } else {
                m_selectedName = m_listBox->GetItems(TVariant(row));
            }
        } else if (event == ce_ListBoxDblClick) {
            CloseGS(true);
        }
    } else if (event != ce_ButtonClick) {
        return;
    } else if (name == "button_ok") {
        CloseGS(true);
    } else if (name == "button_cancel") {
        CloseGS(false);
    } else if (name == "button_create") {
        if (game)
            game->Show(GS_NewUser, nullptr);
    } else if (name == "button_delete" && m_listBox && game) {
        const std::int32_t row = m_listBox->GetCurrentIndex();
        // With the create row, rows 0 and below stop here; without it, only negative rows do.
        // Nothing is deleted yet: that waits for the query screen's answer in HideGameScreenEvent.
        if (row >= m_rowOffset) {
            auto query = TAbstractObject::Create<TParamCollection>();
            query->Replace("user_name", TVariant(m_listBox->GetItems(TVariant(row))));
            game->Show("GS_QueryDeleteProfile", query);
        }
    }
}

void TGameScreenUserProfiles::CloseGS(bool ok)
{
    IGameScreenOwnerPtr game = GetGame();
    if (ok && m_listBox) {
        if (IUserProfileCollectionPtr profiles = Profiles()) {
            // This comes first because the hints below are read from the profile that is current
            // afterwards.
            profiles->SetCurrentUserProfile(m_selectedName);
            // The hints follow the player just chosen.
            if (game && !game->GetParam("ShowHints").IsUnassigned()) {
                IUserProfilePtr current = profiles->GetCurrentUserProfile();
                IParamCollectionPtr own = current ? current->GetParams() : nullptr;
                // A missing profile or missing parameters give "yes", so one player's "no" does
                // not carry over to the next.
                const TVariant value = own ? own->GetParamValue("ShowHints", TVariant("yes")) : TVariant("yes");
                game->SetParam("ShowHints", value);
            }
            SaveProfiles();
        }
    }
    if (game)
        game->Hide(SelfAs<IGameScreenSlave>(this), nullptr);
}

void TGameScreenUserProfiles::HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params)
{
    TGameScreen::HideGameScreenEvent(name, params);
    IUserProfileCollectionPtr profiles = Profiles();
    if (name == GS_NewUser) {
        IParamPtr given = params ? params->GetItems(TVariant("user_name")) : nullptr;
        if (!given || !profiles)
            return;
        try {
            const std::string userName = given->GetValue().AsString();
            // A refused name leaves this screen open with its old selection. An accepted one is
            // made current, saved and the screen hidden by CloseGS; its row appears when the list
            // is next filled.
            if (profiles->AddProfile(userName)) {
                m_selectedName = userName;
                CloseGS(true);
            }
        } catch (...) {
            Diagnostics::Warning("screen \"" + GetName() + "\": new player not created: " +
                                 Diagnostics::CurrentExceptionText());
        }
        return;
    }
    if (name != "GS_QueryDeleteProfile" || !params || !m_listBox || !profiles)
        return;
    if (params->GetParamValue("Button", TVariant()).AsString() != "button_yes")
        return;
    const std::int32_t row = m_listBox->GetCurrentIndex();
    // With an offset of 1 and three profiles, rows 1 to 3 pass and row 3 means profile 2; rows 0
    // and 4 are turned away.
    if (row < m_rowOffset || row - m_rowOffset >= profiles->GetCount())
        return;
    // Both deletions use the row read before either of them, which keeps rows and profile indices
    // aligned.
    profiles->Delete(TVariant(row - m_rowOffset));
    m_listBox->Delete(TVariant(row));
    const std::int32_t now = m_listBox->GetCurrentIndex();
    // No player's row is current any more, only the create row or none. The cleared choice is
    // saved before GS_NewUser is shown, so the deletion does not depend on how that screen ends.
    if (now < m_rowOffset) {
        profiles->SetCurrentUserProfile("");
        SaveProfiles();
        auto necessary = TAbstractObject::Create<TParamCollection>();
        necessary->Replace("Necessary", TVariant(true));
        if (IGameScreenOwnerPtr game = GetGame())
            game->Show(GS_NewUser, necessary);
        return;
    }
    m_selectedName = m_listBox->GetItems(TVariant(now));
    // The current player changes only when the deletion left none; deleting somebody else keeps
    // it, although the selected name moves to the new row.
    if (!profiles->GetCurrentUserProfile())
        profiles->SetCurrentUserProfile(m_selectedName);
    SaveProfiles();
}
