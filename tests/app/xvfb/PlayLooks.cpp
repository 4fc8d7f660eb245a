// A level of the demo played by clicks on the real window.
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Variant.h"
#include "model/LevelInterfaces.h"
#include "model/SceneInterfaces.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneClicks.h"
#include "tests/app/SceneDrags.h"
#include "tests/app/xvfb/XvfbScripts.h"

namespace {

std::vector<std::string> PlayLookEntries(const std::string& list)
{
    std::vector<std::string> entries;
    std::string entry;
    for (const char c : list + ";") {
        if (c != ';') {
            entry += c;
        } else if (!entry.empty()) {
            entries.push_back(entry);
            entry.clear();
        }
    }
    return entries;
}

}  // namespace

void LookPlayClicks(TXvfbRun& run)
{
    run.SetScript("play_clicks");
    const auto play = [&] { return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(run.Screen("GS_Game")); };
    // The player's first task, of hidden shapes, started from the diary.
    const std::string task = PlayStartCurrentTask(run, pm_Untimed);
    const std::vector<std::string> shapes = PlayStartTasksOfType(run.Game(), tt_HiddenShapes);
    if (!run.Check(!task.empty() && !shapes.empty() && task == shapes.front(),
                   "the hidden-shapes task did not start on the play screen from the diary"))
        return;
    const auto screen = play();
    if (!run.Check(run.FramesUntil([&] {
                       return !run.Widget("GS_Game", "animation_group/start_level_anim") && !screen->GetPaused();
                   }, 500),
                   "the start animation stayed"))
        return;
    run.Frames(20);
    const ILevelManagerPtr level = screen->GetLevelManager();
    const IPanelManagerPtr panel = screen->GetPanelGroup() ? screen->GetPanelGroup()->GetManager() : nullptr;
    const IWidgetPtr objects = screen->GetWidget("objects_group");
    if (!run.Check(level && panel && objects, "no level"))
        return;
    const std::int32_t start = level->GetCurentFocusObjCount();
    // Half of the main scene's hidden objects clicked where their pictures are opaque, each once its
    // item is in the panel and it takes the mouse.
    int clicked = 0;
    const std::vector<std::string> hidden =
        PlayLookEntries(VarToStr(screen->GetUGDScene()->GetParam("ho_names")));
    for (const std::string& entry : hidden) {
        if (clicked * 2 >= static_cast<int>(hidden.size()))
            break;
        std::string name = entry;
        name[name.find('/')] = '_';
        const IWidgetPtr widget = screen->GetWidget("objects_group/" + name);
        if (!widget || !panel->IsObjActive(screen->GetObjectDefFromWidget(widget)) || !widget->GetMouseStop())
            continue;
        const TPoint at = SceneClickPoint(objects, widget);
        if (at.X < 0)
            continue;
        run.Click(at);
        run.Frames(120);
        ++clicked;
    }
    run.Check(clicked > 0 && level->GetCurentFocusObjCount() == start - clicked,
              "the clicks found " + std::to_string(start - level->GetCurentFocusObjCount()) + " of " +
                  std::to_string(clicked) + " objects");
    run.Screenshot("play_clicks");
}

void LookPlacesGap(TXvfbRun& run)
{
    run.SetScript("places_gap");
    // The greenhouse started as the story starts it, its things picked up a player's second apart.
    run.ClickWidget("button_start");
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Diary"; }, 200), "no diary"))
        return;
    run.Frames(30);
    if (!run.Check(PlayStartFromDiary(run, "quest_greenhouse") && PlayClicksReady(run), "the greenhouse did not start"))
        return;
    const auto screen = std::dynamic_pointer_cast<TVelmora2GameScreenGame>(run.Screen("GS_Game"));
    const IWidgetPtr objects = screen->GetWidget("objects_group");
    for (const char* giver : {"spare_pots_l1", "spare_seeds_l1", "hook_on_rack_l1"}) {
        const IWidgetPtr area = screen->FindNearWidgetByName(nullptr, giver, "");
        if (!run.Check(area != nullptr, std::string("no ") + giver))
            return;
        run.Click(SceneClickPoint(objects, area));
        run.Frames(50);
    }
    run.MoveTo(TPoint{500, 100});
    run.Frames(150);
    run.Screenshot("places_gap_inventory");
    // The pots taken and put on their three places: the things behind them slide into the pots' place,
    // seen on their way and closed up.
    const IPanelManagerPtr panel = screen->GetPanelGroup()->GetManager();
    const ISceneObjectDefPtr pot = screen->GetObjectDefFromWidget(screen->FindNearWidgetByName(nullptr, "plant_pot_l1", ""));
    run.QueueClick(SceneDragItemPoint(panel, pot));
    run.Frames(50);
    // The pots in the hand, their count of places left beside them, over the field and over the panel.
    run.MoveTo(TPoint{420, 260});
    run.Frames(25);
    run.Screenshot("places_carried_field");
    run.MoveTo(TPoint{300, 700});
    run.Frames(25);
    run.Screenshot("places_carried_panel");
    for (const char* place : {"l1", "l2"}) {
        run.Click(SceneDropPoint(SceneDragLocation(pot, place)));
        run.Frames(50);
    }
    run.Screenshot("places_carried_one_left");
    run.Click(SceneDropPoint(SceneDragLocation(pot, "l3")));
    run.Frames(12);
    run.Screenshot("places_gap_sliding");
    run.MoveTo(TPoint{200, 720});
    run.Frames(80);
    run.Check(!screen->GetDragging(), "the pots stay carried");
    run.Screenshot("places_gap_after_pots");
    // The seeds taken where they are drawn now.
    const ISceneObjectDefPtr seeds =
        screen->GetObjectDefFromWidget(screen->FindNearWidgetByName(nullptr, "seed_packet_l1", ""));
    run.QueueClick(SceneDragItemPoint(panel, seeds));
    run.Frames(3);
    run.Check(screen->GetMovingObjDef() == seeds, "the press did not take the seeds");
    run.MoveTo(TPoint{500, 300});
    run.Frames(30);
    run.Screenshot("places_gap_closed");
}

void LookCloseUp(TXvfbRun& run)
{
    run.SetScript("close_up");
    // The names level's desk drawer opened: the close-up comes (frames 20 ms apart) and says how it
    // closes; the hint's line for nothing in its sight over it; a press beside it closes it.
    run.ClickWidget("button_start");
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Diary"; }, 200), "no diary"))
        return;
    run.Frames(30);
    if (!run.Check(PlayStartFromDiary(run, "names_list") && PlayClicksReady(run), "the names level did not start"))
        return;
    const auto screen = std::dynamic_pointer_cast<TVelmora2GameScreenGame>(run.Screen("GS_Game"));
    const IWidgetPtr objects = screen->GetWidget("objects_group");
    const IWidgetPtr drawer = screen->GetWidget("objects_group/desk_drawer_l1");
    if (!run.Check(objects && drawer, "no desk drawer"))
        return;
    run.Frames(60);
    run.Click(SceneClickPoint(objects, drawer));
    int shown = 0;
    for (const int frame : {10, 20, 25, 30, 40, 60}) {
        run.Frames(frame - shown);
        shown = frame;
        run.Screenshot("close_up_" + std::to_string(frame));
    }
    run.Check(screen->GetCurrentApproachWidget() != nullptr, "the close-up did not open");
    screen->GetLevelManager()->ShowInstantHint("hint_cupidon_out_of_cash");
    run.Frames(20);
    run.Screenshot("close_up_hint_line");
    run.Click(TPoint{100, 100});
    run.Frames(40);
    run.Check(screen->GetCurrentApproachWidget() == nullptr, "the press beside the close-up did not close it");
    run.Screenshot("close_up_closed");
}
