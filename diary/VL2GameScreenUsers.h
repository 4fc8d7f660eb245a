// TVL2GameScreenUsers ("VL2GameScreenUsers"): the framework's players' screen with the play-mode
// choice between the new-player dialog and the new profile: "GS_NewUser" → "GS_Dificult" → the
// profile made current with "play_mode" on the root of its stored story text.
#pragma once

#include <cstdint>
#include <string>

#include "framework/GameScreenUserProfiles.h"

class TVL2GameScreenUsers : public TGameScreenUserProfiles {
public:
    // The returns of "GS_NewUser", "GS_Dificult" and "GS_QueryDeleteProfile"; a return does not
    // restart the input guard. A name whose mode question cannot be shown makes its player at once
    // (mode 0).
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

private:
    void CreatePlayer(const IParamCollectionPtr& params);
    void DeleteAnswered(const IParamCollectionPtr& params);
};
