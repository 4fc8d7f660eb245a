// The title's own screens on the real window.
#include "tests/app/xvfb/XvfbScripts.h"

#include <string>

#include "app/DemoGalleryScreen.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "foundation/objects/Params.h"
#include "framework/GameInterfaces.h"
#include "framework/GameScreen.h"
#include "framework/GameScreenSplash.h"
#include "model/SceneInterfaces.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DiaryLabels.h"
#include "tests/app/PlayStart.h"

// Takes the program's own screens one script at a time: each function names its script, opens
// screens by clicks, keys or a direct Show, waits a bounded number of frames for the expected one,
// and takes a screenshot. A failed check that later steps rest on ends the function, since its
// next clicks would land on another screen; the other checks let it go on. LookMenus, LookGallery
// and LookStoryCards move between screens with MenusSettled and MenusClickTo. LookDiary instead
// changes the story's data between visits to the diary, so the order of its changes and visits
// matters.
void LookNewPlayer(TXvfbRun& run)
{
    run.SetScript("new_player");
    run.ClickWidget("button_players");
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Users"; }, 50), "no players' screen"))
        return;
    run.Frames(30);
    run.ClickWidget("button_create");
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_NewUser"; }, 50), "no new player's screen"))
        return;
    run.Frames(30);
    // The typed text, not the key, makes the name: "I" from the key i.
    for (const auto& [key, text] : {std::pair{SDLK_i, "I"}, std::pair{SDLK_d, ""}, std::pair{SDLK_x, ""}})
        run.Key(key, text);
    // The check below reads "Ida" only if the loop left "Idx": the backspace takes the x away and
    // the a ends the name, so deleting is tried along with typing.
    run.Key(SDLK_BACKSPACE);
    run.Key(SDLK_a);
    const IWidgetPtr edit = run.Widget("GS_NewUser", "edit_name");
    // Without the edit box the name stays empty, so the check below fails with its message and no
    // null pointer is followed.
    const std::string name = edit ? VarToStr(edit->GetPropertyValue("text_utf8")) : std::string();
    run.Check(name == "Ida", "the name box reads \"" + name + "\", not \"Ida\"");
    run.Frames(10);
    run.Screenshot("new_player");
    // The play-mode question that follows the name.
    run.Key(SDLK_RETURN);
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Dificult"; }, 50), "no play-mode question"))
        return;
    run.Frames(10);
    run.Screenshot("new_player_mode");
}

void LookPlayStart(TXvfbRun& run)
{
    run.SetScript("play_start");
    // The player's first task, of hidden shapes, started from the diary.
    bool loading = false;
    // The start ends on the play screen, when the loading screen is no longer on top, so the
    // callback has to note it in passing. Once loading is true the || keeps it true, however many
    // later calls see another screen.
    const std::string task =
        PlayStartCurrentTask(run, pm_Untimed, 1500, [&] { loading = loading || run.Top() == "GS_LevelLoading"; });
    const std::vector<std::string> shapes = PlayStartTasksOfType(run.Game(), tt_HiddenShapes);
    // The order of the tests matters: front() may only be called on a list that is not empty, so
    // that is asked before the comparison.
    if (!run.Check(!task.empty() && !shapes.empty() && task == shapes.front(),
                   "the story's first task did not start on the play screen from the diary"))
        return;
    run.Check(loading, "no loading screen");
    run.Check(run.Widget("GS_Game", "animation_group/start_level_anim") != nullptr, "no start animation");
    run.Frames(10);
    run.Screenshot("play_start");
    const IWidgetPtr picture = run.Widget("GS_Game", "loading_screen");
    // The two are judged differently: the start animation must be gone from the widget tree, while
    // the loading picture need only be hidden. The picture is looked up before the wait; were it
    // not found, the condition could never hold and the wait would run out after 500 frames as a
    // failure.
    if (!run.Check(run.FramesUntil([&] {
                       return !run.Widget("GS_Game", "animation_group/start_level_anim") && picture &&
                              !picture->GetVisible();
                   }, 500),
                   "the start animation or the loading picture stayed"))
        return;
    run.Frames(5);
    run.Screenshot("play_level");
}

void LookDiary(TXvfbRun& run)
{
    run.SetScript("diary");
    const IUserProfileCollectionPtr profiles = run.Game()->GetUserProfiles();
    // Dora is added only when the lookup finds no such profile; one that is there already is used
    // with what it holds. She must be the current player before the diary is shown, as the story
    // checked below is hers.
    if (!profiles->GetItems(TVariant("Dora")))
        profiles->AddProfile("Dora");
    profiles->SetCurrentUserProfile("Dora");
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("show_diary", TVariant(std::int8_t{1}));
    params->Replace("tab", TVariant(std::int8_t{-1}));
    if (!run.Check(run.Game()->Show("GS_Diary", params), "the diary is not shown"))
        return;
    const auto settled = [&] {
        // The screen is looked up at every call, not kept, so the same test serves each later
        // return to the diary. Being on top is not enough: the state must be gss_Normal too, and a
        // missing screen or one of another type counts as not settled.
        const auto diary = std::dynamic_pointer_cast<TGameScreen>(run.Screen("GS_Diary"));
        return run.Top() == "GS_Diary" && diary && diary->GetState() == gss_Normal;
    };
    if (!run.Check(run.FramesUntil(settled, 100), "the diary does not settle"))
        return;
    run.Frames(30);
    const IUserGameDataPtr story = VarSupports<IUserGameData>(run.Game()->GetParam("user_game_data"));
    run.Check(story && story->GetCurrentCase(), "no seeded story published");
    run.Screenshot("diary");
    // The participant tab: the first stage's client page with its cards, lines, play buttons and hint.
    run.ClickWidget("tab_buttons/button_participant");
    run.Frames(30);
    const IWidgetPtr page = run.Widget("GS_Diary", "page_participants");
    if (!run.Check(page && page->GetVisible(), "the participant page does not show"))
        return;
    run.Check(run.Widget("GS_Diary", "page_participants/page1/anna") != nullptr, "no client's card");
    run.Screenshot("diary_participants");

    // The diary read again from the profile through the menu's Back and Play.
    const auto again = [&] {
        run.ClickWidget("button_back");
        // The waits here return false without a run.Check, so a failure is reported once, by the
        // caller's own message.
        if (!run.FramesUntil([&] { return run.Top() == "GS_Main"; }, 200))
            return false;
        run.Frames(30);
        run.ClickWidget("button_start");
        if (!run.FramesUntil(settled, 300))
            return false;
        run.Frames(30);
        return true;
    };
    // The second stage (the first played, Anna matched, its places open): its place task asks
    // for a scene on the task page; the People page beside it.
    const IUGDCasePtr first = story ? story->GetCurrentCase() : nullptr;
    if (!run.Check(first != nullptr, "no current case"))
        return;
    run.ClickWidget("tab_buttons/button_tasks");
    const IUGDStagePtr one = first->GetStages()->GetItems(TVariant("stage_one"));
    // Stage one is finished by hand: each task is marked completed and the place named by its
    // "enable_place_scene" is opened, with the empty string passed for a task that names none. All
    // of this, with the new current stage and Anna's match, has to be set before again() leaves
    // the diary, or the diary read back would still stand at the first stage.
    for (int i = 0; one && i < one->GetTasks()->GetCount(); ++i) {
        const IUGDTaskPtr task = one->GetTasks()->GetItems(TVariant(std::int32_t{i}));
        task->SetCompleted(true);
        story->AddOpenPlaceList(VarToStr(task->GetParam("enable_place_scene", TVariant(std::string()))));
    }
    if (one)
        one->SetCompleted(true);
    first->SetParam("currentstage", TVariant("stage_two"));
    story->AddMatchedClients("anna");
    if (!run.Check(again(), "the diary does not come back"))
        return;
    run.ClickWidget(DiaryLabelPath(run, "short_dash"));
    run.Frames(30);
    run.Screenshot("diary_scene_choice");
    run.ClickWidget("tab_buttons/button_participant");
    run.Frames(30);
    run.Screenshot("diary_scene_choice_people");
    run.ClickWidget("tab_buttons/button_tasks");
    run.Frames(10);

    // The third stage with its last task left (a task without a level): its end card, the case
    // choice, and the next case, without people, as the diary opens it after the choice.
    const IUserGameDataPtr held = VarSupports<IUserGameData>(run.Game()->GetParam("user_game_data"));
    // The story is fetched anew after each return, since the diary has been read again from the
    // profile; changes made through the earlier pointer might not reach what is now on the screen.
    if (!run.Check(held && held->GetCurrentCase(), "no story"))
        return;
    const IUGDCasePtr current = held->GetCurrentCase();
    const IUGDStagePtr third = MoveToTheThirdStage(current, false);
    held->AddMatchedClients("clara");
    // The longest list (ten rows) with the letter's scene choice, both places still open.
    if (!run.Check(again(), "the diary does not come back"))
        return;
    run.Screenshot("diary_longest_list");
    // The room choice of the next task.
    const IUserGameDataPtr shown = VarSupports<IUserGameData>(run.Game()->GetParam("user_game_data"));
    if (!run.Check(shown && shown->GetCurrentCase(), "no story"))
        return;
    // This change is taken up while the diary stays open: CheckUpdateTask is called on it
    // directly, without a trip through again(). The two comics are then expected in the loop's
    // order, each closed before the next is waited for.
    shown->GetCurrentCase()->GetCurrentStage()->GetTasks()->GetItems(TVariant("letters_start"))->SetCompleted(true);
    const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(run.Screen("GS_Diary"));
    if (!run.Check(diary != nullptr, "no diary"))
        return;
    diary->CheckUpdateTask(false);
    for (const char* comic : {"GS_Comics_workshop", "GS_Comics_letters"}) {
        if (!run.Check(run.FramesUntil([&] { return run.Top() == comic; }, 300), std::string("no ") + comic))
            return;
        run.Frames(30);
        run.ClickWidget("button_close");
    }
    if (!run.Check(run.FramesUntil(settled, 300), "the diary does not come back after the letter's screens"))
        return;
    run.Frames(30);
    run.ClickWidget(DiaryLabelPath(run, "pick_room", true));
    // A missing room choice is recorded but does not end the script, because "pick_room" is marked
    // completed by hand further down whatever happened here.
    if (run.Check(run.FramesUntil([&] { return run.Top() == "GS_SelectScene"; }, 300), "no room choice")) {
        run.Frames(30);
        run.Screenshot("diary_room_choice");
        run.ClickWidget("button_ok");
        run.Check(run.FramesUntil(settled, 300), "the diary does not come back after the room choice");
        run.Frames(30);
    }
    const IUserGameDataPtr later = VarSupports<IUserGameData>(run.Game()->GetParam("user_game_data"));
    if (!run.Check(later && later->GetCurrentCase(), "no story"))
        return;
    later->GetCurrentCase()->GetCurrentStage()->GetTasks()->GetItems(TVariant("pick_room"))->SetCompleted(true);
    if (!run.Check(again(), "the diary does not come back (top " + run.Top() + ")"))
        return;
    run.ClickWidget(DiaryLabelPath(run, "lost_room", true));
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_StageEnd"; }, 300), "no stage end card"))
        return;
    run.Frames(40);
    run.Screenshot("diary_stage_end");
    run.ClickWidget("button_close");
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_SelectCase"; }, 300), "no case choice"))
        return;
    run.Frames(30);
    run.ClickWidget("labels_group/label_games_case");
    run.Frames(10);
    run.ClickWidget("labels_group/label_games_case");
    if (!run.Check(run.FramesUntil(settled, 300), "the diary does not come back after the case choice"))
        return;
    run.Frames(30);
    // The pointer still stands where the case label was clicked. It is moved away and given ten
    // frames, so the picture does not depend on what the diary has at that spot.
    run.MoveTo(TPoint{1010, 750});
    run.Frames(10);
    run.Screenshot("diary_next_case");
    run.ClickWidget("tab_buttons/button_tasks");
    run.Frames(30);
    run.Screenshot("diary_next_case_tasks");
}

namespace {

// The screen is on top and its show has ended (past its click guard).
bool MenusSettled(TXvfbRun& run, const std::string& name)
{
    return run.FramesUntil([&] {
        const auto screen = std::dynamic_pointer_cast<TGameScreen>(run.Screen(name));
        // Twice the guard time must have passed since the screen was shown, which leaves a margin
        // so that the next click is not swallowed by the guard.
        return run.Top() == name && screen && screen->GetState() == gss_Normal &&
               screen->GetTimeSinceShown() > 2 * GameScreenClickGuardMs;
    });
}

// Clicks the widget and waits for the screen; false (checked) when it does not come.
bool MenusClickTo(TXvfbRun& run, const std::string& widget, const std::string& screen)
{
    // The click is sent without a wait, so the screen holding the widget must have settled
    // already. Chained calls see to that, as each success leaves its target screen ready for the
    // next click.
    run.ClickWidget(widget);
    return run.Check(MenusSettled(run, screen), widget + " did not lead to " + screen + " (top " + run.Top() + ")");
}

} // namespace

void LookMenus(TXvfbRun& run)
{
    run.SetScript("menus");
    if (!run.Check(MenusSettled(run, "GS_Main"), "no main screen"))
        return;
    auto profiles = run.Game()->GetUserProfiles();
    profiles->AddProfile("Ida");
    profiles->AddProfile("Max");
    profiles->SetCurrentUserProfile("Ida");
    // The main menu once its title has come in.
    run.Frames(60);
    run.Screenshot("menus_main");
    if (!MenusClickTo(run, "button_players", "GS_Users"))
        return;
    run.Screenshot("menus_users");
    // The || runs the steps from left to right and stops at the first failure, so the options
    // button is not pressed unless the main menu has come back.
    if (!MenusClickTo(run, "button_cancel", "GS_Main") || !MenusClickTo(run, "button_options", "GS_Options"))
        return;
    run.Screenshot("menus_options");
    if (!MenusClickTo(run, "button_close", "GS_Main") || !MenusClickTo(run, "button_highscores", "GS_HighScores"))
        return;
    // The scores open on the untimed table, whatever the player's mode; its button shows the timed one.
    run.Screenshot("menus_high_scores_untimed");
    // This button changes the table within the same screen, so there is no other screen to wait
    // for and a few frames are enough.
    run.ClickWidget("button_classic");
    run.Frames(5);
    run.Screenshot("menus_high_scores_timed");
    if (!MenusClickTo(run, "button_clear", "GS_ClearHighScores"))
        return;
    run.Screenshot("menus_clear_high_scores");
    if (!MenusClickTo(run, "button_no", "GS_HighScores") || !MenusClickTo(run, "button_close", "GS_Main") ||
        !MenusClickTo(run, "button_rules", "GS_HowToPlay"))
        return;
    run.Screenshot("menus_how_to_play");
    if (!MenusClickTo(run, "button_close", "GS_Main") || !MenusClickTo(run, "button_quit", "GS_Quit"))
        return;
    run.Screenshot("menus_quit");
    if (!MenusClickTo(run, "button_cancel", "GS_Main"))
        return;
    // No level is started in this script, so the pause menu is shown by name over the main menu,
    // with its "text" given here.
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("text", TVariant("The attic"));
    run.Check(run.Game()->Show("GS_GameMenu", params), "the pause menu is not shown");
    if (!run.Check(MenusSettled(run, "GS_GameMenu"), "no pause menu"))
        return;
    run.Screenshot("menus_game_menu");
    if (!MenusClickTo(run, "button_main_menu", "GS_QueryMainMenu"))
        return;
    run.Screenshot("menus_query_main_menu");
    // The result can be dropped: nothing follows, and MenusClickTo has already put a failure on
    // record.
    MenusClickTo(run, "button_yes", "GS_Main");
}

void LookGallery(TXvfbRun& run)
{
    run.SetScript("gallery");
    // The run must open on the showcase's menu, not on GS_Main as LookMenus expects; nothing here
    // leads there.
    if (!run.Check(MenusSettled(run, "GS_Showcase"), "no showcase menu"))
        return;
    run.Screenshot("gallery_showcase");
    if (!MenusClickTo(run, "button_gallery", "GS_Gallery"))
        return;
    const auto gallery = std::dynamic_pointer_cast<TDemoGalleryScreen>(run.Screen("GS_Gallery"));
    // An empty gallery has to fail here, as the loop below would otherwise pass without a single
    // picture.
    if (!run.Check(gallery && gallery->GetPageCount() > 0, "the gallery shows no pages"))
        return;
    // Pages count from 0 and pictures from 1: with three pages, pages 0, 1 and 2 give
    // gallery_page_1 to gallery_page_3. The check at the top of each round proves the previous
    // click on "next"; the click after the last page is not checked. A wrong page is recorded and
    // the loop goes on.
    for (int page = 0; page < gallery->GetPageCount(); ++page) {
        run.Check(gallery->GetPage() == page, "the gallery is not on page " + std::to_string(page));
        run.Frames(40);
        run.Screenshot("gallery_page_" + std::to_string(page + 1));
        run.ClickWidget("gallery/nav/next");
    }
    // Back to the showcase's menu, the loading screen once its pictures are in, and back.
    if (!MenusClickTo(run, "back", "GS_Showcase") || !MenusClickTo(run, "button_loading", "GS_Loading"))
        return;
    const auto loading = std::dynamic_pointer_cast<TGameScreenSplashResourceLoad>(run.Screen("GS_Loading"));
    // The screen settles before its pictures are in, so the end of loading is awaited separately.
    // It must come before the click on "image_loaded" below.
    if (!run.Check(loading && run.FramesUntil([&] { return loading->GetLoadComplete(); }, 200),
                   "the loading screen does not load its pictures"))
        return;
    run.Frames(40);
    run.Screenshot("gallery_loading_screen");
    // The showcase's quit question, then back to its menu.
    if (!MenusClickTo(run, "image_loaded", "GS_Showcase") || !MenusClickTo(run, "button_quit", "GS_Quit"))
        return;
    run.Screenshot("gallery_quit");
    MenusClickTo(run, "button_cancel", "GS_Showcase");
}

void LookStoryCards(TXvfbRun& run)
{
    run.SetScript("story_cards");
    if (!run.Check(MenusSettled(run, "GS_Main"), "no main screen"))
        return;
    // Each card is shown by name over the main menu, without parameters, and its close must lead
    // back there before the next is shown. The pictures carry the screen's name, as in
    // story_card_GS_StageEnd.
    for (const char* card : {"GS_StageStart", "GS_Comics_letters", "GS_StageEnd"}) {
        run.Check(run.Game()->Show(card, nullptr), std::string(card) + " is not shown");
        if (!run.Check(MenusSettled(run, card), std::string("no ") + card))
            return;
        run.Screenshot(std::string("story_card_") + card);
        if (!MenusClickTo(run, "button_close", "GS_Main"))
            return;
    }
}
