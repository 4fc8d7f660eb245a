// A places level of the running demo played by the mouse alone: its active areas clicked until the
// inventory holds what they give (an object handed over directly carried onto its place at once),
// then each object dragged from the inventory onto its place (SceneDrags.h), the inventory scrolled
// by its arrows where one is out of view. An area or an inventory item the frame does not show is a
// failure (SceneDrawn.h). Shared by the headless runs (TDemoRun) and the
// real-window runner (TXvfbRun), which both answer Widget, Top, QueueClick, QueueDrag, QueueMove,
// ClickWidget, Frames, FramesUntil and InputDone.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "level/FindPlacesPanel.h"
#include "model/LevelInterfaces.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneClicks.h"
#include "tests/app/SceneDrags.h"

// The scene's found list.
inline std::string ScenePlacesFound(const std::shared_ptr<TVelmora2GameScreenGame>& play)
{
    return play->GetLevelManager() ? play->GetLevelManager()->GetDiscoveredObjectsNames(play->GetUGDScene())
                                   : std::string();
}

inline bool ScenePlacesPlaced(const std::shared_ptr<TVelmora2GameScreenGame>& play, const std::string& entry)
{
    return ScenePlacesFound(play).find(";" + entry + ";") != std::string::npos;
}

// The first place ("do_names" entry) of the object not yet filled, with its location; empty when
// every place of the object is filled.
inline ISceneObjectLocationPtr ScenePlacesFor(const std::shared_ptr<TVelmora2GameScreenGame>& play,
                                              const ISceneObjectDefPtr& object, std::string& entry)
{
    const std::string found = ScenePlacesFound(play);
    for (const std::string& place : PlayStartEntries(VarToStr(play->GetUGDScene()->GetParam("do_names")))) {
        if (!object || place.rfind(object->GetName() + "/", 0) != 0 || found.find(";" + place + ";") != std::string::npos)
            continue;
        entry = place;
        return SceneDragLocation(object, place.substr(place.find('/') + 1));
    }
    return nullptr;
}

// An inventory item whose centre lies in the panel's visible part.
inline bool ScenePlacesInView(const std::shared_ptr<TVelmora2GameScreenGame>& play, const IWidgetPtr& item)
{
    const IWidgetPtr panel = std::dynamic_pointer_cast<IWidget>(play->GetPanelGroup());
    const std::int32_t left = -panel->ScreenToWidget(TPoint{0, 0}).X;
    const auto width = static_cast<std::int32_t>(VarToFloat(panel->GetPropertyValue("disposable_all_items_max_width")));
    const std::int32_t x = WidgetScreenCentre(item).X;
    return x > left && x < left + width;
}

// The places level on top played until it ends. Empty when it ended with every place filled;
// otherwise what went wrong.
template <class TRun>
std::string ScenePlacesUntilWon(TRun& run)
{
    const auto play = PlayStartScreen(run);
    const auto manager = play && play->GetPanelGroup()
                             ? std::dynamic_pointer_cast<TFindPlacesPanelManager>(play->GetPanelGroup()->GetManager())
                             : nullptr;
    if (!manager || !play->GetUGDScene())
        return "no places level on the play screen";
    const auto until = [&](const std::function<bool()>& predicate) {
        return run.FramesUntil([&] { return predicate() || run.Top() != "GS_Game"; }, 500);
    };
    // The carried object dropped on its next place.
    const auto dropCarried = [&]() -> std::string {
        std::string place;
        const ISceneObjectDefPtr carried = play->GetMovingObjDef();
        const ISceneObjectLocationPtr location = carried ? ScenePlacesFor(play, carried, place) : nullptr;
        if (carried && !location && carried->GetLocations() && carried->GetLocations()->GetCount() > 0) {
            // Every place of it counted already (taken from where it stood): put back where it came from.
            const ISceneObjectLocationPtr home = carried->GetLocations()->GetItems(TVariant(std::int32_t{0}));
            run.QueueClick(SceneDropPoint(home));
            if (!until([&] { return !play->GetDragging(); }))
                return "the carried " + carried->GetName() + " has no place and stays carried; ";
            return {};
        }
        if (!location)
            return "no place for the carried object; ";
        run.QueueClick(SceneDropPoint(location));
        if (!until([&] { return ScenePlacesPlaced(play, place); }))
            return "the drop on " + place + " was not taken; ";
        return {};
    };
    const std::vector<std::string> places = PlayStartEntries(VarToStr(play->GetUGDScene()->GetParam("do_names")));
    // A second pass clicks the areas again: an area whose action waits for a place filled first.
    for (int pass = 0; pass < 2 && !PlayClicksEnded(play) && run.Top() == "GS_Game"; ++pass) {
        const IWidgetPtr objects = play->GetWidget("objects_group");
        for (const std::string& entry : PlayStartEntries(VarToStr(play->GetUGDScene()->GetParam("aa_names")))) {
            std::string name = entry;
            name[name.find('/')] = '_';
            const IWidgetPtr area = play->FindNearWidgetByName(nullptr, name, "");
            TPoint at = area ? SceneClickPoint(objects, area) : TPoint{-1, -1};
            if (at.X < 0)
                return "no point of the area " + name;
            if (std::string hidden = PlayClicksShownPoint(run, area, at); !hidden.empty())
                return hidden;
            run.QueueClick(at);
            until([&] { return run.InputDone(); });
            run.Frames(3);
            if (play->GetDragging()) {
                if (std::string wrong = dropCarried(); !wrong.empty())
                    return wrong;
                run.Frames(6);
            }
        }
        // The pictures the areas sent fly into the inventory.
        run.Frames(150);
        for (int round = 0; round < 30 && !PlayClicksEnded(play) && run.Top() == "GS_Game"; ++round) {
            if (play->GetDragging()) {
                // An object of several places stays carried after a drop while a place is left.
                if (std::string wrong = dropCarried(); !wrong.empty())
                    return wrong;
                run.Frames(12);
                continue;
            }
            bool dragged = false;
            for (std::int32_t i = 0; i < manager->GetItemsCount() && !dragged; ++i) {
                const TPanelItem item = manager->GetItems()[static_cast<std::size_t>(i)];
                if (!item.Widget || !item.Active || !item.Widget->GetVisible() || !ScenePlacesInView(play, item.Widget))
                    continue;
                std::string place;
                const ISceneObjectLocationPtr location = ScenePlacesFor(play, item.Obj, place);
                if (!location)
                    continue;
                if (std::string hidden = SceneDrawnShare(run, item.Widget, "the inventory's " + item.Obj->GetName(), 0.25);
                    !hidden.empty())
                    return hidden;
                if (!SceneDragOntoPlace(run, manager, item.Obj, location))
                    continue;
                if (!until([&] { return ScenePlacesPlaced(play, place); }))
                    return "the drag onto " + place + " was not taken";
                run.QueueMove(TPoint{500, 100});
                run.Frames(12);
                dragged = true;
            }
            if (dragged)
                continue;
            // The item still to place is out of view: the arrows bring it in.
            if (const IWidgetPtr right = run.Widget("GS_Game", "ui_group/button_inventory_scroll_right");
                right && right->GetVisible())
                run.ClickWidget("ui_group/button_inventory_scroll_right");
            else if (const IWidgetPtr left = run.Widget("GS_Game", "ui_group/button_inventory_scroll_left");
                     left && left->GetVisible())
                run.ClickWidget("ui_group/button_inventory_scroll_left");
            run.Frames(15);
        }
    }
    if (!until([&] { return PlayClicksEnded(play); })) {
        std::string items;
        for (std::int32_t i = 0; i < manager->GetItemsCount(); ++i) {
            const TPanelItem item = manager->GetItems()[static_cast<std::size_t>(i)];
            // Each item: its object, "+" when active, "v" when shown, "i" when in the panel's view.
            items += (item.Obj ? item.Obj->GetName() : "?") + std::string(item.Active ? "+" : "-") +
                     (item.Widget && item.Widget->GetVisible() ? "v" : "h") +
                     (item.Widget && ScenePlacesInView(play, item.Widget) ? "i " : "o ");
        }
        return "the level did not end, found " + ScenePlacesFound(play) + ", the inventory " + items;
    }
    std::string report;
    for (const std::string& place : places)
        if (!ScenePlacesPlaced(play, place))
            report += place + " not placed; ";
    return report;
}
