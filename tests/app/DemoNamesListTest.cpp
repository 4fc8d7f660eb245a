// The names list of the hidden-names level on the running demo, read from the composed frame: when the
// top name of a column is found, the names below it move up, and every name still to find stays drawn
// on every frame on the way (in its place, or as its copy rising to the row above). The level is
// played from the map, left through the in-game menu and started again through the map, as a player
// plays one level twice in one story.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/core/Random.h"
#include "level/PanelManagers.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/SceneDrawn.h"

namespace {

class DemoNamesList : public TDemoRunTest {
protected:
    void TearDown() override
    {
        TDemoRunTest::TearDown();
        SetGlobalRandom(nullptr);
    }

    std::shared_ptr<TVelmora2GameScreenGame> Play() const { return PlayStartScreen(*Run); }

    std::shared_ptr<TAbstractPanelManager> Panel() const
    {
        return std::dynamic_pointer_cast<TAbstractPanelManager>(Play()->GetPanelGroup()->GetManager());
    }

    // The names list task picked on the map and started by its Play button; frames until it runs.
    void StartOnMap()
    {
        Run->ClickWidget("button_map");
        ASSERT_TRUE(Run->SettleOn("GS_SelectTask"));
        Run->ClickWidget("labels_group/label_names_list");
        Run->Frames(5);
        Run->ClickWidget("button_start");
        ASSERT_TRUE(PlayStartWaitLevel(*Run, 1500));
        ASSERT_TRUE(PlayClicksReady(*Run));
        ASSERT_EQ(Play()->GetUGDTask()->GetName(), "names_list");
    }

    // The level left as a player leaves it: the menu's Main menu, confirmed.
    void LeaveForTheMainMenu()
    {
        Run->ClickWidget("ui_group/buttons/button_menu");
        ASSERT_TRUE(Run->SettleOn("GS_GameMenu"));
        Run->ClickWidget("button_main_menu");
        ASSERT_TRUE(Run->SettleOn("GS_QueryMainMenu"));
        Run->ClickWidget("button_yes");
        ASSERT_TRUE(Run->SettleOn("GS_Main"));
    }

    // The panel's item showing the name; nullptr when none does.
    const TPanelItem* ItemOf(const IWidgetPtr& name) const
    {
        const auto manager = Panel();
        for (std::int32_t i = 0; i < manager->GetItemsCount(); ++i)
            if (manager->GetItems()[static_cast<std::size_t>(i)].Widget == name)
                return &manager->GetItems()[static_cast<std::size_t>(i)];
        return nullptr;
    }

    // The items' widgets of the panel in the order they stand (column by column, top to bottom).
    std::vector<IWidgetPtr> NamesInPlace() const
    {
        std::vector<IWidgetPtr> names;
        const auto manager = Panel();
        for (std::int32_t i = 0; i < manager->GetItemsCount(); ++i)
            if (const IWidgetPtr widget = manager->GetItems()[static_cast<std::size_t>(i)].Widget)
                names.push_back(widget);
        std::sort(names.begin(), names.end(), [](const IWidgetPtr& a, const IWidgetPtr& b) {
            return std::make_pair(a->GetAnchorLeft(), a->GetAnchorTop()) <
                   std::make_pair(b->GetAnchorLeft(), b->GetAnchorTop());
        });
        return names;
    }

    // The first name (from the top of the first column) with names below it in its column and one
    // object drawn in the room, found by a click on that object; then, frame by frame until the panel
    // has settled, every other name still to find is read from the frame. A name missing is told once.
    void FindATopNameAndReadTheList(const std::string& when)
    {
        SCOPED_TRACE(when);
        const auto play = Play();
        const auto manager = Panel();
        const std::int32_t rowHeight = play->GetPanelGroup()->GetPropertyValue("names_row_height").AsInteger();
        ASSERT_GT(rowHeight, 0);
        const std::vector<IWidgetPtr> names = NamesInPlace();
        const IWidgetPtr objects = play->GetWidget("objects_group");
        IWidgetPtr top, target;
        TPoint at{-1, -1};
        for (std::size_t i = 0; i + 1 < names.size() && !target; ++i) {
            if (names[i + 1]->GetAnchorLeft() != names[i]->GetAnchorLeft())
                continue;
            const ISceneObjectDefPtr object = manager->GetObjectByWidget(names[i], false);
            if (!object || ItemOf(names[i])->Count != 1)
                continue;
            const IWidgetCollectionPtr children = objects->GetWidgets();
            for (int c = 0; c < children->GetCount() && !target; ++c) {
                const IWidgetPtr child = children->GetItemsI(c);
                if (play->GetObjectDefFromWidget(child) != object || !PlayClicksWanted(play, child))
                    continue;
                at = SceneClickPoint(objects, child);
                if (at.X >= 0) {
                    top = names[i];
                    target = child;
                }
            }
        }
        ASSERT_TRUE(target) << "no column's top name has its object drawn in the room";
        std::vector<IWidgetPtr> toFind;
        for (const IWidgetPtr& name : names)
            if (name != top)
                toFind.push_back(name);
        for (const IWidgetPtr& name : toFind)
            ASSERT_TRUE(SceneShownAtOrBelow(Run->Engine(), name, 0)) << "before the find: " << name->GetName();

        ASSERT_EQ(PlayClicksClick(*Run, target, at), "");
        std::string missing;
        const auto settled = [&] {
            const auto& items = manager->GetItems();
            return !ItemOf(top) &&
                   std::none_of(items.begin(), items.end(), [](const TPanelItem& item) {
                       return item.Animating || item.HidePending || item.DeletePending;
                   });
        };
        int frames = 0;
        for (; frames < 300 && (frames < 10 || !settled()); ++frames) {
            Run->Frame();
            for (const IWidgetPtr& name : toFind)
                if (missing.find(name->GetName() + " (") == std::string::npos &&
                    !SceneShownAtOrBelow(Run->Engine(), name, rowHeight))
                    missing += name->GetName() + " (from frame " + std::to_string(frames) + "); ";
        }
        EXPECT_TRUE(settled()) << "the panel did not settle";
        EXPECT_EQ(missing, "") << "names still to find not drawn while the column closed up";
        // Settled, each name stands in its own place and is drawn there.
        for (const IWidgetPtr& name : toFind)
            EXPECT_TRUE(SceneShownAtOrBelow(Run->Engine(), name, 0)) << "after the find: " << name->GetName();
    }
};

TEST_F(DemoNamesList, NamesStillToFindStayDrawnWhenAColumnClosesUpInTheLevelPlayedAgain)
{
    // One deal of the list every run.
    SetGlobalRandom(std::make_shared<TRandom>(155u));
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(Run->SettleOn("GS_Main"));
    MakeCurrentPlayer("Ann");
    StartOnMap();
    ASSERT_FALSE(HasFatalFailure());
    FindATopNameAndReadTheList("first play");
    ASSERT_FALSE(HasFatalFailure());
    LeaveForTheMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    StartOnMap();
    ASSERT_FALSE(HasFatalFailure());
    FindATopNameAndReadTheList("played again after a leave");
    ASSERT_FALSE(HasFatalFailure());
    FindATopNameAndReadTheList("a second find");
}

}  // namespace
