// The play screen's amulet label, the found doll's dialog, a found thing's name on a games room's view
// and a shine under the magnifying glass, on the real window (not in CI).
#include <memory>
#include <string>

#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/PlayStart.h"
#include "tests/app/xvfb/XvfbScripts.h"

namespace {

// The task started from the diary over the main menu, past its start animation and its quest text.
bool HudLookStart(TXvfbRun& run, const std::string& task)
{
    // The diary is opened over the main menu, so the start waits up to 200 frames for it and gives
    // up without it.
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Main"; }, 200), "no main menu"))
        return false;
    run.Frames(30);
    return LooksStartFromDiary(run, task);
}

}  // namespace

// Presses the amulet button, clicks the garden's doll and follows its dialog from opening to the
// click on it. The doll's widget is fetched before the amulet is pressed, and a level without one
// ends the script.
void LookHudDoll(TXvfbRun& run)
{
    run.SetScript("hud_doll");
    if (!HudLookStart(run, "garden_shapes"))
        return;
    const auto play = PlayStartScreen(run);
    const IWidgetPtr doll = play->GetVoodooWidget();
    if (!run.Check(doll != nullptr, "no doll in the garden"))
        return;
    run.ClickWidget("ui_group/button_amulet");
    run.Frames(20);
    run.MoveTo(WidgetScreenCentre(doll));
    run.Frames(30);
    run.Click(WidgetScreenCentre(doll));
    // The dialog is looked up afresh at every frame, since it exists under animation_group only
    // once the click on the doll has brought it.
    if (!run.Check(run.FramesUntil([&] { return run.Widget("GS_Game", "animation_group/voodoo_dialog") != nullptr; }, 100),
                   "no dialog for the doll"))
        return;
    run.MoveTo(TPoint{900, 500});
    run.Frames(20);
    run.Screenshot("hud_doll_dialog");
    run.ClickWidget("animation_group/voodoo_dialog");
    run.Frames(40);
    run.Screenshot("hud_doll_taken");
}

void LookHudAttic(TXvfbRun& run)
{
    run.SetScript("hud_attic");
    if (!HudLookStart(run, "identical_pairs"))
        return;
    run.MoveTo(TPoint{700, 300});
    run.Frames(20);
    run.Screenshot("hud_attic_no_doll");
    const auto play = PlayStartScreen(run);
    // The three presses lie on one line, y 655, at x 480, 512 and 545, so they cover the label's
    // width and not just one spot.
    for (const TPoint at : {TPoint{480, 655}, TPoint{512, 655}, TPoint{545, 655}}) {
        run.Click(at);
        run.Frames(10);
    }
    // The count is read once after all three presses: a single mistake among them makes it
    // non-zero.
    run.Check(play->GetWrongClicks() == 0, "a press on the amulet's label was a mistake");
}

void LookHudQuill(TXvfbRun& run)
{
    run.SetScript("hud_quill");
    if (!HudLookStart(run, "games_room_b") || !LooksClickIn(run, "objects_group", "drawer_pyramid_l1"))
        return;
    run.Frames(40);
    const auto quest = [&] { return run.Widget("GS_Game", "animation_group/task_quest") != nullptr; };
    // The press is made only while the quest text is up. Without that test it would land in the
    // room itself.
    if (quest())
        run.Click(TPoint{512, 200});
    // The result is not used: after 400 frames at most the script goes on to the next click, whose
    // own result decides.
    run.FramesUntil([&] { return !quest(); }, 400);
    if (!LooksClickIn(run, "approaches_group/view_pyramid", "spare_case_l1"))
        return;
    run.Frames(40);
    const IWidgetPtr view = run.Widget("GS_Game", "approaches_group/view_pyramid");
    std::string quill;
    // The quill may lie at either of two places. The loop does not stop at the first, so if both
    // were visible the name kept would be quill_l2.
    for (const char* place : {"quill_l1", "quill_l2"})
        if (view && view->GetWidget(place) && view->GetWidget(place)->GetVisible())
            quill = place;
    // The empty name is tested first, so no click is tried for a quill that was not found.
    if (!run.Check(!quill.empty(), "the quill did not show") ||
        !LooksClickIn(run, "approaches_group/view_pyramid", quill))
        return;
    run.Frames(20);
    run.Screenshot("hud_quill_name");
}

void LookHudShine(TXvfbRun& run)
{
    run.SetScript("hud_shine");
    if (!HudLookStart(run, "games_room_d"))
        return;
    const auto play = PlayStartScreen(run);
    run.MoveTo(TPoint{500, 300});
    // True only while a live shine effect exists and the last object it was given is one of the
    // two named drawers. Both pointers are tested before the name is read.
    const auto aside = [&] {
        const IWidgetPtr shine = run.Widget("GS_Game", "animation_group/shine_effect");
        const IWidgetPtr on = play->GetLastShineObject();
        return shine && !shine->GetDead() && on &&
               (on->GetName() == "drawer_gear_l1" || on->GetName() == "drawer_graph_l1");
    };
    // The script does not choose where the shine appears, it only waits for a fitting one, hence
    // the long limit of 20000 frames.
    if (!run.Check(run.FramesUntil(aside, 20000), "no shine on the outer drawers"))
        return;
    run.Frames(30);
    run.Screenshot("hud_shine_room");
    // The wait for GS_Magnifier runs only if the click on the magnifier succeeded.
    if (!LooksClickIn(run, "objects_group", "magnifier_l1") ||
        !run.Check(run.FramesUntil([&] { return run.Top() == "GS_Magnifier"; }, 200), "no magnifying glass"))
        return;
    run.Frames(30);
    run.Screenshot("hud_shine_magnifier");
}
