// The level lab over the staged game content, with the lists the main menu publishes: its first
// show prepares the player's story record, a scene chosen shows one widget per location of every object in its group
// or close-up view, leaving frees the scene's resources, and each task of the story generates its
// scene(s) so that exactly the chosen objects stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Variant.h"
#include "diary/Velmora2GameScreenMain.h"
#include "framework/GameInterfaces.h"
#include "model/SceneInterfaces.h"
#include "tests/levelsupport/LabHarness.h"

namespace {

// Runs the level lab on the content staged under this folder and checks the widgets it builds
// against the scene definitions and story records it reads. DemoLabContent enters the content
// folder, loads the lab and publishes the lists on the harness's game. DemoLabStory does the same
// with a one-player game put in place first, so that saves and the stored text can be observed.
// The tests drive the lab by scene, view or task name, then look up widgets by path and count
// them. The current folder and the global random generator are process-wide, and the game must be
// in place before the lists are published on it.
const std::string LabContentApp = VELMORA_APP_FOLDER;

// Gives -1 when the group or its collection is missing, so a comparison with 0 also proves that
// the group still exists and has merely been emptied.
int LabContentChildren(const IWidgetPtr& group)
{
    return group && group->GetWidgets() ? group->GetWidgets()->GetCount() : -1;
}

// The scene-object widgets among a group's children (a level's animations stand beside them).
int LabContentObjects(const IWidgetPtr& group)
{
    // A missing group leaves this null and the loop below never starts, so the result is 0, not
    // the -1 of LabContentChildren. That lets a caller add up several groups without a missing one
    // spoiling the sum.
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    int count = 0;
    for (int i = 0; children && i < children->GetCount(); ++i)
        if (const IWidgetPtr child = children->GetItemsI(i); child && !child->GetPropertyValue("sceneobjectdef").IsUnassigned())
            ++count;
    return count;
}

// One player whose story text is kept in memory.
class TLabProfile : public TNamedObject, public virtual IUserProfile {
public:
    IParamCollectionPtr GetParams() override { return m_params; }
    // The story record is stored as this one text. Kept in memory, it can be searched by a test
    // and read again by a second lab over the same player.
    std::string GetCustomData() override { return m_data; }
    void SetCustomData(const std::string& value) override { m_data = value; }

private:
    IParamCollectionPtr m_params = TAbstractObject::Create<TParamCollection>();
    std::string m_data;
};

// The players: one current player, and the saves counted.
class TLabProfiles : public TCollection, public virtual IUserProfileCollection {
public:
    std::shared_ptr<TLabProfile> Player = TAbstractObject::Create<TLabProfile>();
    // Goes up by one with each SaveUserProfiles call. The story test compares exact totals, so an
    // additional save anywhere in a step fails it.
    int Saves = 0;

    int GetCount() override { return 1; }
    // The key is ignored: a lookup by name or by index gives the same player, which is also the
    // current one.
    IUserProfilePtr GetItems(const TVariant&) override { return Player; }
    IUserProfilePtr GetCurrentUserProfile() override { return Player; }
    void SetCurrentUserProfile(const std::string&) override {}
    IUserProfilePtr AddProfile(const std::string&) override { return Player; }
    void LoadUserProfiles(const std::shared_ptr<IEngine>&) override {}
    // Writes nothing to disk; it counts the request and reports success.
    bool SaveUserProfiles(const std::shared_ptr<IEngine>&) override
    {
        ++Saves;
        return true;
    }
};

// A game whose only difference from the fake one is that it has players. Profiles can be replaced
// from outside, which is how two games come to share one player.
class TLabPlayersGame : public TFakeGame {
public:
    std::shared_ptr<TLabProfiles> Profiles = TAbstractObject::Create<TLabProfiles>();
    std::shared_ptr<IUserProfileCollection> GetUserProfiles() override { return Profiles; }
};

// Base of the content tests. It owns the change of the current folder and the order of set-up:
// folder, game, lab file, lists.
class DemoLabContent : public TLabTest {
protected:
    void SetUp() override
    {
        // The check comes before anything is changed. On a skip googletest still calls TearDown,
        // which then finds m_back empty and leaves the current folder alone.
        if (!std::filesystem::exists(LabContentApp + "/data/ini/scenes.ini"))
            GTEST_SKIP() << "no game content staged in " << LabContentApp;
        TLabTest::SetUp();
        // The title's files are read by their "\" names from the current folder, the application
        // folder in the game.
        m_back = std::filesystem::current_path();
        std::filesystem::current_path(LabContentApp);
        // The game is exchanged before the file is loaded and the lists are published, because
        // PublishLists writes to whatever H->Game is at that moment. Exchanged later, the new game
        // would lack the lists.
        if (WithPlayer()) {
            auto game = TAbstractObject::Create<TLabPlayersGame>();
            game->SetEngine(H->Engine);
            game->Profiles->Player->SetName("Ann");
            // The same object the game holds, so a test sees the saves the lab causes. It stays
            // null in a fixture without a player.
            Players = game->Profiles;
            H->Game = game;
        }
        // A failed load returns from SetUp here, so the lists are not published, and googletest
        // does not run the test body.
        ASSERT_TRUE(H->LoadFile());
        // As the main menu does when the game starts.
        TVelmora2GameScreenMain::PublishLists(H->Game, H->Engine);
    }
    // Chooses the kind of game. SetUp calls it after the fixture is fully constructed, so the
    // override in a derived fixture takes effect.
    virtual bool WithPlayer() const { return false; }
    // The base is torn down while the content folder is still current; only then does the process
    // return to the earlier folder, which tests running later in it rely on.
    void TearDown() override
    {
        TLabTest::TearDown();
        if (!m_back.empty())
            std::filesystem::current_path(m_back);
    }

    // Reads a parameter of the current game as the interface asked for. Tests check the pointer
    // before using what it leads to.
    template <class I>
    std::shared_ptr<I> GameList(const std::string& name)
    {
        return VarSupports<I>(H->Game->GetParam(name));
    }

    // The folder to return to; empty means SetUp never left it.
    std::filesystem::path m_back;
    std::shared_ptr<TLabProfiles> Players;
};

class DemoLabStory : public DemoLabContent {
protected:
    bool WithPlayer() const override { return true; }

    // Looked up afresh on each call, so it follows the game's parameter. The tests call it only
    // after Show, which prepares the record.
    IUserGameDataPtr Record() { return GameList<IUserGameData>("user_game_data"); }
};

TEST_F(DemoLabContent, TheFirstShowMakesAButtonPerSceneOfThePublishedList)
{
    // Created before Show so that diagnostics raised while the lab is first built are counted at
    // the end of the test.
    Diagnostics::TCapture capture;
    H->Show();
    const auto scenes = GameList<ISceneDefRefCollection>("scene_defs");
    const auto categories = GameList<ICategoryCollection>("categories");
    const auto participants = GameList<IParticipantCollection>("participants");
    ASSERT_TRUE(scenes && categories && participants);
    // These totals describe the staged content. A scene, category or participant added to its
    // files has to be counted here and in the button checks too.
    EXPECT_EQ(scenes->GetCount(), 17);
    EXPECT_EQ(categories->GetCount(), 6);
    EXPECT_EQ(participants->GetCount(), 5);
    // Compares pointers: the lab must work on the published list itself, not on an equal copy.
    EXPECT_EQ(H->Owner()->GetSceneDefRefs(), scenes);
    EXPECT_EQ(LabContentChildren(H->Widget("lab_menu/scene_buttons")), 17);
    EXPECT_EQ(H->Lab->GetSceneNames().front(), scenes->GetItems(TVariant(std::int32_t(0)))->GetName());
    // A second show keeps the list and the buttons.
    H->Lab->Hide();
    H->Frames(30);
    H->Show();
    EXPECT_EQ(GameList<ISceneDefRefCollection>("scene_defs"), scenes);
    // A second show that added its buttons again would give 34 here.
    EXPECT_EQ(LabContentChildren(H->Widget("lab_menu/scene_buttons")), 17);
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
        // Emptied for each scene, so the resource entry looked for below cannot come from the
        // scene before.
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
                // Builds the widget's path from its place. An object "cup" at location "a" is
                // "objects_group/cup_a" without a close-up view, and
                // "approaches_group/shelf/cup_a" when the location names the view "shelf".
                const std::string path = (approach.empty() ? std::string("objects_group/")
                                                           : "approaches_group/" + approach + "/") +
                                         object->GetName() + "_" + location->GetName();
                const IWidgetPtr widget = H->Widget(path);
                ASSERT_TRUE(widget) << path;
                ISceneObjectDefPtr shownObject;
                ISceneObjectLocationPtr shownLocation;
                // Checks the way back as well: from the widget, the owner must find the object and
                // location whose names made up the path.
                ASSERT_TRUE(owner->GetObjectDefAndLocationFromWidget(widget, shownObject, shownLocation));
                EXPECT_EQ(shownObject->GetName(), object->GetName());
                EXPECT_EQ(shownLocation->GetName(), location->GetName());
            }
        }
        // Here every child counts, so a stray widget of any kind breaks the total. The views below
        // are counted with LabContentObjects instead, since each also holds a background widget.
        int standing = LabContentChildren(H->Widget("objects_group"));
        const IWidgetCollectionPtr views = H->Widget("approaches_group")->GetWidgets();
        const ISceneApproachCollectionPtr approaches = definition->GetApproaches();
        // A scene without close-up views may have no collection of them at all, which counts as 0.
        ASSERT_EQ(views->GetCount(), approaches ? approaches->GetCount() : 0);
        for (int i = 0; i < views->GetCount(); ++i) {
            const IWidgetPtr view = views->GetItemsI(i);
            EXPECT_FALSE(view->GetVisible()) << "a view opens by its button";
            EXPECT_TRUE(view->GetWidget("background_widget"));
            standing += LabContentObjects(view);
        }
        // The loop above proves that no widget is missing, and this total proves that none is left
        // over. With 12 locations, 9 in the main group and 3 in views pass; a thirteenth widget
        // fails.
        EXPECT_EQ(standing, locations) << "one widget per location, nothing more";
        EXPECT_EQ(LabContentChildren(H->Widget("lab_menu/view_buttons")), views->GetCount());
        EXPECT_NE(std::find(H->Engine->Log.begin(), H->Engine->Log.end(), "LoadResourcesFromStorage resources scene synch"),
                  H->Engine->Log.end());
        EXPECT_EQ(capture.Count(), 0) << capture.Text();

        // Cleared so that the whole log can be compared after leaving: exactly two entries, the
        // free before the unload.
        H->Engine->Log.clear();
        H->Lab->LeaveScene();
        // The expected 0 means emptied but present; a group that had been removed would give -1.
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
    // Stops the test before the first view is taken from a group that is empty or absent.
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
    // The failed choice still left the workshop, so nothing stands afterwards.
    EXPECT_EQ(LabContentChildren(H->Widget("objects_group")), 0);
}

TEST_F(DemoLabContent, WithoutAPlayerTheStoryIsSeededFromTheStoryFileAndNothingIsSaved)
{
    Diagnostics::TCapture capture;
    H->Show();
    const auto record = GameList<IUserGameData>("user_game_data");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetUserName(), "") << "bound to no player";
    const IUGDCasePtr current = record->GetCurrentCase();
    ASSERT_TRUE(current);
    // The record refers to its current case, and the case to its current stage, by name. A fresh
    // story stands at the first stage.
    EXPECT_EQ(VarToStr(record->GetParam("currentcase")), current->GetName());
    EXPECT_EQ(VarToStr(current->GetParam("currentstage")), current->GetStages()->GetItems(TVariant(std::int32_t(0)))->GetName());
    // A scene record per scene a task with its own scene names, with the first such task's count.
    const IUGDSceneCollectionPtr scenes = record->GetScenes();
    ASSERT_EQ(scenes->GetCount(), 15);
    // Only some of the 15 records are sampled. The counts are text because VarToStr turns the
    // stored parameter into text for the comparison.
    const std::map<std::string, std::string> counts{{"parlour", "10"},   {"salon_list", "10"}, {"salon_gift", "5"},
                                                    {"attic_left", "0"}, {"attic_right", "0"}, {"workshop", "0"},
                                                    {"greenhouse", "0"}};
    for (const auto& [name, count] : counts) {
        const IUGDScenePtr scene = scenes->GetItems(TVariant(name));
        ASSERT_TRUE(scene) << name;
        EXPECT_EQ(VarToStr(scene->GetParam("scenename")), name);
        EXPECT_EQ(VarToStr(scene->GetParam("ho_count")), count) << name;
        EXPECT_FALSE(scene->GetGenerated());
    }
    // Every task of the story but the one whose scene has no definition.
    EXPECT_EQ(LabContentChildren(H->Widget("lab_menu/task_buttons")), 15);
    // The story's first task, which plays in the parlour; choosing it must generate that scene
    // even without a player.
    EXPECT_EQ(H->Lab->GetTaskNames().front(), "shapes_timed");
    ASSERT_TRUE(H->Lab->ChooseTask("shapes_timed"));
    EXPECT_TRUE(scenes->GetItems(TVariant("parlour"))->GetGenerated());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoLabStory, ThePlayersRecordIsSeededOnceAndSavedWithEachNewlyGeneratedSceneButNotByAgain)
{
    H->Show();
    ASSERT_TRUE(Record());
    EXPECT_EQ(Record()->GetUserName(), "Ann");
    EXPECT_EQ(Players->Saves, 1) << "the seeded story";
    const std::string seeded = Players->Player->GetCustomData();
    EXPECT_NE(seeded.find("first_case"), std::string::npos);

    // This task has a left and a right scene, each saved as it is generated: 1 save for the
    // seeding plus 2 gives 3.
    ASSERT_TRUE(H->Lab->ChooseTask("identical_pairs"));
    EXPECT_EQ(Players->Saves, 3) << "each of the two scenes generated";
    // The scene handled last is the lab's current one and the one before it the previous, so this
    // also fixes the order: left, then right.
    EXPECT_EQ(H->Lab->GetUGDScene()->GetName(), "attic_right");
    EXPECT_EQ(H->Lab->GetPreviousScene()->GetName(), "attic_left");
    // The choice made for the right scene, the last one generated. Finding it in the profile shows
    // that the save came after the generation, not before.
    const std::string stored = VarToStr(H->Lab->GetUGDScene()->GetParam("io_names"));
    EXPECT_NE(Players->Player->GetCustomData().find(stored), std::string::npos) << "the choice is in the profile";

    // A scene generated already is not generated again: the same choice, nothing saved (the task
    // is played as a level of identical pairs). The build still hands each scene to the lab, which
    // takes it as its scene without generating.
    H->Lab->ClearCallLog();
    ASSERT_TRUE(H->Lab->ChooseTask("identical_pairs"));
    EXPECT_EQ(Players->Saves, 3);
    EXPECT_TRUE(H->Lab->LevelPlayed());
    EXPECT_EQ(VarToStr(Record()->GetScenes()->GetItems(TVariant("attic_right"))->GetParam("io_names")), stored);
    // The log was cleared just before the second choice, so the one entry belongs to that choice
    // alone.
    EXPECT_EQ(std::count(H->Lab->GetCallLog().begin(), H->Lab->GetCallLog().end(), "GenerateScene attic_left"), 1);
    EXPECT_EQ(H->Lab->GetUGDScene()->GetName(), "attic_right");
    EXPECT_EQ(H->Lab->GetPreviousScene()->GetName(), "attic_left");

    H->Lab->Again();
    EXPECT_EQ(Players->Saves, 3) << "a new choice is not saved";
    EXPECT_GT(LabContentChildren(H->Widget("left_part/objects_group")), 0);
    // A scene of the list shown in its place is no task: Again leaves it.
    ASSERT_TRUE(H->Lab->ShowScene("parlour"));
    // Taken before Again, so that an unchanged count shows the call did not rebuild the scene as a
    // task would.
    const int shown = LabContentChildren(H->Widget("objects_group"));
    H->Lab->Again();
    EXPECT_EQ(LabContentChildren(H->Widget("objects_group")), shown);
    EXPECT_EQ(LabContentChildren(H->Widget("left_part/objects_group")), 0);

    // A second lab over the same player finds the story and keeps it.
    TLabHarness again;
    auto game = TAbstractObject::Create<TLabPlayersGame>();
    game->SetEngine(again.Engine);
    // Replaces the profiles the new game was created with, so the second lab reads the text the
    // first one stored.
    game->Profiles = Players;
    again.Game = game;
    ASSERT_TRUE(again.LoadFile());
    again.Show();
    EXPECT_EQ(Players->Saves, 3) << "nothing seeded again";
    const auto record = VarSupports<IUserGameData>(again.Game->GetParam("user_game_data"));
    ASSERT_TRUE(record);
    // The flag was set in the first lab's record, so it reached this one by way of the player's
    // stored text.
    EXPECT_TRUE(record->GetScenes()->GetItems(TVariant("attic_left"))->GetGenerated());
}

// Every entry the generator stored names an object and a location of the scene, an object stands
// twice in a list only when all its locations are enabled, and exactly the stored entries stand in
// the lab (a played hidden-parts level's complete object in the panel only).
TEST_F(DemoLabStory, EveryTaskGeneratesItsScenesWithSeveralSeedsAndExactlyTheChosenObjectsStand)
{
    H->Show();
    const auto scenesList = GameList<ISceneDefRefCollection>("scene_defs");
    const IUGDSceneCollectionPtr records = Record()->GetScenes();
    for (const std::uint32_t seed : {1u, 7u, 2024u, 99991u}) {
        // A fixed seed makes a failure repeatable. The generator is set once per seed, not per
        // task, so a task's choice also depends on the tasks run before it.
        SetGlobalRandom(std::make_shared<TRandom>(seed));
        for (const std::string& taskName : H->Lab->GetTaskNames()) {
            SCOPED_TRACE(taskName + " with seed " + std::to_string(seed));
            // A scene already generated keeps its choice, so without this reset a later task or
            // seed using the same scene would check an old one.
            for (int i = 0; i < records->GetCount(); ++i)
                records->GetItems(TVariant(std::int32_t(i)))->SetGenerated(false);
            Diagnostics::TCapture capture;
            ASSERT_TRUE(H->Lab->ChooseTask(taskName));
            EXPECT_EQ(capture.Count(), 0) << capture.Text();
            const IUGDTaskPtr task = H->Lab->GetUGDTask();
            ASSERT_EQ(task->GetName(), taskName);
            std::vector<std::string> names{VarToStr(task->GetParam("scenename"))};
            if (task->GetTaskType() == tt_FindIdenticalObjects)
                names.push_back(VarToStr(task->GetParam("scenename2")));
            int entries = 0;
            for (std::size_t n = 0; n < names.size(); ++n) {
                const IUGDScenePtr scene = records->GetItems(TVariant(names[n]));
                ASSERT_TRUE(scene) << names[n];
                EXPECT_TRUE(scene->GetGenerated()) << names[n];
                const ISceneDefPtr definition = scenesList->GetItems(TVariant(names[n]))->GetSceneDef();
                // Tells the owner which part of the lab to search. One scene name means the main
                // scene; with two, the first is the left and the second the right.
                const TGroupType group = names.size() == 1 ? gt_MainScene : (n == 0 ? gt_LeftScene : gt_RightScene);
                // A set, because an entry named in two lists still stands as one widget. It is new
                // for each scene, so the same entry on the left and on the right counts twice.
                std::set<std::string> distinct;
                for (const char* list : {"ho_names", "io_names", "hp_names", "co_names", "do_names", "ip_names",
                                         "aa_names", "vd_names", "ng_names"}) {
                    // New for each list, so an object that appears in two different lists is not
                    // taken for a repeat.
                    std::map<std::string, int> perObject;
                    std::string text = VarToStr(scene->GetParam(list));
                    for (std::size_t at = 0; at < text.size();) {
                        // The last entry has no ";" after it, so the search result is cut back to
                        // the text's size. "cup/a;box/b" gives 0 to 5, then 6 to 11; the position
                        // becomes 12 and the loop ends.
                        const std::size_t end = std::min(text.find(';', at), text.size());
                        const std::string entry = text.substr(at, end - at);
                        at = end + 1;
                        // A separator at the start or end of the text, or two in a row, makes an
                        // empty entry, which names nothing.
                        if (entry.empty())
                            continue;
                        const std::size_t slash = entry.find('/');
                        ASSERT_NE(slash, std::string::npos) << list << ": " << entry;
                        const ISceneObjectDefPtr object =
                            definition->GetSceneObjectDefs()->GetItems(TVariant(entry.substr(0, slash)));
                        ASSERT_TRUE(object) << list << ": " << entry;
                        const ISceneObjectLocationPtr location =
                            object->GetLocations()->GetItems(TVariant(entry.substr(slash + 1)));
                        ASSERT_TRUE(location) << list << ": " << entry;
                        if (++perObject[object->GetName()] > 1) {
                            // With one location enabled an object can stand once, so a second
                            // entry in the same list is right only where the definition enables
                            // them all.
                            EXPECT_TRUE(object->GetLocationsAllEnabled()) << list << ": " << object->GetName() << " twice";
                        }
                        // A played hidden-parts level shows its complete object only as the panel's outline.
                        if (H->Lab->LevelPlayed() && std::string(list) == "co_names") {
                            EXPECT_FALSE(H->Owner()->GetWidgetByObjectDefAndLocation(object, location, group))
                                << entry << " stands only in the panel";
                            // Skips the insertion below, because a widget that stands only in the
                            // panel is not among the scene widgets counted at the end.
                            continue;
                        }
                        distinct.insert(entry);
                        // A places level builds a disposable object at every one of its locations.
                        if (task->GetTaskType() == tt_Quest && std::string(list) == "do_names") {
                            // The list names one location but the level fills each of them. The
                            // set absorbs the one already inserted, so an object with 3 locations
                            // adds 3, not 4.
                            const ISceneObjectLocationCollectionPtr all = object->GetLocations();
                            for (int k = 0; k < all->GetCount(); ++k)
                                distinct.insert(object->GetName() + "/" +
                                                all->GetItems(TVariant(std::int32_t(k)))->GetName());
                        }
                        EXPECT_TRUE(H->Owner()->GetWidgetByObjectDefAndLocation(object, location, group))
                            << list << ": " << entry << " stands in the lab";
                    }
                }
                entries += static_cast<int>(distinct.size());
            }
            // Without this, a task that generated nothing would pass the final comparison as 0
            // against 0.
            EXPECT_GT(entries, 0);
            // The main group and both halves are added whatever the task, so widgets left standing
            // from a task chosen earlier are noticed too.
            int standing = 0;
            for (const char* path : {"objects_group", "left_part/objects_group", "right_part/objects_group"})
                standing += LabContentObjects(H->Widget(path));
            const IWidgetCollectionPtr views = H->Widget("approaches_group")->GetWidgets();
            for (int i = 0; i < views->GetCount(); ++i)
                standing += LabContentObjects(views->GetItemsI(i));
            // Each stored entry was found above, so an equal total leaves no room for a widget
            // that was not chosen.
            EXPECT_EQ(standing, entries) << "exactly the chosen objects";
        }
    }
}

}  // namespace
