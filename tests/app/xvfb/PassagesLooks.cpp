// The diary's Back to the main menu, the final comic's way to the main menu and the play-mode question
// over the players' dialog on the real window, every frame of each passage shot at 25 frames a second:
// passages_<n>.png.
#include "tests/app/xvfb/XvfbScripts.h"

#include <string>

#include "diary/Velmora2GameScreenDiary.h"
#include "framework/GameInterfaces.h"
#include "framework/GameScreen.h"
#include "model/SceneInterfaces.h"

namespace {

// Frames of 40 ms, each shot, from a press on the top screen's widget (or the keys already queued)
// until `to` is on top and has been still for half a second.
void ShootPassage(TXvfbRun& run, const std::string& path, const std::string& to, int& shot)
{
    if (!path.empty())
        run.QueueClick(run.Centre(path));
    int still = 0;
    for (int i = 0; i < 150 && still < 12; ++i) {
        run.Frame(40);
        const auto screen = std::dynamic_pointer_cast<TGameScreen>(run.Screen(to));
        still = run.Top() == to && screen && screen->GetState() == gss_Normal ? still + 1 : 0;
        run.Screenshot("passages_" + std::to_string(shot++));
    }
    run.Check(run.Top() == to, "the passage to " + to + " did not end there");
}

}  // namespace

void LookPassages(TXvfbRun& run)
{
    run.SetScript("passages");
    int shot = 0;
    run.Check(run.FramesUntil([&] { return run.Top() == "GS_Main"; }, 1000), "the main menu does not show");
    run.Frames(60, 40);
    run.MoveTo(TPoint{60, 60});
    ShootPassage(run, "button_start", "GS_Diary", shot);
    ShootPassage(run, "button_back", "GS_Main", shot);
    // The story at its last case with its doll found: the diary opens its voodoo page, whose skip
    // shows the final comic.
    run.ClickWidget("button_start");
    run.FramesUntil([&] { return run.Top() == "GS_Diary"; }, 200);
    run.Frames(20, 40);
    const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(run.Screen("GS_Diary"));
    const IUserGameDataPtr story = diary ? diary->GetUserGameData() : nullptr;
    if (!run.Check(story != nullptr, "no story data"))
        return;
    const IUGDCaseCollectionPtr cases = story->GetCases();
    story->SetParam("currentcase", TVariant(cases->GetItems(TVariant(cases->GetCount() - 1))->GetName()));
    story->AddFindedVoodoo("voodoo_doll");
    run.ClickWidget("button_back");
    run.FramesUntil([&] { return run.Top() == "GS_Main"; }, 200);
    run.Frames(20, 40);
    run.ClickWidget("button_start");
    const auto skipShown = [&] {
        const IWidgetPtr skip = run.Widget("GS_Diary", "page_voodoo/button_skip_finale");
        return run.Top() == "GS_Diary" && skip && skip->GetVisible();
    };
    if (!run.Check(run.FramesUntil(skipShown, 300), "the finale's skip does not show"))
        return;
    run.Frames(20, 40);
    ShootPassage(run, "page_voodoo/button_skip_finale", "GS_Comics_final", shot);
    ShootPassage(run, "button_close", "GS_Main", shot);
    // A new player named in the players' dialog: the name's Return brings the play-mode question over
    // the dialog, whose OK closes both.
    run.Frames(20, 40);
    ShootPassage(run, "button_players", "GS_Users", shot);
    ShootPassage(run, "button_create", "GS_NewUser", shot);
    for (const char c : std::string("Cy"))
        run.QueueKey(SDL_Keycode(c), std::string(1, c));
    run.QueueKey(SDLK_RETURN);
    ShootPassage(run, "", "GS_Dificult", shot);
    ShootPassage(run, "button_ok", "GS_Main", shot);
}
