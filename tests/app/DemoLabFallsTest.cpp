// A found object in the running demo's lab: a click on an object of a chosen task hands it to the
// lab's fall manager; its moving clone stands in the animation group, its static clone swells and
// settles again, and its arrival in the panel reaches the lab's log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/DemoLevelLab.h"
#include "foundation/core/Variant.h"
#include "framework/GameScreen.h"
#include "model/SceneInterfaces.h"
#include "tests/app/DemoHarness.h"

namespace {

class DemoLabFalls : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TDemoRun::DataStaged())
            GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
        Run = std::make_unique<TDemoRun>(m_prefs.Path());
    }
    void TearDown() override { Run.reset(); }

    // The lab open with its first single-scene task chosen; the name of a chosen hidden object whose
    // centre the lab finds under the mouse, and that centre.
    void ChooseTaskAndObject()
    {
        ASSERT_TRUE(Run->Start());
        const auto settled = [&](const std::string& name) {
            return Run->FramesUntil([&] {
                const auto screen = std::dynamic_pointer_cast<TGameScreen>(Run->Screen(name));
                return Run->Top() == name && screen && screen->GetState() == gss_Normal &&
                       screen->GetTimeSinceShown() > 2 * GameScreenClickGuardMs;
            });
        };
        ASSERT_TRUE(settled("GS_Main"));
        Run->ClickWidget("button_lab");
        ASSERT_TRUE(settled("GS_Lab"));
        Lab = std::dynamic_pointer_cast<TDemoLevelLab>(Run->Screen("GS_Lab"));
        ASSERT_TRUE(Lab);
        ASSERT_FALSE(Lab->GetTaskNames().empty());
        Run->ClickWidget("lab_menu/task_buttons/task_0");
        Run->Frames(3);
        ASSERT_TRUE(Lab->GetUGDTask());
        ASSERT_NE(Lab->GetUGDTask()->GetTaskType(), tt_FindIdenticalObjects);
        // A hidden object of the generated scene ("ho_names": object/location, its widget object_location).
        std::string hidden = ";" + VarToStr(Lab->GetUGDScene()->GetParam("ho_names")) + ";";
        std::replace(hidden.begin(), hidden.end(), '/', '_');
        const IWidgetCollectionPtr objects = Run->Widget("GS_Lab", "objects_group")->GetWidgets();
        for (int i = 0; i < objects->GetCount() && Name.empty(); ++i) {
            const IWidgetPtr widget = objects->GetItemsI(i);
            TRect bound{};
            widget->GetBoundRect(bound);
            const TPoint centre{(bound.Left + bound.Right) / 2, (bound.Top + bound.Bottom) / 2};
            if (hidden.find(";" + widget->GetName() + ";") != std::string::npos && Lab->SceneObjectAt(centre) == widget) {
                Name = widget->GetName();
                Centre = centre;
            }
        }
        ASSERT_FALSE(Name.empty()) << "no chosen object is hit at its centre";
        Lab->ClearCallLog();
    }

    bool Logged(const std::string& call) const
    {
        const auto& log = Lab->GetCallLog();
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(call, 0) == 0; });
    }

    TTempDir m_prefs;
    std::unique_ptr<TDemoRun> Run;
    std::shared_ptr<TDemoLevelLab> Lab;
    std::string Name;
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
    EXPECT_TRUE(Logged("AddFallObj " + Name));
    ASSERT_TRUE(Run->FramesUntil([&] { return Logged("ObjectArrivedInPanel"); }));
    EXPECT_TRUE(Logged("ObjectArrivedInPanel " + Name + " "));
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
            const double zoom = VarToFloat(clone->GetPropertyValue("zoomx"));
            highest = std::max(highest, zoom);
            if (highest > 1.2)
                afterPeak = std::min(afterPeak, zoom);
        }
        return Logged("ObjectArrivedInPanel");
    }));
    EXPECT_GT(highest, 1.2);
    EXPECT_LT(afterPeak, 1.05);
    EXPECT_TRUE(Logged("ObjectArrivedInPanel " + Name + " "));
}

}  // namespace
