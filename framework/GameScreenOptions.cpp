/*
 * Copies game parameters into the settings widgets before each show and writes changes back
 * through ChangeParam. Init looks the widgets up once and the members hold them until Done, so the
 * methods in between work with stored pointers that may be null. SetCheckBox and SetTrackBar carry
 * values from the game to the widgets; ProcessEvent carries them the other way, with switches
 * written as "yes" or "no". The text and check box helpers turn an unreadable value into a warning
 * and a default.
 */
#include "framework/GameScreenOptions.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/text/Strings.h"
#include "framework/GameInterfaces.h"
#include "engine/InputCodes.h"
#include "platform/KeyCodes.h"

namespace {

// Both empty and null count as no value, which lets the setters leave a widget alone rather than
// show a default.
bool HasValue(const TVariant& value)
{
    return !value.IsEmpty() && !value.IsNull();
}

// The value as text; empty when it has none that converts.
std::string TextOf(const TVariant& value)
{
    try {
        return VarToStr(value);
    } catch (...) {
        Diagnostics::Warning("options screen: a game parameter has no text value, taken as empty: " +
                             Diagnostics::CurrentExceptionText());
        return {};
    }
}

// `widget` is the pointer kept by Init; requiring it lets the callers use that member without a
// further check. The match itself is by name, and `sender` must not be null.
bool IsSender(const IWidgetPtr& sender, const IWidgetPtr& widget, const char* name)
{
    return widget && sender->GetName() == name;
}

// A state that cannot be read counts as unchecked, so the caller then stores "no".
bool CheckedOf(const IWidgetPtr& box)
{
    try {
        return box->GetPropertyValue("CheckBoxState").AsBoolean();
    } catch (...) {
        Diagnostics::Warning("options screen: " + box->GetName() + " has no readable \"CheckBoxState\": " +
                             Diagnostics::CurrentExceptionText());
        return false;
    }
}

std::string YesNo(bool value)
{
    return value ? "yes" : "no";
}

} // namespace

void TGameScreenOptions::Init(const IGameScreenOwnerPtr& owner)
{
    TGameScreen::Init(owner);
    m_showHints = GetWidget("checkbox_showhints");
    m_screenMode = GetWidget("checkbox_screenmode");
    m_wideScreenMode = GetWidget("checkbox_widescreenmode");
    m_soundVolume = GetWidget("trackbar_soundvolume");
    m_musicVolume = GetWidget("trackbar_musicvolume");
}

void TGameScreenOptions::Done()
{
    // The widget pointers are dropped before the base class closes down, so none is held past it.
    m_showHints.reset();
    m_screenMode.reset();
    m_wideScreenMode.reset();
    m_soundVolume.reset();
    m_musicVolume.reset();
    TGameScreen::Done();
}

void TGameScreenOptions::SetCheckBox(const IWidgetPtr& box, const std::string& parameter,
                                     const std::string& availability)
{
    IGameScreenOwnerPtr game = GetGame();
    if (!box || !game)
        return;
    const TVariant value = game->GetParam(parameter);
    if (!HasValue(value))
        return;
    // Only the exact text "yes" checks the box: "no", "Yes" and "1" clear it.
    box->SetPropertyValue("CheckBoxState", TVariant(TextOf(value) == "yes"));
    if (availability.empty())
        return;
    // Reached only when the main parameter has a value. A missing availability value leaves the
    // enabled state as it is.
    const TVariant available = game->GetParam(availability);
    if (HasValue(available))
        box->SetEnabled(TextOf(available) != "no");
}

void TGameScreenOptions::SetTrackBar(const IWidgetPtr& bar, const std::string& parameter)
{
    IGameScreenOwnerPtr game = GetGame();
    if (!bar || !game)
        return;
    const TVariant value = game->GetParam(parameter);
    if (!HasValue(value))
        return;
    bar->SetPropertyValue("position", TVariant(StrToIntDef(TextOf(value), 0)));
}

void TGameScreenOptions::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    SetCheckBox(m_screenMode, "FullScreenMode", "IsAvailableWindowedMode");
    SetCheckBox(m_wideScreenMode, "WideScreenMode", "IsAvailableWideScreenMode");
    SetCheckBox(m_showHints, "ShowHints", {});
    SetTrackBar(m_soundVolume, "SoundVolume");
    SetTrackBar(m_musicVolume, "MusicVolume");
}

void TGameScreenOptions::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    IGameScreenOwnerPtr game = GetGame();
    if (!sender || !game)
        return;
    const std::string name = sender->GetName();
    if (event == ce_ButtonClick) {
        if (name == "button_close")
            CloseGS(false);
        else if (name == "button_highscores")
            game->Show("GS_HighScores", nullptr);
    } else if (event == ce_CheckBoxToggled) {
        if (IsSender(sender, m_screenMode, "checkbox_screenmode")) {
            // The new state is read from the box itself; the event's parameters are not consulted.
            game->ChangeParam("FullScreenMode", YesNo(CheckedOf(m_screenMode)));
        } else if (IsSender(sender, m_wideScreenMode, "checkbox_widescreenmode")) {
            game->ChangeParam("WideScreenMode", YesNo(CheckedOf(m_wideScreenMode)));
        } else if (IsSender(sender, m_showHints, "checkbox_showhints")) {
            const bool on = CheckedOf(m_showHints);
            game->ChangeParam("ShowHints", YesNo(on));
            IUserProfileCollectionPtr profiles = game->GetUserProfiles();
            // The hint choice has gone to the game in any case; the copy in the profile is skipped
            // when no player is current.
            if (IUserProfilePtr profile = profiles ? profiles->GetCurrentUserProfile() : nullptr)
                EngineGeneralClasses::ReplaceBoolParam(profile->GetParams(), "ShowHints", on, true);
        }
    } else if (event == ce_TrackBarChanged) {
        if (IsSender(sender, m_soundVolume, "trackbar_soundvolume")) {
            game->ChangeParam("SoundVolume", TextOf(m_soundVolume->GetPropertyValue("position")));
            // Comes after ChangeParam, so the game has the new volume before the sample starts.
            m_soundVolume->PlaySound("sound_checksoundvolume", false, 0, 0);
        } else if (IsSender(sender, m_musicVolume, "trackbar_musicvolume")) {
            game->ChangeParam("MusicVolume", TextOf(m_musicVolume->GetPropertyValue("position")));
        }
    }
}

bool TGameScreenOptions::ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers)
{
    if (TGameScreen::ProcessKeyboard(kind, key, modifiers))
        return true;
    if (kind != KK_Down || key != KEY_Escape)
        return false;
    CloseGS(false);
    return true;
}

void TGameScreenOptions::CloseGS(bool /*ok*/)
{
    if (IGameScreenOwnerPtr game = GetGame())
        game->Hide(SelfAs<IGameScreenSlave>(this), nullptr);
}
