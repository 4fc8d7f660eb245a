// The loop of levels on the real window: the diary, a level it starts, the diary again.
#include "tests/app/xvfb/XvfbScripts.h"

#include "diary/Velmora2GameScreenDiary.h"
#include "framework/GameScreen.h"
#include "model/SceneInterfaces.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DiaryLabels.h"
#include "tests/app/SceneClicks.h"

namespace {

bool LoopLookSettled(TXvfbRun& run, const std::string& name, int limit = 500)
{
    return run.FramesUntil([&] {
        const auto screen = std::dynamic_pointer_cast<TGameScreen>(run.Screen(name));
        return run.Top() == name && screen && screen->GetState() == gss_Normal &&
               screen->GetTimeSinceShown() > 2 * GameScreenClickGuardMs;
    }, limit);
}

}  // namespace

void LookDiaryLoop(TXvfbRun& run)
{
    run.SetScript("diary_loop");
    run.ClickWidget("button_start");
    if (!run.Check(LoopLookSettled(run, "GS_Diary"), "the start button does not lead to the diary"))
        return;
    run.Frames(30);
    run.Screenshot("diary_loop_diary");

    // The second task picked and started with two clicks on its label.
    run.ClickWidget(DiaryLabelPath(run, "names_list"));
    run.Frames(10);
    run.ClickWidget(DiaryLabelPath(run, "names_list", true));
    const auto play = [&] { return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(run.Screen("GS_Game")); };
    if (!run.Check(run.FramesUntil([&] {
                       return run.Top() == "GS_Game" && play() && play()->GetLevelStarted() && play()->GetUGDTask() &&
                              play()->GetUGDTask()->GetName() == "names_list" && !play()->GetPaused() &&
                              !run.Widget("GS_Game", "animation_group/start_level_anim");
                   }, 1500),
                   "the diary does not start the level"))
        return;
    run.Frames(60);
    // The quest text holds the scene until a click ends it.
    if (play()->GetQuestShown())
        run.Click(TPoint{512, 300});
    run.FramesUntil([&] { return !play()->GetQuestShown(); }, 100);
    // A few objects found by clicks where the panel asks for them.
    const IWidgetPtr objects = play()->GetWidget("objects_group");
    const IPanelManagerPtr panel = play()->GetPanelGroup() ? play()->GetPanelGroup()->GetManager() : nullptr;
    const auto target = [&]() -> TPoint {
        const IWidgetCollectionPtr children = objects ? objects->GetWidgets() : nullptr;
        for (int i = 0; panel && children && i < children->GetCount(); ++i) {
            const IWidgetPtr widget = children->GetItemsI(i);
            const ISceneObjectDefPtr object = widget ? play()->GetObjectDefFromWidget(widget) : nullptr;
            if (!object || !panel->IsObjActive(object))
                continue;
            const TPoint at = SceneClickPoint(objects, widget,
                                              static_cast<std::int32_t>(play()->GetWidget("ui_group")->GetTop()));
            if (at.X >= 0)
                return at;
        }
        return TPoint{-1, -1};
    };
    int clicked = 0;
    for (int round = 0; round < 60 && clicked < 4; ++round) {
        const TPoint at = target();
        if (at.X < 0) {
            run.Frames(10);
            continue;
        }
        run.Click(at);
        run.Frames(40);
        ++clicked;
    }
    run.Check(clicked > 0, "no object clicked");
    run.Screenshot("diary_loop_level");

    // The level won for the rest; the stage's twins lose their turn ("pos_in_stage") before, so that
    // the diary stays shown with two tasks open rather than starting the twins by themselves.
    const IUGDTaskPtr pairs = play()->GetUGDStage()->GetTasks()->GetItems(TVariant("identical_pairs"));
    if (pairs)
        pairs->SetParam("pos_in_stage", TVariant(std::int32_t{-1}));
    play()->WinTask();
    if (!run.Check(LoopLookSettled(run, "GS_LevelStat", 1500), "no statistics after the win"))
        return;
    run.ClickWidget("button_close");
    if (!run.Check(LoopLookSettled(run, "GS_Diary", 1500), "the diary does not come back"))
        return;
    run.Frames(30);
    const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(run.Screen("GS_Diary"));
    run.Check(diary && diary->GetCurrentTaskName() == "shapes_timed", "the open task is not the current one");
    run.Screenshot("diary_loop_again");
}
