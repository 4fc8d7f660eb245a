/*
 * Lets the player switch the story's play mode from the options screen. BeforeShow settles which
 * story data object is used, and later clicks work on that same object: SwitchMode updates the
 * buttons, sets the mode, saves through the game and publishes the object again. Until a show has
 * found a current player there is no object, and clicks change nothing here.
 */
#include "diary/VL2GameScreenOptions.h"

#include "framework/GameInterfaces.h"
#include "model/UserGameData.h"

namespace {

constexpr const char* kOptionsStoryDataParam = "user_game_data";
constexpr const char* kOptionsTimedButton = "set_play_mode_timed";
constexpr const char* kOptionsUntimedButton = "set_play_mode_untimed";

} // namespace

void TVL2GameScreenOptions::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreenOptions::BeforeShow(params);
    IGameScreenOwnerPtr game = GetGame();
    IUserProfileCollectionPtr profiles = game ? game->GetUserProfiles() : nullptr;
    IUserProfilePtr profile = profiles ? profiles->GetCurrentUserProfile() : nullptr;
    if (!profile)
        return;
    // The story data in use is changed, never shadowed by a copy that nothing saves.
    IUserGameDataPtr published = VarSupports<IUserGameData>(game->GetParam(kOptionsStoryDataParam));
    // The published data may belong to a player who was current earlier. Without the name check,
    // that player's mode would be switched instead.
    if (published && published->GetUserName() == profile->GetName()) {
        m_storyData = published;
    } else {
        auto data = TAbstractObject::Create<TUserGameData>();
        data->Init(profile);
        m_storyData = data;
        game->SetParam(kOptionsStoryDataParam, TVariant(IInterfacePtr(m_storyData)));
    }
    ShowMode(m_storyData->GetPlayMode());
}

void TVL2GameScreenOptions::ShowMode(TPlayMode mode)
{
    // A mode other than pm_Timed counts as untimed, so one of the two buttons stays enabled.
    if (IWidgetPtr timed = GetWidget(kOptionsTimedButton))
        timed->SetEnabled(mode != pm_Timed);
    if (IWidgetPtr untimed = GetWidget(kOptionsUntimedButton))
        untimed->SetEnabled(mode == pm_Timed);
}

void TVL2GameScreenOptions::SwitchMode(TPlayMode mode)
{
    ShowMode(mode);
    m_storyData->SetPlayMode(mode);
    IGameScreenOwnerPtr game = GetGame();
    if (!game)
        return;
    m_storyData->SaveUserDataToUserProfile(game);
    game->SetParam(kOptionsStoryDataParam, TVariant(IInterfacePtr(m_storyData)));
}

void TVL2GameScreenOptions::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params)
{
    TGameScreenOptions::ProcessEvent(sender, event, params);
    // SwitchMode uses m_storyData unchecked, so this test must stay ahead of it.
    if (!sender || !m_storyData || event != ce_ButtonClick)
        return;
    const std::string name = sender->GetName();
    if (name == kOptionsTimedButton)
        SwitchMode(pm_Timed);
    else if (name == kOptionsUntimedButton)
        SwitchMode(pm_Untimed);
}
