// The amulet's darkness over a relaxed level on the real window.
#include <memory>
#include <string>
#include <utility>

#include "model/Enumerations.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/PlayStart.h"
#include "tests/app/xvfb/XvfbScripts.h"

void LookAmulet(TXvfbRun& run)
{
    run.SetScript("amulet");
    // The diary publishes a new player's story; the garden's level, which holds the doll, started from it
    // in relaxed play.
    run.ClickWidget("button_start");
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Diary"; }, 500), "no diary"))
        return;
    run.Frames(30);
    if (const IUserGameDataPtr story = VarSupports<IUserGameData>(run.Game()->GetParam("user_game_data")))
        story->SetPlayMode(pm_Untimed);
    if (!run.Check(PlayStartFromDiary(run, "garden_shapes"), "the garden's level did not start"))
        return;
    const auto play = PlayStartScreen(run);
    if (!run.Check(run.FramesUntil([&] {
                       return !run.Widget("GS_Game", "animation_group/start_level_anim") && !play->GetPaused();
                   }, 500),
                   "the start animation stayed"))
        return;
    run.Frames(30);
    // The task's text over the field waits for a click.
    if (run.Widget("GS_Game", "animation_group/task_quest")) {
        run.ClickWidget("animation_group/task_quest");
        run.FramesUntil([&] { return !run.Widget("GS_Game", "animation_group/task_quest"); }, 200);
    }
    run.Frames(30);
    run.Screenshot("amulet_level");
    // The amulet pressed with the mouse, the cursor then taken over the scene.
    run.ClickWidget("ui_group/button_amulet");
    run.Frames(20);
    run.Check(play->IsVoodooMode(), "the amulet's press did not start its mode");
    run.MoveTo(TPoint{300, 300});
    run.Frames(30);
    run.Screenshot("amulet_dark");
    // The light brought towards the doll: faint in the dim ring, whole in the bright disc.
    if (const IWidgetPtr doll = play->GetVoodooWidget()) {
        const TPoint at = WidgetScreenCentre(doll);
        for (const auto& [away, name] : {std::pair{80, "amulet_doll_far"}, std::pair{40, "amulet_doll_near"},
                                         std::pair{0, "amulet_doll_on"}}) {
            run.MoveTo(TPoint{at.X - away, at.Y - away / 2});
            run.Frames(10);
            run.Screenshot(name);
        }
    }
    run.ClickWidget("ui_group/button_amulet_return");
    run.Frames(20);
    run.Check(!play->IsVoodooMode(), "the return button did not end the mode");
    run.Screenshot("amulet_back");
}
