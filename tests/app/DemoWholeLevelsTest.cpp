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
#include "tests/play/PlayScreenTestAccess.h"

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

// Pixels of a widget's box on the drawn frame that a test of colour accepts.
template <class TTest>
int WholeLevelPixels(const TDemoRun& run, const IWidgetPtr& widget, TTest test)
{
    if (!widget)
        return -1;
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    int count = 0;
    for (std::int32_t y = -origin.Y; y < -origin.Y + widget->GetHeight(); y += 2)
        for (std::int32_t x = -origin.X; x < -origin.X + widget->GetWidth(); x += 2)
            count += test(run.Pixel(x, y)) ? 1 : 0;
    return count;
}

// The greenhouse's pictures: the seed packet's cream paper, the pot's terracotta, the trowel's steel.
bool PacketCream(const TRGBQuad& p)
{
    return p.rgbRed > 215 && p.rgbGreen > 185 && p.rgbBlue > 100 && p.rgbBlue < 190;
}
bool PotTerracotta(const TRGBQuad& p)
{
    return p.rgbRed > 150 && p.rgbRed - p.rgbGreen > 60 && p.rgbBlue < 110;
}
bool TrowelSteel(const TRGBQuad& p)
{
    return p.rgbRed > 130 && p.rgbBlue >= p.rgbRed && p.rgbBlue - p.rgbRed < 30 && std::abs(p.rgbRed - p.rgbGreen) < 12;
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
    // Its time runs out with nothing found.
    const std::int32_t given = static_cast<std::int32_t>(Play()->GetUGDTask()->GetParam("given_time", TVariant(0)).AsInteger());
    ASSERT_TRUE(Run->FramesUntil(
        [&] { return Run->Widget("GS_Game", "animation_group/loose_level_anim") != nullptr; }, given / 20 + 500));
    EXPECT_EQ(TPlayScreenTestAccess::LossRequests(*Play()), 1);
    ASSERT_TRUE(FramesUntilStatistics());
    EXPECT_FALSE(Stat()->GetLevelComplete());
    EXPECT_TRUE(Run->Widget("GS_LevelStat", "specific_part_group/lost_view"));
    WriteLabFramePng(*Run, std::filesystem::path(VELMORA_APP_FOLDER) / "../../pictures/play", "short_dash_lost");
    // The lost view is no empty panel: its clock is drawn between its title and what the close does.
    const TPoint clock = Run->Centre("specific_part_group/lost_view/clock");
    int painted = 0;
    for (std::int32_t y = clock.Y - 48; y <= clock.Y + 48; y += 4)
        for (std::int32_t x = clock.X - 48; x <= clock.X + 48; x += 4) {
            const TRGBQuad p = Run->Pixel(x, y);
            painted += std::abs(p.rgbRed - 0x20) + std::abs(p.rgbGreen - 0x2C) + std::abs(p.rgbBlue - 0x3A) > 40;
        }
    EXPECT_GT(painted, 300);
    EXPECT_EQ(StatText("specific_part_group/lost_view/retry"), "Close starts the level again.");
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
    EXPECT_EQ(Play()->GetLevelTime(), given);
    // The restarted level has its scene again: a restarted level's statistics name it and its win
    // completes it.
    EXPECT_TRUE(Play()->GetUGDScene());
    EXPECT_EQ(capture.Text(), "");
}

}  // namespace

// The greenhouse as a player meets it: its quest line tells how carrying works; the inventory and
// the carried copy draw each thing's own picture; the trowel taken from the rack goes into the soil
// bed and shows there; the rest is placed by dragging, and the level ends.
TEST_F(DemoWholeLevels, TheGreenhouseShowsItsThingsAndIsFinishedByWhatItShows)
{
    OpenLabIn(pm_Untimed);
    if (HasFatalFailure())
        return;
    Diagnostics::TCapture capture;
    // The quest line, before it is pressed away, tells how carrying works.
    ASSERT_TRUE(PlayStartTask(*Run, "quest_greenhouse"));
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && Play()->GetQuestShown(); }));
    const IWidgetPtr quest = Run->Widget("GS_Game", "animation_group/task_quest/quest_text");
    ASSERT_TRUE(quest);
    EXPECT_NE(VarToStr(quest->GetPropertyValue("text")).find("stays in your hand"), std::string::npos);
    WriteLabFramePng(*Run, std::filesystem::path(VELMORA_APP_FOLDER) / "../../pictures/play", "greenhouse_quest");
    ASSERT_TRUE(PlayClicksReady(*Run));
    const auto play = Play();
    const auto manager = std::dynamic_pointer_cast<TFindPlacesPanelManager>(play->GetPanelGroup()->GetManager());
    ASSERT_TRUE(manager);
    const IWidgetPtr objects = play->GetWidget("objects_group");
    const auto clickArea = [&](const std::string& name) {
        Run->QueueClick(SceneClickPoint(objects, play->FindNearWidgetByName(nullptr, name, "")));
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
        Run->Frames(3);
    };
    const auto item = [&](const std::string& name) -> IWidgetPtr {
        for (std::int32_t i = 0; i < manager->GetItemsCount(); ++i) {
            const TPanelItem& entry = manager->GetItems()[static_cast<std::size_t>(i)];
            if (entry.Obj && entry.Obj->GetName() == name && entry.Widget && entry.Widget->GetVisible())
                return entry.Widget->GetWidget("inner_widget");
        }
        return nullptr;
    };

    // The bench gives the seed packet, drawn as one; placed, the pots' stack shows as pots.
    clickArea("potting_bench_l1");
    ASSERT_TRUE(Run->FramesUntil([&] { return item("seed_packet") != nullptr; }, 300));
    Run->Frames(30);
    EXPECT_GT(WholeLevelPixels(*Run, item("seed_packet"), PacketCream), 40);
    std::string place;
    const ISceneObjectLocationPtr seedPlace = ScenePlacesFor(play, play->GetObjectDefFromWidget(
        play->FindNearWidgetByName(nullptr, "seed_packet_l1", "")), place);
    ASSERT_TRUE(seedPlace);
    ASSERT_TRUE(SceneDragOntoPlace(*Run, manager, play->GetObjectDefFromWidget(
        play->FindNearWidgetByName(nullptr, "seed_packet_l1", "")), seedPlace));
    ASSERT_TRUE(Run->FramesUntil([&] { return ScenePlacesPlaced(play, place); }, 100));
    ASSERT_TRUE(Run->FramesUntil([&] { return item("plant_pot") != nullptr; }, 300));
    Run->QueueMove(TPoint{500, 100});
    // The placed packet's glitter over the panel dies down first.
    Run->Frames(150);
    EXPECT_GT(WholeLevelPixels(*Run, item("plant_pot"), PotTerracotta), 40);
    EXPECT_EQ(WholeLevelPixels(*Run, item("plant_pot"), PacketCream), 0);
    WriteLabFramePng(*Run, std::filesystem::path(VELMORA_APP_FOLDER) / "../../pictures/play", "greenhouse_inventory");
    // Nothing of the pictures hangs below the panel: its last rows show none of their colours.
    int below = 0;
    for (std::int32_t y = 762; y < 768; ++y)
        for (std::int32_t x = 16; x < 640; ++x) {
            const TRGBQuad p = Run->Pixel(x, y);
            below += PotTerracotta(p) || TrowelSteel(p) || PacketCream(p) ? 1 : 0;
        }
    EXPECT_EQ(below, 0);

    // The rack hands its trowel over: carried, drawn as a trowel, not as the sheet's seed packet.
    clickArea("tool_rack_l1");
    ASSERT_TRUE(play->GetDragging());
    ASSERT_EQ(play->GetMovingObjDef()->GetName(), "trowel");
    Run->QueueMove(TPoint{500, 300});
    Run->Frames(3);
    const IWidgetPtr carried = play->GetMovingWidget()->GetWidget("inner/picture");
    EXPECT_GT(WholeLevelPixels(*Run, carried, TrowelSteel), 40);
    EXPECT_EQ(WholeLevelPixels(*Run, carried, PacketCream), 0);
    // Dropped in the soil bed it is placed and shows there.
    const ISceneObjectLocationPtr bed = SceneDragLocation(play->GetMovingObjDef(), "l1");
    Run->QueueClick(SceneDropPoint(bed));
    ASSERT_TRUE(Run->FramesUntil([&] { return ScenePlacesPlaced(play, "trowel/l1"); }, 100));
    EXPECT_FALSE(play->GetDragging());
    Run->QueueMove(TPoint{500, 100});
    Run->Frames(10);
    const IWidgetPtr placed = play->FindNearWidgetByName(nullptr, "trowel_l1", "");
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->GetVisible());
    EXPECT_GT(WholeLevelPixels(*Run, placed, TrowelSteel), 40);

    ASSERT_EQ(ScenePlacesUntilWon(*Run), "");
    ASSERT_TRUE(FramesUntilStatistics());
    EXPECT_EQ(capture.Text(), "");
}
