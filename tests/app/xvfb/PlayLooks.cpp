// A level of the demo played by clicks on the real window.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/core/Variant.h"
#include "level/PanelManagers.h"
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

// The diary opened by the main menu's start button and the task's level started from it, ready for
// clicks; false, with the check's line, when it did not start.
bool PlayLookStartFromDiary(TXvfbRun& run, const std::string& task, const std::string& what)
{
    run.ClickWidget("button_start");
    if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Diary"; }, 200), "no diary"))
        return false;
    run.Frames(30);
    return run.Check(PlayStartFromDiary(run, task) && PlayClicksReady(run), what + " did not start");
}

// The names level's play screen and its desk drawer in the room.
struct TPlayLookDesk {
    std::shared_ptr<TVelmora2GameScreenGame> screen;
    IWidgetPtr objects, drawer;
};

// The names level started from the diary, its desk drawer found; false, with the check's line, when
// the level did not start or has no drawer.
bool PlayLookStartAtTheDesk(TXvfbRun& run, TPlayLookDesk& desk)
{
    if (!PlayLookStartFromDiary(run, "names_list", "the names level"))
        return false;
    desk.screen = std::dynamic_pointer_cast<TVelmora2GameScreenGame>(run.Screen("GS_Game"));
    desk.objects = desk.screen->GetWidget("objects_group");
    desk.drawer = desk.screen->GetWidget("objects_group/desk_drawer_l1");
    return run.Check(desk.objects && desk.drawer, "no desk drawer");
}

// The level left for the main menu through the in-game menu and its question; with `shots`, the menu
// and the question shot as "<shots>_menu" and "<shots>_query". False, with the check's line, when a
// screen did not come.
bool PlayLookLeaveForMain(TXvfbRun& run, const std::string& shots = "")
{
    run.ClickWidget("ui_group/buttons/button_menu");
    if (!run.Check(LooksSettled(run, "GS_GameMenu"), "no in-game menu"))
        return false;
    if (!shots.empty())
        run.Screenshot(shots + "_menu");
    run.ClickWidget("button_main_menu");
    if (!run.Check(LooksSettled(run, "GS_QueryMainMenu"), "no question"))
        return false;
    if (!shots.empty())
        run.Screenshot(shots + "_query");
    run.ClickWidget("button_yes");
    return run.Check(LooksSettled(run, "GS_Main"), "the level was not left for the main menu");
}

// From the main menu, the names level picked on the map and its Play button pressed; false when no
// map came.
bool PlayLookNamesFromTheMap(TXvfbRun& run)
{
    run.ClickWidget("button_map");
    if (!run.Check(LooksSettled(run, "GS_SelectTask"), "no map"))
        return false;
    run.ClickWidget("labels_group/label_names_list");
    run.Frames(10);
    run.ClickWidget("button_start");
    return true;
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
    if (!PlayLookStartFromDiary(run, "quest_greenhouse", "the greenhouse"))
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
    TPlayLookDesk desk;
    if (!PlayLookStartAtTheDesk(run, desk))
        return;
    const auto& screen = desk.screen;
    run.Frames(60);
    run.Click(SceneClickPoint(desk.objects, desk.drawer));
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

void LooksHintFlight(TXvfbRun& run, const std::string& name)
{
    const auto screen = std::dynamic_pointer_cast<TVelmora2GameScreenGame>(run.Screen("GS_Game"));
    if (!run.Check(run.FramesUntil([&] { return screen->GetHintElapsed() >= screen->GetHintPeriod(); }, 1500),
                   "the hint never got ready"))
        return;
    const TPoint button = run.Centre("ui_group/hint_group/button_hint");
    run.Click(button);
    bool halfWay = false, arrived = false;
    for (int frame = 0; frame < 200 && !arrived; ++frame) {
        const IWidgetPtr animations = screen->GetWidget("animation_group");
        const IWidgetCollectionPtr children = animations ? animations->GetWidgets() : nullptr;
        for (int i = 0; children && i < children->GetCount(); ++i) {
            const IWidgetPtr flight = children->GetItemsI(i);
            const IWidgetPtr arrow = flight->GetName().rfind("hint_scenario_", 0) == 0
                                         ? flight->GetWidget("hint_arrow_move")
                                         : nullptr;
            if (!arrow)
                continue;
            const std::int32_t left = arrow->GetPropertyValue("timetolive").AsInteger() -
                                      arrow->GetPropertyValue("currenttime").AsInteger();
            if (!halfWay && left * 2 <= arrow->GetPropertyValue("timetolive").AsInteger()) {
                halfWay = true;
                run.Screenshot(name + "_way");
            }
            if (left <= 20) {
                arrived = true;
                run.Screenshot(name + "_arrived");
            }
        }
        run.Frame();
    }
    run.Check(arrived, "no arrow arrived");
    run.Frames(25);
    run.Screenshot(name + "_circle");
    run.MoveTo(TPoint{512, 20});
}

void LookHintAim(TXvfbRun& run)
{
    run.SetScript("hint_aim");
    // The hint in the pairs level, whose halves show the attic from a shift, and inside the names
    // level's desk close-up.
    if (!PlayLookStartFromDiary(run, "identical_pairs", "the pairs level"))
        return;
    LooksHintFlight(run, "hint_aim_pairs");
    if (!PlayLookLeaveForMain(run))
        return;
    TPlayLookDesk desk;
    if (!PlayLookStartAtTheDesk(run, desk))
        return;
    const auto& screen = desk.screen;
    run.Click(SceneClickPoint(desk.objects, desk.drawer));
    if (!run.Check(run.FramesUntil([&] { return screen->GetCurrentApproachWidget() != nullptr; }, 100),
                   "the close-up did not open"))
        return;
    run.Frames(40);
    LooksHintFlight(run, "hint_aim_close_up");
}

void LookClockWord(TXvfbRun& run)
{
    run.SetScript("clock_word");
    // Two of the parlour's levels, each dealt for itself: the room at the start, the mantel clock's line
    // after a click on its ink, and the desk's close-up its word speaks of.
    for (const std::string task : {"names_list", "stylist_shapes"}) {
        if (!PlayLookStartFromDiary(run, task, task))
            return;
        const auto screen = std::dynamic_pointer_cast<TVelmora2GameScreenGame>(run.Screen("GS_Game"));
        const IWidgetPtr objects = screen->GetWidget("objects_group");
        const IWidgetPtr clock = screen->GetWidget("objects_group/mantel_clock_l1");
        const IWidgetPtr drawer = screen->GetWidget("objects_group/desk_drawer_l1");
        if (!run.Check(objects && clock && drawer, "no clock or desk drawer"))
            return;
        run.Frames(100);
        run.Screenshot("clock_word_" + task + "_deal");
        run.Click(SceneClickPoint(objects, clock));
        run.Frames(20);
        run.Screenshot("clock_word_" + task + "_line");
        run.Click(SceneClickPoint(objects, drawer));
        run.Frames(60);
        run.Check(screen->GetCurrentApproachWidget() != nullptr, "the close-up did not open");
        run.Screenshot("clock_word_" + task + "_close_up");
        run.Click(TPoint{100, 100});
        run.Frames(40);
        if (!PlayLookLeaveForMain(run))
            return;
    }
}

void LookHintLineLeft(TXvfbRun& run)
{
    run.SetScript("hint_line_left");
    // The names level started from the diary, the mantel clock's line shown by a click and the level
    // left while the line rises, through the in-game menu, and started again through the map; then the
    // clock's line shown again and the level restarted while it fades. The next level's loading and
    // start are shot every few frames: no old line over them.
    if (!PlayLookStartFromDiary(run, "names_list", "the names level"))
        return;
    const auto play = [&] { return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(run.Screen("GS_Game")); };
    const auto clickTheClock = [&](int frames, const std::string& shot) {
        const IWidgetPtr objects = play()->GetWidget("objects_group");
        const IWidgetPtr clock = play()->GetWidget("objects_group/mantel_clock_l1");
        if (!run.Check(objects && clock, "no mantel clock"))
            return false;
        run.Frames(30);
        run.Click(SceneClickPoint(objects, clock));
        run.Frames(frames);
        run.Screenshot(shot);
        return true;
    };
    const auto shootTheStart = [&](const std::string& shots) {
        for (int shot = 0; shot < 12; ++shot) {
            run.Frames(6);
            run.Screenshot(shots + "_" + std::to_string(shot));
        }
        run.Check(PlayStartWaitLevel(run, 1500) && PlayClicksReady(run), "the level did not start again");
        run.Frames(20);
        run.Screenshot(shots + "_running");
    };
    if (!clickTheClock(4, "hint_line_left_rising"))
        return;
    if (!PlayLookLeaveForMain(run))
        return;
    if (!PlayLookNamesFromTheMap(run))
        return;
    shootTheStart("hint_line_left_map");
    if (!clickTheClock(275, "hint_line_left_fading"))
        return;
    run.ClickWidget("ui_group/buttons/button_menu");
    if (!run.Check(LooksSettled(run, "GS_GameMenu"), "no in-game menu"))
        return;
    run.ClickWidget("button_restart");
    if (!run.Check(LooksSettled(run, "GS_QueryRestart"), "no question"))
        return;
    run.ClickWidget("button_yes");
    shootTheStart("hint_line_left_restart");
}

void LookNamesAgain(TXvfbRun& run)
{
    run.SetScript("names_again");
    // The names level started from the diary, three names found, left through the in-game menu, and
    // started again through the map; then the name at the top of the first column found: the names
    // below it move up, and every name still to find stays drawn.
    if (!PlayLookStartFromDiary(run, "names_list", "the names level"))
        return;
    const auto play = [&] { return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(run.Screen("GS_Game")); };
    for (int found = 0; found < 3; ++found) {
        IWidgetPtr widget;
        TPoint at{-1, -1};
        if (!run.Check(PlayClicksNext(play(), play()->GetWidget("objects_group"), widget, at), "nothing to find"))
            return;
        run.Check(PlayClicksClick(run, widget, at).empty(), "a click found nothing");
        run.Frames(60);
    }
    run.Screenshot("names_again_left");
    if (!PlayLookLeaveForMain(run, "names_again"))
        return;
    if (!PlayLookNamesFromTheMap(run))
        return;
    if (!run.Check(PlayStartWaitLevel(run, 1500) && PlayClicksReady(run), "the names level did not start again"))
        return;
    run.Frames(30);
    run.Screenshot("names_again_started");
    const IPanelManagerPtr panel = play()->GetPanelGroup()->GetManager();
    const IWidgetPtr objects = play()->GetWidget("objects_group");
    const std::int32_t rowHeight = play()->GetPanelGroup()->GetPropertyValue("names_row_height").AsInteger();
    // The first name from the top of the first column whose object is drawn in the room, found; the
    // other names, read from the frame at every frame until the names below it have moved up.
    IWidgetPtr first, found;
    TPoint at{-1, -1};
    std::vector<IWidgetPtr> names;
    if (const auto items = std::dynamic_pointer_cast<TAbstractPanelManager>(panel))
        for (std::int32_t i = 0; i < items->GetItemsCount(); ++i)
            if (const IWidgetPtr name = items->GetItems()[static_cast<std::size_t>(i)].Widget)
                names.push_back(name);
    const IWidgetCollectionPtr children = objects->GetWidgets();
    for (int i = 0; i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        const IWidgetPtr item = panel->GetWidgetInPanelByObj(play()->GetObjectDefFromWidget(child));
        if (!item || !PlayClicksWanted(play(), child) || SceneClickPoint(objects, child).X < 0)
            continue;
        if (!first || std::make_pair(item->GetAnchorLeft(), item->GetAnchorTop()) <
                          std::make_pair(first->GetAnchorLeft(), first->GetAnchorTop())) {
            first = item;
            found = child;
        }
    }
    if (!run.Check(found != nullptr && names.size() > 1, "no name to find"))
        return;
    names.erase(std::remove(names.begin(), names.end(), first), names.end());
    at = SceneClickPoint(objects, found);
    run.Check(PlayClicksClick(run, found, at).empty(), "the click on the first name's object found nothing");
    std::string missing;
    for (int frame = 1; frame <= 120; ++frame) {
        run.Frame();
        for (const IWidgetPtr& name : names)
            if (missing.find(name->GetName() + " ") == std::string::npos &&
                !SceneShownAtOrBelow(run.Engine(), name, rowHeight))
                missing += name->GetName() + " (frame " + std::to_string(frame) + ") ";
        if (frame == 10 || frame == 30 || frame == 60 || frame == 120)
            run.Screenshot("names_again_found_" + std::to_string(frame));
    }
    run.Check(missing.empty(), "names still to find left the frame: " + missing);
}
