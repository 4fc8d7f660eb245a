// The level kinds met in every order in one sitting: one run starts a level of each kind right after
// a level of every other kind (the demo's tasks of a kind played again where the story has one), and
// at each start checks what the frame shows: the scene's background, the objects panel, and every
// object the panel asks for, where it would be clicked. Each level is left through the menu.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Random.h"
#include "model/Enumerations.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/LabSupport.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneDrawn.h"

namespace {

class DemoLevelOrder : public TLabRunTest {
protected:
    void TearDown() override
    {
        TLabRunTest::TearDown();
        SetGlobalRandom(nullptr);
    }

    // What the frame does not show of the level on top: its scene and panel, and each object the
    // panel asks for (in the scene or a half of it).
    std::string Hidden()
    {
        const auto play = PlayStartScreen(*Run);
        std::string report = PlayClicksSceneDrawn(*Run);
        int objects = 0;
        for (const char* path : {"objects_group", "left_part/objects_group", "right_part/objects_group"}) {
            const IWidgetPtr group = play->GetWidget(path);
            const IWidgetCollectionPtr children = group && group->GetVisible() ? group->GetWidgets() : nullptr;
            for (int i = 0; children && i < children->GetCount(); ++i) {
                const IWidgetPtr child = children->GetItemsI(i);
                ISceneObjectDefPtr object;
                ISceneObjectLocationPtr location;
                if (!PlayClicksWanted(play, child) || !play->GetObjectDefAndLocationFromWidget(child, object, location) ||
                    object->GetObjectType() == sot_Voodoo)
                    continue;
                TPoint at = SceneClickPoint(group, child);
                if (at.X < 0)
                    continue;
                ++objects;
                report += PlayClicksShownPoint(*Run, child, at);
            }
        }
        // A places level asks for no scene object: what it shows is checked by its inventory.
        if (objects == 0 && play->GetUGDTask()->GetTaskType() != tt_Quest)
            report += "no object to find shows; ";
        return report;
    }
};

TEST_F(DemoLevelOrder, EveryLevelKindDrawsItsSceneAfterEveryOtherKind)
{
    SetGlobalRandom(std::make_shared<TRandom>(3u));
    OpenLab();
    if (HasFatalFailure())
        return;
    const std::map<char, TUGDTaskType> kinds = {{'S', tt_HiddenShapes},
                                               {'N', tt_HiddenNames},
                                               {'P', tt_FindIdenticalObjects},
                                               {'R', tt_HiddenParts},
                                               {'Q', tt_Quest}};
    std::map<char, std::string> tasks;
    for (const auto& [letter, type] : kinds) {
        const std::vector<std::string> named = PlayStartTasksOfType(Run->Game(), type);
        ASSERT_FALSE(named.empty()) << "no task of kind " << letter;
        tasks[letter] = named.front();
    }
    // Each kind follows each other kind once.
    const std::string order = "SNSPSRSQNPNRNQPRPQRQS";
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::string& task = tasks[order[i]];
        SCOPED_TRACE(std::to_string(i) + ": " + task + (i > 0 ? " after " + tasks[order[i - 1]] : std::string()));
        ASSERT_TRUE(PlayStartTask(*Run, task)) << "on " << Run->Top();
        ASSERT_TRUE(PlayClicksReady(*Run));
        Run->Frames(5);
        EXPECT_EQ(Hidden(), "");
        LeaveLevelForTheLab();
        if (HasFatalFailure())
            return;
    }
}

}  // namespace
