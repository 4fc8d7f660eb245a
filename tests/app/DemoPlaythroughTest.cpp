// The whole demo story played headless as a player plays it, from a fresh preferences folder and by
// mouse input only (keys for the player's name), with the story driver of StoryPlay.h: a new player
// named and a mode chosen; a level restarted and another left through the in-game menu; the
// options' play-mode switch; the campaign map from the main menu, whose progress the diary shows;
// the game ended in the middle of a case and a new run on the same folder going on from the save
// points; on to the story's end. The top screens met are checked against one expected list, the
// save points against "users.dat"; the diary lists each stage's tasks in the order they are played.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/TitleConstants.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "play/Velmora2GameScreenLevelStat.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/DiaryLabels.h"
#include "tests/app/FrameInk.h"
#include "tests/app/StoredStory.h"
#include "tests/app/StoryPlay.h"
#include "tests/support/TestSupport.h"

namespace {

// The settled top screens the whole playthrough meets, in order (repeats folded; the second run's
// list follows the first's). Re-recorded from the failure message when the story changes.
const std::vector<std::string> PlaythroughScreens = {
    "GS_SplashLogos",
    "GS_NewUser",
    "GS_Dificult",
    "GS_Main",
    "GS_Diary",
    "GS_Game",
    "GS_GameMenu",
    "GS_QueryRestart",
    "GS_Game",
    "GS_LevelStat",
    "GS_LevelLoading",
    "GS_Game",
    "GS_LevelStat",
    "GS_Game",
    "GS_LevelStat",
    "GS_Diary",
    "GS_Main",
    "GS_Options",
    "GS_Main",
    "GS_SelectTask",
    "GS_Game",
    "GS_LevelStat",
    "GS_SelectTask",
    "GS_Game",
    "GS_GameMenu",
    "GS_QueryMainMenu",
    "GS_Main",
    "GS_Diary",
    "GS_Game",
    "GS_LevelStat",
    "GS_Diary",
    "GS_Game",
    "GS_LevelStat",
    "GS_Game",
    "GS_LevelStat",
    "GS_Diary",
    "GS_StageStart",
    "GS_TaskStart",
    "GS_Game",
    "GS_LevelStat",
    "GS_Comics_workshop",
    "GS_Comics_letters",
    "GS_Diary",
    "GS_SelectScene",
    "GS_Diary",
    "GS_Game",
    "GS_LevelStat",
    "GS_Diary",
    "GS_StageEnd",
    "GS_SelectCase",
    "GS_Game",
    "GS_LevelStat",
    "GS_StylistEnd",
    "GS_Diary",
    "GS_Game",
    "GS_LevelStat",
    "GS_Diary",
    "GS_Game",
    "GS_LevelStat",
    "GS_Diary",
    "GS_Game",
    "GS_LevelStat",
    "GS_Game",
    "GS_Magnifier",
    "GS_Game",
    "GS_LevelStat",
    "GS_GamesEnd",
    "GS_Game",
    "GS_LevelStat",
    "GS_Diary",
    "GS_Comics_final",
};

// The attribute of the story's root element in a stored story text; "" when absent.
std::string PlaythroughStoryAttr(const std::string& story, const std::string& name)
{
    const std::size_t root = story.find("<usergamedata");
    const std::size_t end = root == std::string::npos ? std::string::npos : story.find('>', root);
    const std::size_t at = end == std::string::npos ? std::string::npos : story.find(" " + name + "=\"", root);
    if (at == std::string::npos || at > end)
        return {};
    const std::size_t from = at + name.size() + 3;
    return story.substr(from, story.find('"', from) - from);
}

// The value of the story's first parameter of that name in a stored story text; "" when absent.
std::string PlaythroughStoryParam(const std::string& story, const std::string& name)
{
    const std::string key = "<param name=\"" + name + "\" value=\"";
    const std::size_t at = story.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + key.size();
    return story.substr(from, story.find('"', from) - from);
}

class DemoPlaythrough : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TDemoRun::DataStaged())
            GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
        SetGlobalRandom(std::make_shared<TRandom>(7u));
    }
    void TearDown() override
    {
        Run.reset();
        SetGlobalRandom(nullptr);
    }

    // A run of the game on the test's preferences folder, as it is.
    void StartRun()
    {
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
        ASSERT_TRUE(Run->Start());
    }
    std::shared_ptr<TVelmora2GameScreenGame> Play() const { return PlayStartScreen(*Run); }
    IUserGameDataPtr StoryData() const { return VarSupports<IUserGameData>(Run->Game()->GetParam("user_game_data")); }
    std::string Stored() const { return StoredStoryText(m_prefs.Path()); }
    // A click on the widget of the top screen, with frames until the top is settled on `screen`.
    bool Press(const std::string& path, const std::string& screen)
    {
        StoryPlayClick(*Run, Run->Widget(Run->Top(), path));
        const bool settled = Run->SettleOn(screen);
        StoryPlayMet(Story, Run->Top());
        return settled;
    }
    // The level on the play screen runs, past its start.
    bool LevelRuns()
    {
        const auto play = Play();
        return play && play->GetLevelStarted() && play->GetUGDTask() && !PlayClicksEnded(play) &&
               !play->GetPaused() && !Run->Widget("GS_Game", "animation_group/start_level_anim");
    }

    TTempDir m_prefs;
    std::unique_ptr<TDemoRun> Run;
    TStoryPlay Story;
};

TEST_F(DemoPlaythrough, TheWholeStoryIsPlayedFromANewPlayerToItsEndByTheMouse)
{
    const auto started = std::chrono::steady_clock::now();
    Diagnostics::TCapture capture;
    StartRun();
    ASSERT_FALSE(HasFatalFailure());

    TStoryPlay& story = Story;
    std::string restarted;       // the level restarted through the in-game menu
    bool mapOpened = false;      // the campaign map opened from the main menu
    std::string mapWon;          // the level won on the map
    bool leftToMain = false;     // the map's next level left for the main menu
    bool diaryChecked = false;   // the diary showed the map's progress
    bool switched = false;       // the options' play-mode switch
    bool finished = false;       // the game ended in the middle of the case
    std::vector<std::string> saved;  // the case, journal, matched clients and dolls saved before it
    // Objects are found at a player's pace: a few seconds each. Every timed level with a time of its
    // own is won in it.
    story.FindPaceMs = 4000;
    std::vector<std::string> ownTime;  // the timed levels played with a time of their own
    std::string lost;                  // the levels lost
    // The levels in the order they are first played; the drawn row of each task's label on the
    // diary's task page (the height of its label's centre, once its caption is drawn), with its stage.
    std::vector<std::string> played;
    std::map<std::string, std::pair<std::string, int>> rows;
    const auto noteDiaryRowsAndLevels = [&](const std::string& top) {
        if (top == "GS_Game" && Play() && Play()->GetLevelStarted() && Play()->GetUGDTask()) {
            const std::string task = Play()->GetUGDTask()->GetName();
            if (std::find(played.begin(), played.end(), task) == played.end())
                played.push_back(task);
        }
        const IWidgetPtr labels = top == "GS_Diary" ? Run->Widget("GS_Diary", "page_tasks/labels_group") : nullptr;
        const IWidgetCollectionPtr children = labels && labels->GetVisible() ? labels->GetWidgets() : nullptr;
        for (int i = 0; children && i < children->GetCount(); ++i) {
            const IWidgetPtr label = children->GetItemsI(i);
            const std::string task = label ? VarToStr(label->GetPropertyValue("task")) : "";
            const IWidgetPtr back = label ? label->GetWidget("back") : nullptr;
            const TPlayStartTask found = PlayStartFind(Run->Game(), task);
            if (!back || !found.Stage || label->GetName().rfind("label_", 0) != 0 ||
                FrameInk(*Run, label->GetWidget("caption")) <= 40)
                continue;
            rows[task] = {found.Stage->GetName(), WidgetScreenCentre(back).Y};
        }
    };
    story.Before = [&](const std::string& top) {
        noteDiaryRowsAndLevels(top);
        if (top == "GS_Game" && Play() && Play()->GetTimed() && Play()->GetUGDTask() &&
            !Play()->GetUGDTask()->GetParam("given_time", TVariant("")).AsString().empty() &&
            std::find(ownTime.begin(), ownTime.end(), Play()->GetUGDTask()->GetName()) == ownTime.end())
            ownTime.push_back(Play()->GetUGDTask()->GetName());
        if (top == "GS_LevelStat") {
            const auto stat = std::dynamic_pointer_cast<TVelmora2GameScreenLevelStat>(Run->Screen("GS_LevelStat"));
            if (stat && !stat->GetLevelComplete())
                lost += (Play() && Play()->GetUGDTask() ? Play()->GetUGDTask()->GetName() : "?") + " ";
        }
        // The first level restarted once through the in-game menu.
        if (top == "GS_Game" && restarted.empty() && PlayClicksReady(*Run) && LevelRuns()) {
            restarted = Play()->GetUGDTask()->GetName();
            EXPECT_TRUE(Press("ui_group/buttons/button_menu", "GS_GameMenu"));
            EXPECT_TRUE(Press("button_restart", "GS_QueryRestart"));
            StoryPlayClick(*Run, Run->Widget("GS_QueryRestart", "button_yes"));
            EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && LevelRuns(); }, 1500));
            EXPECT_EQ(Play()->GetUGDTask()->GetName(), restarted);
            return true;
        }
        // After the first stage won and Anna's test with it, back to the main menu: the options' switch,
        // then the map.
        if (top == "GS_Diary" && !restarted.empty() && !mapOpened && StoryData() &&
            StoryData()->GetMatchedClients().find("anna") != std::string::npos) {
            EXPECT_TRUE(Press("button_back", "GS_Main"));
            EXPECT_TRUE(Press("button_options", "GS_Options"));
            const IUserGameDataPtr data = StoryData();
            if (!data) {
                ADD_FAILURE() << "no story data on the main menu";
                return false;
            }
            const bool timed = data->GetPlayMode() == pm_Timed;
            StoryPlayClick(*Run, Run->Widget("GS_Options", timed ? "set_play_mode_untimed" : "set_play_mode_timed"));
            EXPECT_EQ(data->GetPlayMode() == pm_Timed, !timed);
            switched = true;
            EXPECT_TRUE(Press("button_close", "GS_Main"));
            EXPECT_TRUE(Press("button_map", "GS_SelectTask"));
            mapOpened = true;
            return true;
        }
        // The map's first level is played by the driver; its next one is left for the main menu.
        if (top == "GS_Game" && mapOpened && !leftToMain && PlayClicksReady(*Run) && LevelRuns()) {
            if (mapWon.empty()) {
                mapWon = Play()->GetUGDTask()->GetName();
                return false;
            }
            if (Play()->GetUGDTask()->GetName() == mapWon)
                return false;
            EXPECT_TRUE(Press("ui_group/buttons/button_menu", "GS_GameMenu"));
            EXPECT_TRUE(Press("button_main_menu", "GS_QueryMainMenu"));
            EXPECT_TRUE(Press("button_yes", "GS_Main"));
            leftToMain = true;
            return true;
        }
        // Back on the main menu in the middle of the case, the game ends; a new run on the same
        // folder goes on from the save points.
        if (top == "GS_Main" && leftToMain && !finished) {
            finished = true;
            const std::string stored = Stored();
            saved = {PlaythroughStoryParam(stored, "currentcase"), PlaythroughStoryAttr(stored, "journal"),
                     PlaythroughStoryAttr(stored, "matched_clients"), PlaythroughStoryAttr(stored, "finded_voodoo")};
            EXPECT_EQ(saved[0], "first_case") << stored;
            EXPECT_NE(saved[1], "") << "the journal notes";
            EXPECT_NE(StoredStoryTask(stored, mapWon).find("completed=\"yes\""), std::string::npos) << mapWon;
            // The step's run ends here: the driver goes on with the new one.
            Run->Finish();
            story.Level = nullptr;
            story.Areas.clear();
            StartRun();
            EXPECT_TRUE(Run->SettleOn("GS_Main"));
            return true;
        }
        // On in the diary of the new run, which shows the map's progress.
        if (top == "GS_Diary" && finished && !diaryChecked) {
            diaryChecked = true;
            const IUserGameDataPtr data = StoryData();
            if (!data || !data->GetCurrentCase()) {
                ADD_FAILURE() << "no story data in the diary";
                return false;
            }
            EXPECT_EQ((std::vector<std::string>{data->GetCurrentCase()->GetName(), data->GetJournalNotes(),
                                                data->GetMatchedClients(), data->GetFindedVoodoo()}),
                      saved)
                << "the new run goes on from the save points";
            const IUGDTaskPtr won = PlayStartFind(Run->Game(), mapWon).Task;
            EXPECT_TRUE(won && won->GetCompleted()) << mapWon;
            const IWidgetPtr label = DiaryLabel(*Run, mapWon);
            const IWidgetPtr done = label ? label->GetWidget("done_mark") : nullptr;
            EXPECT_TRUE(!label || (done && done->GetVisible())) << "the diary marks " << mapWon << " done";
            return false;
        }
        return false;
    };

    int steps = 0;
    for (; steps < 1500 && !HasFatalFailure(); ++steps) {
        if (!StoryPlayStep(*Run, story))
            break;
    }
    ASSERT_FALSE(HasFatalFailure());
    std::string list;
    for (const std::string& top : story.Tops)
        list += "    \"" + top + "\",\n";
    EXPECT_EQ(story.Tops, PlaythroughScreens) << "the screens met, to paste over PlaythroughScreens:\n" << list;
    EXPECT_EQ(story.Problems, "");
    EXPECT_EQ(lost, "") << "a level lost at a player's pace";
    EXPECT_NE(std::find(ownTime.begin(), ownTime.end(), "short_dash"), ownTime.end())
        << "the short timed task played timed";
    EXPECT_TRUE(switched && leftToMain && diaryChecked && finished);
    EXPECT_FALSE(restarted.empty());
    EXPECT_FALSE(mapWon.empty());
    // Within each stage, a task played later stands lower on the diary's page.
    std::map<std::string, std::vector<std::string>> playedInStage;
    for (const std::string& task : played)
        if (rows.count(task))
            playedInStage[rows[task].first].push_back(task);
    for (const auto& [stage, tasks] : playedInStage)
        for (std::size_t i = 1; i < tasks.size(); ++i)
            EXPECT_LT(rows[tasks[i - 1]].second, rows[tasks[i]].second)
                << stage << ": " << tasks[i - 1] << " is played before " << tasks[i] << " but listed below it";
    EXPECT_EQ(playedInStage["stage_one"], (std::vector<std::string>{"shapes_timed", "identical_pairs", "names_list"}))
        << "the first stage's levels as played, each with its label seen on the diary's page";

    // The story's end: the main menu with its music, the player's file written with the story's
    // lists emptied, the story reloaded with its first case current, the high score of the mode played.
    ASSERT_TRUE(story.Ended) << "after " << steps << " steps on " << Run->Top();
    EXPECT_EQ(Run->LastMusic(), "music_background");
    const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen("GS_Diary"));
    const IUserGameDataPtr reloaded = diary ? diary->GetUserGameData() : nullptr;
    ASSERT_TRUE(reloaded && reloaded->GetCurrentCase());
    EXPECT_EQ(reloaded->GetCurrentCase()->GetName(), "first_case");
    const std::string stored = Stored();
    for (const char* cleared : {"matched_clients", "journal", "finded_voodoo"})
        EXPECT_EQ(PlaythroughStoryAttr(stored, cleared), "") << cleared;
    const std::string table = PlaythroughStoryAttr(stored, "play_mode");
    const std::string scores = DemoPreferenceFile(m_prefs.Path(), "highscores.dat", VL2_HighScoresKey);
    EXPECT_NE(scores.find("<recordtable name=\"" + table + "\""), std::string::npos) << scores;
    EXPECT_NE(scores.find("<param name=\"Player\">" + story.PlayerName + "</param>"), std::string::npos) << scores;
    EXPECT_EQ(capture.Text(), "");
    std::string games;
    for (const std::string& game : story.Games)
        games += game + " ";
    std::printf("DemoPlaythrough: %d steps, %zu screens, mini-games: %s\n", steps, story.Tops.size(), games.c_str());
    std::printf("DemoPlaythrough: wall time %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

}  // namespace

namespace {

// The games rooms, reached from the main menu with the story moved on to their case (the first case
// taken as played), are played by the same driver: each mini-game met is won by its solver or
// skipped, the magnifying glass's screen is met, and every room's task ends completed.
TEST_F(DemoPlaythrough, TheGamesRoomsArePlayedWithEachMiniGameWonOrSkipped)
{
    Diagnostics::TCapture capture;
    StartRun();
    ASSERT_FALSE(HasFatalFailure());
    TStoryPlay& story = Story;
    bool moved = false;
    story.Before = [&](const std::string& top) {
        if (top != "GS_Diary" || moved)
            return false;
        // The story moved on to the games case, written back through the menu's Back.
        moved = true;
        const IUserGameDataPtr data = StoryData();
        if (!data) {
            ADD_FAILURE() << "no story data in the diary";
            return false;
        }
        data->SetParam("currentcase", TVariant("games_case"));
        EXPECT_TRUE(Press("button_back", "GS_Main"));
        return true;
    };
    const auto roomsDone = [&] {
        const TPlayStartTask last = PlayStartFind(Run->Game(), "games_room_d");
        return last.Case && last.Case->GetCompleted();
    };
    int steps = 0;
    for (; steps < 400 && !HasFatalFailure() && !(moved && roomsDone()); ++steps)
        if (!StoryPlayStep(*Run, story))
            break;
    EXPECT_EQ(story.Problems, "");
    for (const char* room : {"games_room_a", "games_room_b", "games_room_c", "games_room_d"}) {
        const IUGDTaskPtr task = PlayStartFind(Run->Game(), room).Task;
        EXPECT_TRUE(task && task->GetCompleted()) << room;
    }
    std::string games;
    int won = 0, skipped = 0;
    for (const std::string& game : story.Games) {
        games += game + " ";
        won += game.rfind("won_", 0) == 0;
        skipped += game.rfind("skipped_", 0) == 0;
    }
    EXPECT_GT(won, 0) << games;
    EXPECT_GT(skipped, 0) << games;
    EXPECT_NE(std::find(story.Tops.begin(), story.Tops.end(), "GS_Magnifier"), story.Tops.end());
    EXPECT_EQ(capture.Text(), "");
    std::printf("DemoPlaythrough: the games rooms in %d steps, mini-games: %s\n", steps, games.c_str());
}

}  // namespace
