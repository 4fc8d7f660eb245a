// TVelmora2GameScreenLevelStat ("Velmora2GameScreenLevelStat"): the screen shown over the play
// screen when a level ends. Each showing reads the story data and the level's parameters, shows
// the level's points, time and bonuses, adds the bonuses to the story data's total, writes the
// high score, the level record and the profiles for a won level, and shows one outcome view in
// "specific_part_group": the participant's card with the found objects' pictures, the plain final
// view, the gift view or the lost view. A button of its layout closes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/GameScreen.h"
#include "model/Enumerations.h"
#include "model/LevelInterfaces.h"
#include "model/SceneInterfaces.h"

namespace LevelStatBonus {

// 2000, 1000, 500 or 250 below 60, 120, 240 or 480 seconds; 0 when untimed or lost.
std::int32_t TimeBonus(std::int32_t seconds, bool timed, bool complete);
// 2000, 1000, 500 or 250 for a count of 0, 1, 2 or 3; 0 otherwise or when lost.
std::int32_t CountBonus(std::int32_t count, bool complete);

}  // namespace LevelStatBonus

// The card's picture rows.
constexpr int LevelStatRowCount = 5;

class TVelmora2GameScreenLevelStat : public TGameScreen, public virtual IStatScreen {
public:
    // Keeps the child list of "specific_part_group".
    void Init(const IGameScreenOwnerPtr& owner) override;
    void Done() override;
    void BeforeShow(const IParamCollectionPtr& params) override;
    // Closes the screen here when the showing's parameters failed.
    void Update(std::int32_t elapsed) override;

    bool GetLevelComplete() override { return m_complete; }

    // Asks the game to hide the screen, with "Button" = the name when it is not empty.
    void CloseGameScreen(const std::string& buttonName);
    // The outcome views, made from their templates into "specific_part_group".
    void ShowLevelFin(const IParamCollectionPtr& params);
    void GiftLevelFin(const IParamCollectionPtr& params);
    void ShowLevelLoose(const IParamCollectionPtr& params);

    // The steps of BeforeShow.
    void GetCurrentGameData();
    void ProcessInParams(const IParamCollectionPtr& params);
    void UpdateLevelRecords();

    // The participant's card from "ho_specific_part"; nothing without a participant. Fills the
    // chosen-category slots (at most five).
    IWidgetPtr CreateParticipantCardWidget(const IParticipantPtr& participant);
    // The found hidden objects' pictures from "obj_in_frame", in the rows of the card "window" of
    // the group.
    void CreateObjectWidgets(const std::string& sceneName, const std::string& objectNames,
                             const IWidgetCollectionPtr& group);

    // What the showing worked out (tests).
    TPlayMode GetPlayMode() const { return m_playMode; }
    std::int32_t GetLevelScore() const { return m_levelScore; }
    std::int32_t GetTotalScore() const { return m_totalScore; }
    std::int32_t GetHintCount() const { return m_hintCount; }
    std::int32_t GetMistakeCount() const { return m_mistakeCount; }
    const std::array<std::string, LevelStatRowCount>& GetChosenCategories() const { return m_chosenCategories; }

private:
    // Every per-showing field back to its start value.
    void ResetShowing();
    void ClearOutcome();
    void ClearPictureRows();
    void AddOutcome(const std::string& templateName, const IParamCollectionPtr& params);
    // Text and visibility of a layout widget; nothing when it is missing.
    void SetText(const std::string& path, const std::string& text);
    void SetShown(const std::string& path, bool shown);

    TPlayMode m_playMode = pm_Timed;
    std::int32_t m_level = 0;
    std::int32_t m_levelScore = 0;
    std::int32_t m_totalScore = 0;
    std::int32_t m_time = 0;
    std::int32_t m_hintCount = 0;
    std::int32_t m_mistakeCount = 0;
    bool m_complete = false;
    // The parameters named the task's type, outcome and statistic: records may be written.
    bool m_paramsValid = false;
    // A parameter failure during the show: the next update closes the screen.
    bool m_closePending = false;
    std::string m_levelStatistic;
    IUserGameDataPtr m_userGameData;
    IUGDCasePtr m_currentCase;
    ICategoryCollectionPtr m_categories;
    ISceneDefRefCollectionPtr m_sceneDefs;
    IWidgetCollectionPtr m_outcome;
    std::int32_t m_taskType = -1;
    std::array<std::string, LevelStatRowCount> m_chosenCategories;
    std::array<std::int32_t, LevelStatRowCount> m_rowCounts{};
};
