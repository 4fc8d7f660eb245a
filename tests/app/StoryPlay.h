// The demo story played as a player plays it, by mouse input (and keys where a player types): one
// step looks at the settled top screen and does the next thing a player would do there. It reacts
// to what the screens show, never to a list of task names. Shared by the headless runs (TDemoRun)
// and the real-window runner (TXvfbRun), which both answer Game, Screen, Widget, Top, Click,
// ClickWidget, Key, QueueClick, QueueDrag, QueueMove, Frames, FramesUntil and InputDone.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diary/DiaryPageParticipant.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "framework/GameScreen.h"
#include "level/FindPlacesPanel.h"
#include "minigames/CompareWidget.h"
#include "minigames/MiniGameCategoryWidget.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/MiniGameSolve.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayStart.h"
#include "tests/app/ScenePlaces.h"
#include "tests/app/moves/CategoryMoves.h"
#include "widgets/core/WidgetRoutines.h"

// What the driver keeps between its steps, and what it tells its caller.
struct TStoryPlay {
    // The new player's name and the mode chosen for it.
    std::string PlayerName = "Vera";
    bool Timed = false;
    // Mini-games won by their solvers and those skipped; the voodoo finale skipped rather than won.
    bool SkipFinale = false;
    // A player's pace in a timed level: the time taken to find each object before its click.
    std::int32_t FindPaceMs = 0;
    // A player's pace anywhere: the time spent looking at a screen, a start text or a board that has
    // just appeared before the first act on it (0: none, the driver acts at once).
    std::int32_t LookPaceMs = 0;
    // Called on each settled top screen before the driver acts there; true when it acted itself.
    std::function<bool(const std::string& top)> Before;
    // Called on each change of the settled top screen, on each quest text before its click
    // ("start_text", or "start_text_<game>" over a view's mini-game), on a view's mini-game begun by
    // that click ("begun_<game>") and on each mini-game's end ("won_<game>" or "skipped_<game>").
    std::function<void(const std::string& what)> OnEvent;

    // The settled top screens met, consecutive repeats folded.
    std::vector<std::string> Tops;
    // The mini-games ended, by name, in order, with how.
    std::vector<std::string> Games;
    // What went wrong, for the log.
    std::string Problems;
    // The voodoo finale has ended; the main menu is settled after it: the story is over.
    bool FinaleDone = false;
    bool Ended = false;

    // The level being played: its manager, the active areas pressed, the passes over them.
    ILevelManagerPtr Level;
    std::vector<IWidgetPtr> Areas;
    int AreaPasses = 0;
    // The areas whose press showed a screen over the level (the magnifying glass): later passes
    // leave them, as a player who has been there does.
    std::vector<IWidgetPtr> ScreenAreas;
    // The level's mini-games played once: one that does not end is left.
    std::vector<IWidgetPtr> GamesPlayed;
    // The open view already looked at (its start text or its board).
    IWidgetPtr LookedAtView;
};

// Frames while the player looks at what has just appeared.
template <class TRun>
void StoryPlayLook(TRun& run, const TStoryPlay& story)
{
    if (story.LookPaceMs > 0)
        run.Frames((story.LookPaceMs + 19) / 20);
}

inline bool StoryPlayVisible(const IWidgetPtr& widget) { return widget && widget->GetVisible(); }

// The top screen is on top, its show ended, its click guard past and no input waits.
template <class TRun>
bool StoryPlaySettled(const TRun& run)
{
    const std::string top = run.Top();
    const auto screen = std::dynamic_pointer_cast<TGameScreen>(run.Screen(top));
    return !top.empty() && screen && screen->GetState() == gss_Normal &&
           screen->GetTimeSinceShown() > 2 * GameScreenClickGuardMs && run.InputDone();
}

// A click on the centre of the widget, with frames until it was handled.
template <class TRun>
void StoryPlayClick(TRun& run, const IWidgetPtr& widget)
{
    if (!widget)
        return;
    run.QueueClick(WidgetScreenCentre(widget));
    run.FramesUntil([&] { return run.InputDone(); }, 50);
    run.Frames(3);
}

// A settled top screen met: recorded and told when it differs from the last one.
inline void StoryPlayMet(TStoryPlay& story, const std::string& top)
{
    if (!story.Tops.empty() && story.Tops.back() == top)
        return;
    story.Tops.push_back(top);
    if (story.OnEvent)
        story.OnEvent(top);
}

inline void StoryPlayTell(TStoryPlay& story, const std::string& what)
{
    if (story.OnEvent)
        story.OnEvent(what);
}

// A mini-game played to its end: by its solver (MiniGameSolve.h), the sliding tiles through the
// play screen's skip of the whole level, a game without a solver through the skip button (`skip`, a
// path of the top screen); then frames while its "win" child plays what it starts. A solver that
// does not win its game is a problem told, and the game is left as it is: the run stops there.
// Whether it ended.
template <class TRun>
bool StoryPlayMiniGame(TRun& run, TStoryPlay& story, const IWidgetPtr& game, const std::string& skip)
{
    const std::string top = run.Top();
    std::string how = "won";
    if (WidgetRoutines::BoolProperty(game, "need_skip_level", false)) {
        how = "skipped";
        StoryPlayClick(run, run.Widget(top, "ui_group/button_skip_level/button/text"));
    } else if (!MiniGameSolve(run, game)) {
        how = "skipped";
        StoryPlayClick(run, run.Widget(top, skip));
    }
    // A game that answers no "win" is read as won, as the play screen reads it (the demo's pyramid
    // answers it from its data).
    const auto ended = [&] { return WidgetRoutines::BoolProperty(game, "win", true) || run.Top() != top; };
    if (!run.FramesUntil(ended, 300) && how == "won") {
        story.Problems += game->GetName() + ": its solver did not win it\n";
        return false;
    }
    // What the win reveals shows while the view is open, once the win has left the game's queue
    // (it may wait there behind the game's last effects).
    if (run.FramesUntil([&] { return game->GetWidget("win") != nullptr || run.Top() != top; }, 300)) {
        run.FramesUntil([&] {
            const IWidgetPtr win = game->GetWidget("win");
            return !win || !win->GetPaused() || run.Top() != top;
        }, 300);
        run.Frames(30);
    }
    story.Games.push_back(how + "_" + game->GetName());
    StoryPlayTell(story, story.Games.back());
    return ended();
}

// The unfinished mini-game shown in the close-up view: a visible child named with "minigame" whose
// "win" is not set; empty when there is none.
inline IWidgetPtr StoryPlayViewGame(const IWidgetPtr& view)
{
    const IWidgetCollectionPtr children = view ? view->GetWidgets() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        if (child && child->GetVisible() && child->GetName().find("minigame") != std::string::npos &&
            !WidgetRoutines::BoolProperty(child, "win", false))
            return child;
    }
    return nullptr;
}

// The open close-up view closed by a click beside it: below every view and above the HUD's buttons
// first (a press on a view's own backdrop would be a wrong click).
template <class TRun>
void StoryPlayCloseView(TRun& run, const std::shared_ptr<TVelmora2GameScreenGame>& play)
{
    for (const TPoint at : {TPoint{512, 630}, TPoint{100, 100}}) {
        run.QueueClick(at);
        if (run.FramesUntil([&] { return !play->GetCurrentApproachWidget() || run.Top() != "GS_Game"; }, 100))
            break;
    }
    run.Frames(10);
}

// The level on the play screen played while it runs and stays on top: places levels by drags
// (ScenePlaces.h); the others by clicks on what the panel asks for (PlayClicks.h), close-up views
// opened by their active areas, each mini-game met played (StoryPlayMiniGame), a view left when
// nothing is left in it; a game that skips the whole level kept for when nothing else is left.
template <class TRun>
void StoryPlayLevel(TRun& run, TStoryPlay& story)
{
    const auto play = PlayStartScreen(run);
    if (!play || !play->GetLevelManager() || PlayClicksEnded(play)) {
        run.FramesUntil([&] { return run.Top() != "GS_Game"; }, 300);
        return;
    }
    const bool arrived = play->GetLevelManager() != story.Level;
    if (arrived) {
        story.Level = play->GetLevelManager();
        story.Areas.clear();
        story.AreaPasses = 0;
        story.ScreenAreas.clear();
        story.GamesPlayed.clear();
    }
    if (!PlayClicksReady(run))
        return;
    if (arrived)
        if (std::string hidden = PlayClicksSceneDrawn(run); !hidden.empty())
            story.Problems += play->GetUGDTask()->GetName() + ": " + hidden + "\n";
    if (std::dynamic_pointer_cast<TFindPlacesPanelManager>(play->GetPanelGroup()->GetManager())) {
        if (std::string report = ScenePlacesUntilWon(run); !report.empty())
            story.Problems += play->GetUGDTask()->GetName() + ": " + report + "\n";
        return;
    }
    const std::vector<std::string> groups{"objects_group", "left_part/objects_group", "right_part/objects_group"};
    // The first problem ends the level's play, so the run stops on the screen where it happened.
    for (int round = 0; round < 400 && story.Problems.empty() && run.Top() == "GS_Game" && !PlayClicksEnded(play);
         ++round) {
        if (run.Widget("GS_Game", "animation_group/voodoo_dialog")) {
            run.ClickWidget("animation_group/voodoo_dialog");
            run.FramesUntil([&] { return !run.Widget("GS_Game", "animation_group/voodoo_dialog"); }, 50);
            continue;
        }
        const IWidgetPtr view = play->GetCurrentApproachWidget();
        if (!view)
            story.LookedAtView.reset();
        // A quest text (a view's mini-game hint among them) takes the first click, on the text; the
        // game under it begins then.
        if (play->GetQuestShown()) {
            StoryPlayLook(run, story);
            story.LookedAtView = view;
            const IWidgetPtr waiting = StoryPlayViewGame(view);
            StoryPlayTell(story, waiting ? "start_text_" + waiting->GetName() : std::string("start_text"));
            run.QueueClick(TPoint{512, 330});
            run.FramesUntil([&] { return !play->GetQuestShown() && run.InputDone(); }, 300);
            if (waiting && !play->GetQuestShown())
                StoryPlayTell(story, "begun_" + waiting->GetName());
            continue;
        }
        if (const IWidgetPtr game = StoryPlayViewGame(view);
            game && std::find(story.GamesPlayed.begin(), story.GamesPlayed.end(), game) == story.GamesPlayed.end()) {
            // The skip of the whole level waits until every other view was seen.
            if (WidgetRoutines::BoolProperty(game, "need_skip_level", false) && story.AreaPasses == 0) {
                StoryPlayCloseView(run, play);
                continue;
            }
            story.GamesPlayed.push_back(game);
            if (story.LookedAtView != view) {
                StoryPlayLook(run, story);
                story.LookedAtView = view;
            }
            StoryPlayMiniGame(run, story, game, "ui_group/button_skip/button/text");
            continue;
        }
        IWidgetPtr widget;
        TPoint at{-1, -1};
        if (view)
            PlayClicksNext(play, view, widget, at);
        for (const std::string& group : groups)
            if (!widget && PlayClicksNext(play, play->GetWidget(group), widget, at))
                break;
        if (widget) {
            // The diary's shine of a found journal object lifts the panel line while it lives.
            run.FramesUntil([&] { return !play->GetWidget("ui_group/diary_shine"); }, 300);
            if (story.FindPaceMs > 0 && play->GetTimed())
                run.Frames(story.FindPaceMs / 20);
            PlayClicksReport(story.Problems, PlayClicksClick(run, widget, at));
            continue;
        }
        if (view) {
            StoryPlayCloseView(run, play);
            continue;
        }
        if (PlayClicksOpenView(run, story.Areas, &story.Problems)) {
            if (run.Top() != "GS_Game" && !story.Areas.empty())
                story.ScreenAreas.push_back(story.Areas.back());
            continue;
        }
        // Every area pressed: once more round them (a thing shown late, a game kept for last).
        if (story.AreaPasses < 2) {
            ++story.AreaPasses;
            story.Areas = story.ScreenAreas;
            continue;
        }
        run.Frames(5);
    }
    if (story.Problems.empty() && run.Top() == "GS_Game" && !PlayClicksEnded(play))
        story.Problems += play->GetUGDTask()->GetName() + ": still to find " +
                          std::to_string(play->GetLevelManager()->GetCurentFocusObjCount()) + "\n";
}

// The diary: the voodoo finale while it plays, the category test on the participant tab, a scene
// button while the task offers them, otherwise the current task's selected label (or the start
// button) clicked.
template <class TRun>
void StoryPlayDiary(TRun& run, TStoryPlay& story)
{
    const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(run.Screen("GS_Diary"));
    if (!diary)
        return;
    const auto finale = std::dynamic_pointer_cast<TCompareWidget>(run.Widget("GS_Diary", "page_voodoo/minigame_voodoo"));
    if (diary->GetCurrentTab() == dp_voodoo && finale && finale->GetVisible() && !finale->GetPaused() &&
        !WidgetRoutines::BoolProperty(finale, "win", false)) {
        if (story.SkipFinale) {
            StoryPlayClick(run, run.Widget("GS_Diary", "page_voodoo/button_skip_finale"));
            story.Games.push_back("skipped_" + finale->GetName());
        } else {
            MiniGameSolve(run, finale);
            story.Games.push_back("won_" + finale->GetName());
        }
        story.FinaleDone = true;
        StoryPlayTell(story, story.Games.back());
        run.FramesUntil([&] { return run.Top() != "GS_Diary"; }, 500);
        return;
    }
    if (diary->GetCurrentTab() == dp_participant) {
        const auto page = std::dynamic_pointer_cast<TDiaryPageParticipant>(run.Widget("GS_Diary", "page_participants"));
        const auto test = page ? std::dynamic_pointer_cast<TMiniGameCategoryWidget>(page->GetWidget(page->GetCurrentPage()))
                               : nullptr;
        const std::vector<std::string> picks =
            StoryPlayVisible(test) ? BenchMoves::CategoryPicks(*test) : std::vector<std::string>{};
        if (!picks.empty()) {
            for (const std::string& pick : picks)
                StoryPlayClick(run, test->GetWidget(pick));
            const std::string client = test->Rules().Client();
            story.Games.push_back("won_category_" + page->GetCurrentPage());
            StoryPlayTell(story, story.Games.back());
            // The match recorded once the win's line has stood.
            run.FramesUntil(
                [&] {
                    const IUserGameDataPtr data = diary->GetUserGameData();
                    return data && (";" + data->GetMatchedClients() + ";").find(";" + client + ";") != std::string::npos;
                },
                300);
            run.Frames(20);
            return;
        }
        StoryPlayClick(run, run.Widget("GS_Diary", "tab_buttons/button_tasks"));
        return;
    }
    if (diary->GetCurrentTab() != dp_tasks) {
        StoryPlayClick(run, run.Widget("GS_Diary", "tab_buttons/button_tasks"));
        return;
    }
    const IWidgetPtr scenes = run.Widget("GS_Diary", "page_tasks/SelectSceneGroup");
    const IWidgetCollectionPtr buttons = scenes && scenes->GetVisible() ? scenes->GetWidgets() : nullptr;
    for (int i = 0; buttons && i < buttons->GetCount(); ++i)
        if (StoryPlayVisible(buttons->GetItemsI(i))) {
            // The button inside the scene's group, when it has one.
            const IWidgetPtr button = buttons->GetItemsI(i)->GetWidget("select_scene_button");
            StoryPlayClick(run, button ? button : buttons->GetItemsI(i));
            return;
        }
    // The selected label carries its task (a gift or place task's label is named after its scene).
    const IWidgetPtr labels = run.Widget("GS_Diary", "page_tasks/labels_group");
    const IWidgetCollectionPtr items = labels ? labels->GetWidgets() : nullptr;
    for (int i = 0; items && i < items->GetCount(); ++i) {
        const IWidgetPtr label = items->GetItemsI(i);
        if (StoryPlayVisible(label) && label->GetName().rfind("sel_", 0) == 0 && !label->GetDead() &&
            VarToStr(label->GetPropertyValue("task")) == diary->GetCurrentTaskName()) {
            StoryPlayClick(run, label);
            return;
        }
    }
    for (const char* path : {"page_tasks/task_group/button_start", "page_tasks/button_start"})
        if (const IWidgetPtr start = run.Widget("GS_Diary", path); StoryPlayVisible(start)) {
            StoryPlayClick(run, start);
            return;
        }
    run.Frames(10);
}

// The next thing a player does on the settled top screen. False when no screen settles, something
// went wrong (`Problems`) or the story is over (`Ended`).
template <class TRun>
bool StoryPlayStep(TRun& run, TStoryPlay& story)
{
    if (!story.Problems.empty())
        return false;
    if (!run.FramesUntil([&] { return StoryPlaySettled(run); }, 3000)) {
        story.Problems += "no screen settles, the top is \"" + run.Top() + "\"\n";
        return false;
    }
    const std::string top = run.Top();
    if (story.FinaleDone && top == "GS_Main") {
        story.Ended = true;
        return false;
    }
    const std::size_t met = story.Tops.size();
    StoryPlayMet(story, top);
    if (story.Tops.size() != met)
        StoryPlayLook(run, story);
    if (story.Before && story.Before(top))
        return true;
    const auto click = [&](const std::string& path) { StoryPlayClick(run, run.Widget(top, path)); };
    if (top == "GS_NewUser") {
        for (const char c : story.PlayerName)
            run.Key(static_cast<std::uint32_t>(c));
        click("button_ok");
    } else if (top == "GS_Dificult") {
        click(story.Timed ? "set_play_mode_timed" : "set_play_mode_untimed");
        click("button_ok");
    } else if (top == "GS_Main" || top == "GS_SelectTask") {
        click("button_start");
    } else if (top == "GS_Diary") {
        StoryPlayDiary(run, story);
    } else if (top == "GS_Game") {
        StoryPlayLevel(run, story);
    } else if (top == "GS_Magnifier") {
        if (const IWidgetPtr game = run.Widget(top, "minigame_magnifier");
            game && !WidgetRoutines::BoolProperty(game, "win", false))
            StoryPlayMiniGame(run, story, game, "button_skip");
        if (story.Problems.empty())
            click("button_close");
    } else if (top == "GS_SelectCase" || top == "GS_SelectScene") {
        // The first label offered: a click selects it, a second confirms it.
        const IWidgetPtr labels = run.Widget(top, "labels_group");
        const IWidgetCollectionPtr items = labels ? labels->GetWidgets() : nullptr;
        const IWidgetPtr first = items && items->GetCount() > 0 ? items->GetItemsI(0) : nullptr;
        if (first) {
            StoryPlayClick(run, first);
            StoryPlayClick(run, first);
        } else {
            click("button_ok");
        }
    } else if (top == "GS_GameMenu") {
        click("button_unpause");
    } else if (top == "GS_QueryRestart" || top == "GS_QueryMainMenu") {
        click("button_yes");
    } else if (run.Widget(top, "button_close")) {
        // Start, end and comics screens, the statistics, options, rules, high scores.
        click("button_close");
    } else {
        run.Frames(10);
    }
    return story.Problems.empty();
}
