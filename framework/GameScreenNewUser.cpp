/*
 * Collects a profile name from an edit box and hands it to the game only after checking it.
 * BeforeShow resets m_enteredName and m_cancelAllowed, and edit events keep m_enteredName in step
 * with the box. The OK button and Return both end in CloseGS(true), which picks, trims and checks
 * the name; the cancel button and Escape end in CloseGS(false), which gives no result.
 */
#include "framework/GameScreenNewUser.h"

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Params.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Strings.h"
#include "framework/GameInterfaces.h"
#include "platform/KeyCodes.h"

void TGameScreenNewUser::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    m_enteredName.clear();
    // Only the presence of "Necessary" counts, not its value; without parameters cancelling is
    // allowed.
    m_cancelAllowed = !(params && params->GetItems(TVariant("Necessary")));
    if (IWidgetPtr cancel = GetWidget("button_cancel"))
        cancel->SetEnabled(m_cancelAllowed);
    IWidgetPtr edit = GetWidget("edit_name");
    if (edit) {
        // The prompt goes into the box only; m_enteredName stays empty, which tells CloseGS that
        // nothing has been typed.
        edit->SetPropertyValue("text_utf8", TVariant(ML_ExpandString("%label_player%")));
        edit->SetPropertyValue("default_value", TVariant(true));
    }
    IParamPtr given = params ? params->GetItems(TVariant("user_name")) : nullptr;
    if (!given)
        return;
    try {
        m_enteredName = given->GetValue().AsString();
        // The box keeps its default-value mark: the first key typed replaces the name.
        if (edit)
            edit->SetPropertyValue("value", TVariant(m_enteredName));
    } catch (...) {
        // A failed conversion leaves m_enteredName empty, so the dialog goes on as if no name had
        // been given.
        Diagnostics::Warning("screen \"" + GetName() + "\": \"user_name\" ignored: " +
                             Diagnostics::CurrentExceptionText());
    }
}

bool TGameScreenNewUser::ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers)
{
    if (TGameScreen::ProcessKeyboard(kind, key, modifiers))
        return true;
    if (kind != KK_Down)
        return false;
    if (key == KEY_Return) {
        CloseGS(true);
        return true;
    }
    // A dialog that must not be cancelled leaves Escape to the game.
    if (key == KEY_Escape && m_cancelAllowed) {
        CloseGS(false);
        return true;
    }
    return false;
}

void TGameScreenNewUser::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    if (!sender)
        return;
    const std::string name = sender->GetName();
    if (name == "button_ok" && event == ce_ButtonClick)
        CloseGS(true);
    else if (name == "button_cancel" && event == ce_ButtonClick)
        CloseGS(false);
    else if (name == "edit_name" && event == ce_EditChar)
        m_enteredName = VarToStr(sender->GetPropertyValue("text_utf8"));
}

// The bytes are read as unsigned, so UTF-8 bytes from 0x80 up are not taken for control
// characters; a tab (0x09) is refused.
bool TGameScreenNewUser::CheckUniqueName(const std::string& name)
{
    if (name.empty())
        return false;
    // users.dat could not keep a control character.
    for (unsigned char c : name)
        if (c < 0x20)
            return false;
    IGameScreenOwnerPtr game = GetGame();
    IUserProfileCollectionPtr profiles = game ? game->GetUserProfiles() : nullptr;
    // With no game or no profile collection there is nothing to clash with, so the name counts as
    // free.
    return !profiles || !profiles->GetItems(TVariant(name));
}

void TGameScreenNewUser::CloseGS(bool ok)
{
    IGameScreenOwnerPtr game = GetGame();
    if (!game)
        return;
    auto self = SelfAs<IGameScreenSlave>(this);
    if (!ok) {
        game->Hide(self, nullptr);
        return;
    }
    std::string name = m_enteredName;
    // Nothing typed: the box's text, which may still be the prompt (then the prompt is the name).
    if (name.empty())
        if (IWidgetPtr edit = GetWidget("edit_name"))
            name = VarToStr(edit->GetPropertyValue("text_utf8"));
    // Trimmed before the check, so " Ann " is tested and returned as "Ann", and a name of spaces
    // alone becomes empty and is refused.
    name = Trim(name);
    if (!CheckUniqueName(name)) {
        game->Show("GS_QueryNotUniqueName", nullptr);
        return;
    }
    auto result = TAbstractObject::Create<TParamCollection>();
    result->Replace("user_name", TVariant(name));
    game->Hide(self, result);
}
