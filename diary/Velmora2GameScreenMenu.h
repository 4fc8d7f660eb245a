// TVelmora2GameScreenMenu ("Velmora2GameScreenMenu", the screen "GS_GameMenu"): the pause menu of a
// level. It answers the play screen below with the one result "Button": the button pressed, or the
// name of the question ("GS_QueryMainMenu", "GS_QueryRestart") confirmed with "button_yes"; Escape
// and a click beside the controls close it without result.
#pragma once

#include <cstdint>
#include <string>

#include "framework/GameScreen.h"

class TVelmora2GameScreenMenu : public TGameScreen {
public:
    // "current_level_caption" takes the parameters' "text" (empty without one); no parameters
    // leave it as it is.
    void Show(const IParamCollectionPtr& params) override;
    // The five buttons, whatever the event code.
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;
    // Escape pressed and not taken by a control closes without result.
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override;
    // A button release that no widget takes, while none holds the mouse, closes without result.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // A question answered "button_yes" closes with its parameters, "Button" = the question's name.
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override;

private:
    void CloseMenu(const IParamCollectionPtr& result);
};
