// The campaign map on the real window: its labels, a level won on top of it, a label picked; then
// the rest of the first stage played on it, whose last task brings the diary with Anna's category
// test before the map shows the next day.
#include <string>

#include "diary/Velmora2GameScreenSelectTask.h"
#include "foundation/objects/Attributes.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/GameInterfaces.h"
#include "model/SceneInterfaces.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/StoryPlay.h"
#include "tests/app/xvfb/XvfbScripts.h"

// Plays the campaign map from a new player's first task to the story's end and its fresh start,
// with pictures on the way. LooksSettled is the wait used between screens: the named screen must
// be on top, in its normal state and shown for longer than twice the click guard, so the next
// click does not come too early. LookMap wins one level by clicks, hands the rest of the stage to
// the story driver through two callbacks, then edits the story data to jump to later stages. Each
// part begins on the screen where the one before it ended, so their order cannot be changed.
bool LooksSettled(TXvfbRun& run, const std::string& name)
{
    return run.FramesUntil(
        [&] {
            // The screen is looked up at every frame, because it may not be there yet when the
            // wait begins.
            const auto screen = std::dynamic_pointer_cast<TGameScreen>(run.Screen(name));
            return run.Top() == name && screen && screen->GetState() == gss_Normal &&
                   screen->GetTimeSinceShown() > 2 * GameScreenClickGuardMs;
        },
        1500);
}

void LookMap(TXvfbRun& run)
{
    run.SetScript("map");
    if (!run.Check(LooksSettled(run, "GS_Main"), "no main screen"))
        return;
    const IUserProfileCollectionPtr profiles = run.Game()->GetUserProfiles();
    if (!profiles->GetItems(TVariant("Mira")))
        profiles->AddProfile("Mira");
    profiles->SetCurrentUserProfile("Mira");
    // A new player as the menu makes one: the story text holds only the chosen play mode, relaxed.
    profiles->GetCurrentUserProfile()->SetCustomData(R"(<gamescreen play_mode="1"/>)");
    run.ClickWidget("button_map");
    if (!run.Check(LooksSettled(run, "GS_SelectTask"), "the map button does not open the map (top " + run.Top() + ")"))
        return;
    // This pointer is kept for the whole script: the later visits to the map and the driver's
    // callbacks read the current task and the story data through it.
    const auto map = std::dynamic_pointer_cast<TVelmora2GameScreenSelectTask>(run.Screen("GS_SelectTask"));
    run.Check(map && map->GetCurrentTaskName() == "shapes_timed", "the map does not start on the first task");
    run.Screenshot("map");

    // The first task played on top of the map and won; its statistics closed.
    run.ClickWidget("button_start");
    // Unlike the map, the play screen is looked up anew at each call. The waits test that GS_Game
    // is on top before they call through the result.
    const auto play = [&] { return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(run.Screen("GS_Game")); };
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Game" && play()->GetLevelStarted(); }, 1500),
                   "the start button starts no level"))
        return;
    run.Frames(150);
    const IWidgetPtr cover = run.Widget("GS_Game", "ui_group/ui_hide_clock_group");
    const IWidgetPtr timer = run.Widget("GS_Game", "ui_group/ui_level_timer");
    // Both halves are needed: the cover over the clock must show and the timer itself must be
    // hidden.
    run.Check(cover && cover->GetVisible() && timer && !timer->GetVisible(),
              "the relaxed player's level on the map shows a clock");
    run.Screenshot("map_level");
    // Won by clicking its objects, so the map's label says the task is done.
    if (play()->GetQuestShown())
        run.Click(TPoint{512, 300});
    run.FramesUntil([&] { return !play()->GetQuestShown(); }, 100);
    // An empty string means the level was won. Anything else is the reason it was not, and goes
    // into the check's message.
    const std::string clicks = PlayClicksUntilWon(run, {"objects_group"});
    if (!run.Check(clicks.empty(), "the map's level is not won by clicks: " + clicks))
        return;
    if (!run.Check(LooksSettled(run, "GS_LevelStat"), "no statistics after the win"))
        return;
    run.ClickWidget("button_close");
    if (!run.Check(LooksSettled(run, "GS_SelectTask"), "the map does not come back after the level"))
        return;
    run.Frames(20);
    // Winning shapes_timed must move the map on to the next task, identical_pairs.
    run.Check(map->GetCurrentTaskName() == "identical_pairs", "the won task is not settled");
    run.Screenshot("map_settled");

    // Another label picked.
    run.ClickWidget("labels_group/label_names_list");
    run.Frames(10);
    // The current task was identical_pairs until now, so names_list here can only come from the
    // click.
    run.Check(map->GetCurrentTaskName() == "names_list", "a click does not pick the label");
    run.Screenshot("map_picked");
    run.ClickWidget("button_back");
    run.Check(LooksSettled(run, "GS_Main"), "the map's back button does not lead to the main menu");
    // The play mode is read back from the profile's stored text and not from the map. The default
    // of -1 makes a missing attribute fail just as a changed one does, since only 1 passes.
    const IHierStoragePtr story = XMLStorage::CreateStorageFromUTF8(profiles->GetCurrentUserProfile()->GetCustomData());
    run.Check(story && EngineGeneralClasses::GetIntAttr(story, "play_mode", -1) == 1,
              "the map changed the player's play mode");

    // The stage's other tasks played on the map by the story driver: the last one won, the diary
    // opens on Anna's test with the first stage still current; the test won by its picks, the map
    // shows the second stage.
    TStoryPlay driver;
    // These flags carry the progress between the two callbacks and the loop. The expected order is
    // the last task's picture, the test seen, the test won, the picture after it and the next day.
    // None is ever reset, so each picture is taken once.
    bool lastShot = false, test = false, won = false, nextShot = false, nextDay = false;
    // The test won by the driver's picks: its win as it plays.
    driver.OnEvent = [&](const std::string& what) {
        // Other events of the driver are ignored. For this one the callback itself runs 40 frames,
        // so that the win is well under way in the picture.
        if (what != "won_category_page1")
            return;
        won = true;
        run.Frames(40);
        run.Screenshot("map_match_won");
    };
    // Data without a current case or stage gives "-", which keeps the comparisons below free of
    // null tests.
    const auto stageOf = [](const IUserGameDataPtr& data) {
        const IUGDStagePtr stage = data && data->GetCurrentCase() ? data->GetCurrentCase()->GetCurrentStage() : nullptr;
        return stage ? stage->GetName() : std::string("-");
    };
    // Called with the name of the top screen. It returns true where it has clicked or reached the
    // goal itself, and false where it has only looked or taken a picture.
    driver.Before = [&](const std::string& top) {
        if (top == "GS_Main") {
            StoryPlayClick(run, run.Widget(top, "button_map"));
            return true;
        }
        if (top == "GS_SelectTask") {
            // Leaving stage_one is what counts as the next day. It may come only after the match
            // was won, which the check makes sure of.
            if (stageOf(map->GetUserGameData()) != "stage_one") {
                run.Check(won, "the map shows the next day before Anna's match");
                run.Screenshot("map_next_day");
                nextDay = true;
                return true;
            }
            if (map->GetCurrentTaskName() == "names_list" && !lastShot) {
                lastShot = true;
                run.Screenshot("map_last_task");
            }
            return false;
        }
        if (top != "GS_Diary")
            return false;
        const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(run.Screen(top));
        const auto page = std::dynamic_pointer_cast<TDiaryPageParticipant>(run.Widget(top, "page_participants"));
        // The participants page names its current page, and the child of that name is the game.
        // Any other kind of page gives null here.
        const auto game =
            page ? std::dynamic_pointer_cast<TMiniGameCategoryWidget>(page->GetWidget(page->GetCurrentPage())) : nullptr;
        // Entered once, at the first sight of the test. Returning false without a click leaves the
        // test to the driver, whose win comes back through OnEvent.
        if (!test && diary->GetCurrentTab() == dp_participant && StoryPlayVisible(game)) {
            test = true;
            run.Check(page->GetCurrentPage() == "page1" && stageOf(diary->GetUserGameData()) == "stage_one",
                      "the diary does not open on Anna's test in her stage");
            run.Screenshot("map_match_test");
            return false;
        }
        if (won && !nextShot) {
            nextShot = true;
            run.Screenshot("map_match_next");
        }
        // Getting this far without having seen the test means the diary opened on something else.
        // Once it has been seen, the Back button leads on.
        if (!run.Check(test, "the diary shows no test after the stage's last task on the map"))
            return false;
        StoryPlayClick(run, run.Widget(top, "button_back"));
        return true;
    };
    // Stops at the next day, at a step that returns false, or after 300 steps, so a stuck story
    // cannot run forever.
    for (int step = 0; step < 300 && !nextDay; ++step)
        if (!StoryPlayStep(run, driver))
            break;
    run.Check(driver.Problems.empty(), "the story driver: " + driver.Problems);
    // A loop that stopped early shows here, because at least one of the flags is then still false.
    run.Check(lastShot && test && won && nextShot && nextDay,
              "the first stage's end on the map does not bring Anna's match");
    if (!run.Check(run.Top() == "GS_SelectTask", "the map is not on top after the next day shows"))
        return;
    run.ClickWidget("button_back");
    if (!run.Check(LooksSettled(run, "GS_Main"), "the map's back button does not lead to the main menu"))
        return;

    // The first case's third stage, its start screen passed: the cellar, with nothing to find, open.
    const auto moveTo = [&](const std::string& caseName, const std::string& stageName) {
        // Expects the main menu on top and ends there too, so the caller has to open the map again
        // to see the stage that was set.
        run.ClickWidget("button_map");
        if (!run.Check(LooksSettled(run, "GS_SelectTask"), "the map does not open again"))
            return false;
        const IUGDCaseCollectionPtr cases = map->GetUserGameData()->GetCases();
        // Goes through the story in order and completes what lies before the target. For
        // third_case and garden_stage, the cases before third_case are completed whole, and in
        // third_case only the stages before garden_stage.
        for (int i = 0; i < cases->GetCount(); ++i) {
            const IUGDCasePtr storyCase = cases->GetItems(TVariant(std::int32_t{i}));
            storyCase->SetParam("select_case_names", TVariant(""));
            for (int j = 0; j < storyCase->GetStages()->GetCount(); ++j) {
                const IUGDStagePtr stage = storyCase->GetStages()->GetItems(TVariant(std::int32_t{j}));
                // The match is tested before anything is marked, so the target stage, its tasks
                // and its case are not completed here.
                if (storyCase->GetName() == caseName && stage->GetName() == stageName) {
                    stage->SetParam("show_start_screen", TVariant("no"));
                    storyCase->SetParam("currentstage", TVariant(stageName));
                    map->GetUserGameData()->SetParam("currentcase", TVariant(caseName));
                    run.ClickWidget("button_back");
                    return run.Check(LooksSettled(run, "GS_Main"), "the map's back button does not lead to the main menu");
                }
                for (int k = 0; k < stage->GetTasks()->GetCount(); ++k)
                    stage->GetTasks()->GetItems(TVariant(std::int32_t{k}))->SetCompleted(true);
                stage->SetCompleted(true);
            }
            storyCase->SetCompleted(true);
        }
        // Reached only when no case and stage matched. Every task has been marked completed by
        // then, and the false result makes the caller stop.
        return run.Check(false, "no stage " + stageName);
    };
    if (!moveTo("first_case", "stage_three"))
        return;
    run.ClickWidget("button_map");
    if (!run.Check(LooksSettled(run, "GS_SelectTask"), "the map does not open on the third stage"))
        return;
    run.Frames(20);
    run.Screenshot("map_cellar");
    run.ClickWidget("button_back");
    if (!run.Check(LooksSettled(run, "GS_Main"), "the map's back button does not lead to the main menu"))
        return;

    // The story's last level won on the map: the story ends and begins again, and the map says so.
    if (!moveTo("third_case", "garden_stage"))
        return;
    run.ClickWidget("button_map");
    if (!run.Check(LooksSettled(run, "GS_SelectTask"), "the map does not open on the last stage"))
        return;
    run.ClickWidget("button_start");
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Game" && play()->GetLevelStarted(); }, 1500),
                   "the last level does not start"))
        return;
    run.Frames(150);
    // The level is won by a direct call, not by clicks as the first one was: this part is about
    // what follows the win.
    play()->WinTask();
    // The level may end on its statistics or straight at the main menu. Both are accepted, and the
    // statistics are closed below if they came.
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_LevelStat" || run.Top() == "GS_Main"; }, 1500),
                   "the last level does not end"))
        return;
    if (run.Top() == "GS_LevelStat") {
        // The result is not used. The wait only lets the statistics settle before the picture and
        // the click on their close button.
        LooksSettled(run, "GS_LevelStat");
        run.Screenshot("map_last_statistics");
        run.ClickWidget("button_close");
    }
    if (!run.Check(LooksSettled(run, "GS_Main"), "the story's end does not lead to the main menu (top " + run.Top() + ")"))
        return;
    run.ClickWidget("button_map");
    if (!run.Check(LooksSettled(run, "GS_SelectTask"), "the map does not open after the story's end"))
        return;
    // The same task as at the script's start, although the jumps had marked the earlier stages
    // completed: the story data has begun anew.
    run.Check(map->GetCurrentTaskName() == "shapes_timed", "the story does not begin again on its first task");
    run.Frames(20);
    run.Screenshot("map_after_end");
    run.ClickWidget("button_back");
    run.Check(LooksSettled(run, "GS_Main"), "the map's back button does not lead to the main menu");
}
