// The story loop between two levels: the play screen, the main menu, the diary and the campaign map
// hand a level request and a level's return to each other as show and return parameters. Every
// screen and parameter name of the loop is written here once; the screens read and write them
// through these names and the small readers and writers below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "framework/GameScreenNewUser.h"

namespace StoryLoop {

// ---- Screens.
inline constexpr const char* GameScreen = "GS_Game";
// The main menu's start button names the play screen so (screen names compare without case).
inline constexpr const char* GameScreenFromMenu = "gs_game";
inline constexpr const char* DiaryScreen = "GS_Diary";
inline constexpr const char* MapScreen = "GS_SelectTask";
inline constexpr const char* SelectCaseScreen = "GS_SelectCase";
inline constexpr const char* SelectSceneScreen = "GS_SelectScene";
inline constexpr const char* LevelLoadingScreen = "GS_LevelLoading";
inline constexpr const char* LevelStatScreen = "GS_LevelStat";
inline constexpr const char* FinalComicsScreen = "GS_Comics_final";
// The play screen's pause menu and the quit question over it.
inline constexpr const char* GameMenuScreen = "GS_GameMenu";
inline constexpr const char* QuitScreen = "GS_Quit";
// A new player's name, then the play mode, asked by the main menu and the players' screen.
inline constexpr const char* NewUserScreen = ::GS_NewUser;
inline constexpr const char* PlayModeScreen = "GS_Dificult";

// ---- The level request: which task to play, for whom, in which mode.
inline constexpr const char* CaseParam = "case";
inline constexpr const char* StageParam = "stage";
inline constexpr const char* TaskParam = "task";
inline constexpr const char* ParticipantParam = "participant";
inline constexpr const char* PlayModeParam = "play_mode";

// ---- The way to the diary and a level's return.
// 1: the play screen shows the diary in place of a level.
inline constexpr const char* ShowDiaryParam = "show_diary";
// The diary's tab to open; -1 for none.
inline constexpr const char* TabParam = "tab";
inline constexpr const char* DebugModeParam = "debug_mode";
// The task's end screen, shown over the diary as it comes back.
inline constexpr const char* EndScreenParam = "end_screen_name";
// "yes": the screen named by EndScreenParam is shown and awaited before the settling.
inline constexpr const char* ShowEndScreenParam = "show_end_screen";
// A scene the story opens to the player.
inline constexpr const char* EnableSceneParam = "enable_scene_name";
// "yes": the player left the level for the main menu.
inline constexpr const char* UserQuitParam = "user_quit";
// The diary's gift and place scene lists: a scene added or taken out as the diary is shown.
inline constexpr const char* EnableGiftSceneParam = "enable_gift_scene";
inline constexpr const char* DisableGiftSceneParam = "disable_gift_scene";
inline constexpr const char* EnablePlaceSceneParam = "enable_place_scene";
inline constexpr const char* DisablePlaceSceneParam = "disable_place_scene";

// ---- A stage's or task's start screen, as the story data name it.
inline constexpr const char* StartScreenParam = "start_screen_name";
// "yes" (the default): the start screen is still to be shown; "no" once it was.
inline constexpr const char* ShowStartScreenParam = "show_start_screen";

// The screens whose return makes a hub settle the current task: the case choice, the map and the
// play screen.
inline bool IsHubReturn(const std::string& name)
{
    return name == SelectCaseScreen || name == MapScreen || name == GameScreen;
}

// The level request as the play screen reads it: each part as it was given, unassigned when missing.
struct TLevelRequest {
    TVariant Case;
    TVariant Stage;
    TVariant Task;
};

inline TLevelRequest ReadLevelRequest(const IParamCollectionPtr& params)
{
    if (!params)
        return {};
    return {params->GetParamValue(CaseParam, TVariant()), params->GetParamValue(StageParam, TVariant()),
            params->GetParamValue(TaskParam, TVariant())};
}

// The task, the participant (the map sends none) and the play mode, added to a request that holds the
// case and the stage already.
inline void WriteLevelRequest(const IParamCollectionPtr& params, const std::string& task,
                              const std::optional<std::string>& participant, std::int32_t playMode)
{
    params->Replace(TaskParam, TVariant(task));
    if (participant)
        params->Replace(ParticipantParam, TVariant(*participant));
    params->Replace(PlayModeParam, TVariant(playMode));
}

// The task a return names; nothing when it names none.
inline std::optional<std::string> ReturnedTask(const IParamCollectionPtr& params)
{
    const IParamPtr task = params ? params->GetItems(TVariant(TaskParam)) : nullptr;
    if (!task)
        return std::nullopt;
    return VarToStr(task->GetValue());
}

// A level's return as the play screen closes: the diary asked for when the task was completed, and
// the task's end screen.
inline void WriteLevelReturn(const IParamCollectionPtr& result, bool completed, const std::string& endScreen)
{
    if (completed)
        result->Replace(ShowDiaryParam, TVariant(std::int32_t(1)));
    result->Replace(EndScreenParam, TVariant(endScreen));
}

// What a play screen shown with "show_diary" does: 0 (also when missing) plays the task, 1 opens
// the diary; any other value, a text that is no whole number included, prepares the task's
// interface and plays nothing.
enum TShowDiary : std::uint8_t { sd_PlayTask, sd_OpenDiary, sd_Neither };

// An integer, or a text that is one whole number in decimal digits; nothing for anything else.
std::optional<std::int64_t> WholeNumber(const TVariant& value);

TShowDiary ShowDiaryOf(const IParamCollectionPtr& params);

// A return the main menu hands on to the play screen: one with a task or "show_diary".
inline bool ReturnsToPlay(const IParamCollectionPtr& params)
{
    return params && (params->GetItems(TVariant(TaskParam)) || params->GetItems(TVariant(ShowDiaryParam)));
}

// The way to the diary from the main menu: the play screen shown with "show_diary" 1, "tab" -1 (no
// page asked for) and "debug_mode" 0, each an 8-bit integer.
inline IParamCollectionPtr DiaryRequest()
{
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace(ShowDiaryParam, TVariant(std::int8_t{1}));
    params->Replace(TabParam, TVariant(std::int8_t{-1}));
    params->Replace(DebugModeParam, TVariant(std::int8_t{0}));
    return params;
}

// The map's return that hands the player to the diary: "show_diary" 1, the player not quitting.
inline bool MapOpensDiary(const IParamCollectionPtr& params)
{
    return params && ShowDiaryOf(params) == sd_OpenDiary &&
           VarToStr(params->GetParamValue(UserQuitParam, TVariant(""))) != "yes";
}

}  // namespace StoryLoop
