// The hidden-shapes task played on the real window to its statistics screen and that screen's close,
// started from the diary as a player starts it, with the records it wrote read back.
#include <string>

#include "app/TitleConstants.h"
#include "engine/IEngine.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayStart.h"
#include "tests/app/xvfb/XvfbScripts.h"

void LookPlayStat(TXvfbRun& run)
{
    run.SetScript("play_stat");
    // The player's first task, of hidden shapes, started from the diary in timed mode, so the win
    // enters table "0" and the level record keeps its time.
    const std::string task = PlayStartCurrentTask(run, pm_Timed);
    const std::vector<std::string> shapes = PlayStartTasksOfType(run.Game(), tt_HiddenShapes);
    if (!run.Check(!task.empty() && !shapes.empty() && task == shapes.front(),
                   "the hidden-shapes task did not start on the play screen from the diary") ||
        !run.Check(PlayClicksReady(run), "the level did not run after its start"))
        return;
    const auto play = PlayStartScreen(run);
    // The stage's twins lose their turn ("pos_in_stage"), so the diary stays after the win rather
    // than starting them by themselves.
    if (const IUGDTaskPtr twins = play->GetUGDStage()->GetTasks()->GetItems(TVariant("identical_pairs")))
        twins->SetParam("pos_in_stage", TVariant(std::int32_t{-1}));
    const IWidgetPtr objects = play->GetWidget("objects_group");
    // Half the objects found, for the look of a level in play.
    const std::int32_t start = play->GetLevelManager()->GetCurentFocusObjCount();
    for (int i = 0; i < 100 && play->GetLevelManager()->GetCurentFocusObjCount() * 2 > start; ++i) {
        IWidgetPtr widget;
        TPoint at{-1, -1};
        if (!PlayClicksNext(play, objects, widget, at)) {
            run.Frames(5);
            continue;
        }
        run.Click(at);
        run.Frames(20);
    }
    run.Frames(60);
    run.Screenshot("play_stat_level");
    const std::string report = PlayClicksUntilWon(run, {"objects_group"});
    if (!run.Check(report.empty(), "the level was not won by clicks: " + report))
        return;
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_LevelStat"; }, 1500),
                   "no statistics screen, top is " + run.Top()))
        return;
    run.Frames(60);
    run.Screenshot("play_stat_statistics");
    run.ClickWidget("button_close");
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Diary"; }, 500),
                   "the statistics screen's close did not lead back to the diary, top is " + run.Top()))
        return;
    run.Check(PlayStartFind(run.Game(), shapes.front()).Task->GetCompleted(), "the task is not completed");

    // The records in the run's preferences folder, deciphered with the title's keys.
    const std::string prefs = run.Game()->GetEngine()->GetPreferencePath();
    const std::string player = DemoRunPlayer;
    const std::string scores = DemoPreferenceFile(prefs, "highscores.dat", VL2_HighScoresKey);
    run.Check(scores.find(R"(<recordtable name="0")") != std::string::npos &&
                  scores.find("<param name=\"Player\">" + player + "</param>") != std::string::npos,
              "highscores.dat holds no record of " + player + " in table 0: " + scores);
    const std::string records = DemoPreferenceFile(prefs, "records.dat", VL2_LevelRecordsKey);
    run.Check(records.find("name=\"Scorename\" value=\"" + player + "\"") != std::string::npos &&
                  records.find("name=\"timename\" value=\"" + player + "\"") != std::string::npos,
              "records.dat holds no level record of " + player + ": " + records);
    const std::string users = DemoPreferenceFile(prefs, "users.dat", VL2_UserProfilesKey);
    run.Check(users.find(R"(name="ShowHighScores" value="yes")") != std::string::npos,
              "users.dat does not ask to show the high scores: " + users);
}
