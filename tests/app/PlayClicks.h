// A level of the running demo played on the play screen by clicks alone, as a player would: each
// object the panel asks for clicked where its picture is opaque and the frame shows it (SceneClicks.h,
// SceneDrawn.h: an object a player cannot see is a failure, not a click), the doll with the
// amulet and its dialog pressed away, close-up views opened through the scene's active areas when
// what is left lies in them. Shared by the headless runs (TDemoRun) and the real-window runner
// (TXvfbRun), which both answer Game, Screen, Widget, Top, QueueClick, ClickWidget, Frames,
// FramesUntil and InputDone.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "model/LevelInterfaces.h"
#include "model/SceneInterfaces.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneClicks.h"
#include "tests/app/SceneDrawn.h"
#include "tests/play/PlayScreenTestAccess.h"

// The level on the play screen was won or lost.
inline bool PlayClicksEnded(const std::shared_ptr<TVelmora2GameScreenGame>& play)
{
    return play && (TPlayScreenTestAccess::LevelState(*play).levelEnded ||
                    (play->GetUGDTask() && play->GetUGDTask()->GetCompleted()));
}

// Whether a player would click the scene-object widget: it shows, takes the mouse, and is the doll
// or an object of the level's kind whose panel item asks for it.
inline bool PlayClicksWanted(const std::shared_ptr<TVelmora2GameScreenGame>& play, const IWidgetPtr& widget)
{
    ISceneObjectDefPtr object;
    ISceneObjectLocationPtr location;
    if (!widget || !widget->GetVisible() || !widget->GetMouseStop() ||
        !play->GetObjectDefAndLocationFromWidget(widget, object, location) || !object)
        return false;
    const TSceneObjectType type = object->GetObjectType();
    if (type == sot_Voodoo)
        return true;
    const IPanelManagerPtr panel = play->GetPanelGroup() ? play->GetPanelGroup()->GetManager() : nullptr;
    if (!panel || !panel->IsObjActive(object))
        return false;
    return type == sot_HiddenObject || type == sot_HiddenPart || type == sot_IdenticalObject;
}

// A wanted widget of the group with a screen point to click it; false when there is none.
inline bool PlayClicksNext(const std::shared_ptr<TVelmora2GameScreenGame>& play, const IWidgetPtr& group,
                           IWidgetPtr& found, TPoint& at)
{
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        if (!PlayClicksWanted(play, child))
            continue;
        const TPoint point = SceneClickPoint(group, child);
        if (point.X < 0)
            continue;
        found = child;
        at = point;
        return true;
    }
    return false;
}

// Empty when the frame shows the widget at the point, or at another point of it that its group
// answers (the point moved there); otherwise a line saying the widget is not drawn.
template <class TRun>
std::string PlayClicksShownPoint(const TRun& run, const IWidgetPtr& widget, TPoint& at)
{
    std::string hidden = SceneDrawnAt(run, widget, at);
    if (hidden.empty())
        return {};
    const TSceneDrawing drawing = SceneDrawAlone(run.Engine(), widget);
    const TPoint shown = SceneClickPoint(Supports<IWidget>(widget->GetOwner()), widget, 675,
                                         [&](TPoint p) { return SceneShownAt(run.Engine(), drawing, p); });
    if (shown.X < 0)
        return hidden;
    at = shown;
    return {};
}

// What of the running level's scene is not drawn: the background and the objects panel's back.
// Empty when both show (most of the panel, a good part of the background: objects stand on it).
template <class TRun>
std::string PlayClicksSceneDrawn(const TRun& run)
{
    const auto play = PlayStartScreen(run);
    if (!play)
        return "no play screen; ";
    return SceneDrawnShare(run, play->GetWidget("background_group"), "the scene's background", 0.3) +
           SceneDrawnShare(run, play->GetWidget("panel_inside"), "the objects panel", 0.5);
}

// The next active area of the main scene not pressed before, pressed where its picture is opaque
// and the frame shows it, with frames until the close-up view it opens shows; false when none is
// left. An area that is not drawn is added to `report`.
template <class TRun>
bool PlayClicksOpenView(TRun& run, std::vector<IWidgetPtr>& pressed, std::string* report = nullptr)
{
    const auto play = PlayStartScreen(run);
    const IWidgetPtr group = play->GetWidget("objects_group");
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr location;
        if (!child->GetVisible() || !child->GetMouseStop() ||
            std::find(pressed.begin(), pressed.end(), child) != pressed.end() ||
            !play->GetObjectDefAndLocationFromWidget(child, object, location) || !object ||
            object->GetObjectType() != sot_ActiveArea)
            continue;
        pressed.push_back(child);
        TPoint at = SceneClickPoint(group, child);
        if (at.X < 0)
            continue;
        // A glow passing over the area changes its pixels for a moment: the eye waits it out.
        run.FramesUntil([&] {
            TPoint point = at;
            return PlayClicksShownPoint(run, child, point).empty();
        }, 150);
        if (std::string hidden = PlayClicksShownPoint(run, child, at); !hidden.empty() && report)
            *report += hidden;
        run.QueueClick(at);
        run.FramesUntil([&] { return run.InputDone() && play->GetCurrentApproachWidget() != nullptr; }, 100);
        run.Frames(25);
        return true;
    }
    return false;
}

// Frames until the level on top has ended its start animation and runs; the task's quest text, when
// it shows, pressed away (it takes the first click). Whether the level runs.
template <class TRun>
bool PlayClicksReady(TRun& run)
{
    const auto play = PlayStartScreen(run);
    if (!play || !run.FramesUntil([&] {
            return run.Top() == "GS_Game" && !run.Widget("GS_Game", "animation_group/start_level_anim") &&
                   !play->GetPaused();
        }))
        return false;
    if (play->GetQuestShown())
        run.QueueClick(TPoint{512, 300});
    return run.FramesUntil([&] { return !play->GetQuestShown() && run.InputDone(); });
}

// The wanted widget clicked at the point (the doll with the amulet first), with frames until the
// level took it. Empty when it did; otherwise what went wrong.
template <class TRun>
std::string PlayClicksClick(TRun& run, const IWidgetPtr& widget, TPoint at)
{
    const auto play = PlayStartScreen(run);
    ISceneObjectDefPtr object;
    ISceneObjectLocationPtr location;
    play->GetObjectDefAndLocationFromWidget(widget, object, location);
    // The doll hides by design: the amulet tells where it is.
    if (object->GetObjectType() != sot_Voodoo)
        if (std::string hidden = PlayClicksShownPoint(run, widget, at); !hidden.empty())
            return hidden;
    if (object->GetObjectType() == sot_Voodoo && !play->IsVoodooMode()) {
        run.ClickWidget("ui_group/button_amulet");
        run.FramesUntil([&] { return play->IsVoodooMode() && run.InputDone(); }, 20);
    }
    const std::int32_t before = play->GetLevelManager()->GetCurentFocusObjCount();
    run.QueueClick(at);
    // A doll's find completes when its dialog goes.
    if (!run.FramesUntil(
            [&] {
                return run.Top() != "GS_Game" ||
                       (run.InputDone() &&
                        (PlayClicksEnded(play) || run.Widget("GS_Game", "animation_group/voodoo_dialog") ||
                         play->GetLevelManager()->GetCurentFocusObjCount() < before));
            },
            500))
        return "the click on " + widget->GetName() + " at " + std::to_string(at.X) + "," + std::to_string(at.Y) +
               " found nothing; ";
    return {};
}

// A problem added to a report once: a driver that retries says each thing once.
inline void PlayClicksReport(std::string& report, const std::string& problem)
{
    if (!problem.empty() && report.find(problem) == std::string::npos)
        report += problem;
}

// The level on top clicked until it has ended (at most `rounds` clicks and waits), its objects in
// the groups (paths of the play screen) and the open close-up view. Empty when it ended; otherwise
// what went wrong: each click the level did not take, and what was left.
template <class TRun>
std::string PlayClicksUntilWon(TRun& run, const std::vector<std::string>& groups, int rounds = 200)
{
    const auto play = PlayStartScreen(run);
    if (!play || !play->GetLevelManager())
        return "no level on the play screen";
    std::string report;
    std::vector<IWidgetPtr> areas;
    for (int round = 0; round < rounds && !PlayClicksEnded(play); ++round) {
        // A found doll's dialog goes with a click.
        if (run.Widget("GS_Game", "animation_group/voodoo_dialog")) {
            run.ClickWidget("animation_group/voodoo_dialog");
            run.FramesUntil([&] { return !run.Widget("GS_Game", "animation_group/voodoo_dialog"); }, 50);
            continue;
        }
        IWidgetPtr widget;
        TPoint at{-1, -1};
        if (const IWidgetPtr view = play->GetCurrentApproachWidget())
            PlayClicksNext(play, view, widget, at);
        for (const std::string& group : groups)
            if (!widget && PlayClicksNext(play, play->GetWidget(group), widget, at))
                break;
        if (!widget) {
            // What is left lies in a close-up view: the scene's areas open them.
            if (!play->GetCurrentApproachWidget() && PlayClicksOpenView(run, areas, &report))
                continue;
            run.Frames(5);
            continue;
        }
        PlayClicksReport(report, PlayClicksClick(run, widget, at));
    }
    if (!PlayClicksEnded(play))
        report += "still to find " + std::to_string(play->GetLevelManager()->GetCurentFocusObjCount()) + ", found " +
                  play->GetLevelManager()->GetDiscoveredObjectsNames(play->GetUGDScene());
    return report;
}
