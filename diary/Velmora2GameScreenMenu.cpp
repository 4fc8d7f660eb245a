/*
 * Turns the pause menu's clicks, keys and mouse releases into one result for the screen that
 * opened it. Every way out runs through CloseMenu, which hides this screen and passes the result
 * along. Leaving or restarting the level first opens a question on another screen, and the menu
 * stays open until HideGameScreenEvent receives the answer. Options and rules open their screens
 * without closing the menu.
 */
#include "diary/Velmora2GameScreenMenu.h"

#include "engine/InputCodes.h"
#include "foundation/core/VariantRead.h"
#include "foundation/objects/Params.h"
#include "platform/KeyCodes.h"

namespace {

constexpr const char* kMenuQueryMainMenu = "GS_QueryMainMenu";
constexpr const char* kMenuQueryRestart = "GS_QueryRestart";

// The value as text; empty for none, Null or a value without text (reported).
std::string MenuParamText(const TVariant& value, const std::string& name)
{
    return VariantRead::Text(value, "pause menu: \"" + name + "\"");
}

} // namespace

void TVelmora2GameScreenMenu::Show(const IParamCollectionPtr& params)
{
    if (params) {
        // The caption is set before the base shows the screen, so the old text does not appear
        // first.
        if (IWidgetPtr caption = GetWidget("current_level_caption"))
            caption->SetPropertyValue("text_utf8", TVariant(MenuParamText(params->GetParamValue("text", TVariant("")), "text")));
    }
    TGameScreen::Show(params);
}

void TVelmora2GameScreenMenu::CloseMenu(const IParamCollectionPtr& result)
{
    if (IGameScreenOwnerPtr game = GetGame())
        game->Hide(SelfAs<IGameScreenSlave>(this), result);
}

void TVelmora2GameScreenMenu::ProcessEvent(const IWidgetPtr& sender, std::int32_t event,
                                           const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    IGameScreenOwnerPtr game = GetGame();
    if (!sender || !game)
        return;
    const std::string name = sender->GetName();
    auto result = TAbstractObject::Create<TParamCollection>();
    // The result is prepared for each event but leaves the menu only through the CloseMenu calls
    // below.
    result->Replace("Button", TVariant(name));
    if (name == "button_unpause") {
        CloseMenu(result);
    } else if (name == "button_main_menu") {
        // A question that cannot be asked makes the button a plain close.
        if (!game->Show(kMenuQueryMainMenu, nullptr))
            CloseMenu(result);
    } else if (name == "button_options") {
        game->Show("GS_Options", nullptr);
    } else if (name == "button_rules") {
        game->Show("GS_HowToPlay", nullptr);
    } else if (name == "button_restart") {
        // As with the main menu, a failed question closes with "Button" = "button_restart", while
        // a confirmed one closes with "GS_QueryRestart".
        if (!game->Show(kMenuQueryRestart, nullptr))
            CloseMenu(result);
    }
}

bool TVelmora2GameScreenMenu::ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers)
{
    const bool taken = TGameScreen::ProcessKeyboard(kind, key, modifiers);
    if (!taken && kind == KK_Down && key == KEY_Escape)
        CloseMenu(nullptr);
    // An Escape that closed the menu is still reported as not taken.
    return taken;
}

bool TVelmora2GameScreenMenu::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool taken = TGameScreen::ProcessMouse(message, point, buttons);
    if (!taken && !GetMouseCapture() && (message == MM_LeftUp || message == MM_MiddleUp || message == MM_RightUp))
        CloseMenu(nullptr);
    return taken;
}

void TVelmora2GameScreenMenu::HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params)
{
    TGameScreen::HideGameScreenEvent(name, params);
    // Returns from the options and rules screens end here, as does a question closed without
    // parameters.
    if ((name != kMenuQueryMainMenu && name != kMenuQueryRestart) || !params)
        return;
    IParamPtr button = params->GetItems(TVariant("Button"));
    if (!button || MenuParamText(button->GetValue(), "Button") != "button_yes")
        return;
    // The question's own parameters become the menu's result: "button_yes" from "GS_QueryMainMenu"
    // is overwritten with "GS_QueryMainMenu", which tells the receiver what was confirmed.
    params->Replace("Button", TVariant(name));
    CloseMenu(params);
}
