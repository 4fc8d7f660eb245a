// TVelmora2GameScreenHighScores ("Velmora2GameScreenHighScores"): the two high-score tables, one per
// play mode, in "high_scores_grid". Every show opens on the untimed table, whatever the player's
// mode; "button_classic" shows the timed one and "button_relax" the untimed one, each visible only
// while the other table is shown.
// "GS_ClearHighScores" answered "button_yes" restores the tables shipped with the game.
#pragma once

#include <cstdint>
#include <string>

#include "framework/GameScreen.h"
#include "model/Enumerations.h"

class TVelmora2GameScreenHighScores : public TGameScreen {
public:
    void Init(const IGameScreenOwnerPtr& owner) override;
    void Done() override;
    void BeforeShow(const IParamCollectionPtr& params) override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override;

    // The untimed table, its label and the button to the timed one.
    void ShowRecords();
    // The table at the mode's position, its label and the switch buttons.
    void ShowTable(TPlayMode mode);

private:
    IWidgetPtr m_grid;
};
