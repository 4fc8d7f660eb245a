/*
 * Lets a new player choose timed or untimed play and returns the choice in the collection the
 * screen was shown with. BeforeShow keeps that collection in m_params and starts from untimed, the
 * mode buttons change m_playMode, and CloseGS joins the two on ok.
 */
#include "diary/Vl2GameScreenDificult.h"

#include <cstdint>

#include "foundation/objects/Params.h"
#include "model/StoryLoop.h"

void TVl2GameScreenDificult::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreenNewUser::BeforeShow(params);
    m_params = params;
    if (params)
        SetPlayMode(pm_Untimed);
}

void TVl2GameScreenDificult::Show(const IParamCollectionPtr& params)
{
    TGameScreenNewUser::Show(params);
    // Closed once the show has run whole: a close from inside it would be undone by its end.
    if (!params)
        CloseGS(false);
}

void TVl2GameScreenDificult::SetPlayMode(TPlayMode mode)
{
    m_playMode = mode;
    // A missing button is skipped, but the mode is set all the same.
    if (const IWidgetPtr timed = GetWidget("set_play_mode_timed"))
        timed->SetEnabled(mode != pm_Timed);
    if (const IWidgetPtr untimed = GetWidget("set_play_mode_untimed"))
        untimed->SetEnabled(mode != pm_Untimed);
}

void TVl2GameScreenDificult::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params)
{
    TGameScreenNewUser::ProcessEvent(sender, event, params);
    if (!sender || event != ce_ButtonClick)
        return;
    const std::string name = sender->GetName();
    if (name == "set_play_mode_timed")
        SetPlayMode(pm_Timed);
    else if (name == "set_play_mode_untimed")
        SetPlayMode(pm_Untimed);
}

void TVl2GameScreenDificult::CloseGS(bool ok)
{
    const IGameScreenOwnerPtr game = GetGame();
    if (!game)
        return;
    IParamCollectionPtr result;
    if (ok && m_params) {
        // The mode is written only here, so button clicks before a cancel leave no "play_mode" in
        // the caller's collection.
        m_params->Replace(StoryLoop::PlayModeParam, TVariant(static_cast<std::int32_t>(m_playMode)));
        result = m_params;
    }
    game->Hide(SelfAs<IGameScreenSlave>(this), result);
}
