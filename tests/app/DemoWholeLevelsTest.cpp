// Every demo task not played to its end elsewhere, played on the play screen to its statistics screen
// by scripted clicks and drags alone, started as the story starts a task (tests/app/PlayStart.h): the
// hidden-names, identical-pairs and hidden-parts tasks and both places tasks won, each statistics
// screen checked against the level's own counts; the short timed task lost and restarted with nothing
// written; one run in untimed mode recorded in the high-score table "1".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/TitleConstants.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Variant.h"
#include "foundation/files/EngineRoutines.h"
#include "level/FindPlacesPanel.h"
#include "level/PanelManagers.h"
#include "model/LevelInterfaces.h"
#include "model/UserGameData.h"
#include "play/Velmora2GameScreenGame.h"
#include "play/Velmora2GameScreenLevelStat.h"
#include "tests/app/FrameInk.h"
#include "tests/app/LabSupport.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayStart.h"
#include "tests/app/ScenePlaces.h"

namespace {

// What the level counted when it ended, as the statistics screen should show it.
struct TWholeLevelEnd {
    std::int32_t storedScore = 0;  // the player's total before the level
    std::int32_t points = 0;       // the player's total with the level's points, rolling ones included
    std::int32_t hints = 0;
    std::int32_t wrongClicks = 0;
    std::int32_t seconds = 0;
    bool timed = false;
};

// A bonus of the statistics screen's tables.
std::int32_t WholeCountBonus(std::int32_t count)
{
    switch (count) {
    case 0:
        return 2000;
    case 1:
        return 1000;
    case 2:
        return 500;
    case 3:
        return 250;
    default:
        return 0;
    }
}

std::int32_t WholeTimeBonus(std::int32_t seconds)
{
    return seconds < 60 ? 2000 : seconds < 120 ? 1000 : seconds < 240 ? 500 : seconds < 480 ? 250 : 0;
}

class DemoWholeLevels : public TLabRunTest {
protected:
    void TearDown() override
    {
        TLabRunTest::TearDown();
        SetGlobalRandom(nullptr);
    }

    std::shared_ptr<TVelmora2GameScreenGame> Play() const { return PlayStartScreen(*Run); }
    std::shared_ptr<TVelmora2GameScreenLevelStat> Stat() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenLevelStat>(Run->Screen("GS_LevelStat"));
    }
    IUserGameDataPtr Story() const { return VarSupports<IUserGameData>(Run->Game()->GetParam("user_game_data")); }

    // The lab opened by the demo's player, its play mode chosen with the lab's mode button.
    void OpenLabIn(TPlayMode mode)
    {
        // One generated layout per task, so a run repeats.
        SetGlobalRandom(std::make_shared<TRandom>(1u));
        OpenLab();
        if (HasFatalFailure())
            return;
        Run->ClickWidget(mode == pm_Timed ? "lab_menu/set_play_mode_timed" : "lab_menu/set_play_mode_untimed");
        Run->Frames(3);
        ASSERT_EQ(Story()->GetPlayMode(), mode);
    }

    // The task started on the play screen, to the end of its start animation.
    void StartTask(const std::string& task)
    {
        ASSERT_TRUE(PlayStartTask(*Run, task)) << task << " on " << Run->Top();
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Settled("GS_Game"); }));
        ASSERT_TRUE(PlayClicksReady(*Run));
        m_end = TWholeLevelEnd{};
        m_end.storedScore = Story()->GetScores();
        m_end.timed = Play()->GetTimed();
    }

    // Frames until the statistics screen is on top, the level's counts kept from the last frame
    // before it came.
    bool FramesUntilStatistics(int limit = 1500)
    {
        return Run->FramesUntil([&] {
            if (Run->Top() == "GS_LevelStat")
                return Run->Settled("GS_LevelStat");
            const auto play = Play();
            if (play->GetUGDTask()) {
                m_end.points = play->GetTotalScore() + play->GetScoreRoller().Pending();
                m_end.hints = play->GetHintsUsed();
                m_end.wrongClicks = play->GetWrongClicks();
                const std::int64_t given =
                    play->GetUGDTask()->GetParam("given_time", TVariant(std::int32_t{600000})).AsInteger();
                const std::int64_t played = (m_end.timed ? given - play->GetLevelTime() : play->GetLevelTime()) +
                                            play->GetClock().Backlog();
                m_end.seconds = static_cast<std::int32_t>((std::abs(played) + 500) / 1000);
            }
            return false;
        }, limit);
    }

    std::string StatText(const std::string& path) const
    {
        const IWidgetPtr widget = Run->Widget("GS_LevelStat", path);
        return widget ? widget->GetPropertyValue("text").AsString() : std::string("(missing)");
    }
    bool StatShown(const std::string& path) const
    {
        const IWidgetPtr widget = Run->Widget("GS_LevelStat", path);
        return widget && widget->GetVisible();
    }

    // The statistics of a won level against its counts; the player's new total.
    std::int32_t CheckWonStatistics()
    {
        const auto stat = Stat();
        EXPECT_TRUE(stat->GetLevelComplete());
        const std::int32_t level = m_end.points - m_end.storedScore;
        EXPECT_GT(level, 0) << "points earned by the finds";
        EXPECT_EQ(stat->GetLevelScore(), level);
        EXPECT_EQ(stat->GetHintCount(), m_end.hints);
        EXPECT_EQ(stat->GetMistakeCount(), m_end.wrongClicks);
        EXPECT_EQ(StatText("level_scores"), EngineRoutines::FormatNumber(level));
        EXPECT_EQ(StatText("level_hints"), std::to_string(m_end.hints));
        EXPECT_EQ(StatText("level_mistakes"), std::to_string(m_end.wrongClicks));
        EXPECT_EQ(StatText("level_hints_scores"), EngineRoutines::FormatNumber(WholeCountBonus(m_end.hints)));
        EXPECT_EQ(StatText("level_mistakes_scores"), EngineRoutines::FormatNumber(WholeCountBonus(m_end.wrongClicks)));
        std::int32_t bonus = WholeCountBonus(m_end.hints) + WholeCountBonus(m_end.wrongClicks);
        EXPECT_EQ(StatShown("level_time"), m_end.timed);
        if (m_end.timed) {
            bonus += WholeTimeBonus(m_end.seconds);
            EXPECT_EQ(StatText("level_time"), EngineRoutines::FormatTime(m_end.seconds, false, ""));
            EXPECT_EQ(StatText("level_time_scores"), EngineRoutines::FormatNumber(WholeTimeBonus(m_end.seconds)));
        }
        EXPECT_EQ(StatText("total_scores"), EngineRoutines::FormatNumber(level + bonus));
        EXPECT_EQ(StatText("all_scores"), EngineRoutines::FormatNumber(m_end.points + bonus));
        EXPECT_EQ(Story()->GetScores(), m_end.points + bonus);
        EXPECT_TRUE(StatShown("total_scores"));
        return m_end.points + bonus;
    }

    // The statistics screen's close button; frames until the lab is settled again.
    void CloseStatisticsToTheLab()
    {
        Run->ClickWidget("button_close");
        ASSERT_TRUE(SettledOn("GS_Lab")) << "on " << Run->Top();
    }

    TWholeLevelEnd m_end;
};

TEST_F(DemoWholeLevels, HiddenNamesTaskIsWonByClicksInUntimedModeAndRecordedInTableOne)
{
    OpenLabIn(pm_Untimed);
    if (HasFatalFailure())
        return;
    Diagnostics::TCapture capture;
    StartTask("names_list");
    if (HasFatalFailure())
        return;
    // Every name of the list is drawn inside the window, its last row too.
    const auto panel = std::dynamic_pointer_cast<TAbstractPanelManager>(Play()->GetPanelGroup()->GetManager());
    ASSERT_TRUE(panel);
    int shown = 0;
    for (const TPanelItem& item : panel->GetItems()) {
        if (!item.Widget)
            continue;
        ++shown;
        EXPECT_LE(WidgetScreenCentre(item.Widget).Y + item.Widget->GetHeight() / 2, 768) << item.Obj->GetName();
        EXPECT_GT(FrameInk(*Run, item.Widget), 0) << item.Obj->GetName();
    }
    EXPECT_GT(shown, 6);
    ASSERT_EQ(PlayClicksUntilWon(*Run, {"objects_group"}), "");
    EXPECT_EQ(Play()->GetWrongClicks(), 0);
    ASSERT_TRUE(FramesUntilStatistics());
    const std::int32_t total = CheckWonStatistics();
    CloseStatisticsToTheLab();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(PlayStartFind(Run->Game(), "names_list").Task->GetCompleted());
    const std::string scores =
        DemoPreferenceFile(Run->Engine()->GetPreferencePath(), "highscores.dat", VL2_HighScoresKey);
    EXPECT_NE(scores.find(R"(<recordtable name="1")"), std::string::npos) << scores;
    EXPECT_NE(scores.find("<param name=\"Score\">" + std::to_string(total) + "</param><param name=\"Player\">" +
                          DemoRunPlayer + "</param>"),
              std::string::npos)
        << scores;
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(DemoWholeLevels, IdenticalPairsAndHiddenPartsTasksAreWonByClicksInTimedMode)
{
    OpenLabIn(pm_Timed);
    if (HasFatalFailure())
        return;
    Diagnostics::TCapture capture;
    const std::vector<std::pair<std::string, std::vector<std::string>>> tasks = {
        {"identical_pairs", {"left_part/objects_group", "right_part/objects_group"}},
        {"parts_mend", {"objects_group"}},
    };
    for (const auto& [task, groups] : tasks) {
        SCOPED_TRACE(task);
        StartTask(task);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(PlayClicksUntilWon(*Run, groups), "");
        ASSERT_TRUE(FramesUntilStatistics());
        CheckWonStatistics();
        // Both end with the plain final view.
        EXPECT_TRUE(Run->Widget("GS_LevelStat", "specific_part_group/final_view"));
        CloseStatisticsToTheLab();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(PlayStartFind(Run->Game(), task).Task->GetCompleted());
    }
    const std::string scores =
        DemoPreferenceFile(Run->Engine()->GetPreferencePath(), "highscores.dat", VL2_HighScoresKey);
    EXPECT_NE(scores.find(R"(<recordtable name="0")"), std::string::npos) << scores;
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(DemoWholeLevels, ThePlacesTaskIsWonByDraggingEachObjectOntoItsPlace)
{
    OpenLabIn(pm_Timed);
    if (HasFatalFailure())
        return;
    const std::vector<std::string> tasks = PlayStartTasksOfType(Run->Game(), tt_Quest);
    ASSERT_EQ(tasks.size(), 1u);
    Diagnostics::TCapture capture;
    for (const std::string& task : tasks) {
        SCOPED_TRACE(task);
        StartTask(task);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(ScenePlacesUntilWon(*Run), "");
        ASSERT_TRUE(FramesUntilStatistics());
        CheckWonStatistics();
        // The gift task ends with the gift view of its scene, the other with the plain one.
        if (task.find("gift") != std::string::npos) {
            EXPECT_TRUE(Run->Widget("GS_LevelStat", "specific_part_group/gift_view")) << task;
        } else {
            EXPECT_TRUE(Run->Widget("GS_LevelStat", "specific_part_group/final_view")) << task;
        }
        CloseStatisticsToTheLab();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(PlayStartFind(Run->Game(), task).Task->GetCompleted());
    }
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(DemoWholeLevels, ShortTimedTaskIsLostShowsTheLostViewWritesNothingAndRestarts)
{
    OpenLabIn(pm_Timed);
    if (HasFatalFailure())
        return;
    Diagnostics::TCapture capture;
    StartTask("short_dash");
    if (HasFatalFailure())
        return;
    const std::string prefs = Run->Engine()->GetPreferencePath();
    const std::string usersBefore = DemoPreferenceFile(prefs, "users.dat", VL2_UserProfilesKey);
    // Its eight seconds run out with nothing found.
    ASSERT_TRUE(Run->FramesUntil(
        [&] { return Run->Widget("GS_Game", "animation_group/loose_level_anim") != nullptr; }, 1000));
    EXPECT_EQ(Play()->GetLossRequests(), 1);
    ASSERT_TRUE(FramesUntilStatistics());
    EXPECT_FALSE(Stat()->GetLevelComplete());
    EXPECT_TRUE(Run->Widget("GS_LevelStat", "specific_part_group/lost_view"));
    WriteLabFramePng(*Run, std::filesystem::path(VELMORA_APP_FOLDER) / "../../pictures/play", "short_dash_lost");
    EXPECT_EQ(Story()->GetScores(), m_end.storedScore);
    EXPECT_EQ(DemoPreferenceFile(prefs, "highscores.dat", VL2_HighScoresKey), "");
    EXPECT_EQ(DemoPreferenceFile(prefs, "records.dat", VL2_LevelRecordsKey), "");
    EXPECT_EQ(DemoPreferenceFile(prefs, "users.dat", VL2_UserProfilesKey), usersBefore);

    // Its close button restarts the same task from its start.
    Run->ClickWidget("button_close");
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_LevelLoading"; }, 1500));
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && Play()->GetLevelStarted(); }, 1500));
    EXPECT_EQ(Play()->GetUGDTask()->GetName(), "short_dash");
    EXPECT_FALSE(Play()->GetUGDTask()->GetCompleted());
    EXPECT_EQ(Play()->GetLevelTime(), 8000);
    // The restarted level has its scene again: a restarted level's statistics name it and its win
    // completes it.
    EXPECT_TRUE(Play()->GetUGDScene());
    EXPECT_EQ(capture.Text(), "");
}

}  // namespace
