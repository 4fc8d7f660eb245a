// TVelmora2GameScreenMain ("Velmora2GameScreenMain"): the title's main menu. At the game's start it
// publishes the three shared lists (scenes, interest categories, participants) as game parameters;
// it greets the current player, leads a new player through the name and the play-mode dialogs, and
// runs the loop of levels: its start button switches to the play music and shows the play screen in
// diary mode, and the play screen's return either shows it again (a task or the diary to show) or
// brings the menu's music back.
#pragma once

#include <memory>
#include <string>

#include "framework/GameScreen.h"

class IEngine;

class TVelmora2GameScreenMain : public TGameScreen {
public:
    // The base's, then the three lists published.
    void Init(const IGameScreenOwnerPtr& owner) override;
    // The categories ended, "categories" and "scene_defs" withdrawn ("participants" kept), then the base's.
    void Done() override;
    // The base's, then the greeting; without a current player the new-player dialog at once (see
    // UpdateWelcomeMessage).
    void Show(const IParamCollectionPtr& params) override;
    // The returns of the new-player dialogs, the play-mode screen and the play screen.
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override;
    // "button_start": "music_background" stopped, "sub" played and the play screen shown in diary
    // mode; "button_map": the map shown. Without a current player either asks for a new one as
    // Show does. A screen that cannot be shown is reported.
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    // The current player greeted in "welcome_message"; without one, and when asked to, the
    // desktop hidden and "GS_NewUser" shown with "Necessary".
    void UpdateWelcomeMessage(bool askForPlayer);

    // The scene list, the categories (initialised with the engine) and the participants read from
    // their files and published as "scene_defs", "categories" and "participants"; a list whose file
    // is missing, does not parse or does not load leaves only its own parameter unset, reported once.
    static void PublishLists(const IGameScreenOwnerPtr& game, const std::shared_ptr<IEngine>& engine);

private:
    // A new player from the play-mode screen's result: the profile made current, "play_mode" written
    // on the root of its story text, the profiles saved.
    void StorePlayMode(const IParamCollectionPtr& params);
    // Stops one entry of the screen's music list and plays another; missing entries are skipped.
    void SwitchMusic(const std::string& stop, const std::string& play);
};
