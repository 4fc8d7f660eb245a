// A places task of the demo played to its end in the lab of the running demo: the active areas are
// clicked until the inventory holds what they give, the inventory shows them all, each object is
// dragged from it (or, when an area handed it over directly, from where it is carried) onto its
// place, and the lab reports the level complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Variant.h"
#include "level/FindPlacesPanel.h"
#include "model/SceneInterfaces.h"
#include "tests/app/LabSupport.h"
#include "tests/app/PlayStart.h"
#include "tests/levelsupport/DemoLevelLab.h"

namespace {

class DemoLabPlaces : public TLabRunTest {
protected:
    // The places tasks in button order, read from the story (a task chosen would deal its rooms).
    std::vector<std::size_t> QuestTasks()
    {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < Lab->GetTaskNames().size(); ++i) {
            const IUGDTaskPtr task = PlayStartFind(Run->Game(), Lab->GetTaskNames()[i]).Task;
            if (task && task->GetTaskType() == tt_Quest)
                found.push_back(i);
        }
        return found;
    }
    std::string Param(const std::string& name) { return VarToStr(Lab->GetUGDScene()->GetParam(name)); }
    // The place of the object still to fill: its first entry of "do_names" not yet recorded.
    IWidgetPtr PlaceFor(const ISceneObjectDefPtr& object)
    {
        for (const std::string& entry : LabEntries(Param("do_names"))) {
            if (entry.rfind(object->GetName() + "/", 0) != 0 || Arrived(entry))
                continue;
            std::string name = entry;
            name[name.find('/')] = '_';
            return Lab->FindNearWidgetByName(nullptr, name, "");
        }
        return nullptr;
    }
    // An inventory item whose centre lies in the panel's visible part (the rest is scrolled out of view).
    bool InView(const IWidgetPtr& item) const
    {
        const IWidgetPtr panel = std::dynamic_pointer_cast<IWidget>(Lab->GetPanelGroup());
        if (!panel)
            return false;
        const std::int32_t left = -panel->ScreenToWidget(TPoint{0, 0}).X;
        const auto width = static_cast<std::int32_t>(VarToFloat(panel->GetPropertyValue("disposable_all_items_max_width")));
        const std::int32_t x = WidgetScreenCentre(item).X;
        return x > left && x < left + width;
    }
    void Dump()
    {
        std::string text;
        for (const std::string& line : Lab->GetCallLog())
            text += line + "\n";
        ADD_FAILURE() << "do_names " << Param("do_names") << " seq " << Param("names_activate_sequence")
                      << " aa " << Param("aa_names") << "\n"
                      << text;
    }

    // The chosen places task: its areas clicked, its inventory scrolled, each object put on its place.
    void PlayToTheEnd();

};

TEST_F(DemoLabPlaces, APlacesTaskIsPlayedByClickingTheAreasAndDraggingEachObjectOntoItsPlace)
{
    OpenLab("Pia");
    if (HasFatalFailure() || IsSkipped())
        return;
    // One generated layout, so the run repeats: the one whose seed packet, handed over first, stood
    // under the lab's Hint button when that button overlapped the inventory.
    SetGlobalRandom(std::make_shared<TRandom>(3u));
    const std::vector<std::size_t> tasks = QuestTasks();
    ASSERT_EQ(tasks.size(), 1u);
    Diagnostics::TCapture capture;
    for (const std::size_t task : tasks) {
        SCOPED_TRACE(Lab->GetTaskNames()[task]);
        Run->ClickWidget("lab_menu/task_buttons/task_" + std::to_string(task));
        Run->Frames(3);
        PlayToTheEnd();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

void DemoLabPlaces::PlayToTheEnd()
{
    const auto manager = std::dynamic_pointer_cast<TFindPlacesPanelManager>(Lab->GetPanelGroup()->GetManager());
    ASSERT_TRUE(manager);
    const ILevelManagerPtr level = Lab->GetLevelManager();
    ASSERT_TRUE(level);
    const std::vector<std::string> places = LabEntries(Param("do_names"));
    ASSERT_FALSE(places.empty());

    // The areas hand their objects over; one handed over directly is carried onto its place.
    for (const std::string& entry : LabEntries(Param("aa_names"))) {
        SCOPED_TRACE(entry);
        std::string name = entry;
        name[name.find('/')] = '_';
        const IWidgetPtr area = Lab->FindNearWidgetByName(nullptr, name, "");
        ASSERT_TRUE(area);
        const TPoint centre = WidgetScreenCentre(area);
        const std::string before = Param("names_activate_sequence");
        if (centre.Y < 600 && Lab->SceneObjectAt(centre, true) == area)
            Run->QueueClick(centre);
        Run->Frames(3);
        // A lab control over the area takes the click: the area is pressed directly.
        if (Param("names_activate_sequence") == before) {
            EXPECT_TRUE(Lab->PressSceneObject(area, centre));
        }
        Run->Frames(3);
        if (Lab->IsDragging()) {
            const IWidgetPtr place = PlaceFor(Lab->GetMovingObjDef());
            ASSERT_TRUE(place) << Lab->GetMovingObjDef()->GetName();
            Run->QueueDrag(TPoint{500, 300}, TPoint{static_cast<std::int32_t>(place->GetAnchorLeft()),
                                                     static_cast<std::int32_t>(place->GetAnchorTop())});
            Run->Frames(6);
            EXPECT_FALSE(Lab->IsDragging());
        }
    }
    // The pictures the areas sent fly into the inventory.
    Run->Frames(150);
    ASSERT_GT(manager->GetItemsCount(), 0);

    // The demo's things all fit the inventory's visible part: no arrow, every item in view (the
    // scrolling itself is the panel's own tests').
    EXPECT_FALSE(Run->Widget("GS_Lab", "ui_group/button_inventory_scroll_right")->GetVisible());
    EXPECT_FALSE(Run->Widget("GS_Lab", "ui_group/button_inventory_scroll_left")->GetVisible());
    EXPECT_EQ(manager->GetShift(), 0);
    Run->Frames(15);

    // Each object dragged from the inventory onto its place.
    for (int round = 0; round < 20 && !Lab->LevelComplete(); ++round) {
        bool dragged = false;
        // An object of several places stays carried after a drop while a place is left.
        if (Lab->IsDragging()) {
            const ISceneObjectDefPtr carried = Lab->GetMovingObjDef();
            const IWidgetPtr place = PlaceFor(carried);
            const std::string entry = place ? carried->GetName() + "/" + place->GetName().substr(carried->GetName().size() + 1) : "";
            Run->QueueDrag(TPoint{500, 300}, place ? TPoint{static_cast<std::int32_t>(place->GetAnchorLeft()),
                                                             static_cast<std::int32_t>(place->GetAnchorTop())}
                                                    : TPoint{500, 700});
            if (place) {
                ASSERT_TRUE(Run->FramesUntil([&] { return Arrived(entry); })) << Lab->GetCallLog().back();
            }
            Run->Frames(12);
            continue;
        }
        for (std::int32_t i = 0; i < manager->GetItemsCount() && !dragged; ++i) {
            const TPanelItem& item = manager->GetItems()[static_cast<std::size_t>(i)];
            if (!item.Widget || !item.Active || !item.Widget->GetVisible() || !InView(item.Widget))
                continue;
            const IWidgetPtr place = PlaceFor(item.Obj);
            if (!place)
                continue;
            const std::string entry = item.Obj->GetName() + "/" + VarToStr(place->GetName()).substr(item.Obj->GetName().size() + 1);
            SCOPED_TRACE(entry);
            // The hover label names the item first.
            Run->QueueMove(WidgetScreenCentre(item.Widget));
            Run->Frames(2);
            EXPECT_EQ(manager->GetHoverName(), item.Widget->GetName());
            Run->QueueDrag(WidgetScreenCentre(item.Widget), TPoint{static_cast<std::int32_t>(place->GetAnchorLeft()),
                                                             static_cast<std::int32_t>(place->GetAnchorTop())});
            ASSERT_TRUE(Run->FramesUntil([&] { return Arrived(entry); })) << Lab->GetCallLog().back();
            Run->QueueMove(TPoint{500, 100});
            Run->Frames(12);
            dragged = true;
        }
        if (dragged)
            continue;
        // The item still to place is out of view: the arrows bring it in.
        if (Run->Widget("GS_Lab", "ui_group/button_inventory_scroll_right")->GetVisible())
            Run->ClickWidget("ui_group/button_inventory_scroll_right");
        else if (Run->Widget("GS_Lab", "ui_group/button_inventory_scroll_left")->GetVisible())
            Run->ClickWidget("ui_group/button_inventory_scroll_left");
        Run->Frames(15);
    }
    EXPECT_TRUE(Run->FramesUntil([&] { return Lab->LevelComplete(); }));
    if (!Lab->LevelComplete())
        Dump();
    for (const std::string& entry : places)
        EXPECT_TRUE(Arrived(entry)) << entry;
    EXPECT_EQ(level->GetCurentFocusObjCount(), 0);
    EXPECT_FALSE(Lab->IsDragging());
}

}  // namespace
