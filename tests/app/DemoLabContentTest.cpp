// The level lab over the staged game content: its first show publishes the lists, a scene chosen
// shows one widget per location of every object in its group or close-up view, and leaving frees
// the scene's resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "model/SceneInterfaces.h"
#include "tests/levelsupport/LabHarness.h"

namespace {

const std::string LabContentApp = VELMORA_APP_FOLDER;

int LabContentChildren(const IWidgetPtr& group)
{
    return group && group->GetWidgets() ? group->GetWidgets()->GetCount() : -1;
}

class DemoLabContent : public TLabTest {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(LabContentApp + "/data/ini/scenes.ini"))
            GTEST_SKIP() << "no game content staged in " << LabContentApp;
        TLabTest::SetUp();
        // The title's files are read by their "\" names from the current folder, the application
        // folder in the game.
        m_back = std::filesystem::current_path();
        std::filesystem::current_path(LabContentApp);
        ASSERT_TRUE(H->LoadFile());
    }
    void TearDown() override
    {
        TLabTest::TearDown();
        if (!m_back.empty())
            std::filesystem::current_path(m_back);
    }

    template <class I>
    std::shared_ptr<I> GameList(const std::string& name)
    {
        return VarSupports<I>(H->Game->GetParam(name));
    }

    std::filesystem::path m_back;
};

TEST_F(DemoLabContent, TheFirstShowPublishesTheListsAndMakesAButtonPerScene)
{
    EXPECT_FALSE(GameList<ISceneDefRefCollection>("scene_defs")) << "nothing before the first show";
    Diagnostics::TCapture capture;
    H->Show();
    const auto scenes = GameList<ISceneDefRefCollection>("scene_defs");
    const auto categories = GameList<ICategoryCollection>("categories");
    const auto participants = GameList<IParticipantCollection>("participants");
    ASSERT_TRUE(scenes && categories && participants);
    EXPECT_EQ(scenes->GetCount(), 5);
    EXPECT_EQ(categories->GetCount(), 6);
    EXPECT_EQ(participants->GetCount(), 5);
    EXPECT_EQ(H->Owner()->GetSceneDefRefs(), scenes);
    EXPECT_EQ(LabContentChildren(H->Widget("lab_menu/scene_buttons")), 5);
    EXPECT_EQ(H->Lab->GetSceneNames().front(), scenes->GetItems(TVariant(std::int32_t(0)))->GetName());
    // A second show keeps what the first published.
    H->Lab->Hide();
    H->Frames(30);
    H->Show();
    EXPECT_EQ(GameList<ISceneDefRefCollection>("scene_defs"), scenes);
    EXPECT_EQ(LabContentChildren(H->Widget("lab_menu/scene_buttons")), 5);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoLabContent, EachSceneShowsEveryObjectAtAllItsLocationsAndLeavingFreesTheSceneGroup)
{
    H->Show();
    const IGameManagersOwnerPtr owner = H->Owner();
    const auto scenes = GameList<ISceneDefRefCollection>("scene_defs");
    ASSERT_TRUE(scenes);
    for (const std::string& name : H->Lab->GetSceneNames()) {
        SCOPED_TRACE(name);
        Diagnostics::TCapture capture;
        H->Engine->Log.clear();
        ASSERT_TRUE(H->Lab->ShowScene(name));
        EXPECT_TRUE(H->Widget("background_group/background_widget"));
        // The lab's own copy of the definition, read the same way, tells what must stand.
        const ISceneDefPtr definition = scenes->GetItems(TVariant(name))->GetSceneDef();
        const ISceneObjectDefCollectionPtr objects = definition->GetSceneObjectDefs();
        int locations = 0;
        for (int i = 0; i < objects->GetCount(); ++i) {
            const ISceneObjectDefPtr object = objects->GetItems(TVariant(std::int32_t(i)));
            for (int j = 0; j < object->GetLocations()->GetCount(); ++j) {
                const ISceneObjectLocationPtr location = object->GetLocations()->GetItems(TVariant(std::int32_t(j)));
                ++locations;
                const std::string approach = location->GetApproachName();
                const std::string path = (approach.empty() ? std::string("objects_group/")
                                                           : "approaches_group/" + approach + "/") +
                                         object->GetName() + "_" + location->GetName();
                const IWidgetPtr widget = H->Widget(path);
                ASSERT_TRUE(widget) << path;
                ISceneObjectDefPtr shownObject;
                ISceneObjectLocationPtr shownLocation;
                ASSERT_TRUE(owner->GetObjectDefAndLocationFromWidget(widget, shownObject, shownLocation));
                EXPECT_EQ(shownObject->GetName(), object->GetName());
                EXPECT_EQ(shownLocation->GetName(), location->GetName());
            }
        }
        int standing = LabContentChildren(H->Widget("objects_group"));
        const IWidgetCollectionPtr views = H->Widget("approaches_group")->GetWidgets();
        const ISceneApproachCollectionPtr approaches = definition->GetApproaches();
        ASSERT_EQ(views->GetCount(), approaches ? approaches->GetCount() : 0);
        for (int i = 0; i < views->GetCount(); ++i) {
            const IWidgetPtr view = views->GetItemsI(i);
            EXPECT_FALSE(view->GetVisible()) << "a view opens by its button";
            EXPECT_TRUE(view->GetWidget("background_widget"));
            standing += LabContentChildren(view) - 1;
        }
        EXPECT_EQ(standing, locations) << "one widget per location, nothing more";
        EXPECT_EQ(LabContentChildren(H->Widget("lab_menu/view_buttons")), views->GetCount());
        EXPECT_NE(std::find(H->Engine->Log.begin(), H->Engine->Log.end(), "LoadResourcesFromStorage resources scene synch"),
                  H->Engine->Log.end());
        EXPECT_EQ(capture.Count(), 0) << capture.Text();

        H->Engine->Log.clear();
        H->Lab->LeaveScene();
        for (const char* group : {"background_group", "objects_group", "approaches_group", "lab_menu/view_buttons"})
            EXPECT_EQ(LabContentChildren(H->Widget(group)), 0) << group;
        EXPECT_EQ(H->Engine->Log, (std::vector<std::string>{"FreeResources scene", "UnloadResources scene"}));
    }
}

TEST_F(DemoLabContent, CloseUpViewsShowOneAtATimeByTheirButtons)
{
    H->Show();
    ASSERT_TRUE(H->Lab->ShowScene("parlour"));
    const IWidgetPtr views = H->Widget("approaches_group");
    ASSERT_GT(LabContentChildren(views), 0);
    const IWidgetPtr first = views->GetWidgets()->GetItemsI(0);
    H->Lab->ToggleView(first->GetName());
    EXPECT_TRUE(first->GetVisible());
    for (int i = 1; i < LabContentChildren(views); ++i)
        EXPECT_FALSE(views->GetWidgets()->GetItemsI(i)->GetVisible());
    H->Lab->ToggleView(first->GetName());
    EXPECT_FALSE(first->GetVisible()) << "its button closes the view shown";
    // Choosing another scene leaves the first: its views go with it.
    ASSERT_TRUE(H->Lab->ShowScene("workshop"));
    EXPECT_FALSE(H->Widget("approaches_group/" + first->GetName()));
    EXPECT_FALSE(H->Lab->ShowScene("cellar")) << "no such scene in the list";
    EXPECT_EQ(LabContentChildren(H->Widget("objects_group")), 0);
}

}  // namespace
