// TGameScreenNewUser ("GameScreenNewUser"): the dialog in which a player types the name of a new
// profile. It creates nothing: a free name goes back to the screen below as "user_name". Shown
// with "Necessary" it cannot be cancelled; with "user_name" it starts from that name.
#pragma once

#include <string>

#include "framework/GameScreen.h"

// The name under which the players' screen shows the dialog and learns its answer.
inline constexpr const char* GS_NewUser = "GS_NewUser";

class TGameScreenNewUser : public TGameScreen {
public:
    void BeforeShow(const IParamCollectionPtr& params) override;
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;
    // ok: the name is what was typed, or else the box's text, which may still be the prompt;
    // hides with "user_name" when that name is free, else shows "GS_QueryNotUniqueName" and stays.
    // Otherwise hides with no result.
    virtual void CloseGS(bool ok);

    // Not empty, no control character, and no profile of that name in any letter case.
    bool CheckUniqueName(const std::string& name);

    const std::string& GetEnteredName() const { return m_enteredName; }
    bool GetCancelAllowed() const { return m_cancelAllowed; }

private:
    std::string m_enteredName;
    bool m_cancelAllowed = true;
};
