// TVL2GameScreenOptions ("VL2GameScreenOptions"): the framework's options screen with the current
// player's play mode, switched by "set_play_mode_timed" and "set_play_mode_untimed" (the button of
// the mode in force disabled) and stored at the click.
#pragma once

#include <cstdint>

#include "framework/GameScreenOptions.h"
#include "model/Enumerations.h"
#include "model/SceneInterfaces.h"

class TVL2GameScreenOptions : public TGameScreenOptions {
public:
    // The base's, then the current player's story data: the published "user_game_data" when it is
    // that player's (so the diary's and the level's copy is the one changed), else a copy read from
    // the profile and published. Without a current player the switch stays as it was.
    void BeforeShow(const IParamCollectionPtr& params) override;
    // The base's, then a click on a mode button switches, saves and publishes the story data.
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    const IUserGameDataPtr& GetStoryData() const { return m_storyData; }

private:
    void ShowMode(TPlayMode mode);
    void SwitchMode(TPlayMode mode);

    IUserGameDataPtr m_storyData;
};
