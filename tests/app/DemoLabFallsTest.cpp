// A found object in the running demo's lab: a click on an object of a chosen task is judged by the
// task's level manager, whose fall manager shows the fall; its moving clone stands in the animation
// group, its static clone swells and settles again, and its arrival in the panel records the find.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Variant.h"
#include "framework/GameScreen.h"
#include "level/PanelManagers.h"
#include "model/SceneInterfaces.h"
#include "tests/app/LabSupport.h"
#include "tests/levelsupport/DemoLevelLab.h"
#include "tools/imagefile/ImageFile.h"

namespace {

class DemoLabFalls : public TLabRunTest {
protected:
    // The lab open with its first single-scene task chosen; the name of a chosen hidden object whose
    // centre the lab finds under the mouse, and that centre.
    void OpenLab()
    {
        TLabRunTest::OpenLab();
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(Lab->GetTaskNames().empty());
    }

    void ChooseTaskAndObject()
    {
        OpenLab();
        if (HasFatalFailure())
            return;
        Run->ClickWidget("lab_menu/task_buttons/task_0");
        Run->Frames(3);
        ASSERT_TRUE(Lab->GetUGDTask());
        ASSERT_NE(Lab->GetUGDTask()->GetTaskType(), tt_FindIdenticalObjects);
        ASSERT_TRUE(SkipStartAnimation());
        // A hidden object of the generated scene ("ho_names": object/location, its widget object_location).
        std::string hidden = ";" + VarToStr(Lab->GetUGDScene()->GetParam("ho_names")) + ";";
        std::replace(hidden.begin(), hidden.end(), '/', '_');
        const IWidgetCollectionPtr objects = Run->Widget("GS_Lab", "objects_group")->GetWidgets();
        for (int i = 0; i < objects->GetCount() && Name.empty(); ++i) {
            const IWidgetPtr widget = objects->GetItemsI(i);
            TRect bound{};
            widget->GetBoundRect(bound);
            const TPoint centre{(bound.Left + bound.Right) / 2, (bound.Top + bound.Bottom) / 2};
            ISceneObjectDefPtr object;
            ISceneObjectLocationPtr location;
            if (hidden.find(";" + widget->GetName() + ";") != std::string::npos &&
                Lab->SceneObjectAt(centre, true) == widget &&
                Lab->GetObjectDefAndLocationFromWidget(widget, object, location)) {
                Name = widget->GetName();
                Entry = object->GetName() + "/" + location->GetName();
                Centre = centre;
            }
        }
        ASSERT_FALSE(Name.empty()) << "no chosen object is hit at its centre";
        Lab->ClearCallLog();
    }

    std::string Name;
    std::string Entry;
    TPoint Centre{};
};

TEST_F(DemoLabFalls, AClickedObjectFallsAndItsArrivalIsLogged)
{
    ChooseTaskAndObject();
    if (HasFatalFailure() || IsSkipped())
        return;
    // The task's panel lists the object; the arrival counts it off.
    const IItemListPanelWidgetPtr panel = Lab->GetPanelGroup();
    const IPanelManagerPtr manager = panel ? panel->GetManager() : nullptr;
    ASSERT_TRUE(manager);
    const ISceneObjectDefPtr object = Lab->GetObjectDefFromWidget(Run->Widget("GS_Lab", "objects_group/" + Name));
    ASSERT_TRUE(manager->GetWidgetInPanelByObj(object));
    Run->QueueClick(Centre);
    const std::string clone = "kill_" + Name + "_clone0";
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Widget("GS_Lab", "animation_group/" + clone) != nullptr; }, 20));
    EXPECT_FALSE(Run->Widget("GS_Lab", "objects_group/" + Name));
    EXPECT_TRUE(Logged("ClickSceneObjectWidget " + Name + " true"));
    EXPECT_FALSE(Arrived(Entry)) << "counted when it arrives";
    ASSERT_TRUE(Run->FramesUntil([&] { return Arrived(Entry); }));
    EXPECT_TRUE(Run->FramesUntil([&] { return !manager->GetWidgetInPanelByObj(object); }));
    // The item is over: its clones go.
    EXPECT_TRUE(Run->FramesUntil([&] { return !Run->Widget("GS_Lab", "animation_group/" + clone); }, 20));
    // A click where the object stood finds nothing more to hand over.
    EXPECT_NE(Lab->SceneObjectAt(Centre) ? Lab->SceneObjectAt(Centre)->GetName() : std::string(), Name);
}

using DemoLabScenarios = DemoLabFalls;

TEST_F(DemoLabScenarios, AClickedObjectSwellsAndSettlesBeforeItArrives)
{
    ChooseTaskAndObject();
    if (HasFatalFailure() || IsSkipped())
        return;
    Run->QueueClick(Centre);
    const std::string still = "objects_group/kill_" + Name + "_clone0";
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Widget("GS_Lab", still) != nullptr; }, 20));
    double highest = 0.0;
    double afterPeak = 10.0;
    ASSERT_TRUE(Run->FramesUntil([&] {
        const IWidgetPtr clone = Run->Widget("GS_Lab", still);
        if (clone) {
            // A mirrored object swells to -1.43 and back to -1: the size is what counts.
            const double zoom = std::abs(VarToFloat(clone->GetPropertyValue("zoomx")));
            highest = std::max(highest, zoom);
            if (highest > 1.2)
                afterPeak = std::min(afterPeak, zoom);
        }
        return Arrived(Entry);
    }));
    EXPECT_GT(highest, 1.2);
    EXPECT_LT(afterPeak, 1.05);
}

using DemoLabPanels = DemoLabFalls;

// The hidden-shapes and the hidden-names tasks played by clicking every generated hidden object
// (opening its close-up view first) until the panel is empty; after the first removal the items
// behind it move (a row's over several frames).
TEST_F(DemoLabPanels, ClickingEveryHiddenObjectEmptiesThePanel)
{
    OpenLab();
    if (HasFatalFailure() || IsSkipped())
        return;
    for (const TUGDTaskType type : {tt_HiddenShapes, tt_HiddenNames}) {
        SCOPED_TRACE(static_cast<int>(type));
        ChooseTask(type);
        ASSERT_FALSE(HasFatalFailure());
        const auto manager = std::dynamic_pointer_cast<TAbstractPanelManager>(Lab->GetPanelGroup()->GetManager());
        ASSERT_TRUE(manager);
        ASSERT_GT(manager->GetItemsCount(), 1);
        std::vector<std::string> hidden = LabEntries(VarToStr(Lab->GetUGDScene()->GetParam("ho_names")));
        // The panel's first item found first, so that items stand behind it whatever the deal.
        if (const ISceneObjectDefPtr first = manager->GetItems().front().Obj) {
            const auto at = std::find_if(hidden.begin(), hidden.end(), [&](const std::string& entry) {
                return entry.rfind(first->GetName() + "/", 0) == 0;
            });
            if (at != hidden.end())
                std::rotate(hidden.begin(), at, at + 1);
        }
        int finds = 0;
        bool slid = false;
        for (const std::string& found : hidden) {
            std::string name = found;
            name[name.find('/')] = '_';
            SCOPED_TRACE(name);
            const IWidgetPtr widget = Lab->FindNearWidgetByName(nullptr, name, "");
            ASSERT_TRUE(widget);
            ISceneObjectDefPtr object;
            ISceneObjectLocationPtr location;
            ASSERT_TRUE(Lab->GetObjectDefAndLocationFromWidget(widget, object, location));
            const std::string view = location->GetApproachName();
            if (!view.empty())
                Lab->ToggleView(view);
            TRect bound{};
            widget->GetBoundRect(bound);
            const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
            const TPoint centre{(bound.Left + bound.Right) / 2 - origin.X, (bound.Top + bound.Bottom) / 2 - origin.Y};
            // An object another covers at its centre, or standing under the lab's buttons (from y 600),
            // is handed over as its click would.
            if (centre.Y < 600 && Lab->SceneObjectAt(centre, true) == widget)
                Run->QueueClick(centre);
            else
                EXPECT_TRUE(Lab->PressSceneObject(widget));
            // The items behind the first one removed slide into place over several frames.
            std::vector<double> before;
            if (finds == 0)
                for (const TPanelItem& item : manager->GetItems())
                    if (item.Widget && item.Obj != object)
                        before.push_back(item.Widget->GetAnchorLeft() + item.Widget->GetAnchorTop());
            ASSERT_TRUE(Run->FramesUntil([&] { return Arrived(found); }))
                << Lab->GetCallLog().size() << " " << (Lab->GetCallLog().empty() ? "" : Lab->GetCallLog().back())
                << " at " << centre.X << "," << centre.Y;
            if (finds == 0) {
                int moving = 0;
                for (int f = 0; f < 60; ++f) {
                    std::vector<double> now;
                    for (const TPanelItem& item : manager->GetItems())
                        if (item.Widget)
                            now.push_back(item.Widget->GetAnchorLeft() + item.Widget->GetAnchorTop());
                    if (now != before)
                        ++moving;
                    before = now;
                    Run->Frame();
                }
                // A row slides its items; a column sends a name's picture up and moves the name at its end.
                slid = moving >= (type == tt_HiddenShapes ? 2 : 1);
            }
            // The player's next find comes when the panel has settled.
            ASSERT_TRUE(Run->FramesUntil([&] {
                const auto& items = manager->GetItems();
                return std::none_of(items.begin(), items.end(), [](const TPanelItem& item) {
                    return item.Animating || item.HidePending || item.DeletePending;
                });
            }));
            if (!view.empty())
                Lab->ToggleView(view);
            if (++finds == 3)
                WriteLabFramePng(*Run, VELMORA_LAB_PANEL_PICTURES, type == tt_HiddenShapes ? "shapes" : "names");
        }
        EXPECT_TRUE(slid);
        EXPECT_TRUE(Run->FramesUntil([&] { return manager->GetItemsCount() == 0; })) << [&] {
            std::string left;
            for (const TPanelItem& item : manager->GetItems())
                if (item.Obj)
                    left += item.Obj->GetName() + ":" + std::to_string(item.Count) + " ";
            return left + VarToStr(Lab->GetUGDScene()->GetParam("ho_names"));
        }();
    }
}

}  // namespace
