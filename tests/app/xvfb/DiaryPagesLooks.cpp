// The diary's journal and voodoo pages on the real window.
#include "tests/app/xvfb/XvfbScripts.h"

#include "diary/DiaryJournal.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "foundation/objects/Params.h"
#include "framework/GameInterfaces.h"
#include "framework/GameScreen.h"
#include "minigames/CompareWidget.h"
#include "model/SceneInterfaces.h"
#include "tests/app/MiniGameSolve.h"

// Puts a player's diary on the screen, then leafs through its journal and plays its voodoo page up
// to the final comics and the main menu. The start helper makes sure of the profile and returns
// true only for a settled diary, so the page script can use that screen without testing it again.
// The script changes the story through the diary's own game data and calls PrepareDiary after each
// change, before it looks at the pages. The journal has to come first, because adding the doll
// moves the diary on to the voodoo tab.
bool LooksDiaryShownFor(TXvfbRun& run, const std::string& player)
{
    const IUserProfileCollectionPtr profiles = run.Game()->GetUserProfiles();
    // A profile is added only when the lookup by name finds none, so a second call for the same
    // player goes on with the existing one.
    if (!profiles->GetItems(TVariant(player)))
        profiles->AddProfile(player);
    profiles->SetCurrentUserProfile(player);
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("show_diary", TVariant(std::int8_t{1}));
    params->Replace("tab", TVariant(std::int8_t{-1}));
    if (!run.Check(run.Game()->Show("GS_Diary", params), "the diary is not shown"))
        return false;
    const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(run.Screen("GS_Diary"));
    // Being on top is not enough: the screen must also have reached gss_Normal. A failed cast
    // leaves `diary` null, which the condition tests, so it ends as a failed check after 100
    // frames.
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Diary" && diary && diary->GetState() == gss_Normal; }, 100),
                   "the diary does not settle"))
        return false;
    run.Frames(30);
    return true;
}

void LookDiaryPages(TXvfbRun& run)
{
    run.SetScript("diary_pages");
    if (!LooksDiaryShownFor(run, "Jules"))
        return;
    const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(run.Screen("GS_Diary"));
    const IUserGameDataPtr story = diary->GetUserGameData();
    if (!run.Check(story != nullptr, "no story data"))
        return;
    // Three notes, as the levels' ends and the parlour's bell add them: two double pages.
    for (const char* note : {"%journal_shapes_timed%", "%journal_names_list%", "%journal_bell_rang%"})
        story->AddJournalNote(note);
    diary->PrepareDiary();
    run.ClickWidget("tab_buttons/button_journal");
    run.Frames(30);
    const IWidgetPtr journal = run.Widget("GS_Diary", "page_journal");
    if (!run.Check(journal && journal->GetVisible(), "the journal does not show"))
        return;
    run.Check(run.Widget("GS_Diary", "page_journal/left_page/note") != nullptr, "no note on the left page");
    run.Screenshot("diary_journal");
    run.ClickWidget("page_journal/button_prev");
    run.Frames(30);
    const auto pages = std::dynamic_pointer_cast<TDiaryJournal>(journal);
    // Spreads count from 0. The three notes fill spreads 0 and 1, so one step back from the last
    // must give 0.
    run.Check(pages && pages->GetCurrentSpread() == 0, "the journal did not leaf back");
    run.Check(run.Widget("GS_Diary", "page_journal/right_page/note") != nullptr, "no note on the right page");
    run.Screenshot("diary_journal_first");
    // The demo's only doll found: the diary's push opens the voodoo tab and plays "start_minigame",
    // which shows and starts the finale's game.
    story->AddFindedVoodoo("voodoo_doll");
    diary->CheckVoodooMiniGame();
    diary->PrepareDiary();
    run.Frames(30);
    const IWidgetPtr voodoo = run.Widget("GS_Diary", "page_voodoo");
    if (!run.Check(voodoo && voodoo->GetVisible(), "the voodoo page does not show"))
        return;
    const IWidgetPtr doll = run.Widget("GS_Diary", "page_voodoo/minigame/voodoo_doll");
    run.Check(doll && doll->GetVisible(), "the found doll does not show");
    const IWidgetPtr game = run.Widget("GS_Diary", "page_voodoo/minigame_voodoo");
    // Visible alone would also pass for a game that was shown but not started, hence the test that
    // it is not paused.
    run.Check(game && game->GetVisible() && !game->GetPaused(),
              "\"start_minigame\" did not show and start the finale's game");
    run.Screenshot("diary_voodoo");
    // The finale won by the same moves as its headless test: its line, then the end of the story.
    const auto pairs = std::dynamic_pointer_cast<TCompareWidget>(game);
    // The wait for the win calls through `pairs`, so a game of another type has to end the script
    // here.
    if (!run.Check(pairs != nullptr, "the finale's game is no find-the-pairs"))
        return;
    MiniGameSolve(run, pairs);
    // The win is recognised by a child widget named "win" in the game. Its picture is taken ten
    // frames later, before the wait for the final comics.
    run.Check(run.FramesUntil([&] { return pairs->GetWidget("win") != nullptr; }, 50), "the finale shows no win");
    run.Frames(10);
    run.Screenshot("voodoo_finale_won");
    run.Check(run.FramesUntil([&] { return run.Top() == "GS_Comics_final"; }, 200), "the final comics do not show");
    run.Frames(30);
    run.Screenshot("voodoo_finale_comics");
    run.ClickWidget("button_close");
    run.Check(run.FramesUntil([&] { return run.Top() == "GS_Main"; }, 200), "the story does not end at the main menu");
}
