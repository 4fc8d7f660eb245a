// What the play screen's tests share: a story published to the game as the diary publishes it, and
// the show parameters of one of its tasks.
#pragma once

#include <memory>
#include <string>

#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/Game.h"
#include "model/UserGameData.h"

// The story of the scenario text loaded in that mode (also made the story's own mode when
// imposeMode) and published as "user_game_data".
inline std::shared_ptr<TUserGameData> PublishPlayStory(TGame& game, const char* scenario, TPlayMode mode,
                                                       bool imposeMode = true)
{
    auto story = TAbstractObject::Create<TUserGameData>();
    story->Init(nullptr);
    story->LoadCasesFromStorage(XMLStorage::CreateStorageFromUTF8(scenario), mode);
    if (imposeMode)
        story->SetPlayMode(mode);
    game.SetParam("user_game_data", TVariant(IInterfacePtr(IUserGameDataPtr(story))));
    return story;
}

// "GS_Game"'s show parameters for a task of case "c1", stage "s1", with a participant when given.
inline IParamCollectionPtr PlayTaskParams(const std::string& task, const std::string& participant = "")
{
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("case", TVariant(std::string("c1")));
    params->Replace("stage", TVariant(std::string("s1")));
    params->Replace("task", TVariant(task));
    if (!participant.empty())
        params->Replace("participant", TVariant(participant));
    return params;
}
