// The demo's task of identical pairs played to its end in the lab of the running demo: both half
// scenes stand side by side, a click on one twin of a pair sends both away, the pair's picture joins
// the panel's row in the order found, and the lab reports the level complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "framework/GameScreen.h"
#include "level/PanelManagers.h"
#include "model/SceneInterfaces.h"
#include "tests/app/LabSupport.h"
#include "tests/levelsupport/DemoLevelLab.h"

namespace {

// The widget name of an entry object/location.
std::string PairsWidgetName(std::string entry)
{
    entry[entry.find('/')] = '_';
    return entry;
}

class DemoLabPairs : public TLabRunTest {
protected:
    IWidgetPtr Twin(const std::string& half, const std::string& name)
    {
        return Run->Widget("GS_Lab", half + "/objects_group/" + name);
    }

    // A click on whichever twin the lab finds under its centre above the panel, else the press a
    // click on the left twin would make.
    void ClickPair(const IWidgetPtr& left, const IWidgetPtr& right)
    {
        for (const IWidgetPtr& twin : {left, right}) {
            const TPoint centre = WidgetScreenCentre(twin);
            if (centre.Y < 600 && Lab->SceneObjectAt(centre, true) == twin) {
                Run->QueueClick(centre);
                Run->Frames(3);
                return;
            }
        }
        EXPECT_TRUE(Lab->PressSceneObject(left, WidgetScreenCentre(left)));
        Run->Frames(3);
    }

};

TEST_F(DemoLabPairs, BothHalvesStandSideBySideAndEveryPairClickedEndsTheLevel)
{
    OpenLab("Pia");
    if (HasFatalFailure() || IsSkipped())
        return;
    Diagnostics::TCapture capture;
    ChooseTask(tt_FindIdenticalObjects);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Lab->LevelPlayed());
    const IUGDSceneCollectionPtr scenes = Lab->GetUserGameData()->GetScenes();
    const IUGDScenePtr leftScene = scenes->GetItems(TVariant(std::string("attic_left")));
    const IUGDScenePtr rightScene = scenes->GetItems(TVariant(std::string("attic_right")));
    ASSERT_TRUE(leftScene && rightScene);
    EXPECT_TRUE(Run->Widget("GS_Lab", "interface_middle_line")->GetVisible());
    EXPECT_TRUE(Run->Widget("GS_Lab", "background_group/left_background_part_widget"));
    EXPECT_TRUE(Run->Widget("GS_Lab", "background_group/right_background_part_widget"));
    EXPECT_EQ(VarToStr(Run->Widget("GS_Lab", "right_part")->GetPropertyValue("shiftleft")), "430");

    // The pairs: objects of the left scene that the right one holds too, in the left's order.
    std::vector<std::pair<IWidgetPtr, IWidgetPtr>> pairs;
    const std::vector<std::string> rights = LabEntries(VarToStr(rightScene->GetParam("io_names")));
    for (const std::string& entry : LabEntries(VarToStr(leftScene->GetParam("io_names")))) {
        const std::string object = entry.substr(0, entry.find('/'));
        const auto twin = std::find_if(rights.begin(), rights.end(), [&](const std::string& right) {
            return right.substr(0, right.find('/')) == object;
        });
        if (twin == rights.end())
            continue;
        pairs.emplace_back(Twin("left_part", PairsWidgetName(entry)), Twin("right_part", PairsWidgetName(*twin)));
        ASSERT_TRUE(pairs.back().first && pairs.back().second) << entry;
        EXPECT_TRUE(pairs.back().first->GetVisible() && pairs.back().second->GetVisible()) << entry;
    }
    ASSERT_FALSE(pairs.empty());
    const ILevelManagerPtr level = Lab->GetLevelManager();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->GetCurentFocusObjCount(), static_cast<std::int32_t>(pairs.size()));
    const IItemListPanelWidgetPtr panel = Lab->GetPanelGroup();
    const auto manager = std::dynamic_pointer_cast<TAbstractPanelManager>(panel ? panel->GetManager() : nullptr);
    ASSERT_TRUE(manager);

    // Found in reverse order: each picture joins the row right of the one found before it.
    double lastLeft = -1e9;
    std::int32_t remaining = static_cast<std::int32_t>(pairs.size());
    for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) {
        SCOPED_TRACE(pair->first->GetName());
        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr location;
        ASSERT_TRUE(Lab->GetObjectDefAndLocationFromWidget(pair->first, object, location));
        const IWidgetPtr item = manager->GetWidgetInPanelByObj(object);
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->GetVisible()) << "shown only when found";
        ClickPair(pair->first, pair->second);
        EXPECT_FALSE(pair->first->GetVisible());
        EXPECT_FALSE(pair->second->GetVisible());
        --remaining;
        ASSERT_TRUE(Run->FramesUntil([&] { return level->GetCurentFocusObjCount() == remaining; }))
            << Lab->GetCallLog().back();
        EXPECT_TRUE(item->GetVisible());
        EXPECT_GT(item->GetAnchorLeft(), lastLeft);
        lastLeft = item->GetAnchorLeft();
        // Its static clones have flown and gone.
        EXPECT_TRUE(Run->FramesUntil([&] {
            return !Twin("left_part", "kill_" + pair->first->GetName() + "_clone0") &&
                   !Twin("right_part", "kill_" + pair->first->GetName() + "_clone1");
        }));
    }
    EXPECT_TRUE(Run->FramesUntil([&] { return Lab->LevelComplete(); }));
    EXPECT_EQ(std::count(Lab->GetCallLog().begin(), Lab->GetCallLog().end(), "complete"), 1);
    Run->ClickWidget("lab_menu/button_leave");
    EXPECT_TRUE(Run->FramesUntil([&] { return !Run->Widget("GS_Lab", "interface_middle_line")->GetVisible(); }));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
