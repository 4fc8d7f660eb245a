// The campaign map in a real game from an inline description on the recording engine: a story
// written as the default scenario, stand-in screens that record their shows, and the map's own
// operations, input and returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "diary/DiaryClasses.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "diary/Velmora2GameScreenSelectTask.h"
#include "effects/EffectClasses.h"
#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "framework/UserProfile.h"
#include "model/Participants.h"
#include "model/SceneDefs.h"
#include "model/UserGameData.h"
#include "tests/diary/MenuSupport.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/framework/ScreenGameSupport.h"

namespace {

// What the stand-ins were shown, in order: "GS_X" and the parameters it was shown with.
struct TMapShow {
    std::string Name;
    // Holds the collection that was passed, not a copy: a test can compare it by pointer, and
    // later changes to it show up here.
    IParamCollectionPtr Params;
};
// Kept outside the screens because the class registry creates them from the game description and a
// test holds no pointer to them. SetUp empties it; a test that starts several games has to empty
// it itself.
std::vector<TMapShow> MapShows;

class TMapStandIn : public TGameScreen {
public:
    void BeforeShow(const IParamCollectionPtr& params) override
    {
        TGameScreen::BeforeShow(params);
        MapShows.push_back({GetName(), params});
    }
};

// A copy of a parameter collection as it stood.
std::map<std::string, std::string> MapSnapshot(const IParamCollectionPtr& params)
{
    // A null collection gives an empty map. Values are turned into text, so an integer 1 compares
    // as "1".
    std::map<std::string, std::string> copy;
    for (std::int32_t i = 0; params && i < params->GetCount(); ++i)
        if (IParamPtr param = params->GetItems(TVariant(i)))
            copy[param->GetName()] = VarToStr(param->GetValue());
    return copy;
}

class TMapUnderTest : public TVelmora2GameScreenSelectTask {
public:
    IWidgetPtr CreateWidget(const std::string& factoryName, const IParamCollectionPtr& params) override
    {
        // The values are copied before the call goes on to the map, because the same collection
        // may be extended afterwards, as the level start does with its own values.
        Made.push_back({factoryName, MapSnapshot(params)});
        return TVelmora2GameScreenSelectTask::CreateWidget(factoryName, params);
    }
    // Requests in the order they were made, as factory name and values. Nothing is removed when
    // labels are rebuilt, so one label can appear several times.
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> Made;
};

class TMapFileEngine : public TRecordingEngine {
public:
    // Ignores the second argument and reads the file as it is, which lets Start write the scenario
    // as plain XML text.
    std::string LoadCryptFile(const std::string& path, const std::string&) override { return ReadTestFile(path); }
};

// The map's window: its labels group at 100, 100; labels 200 by 40 from the two factories, the
// plain one with "task_label_active/count_text" hidden; a label answers where its back lies.
constexpr const char* kMapGame = R"(
<game type="Game" name="map">
  <gamescreens>
    <gamescreen type="menu_recording_screen" name="GS_Main"><window/></gamescreen>
    <gamescreen type="map_stand_in" name="GS_Game"><window/></gamescreen>
    <gamescreen type="map_stand_in" name="GS_SelectCase"><window/></gamescreen>
    <gamescreen type="map_stand_in" name="GS_SelectScene"><window/></gamescreen>
    <gamescreen type="map_stand_in" name="GS_StageStart"><window/></gamescreen>
    <gamescreen type="map_stand_in" name="GS_StageEnd"><window/></gamescreen>
    <gamescreen type="map_stand_in" name="GS_TaskStart"><window/></gamescreen>
    <gamescreen type="Velmora2GameScreenDiary" name="GS_Diary"><window/></gamescreen>
    <gamescreen type="map_under_test" name="GS_SelectTask"><window>
      <sounds><sound name="sound_maplabel_select" resourcename="select_sound"/></sounds>
      <widgetfactories>
        <widgetfactory type="WidgetFactory" name="task_label"><widgetstring>
          <widget type="group_widget" name="label_%name%" visible="yes" mousestop="yes" process_mouse_type="self_by_pos"
                  anchor_left="%anchor_left%" anchor_top="%anchor_top%" width="200" height="40"><widgets>
            <widget type="test_box" name="back" visible="yes" mousestop="yes" width="200" height="40"/>
            <widget type="group_widget" name="task_label_active" width="40" height="40"><widgets>
              <widget type="text_widget" name="count_text" width="40" height="20"/>
            </widgets></widget>
          </widgets></widget></widgetstring></widgetfactory>
        <widgetfactory type="WidgetFactory" name="selected_task_label"><widgetstring>
          <widget type="group_widget" name="sel_%name%" visible="yes" mousestop="yes" process_mouse_type="self_by_pos"
                  anchor_left="%anchor_left%" anchor_top="%anchor_top%" width="200" height="40"><widgets>
            <widget type="test_box" name="back" visible="yes" mousestop="yes" width="200" height="40"/>
          </widgets></widget></widgetstring></widgetfactory>
      </widgetfactories>
      <widgets>
        <widget type="group_widget" name="labels_group" visible="yes" mousestop="yes" anchor_left="100" anchor_top="100"
                width="1000" height="600"/>
        <widget type="text_widget" name="current_level_caption" visible="yes" width="300" height="20"/>
        <widget type="test_box" name="button_start" visible="yes"/>
        <widget type="test_box" name="black_screen" visible="yes"/>
      </widgets>
    </window></gamescreen>
  </gamescreens>
</game>)";

// Runs the map inside a whole game. SetUp registers the classes and moves into a temporary
// directory; a test may then choose its strings with UseLanguage, and Start writes the story,
// loads the game and makes "Ann" the current player. ShowMap opens the map, after which Data,
// Case, Stage and Task read its live story, while StoredStory and StoredData read what has reached
// the disk. Comparing the two sides shows when the map saves.
class SelectTaskMap : public testing::Test {
public:
    void SetUp() override
    {
        // Registration has to come before Start, since the game description names its screens and
        // widgets by these type names.
        RegisterScreenGameClasses();
        RegisterDiaryClasses();
        GeneralClasses::AddClass<TMenuRecordingScreen>("menu_recording_screen");
        GeneralClasses::AddClass<TMapStandIn>("map_stand_in");
        GeneralClasses::AddClass<TMapUnderTest>("map_under_test");
        ResetGameDeclarations();
        MapShows.clear();
        std::filesystem::create_directories(m_dir.File("app"));
        // Start writes the default scenario below this directory, so the game's relative data path
        // leads to the test's story instead of the source tree.
        std::filesystem::current_path(m_dir.File("app"));
        Engine = std::make_shared<TMapFileEngine>();
        // The path is asked for after m_configHome has pointed XDG_CONFIG_HOME into the temporary
        // directory, which keeps the player files of a test away from the real ones.
        Engine->PrefsPath = EngineRoutines::GetPreferencePath();
        m_languageDefault = ML_DefaultResourceName;
        ML_DefaultResourceName = "default.lng";
        // The reader looks at m_language when it is called, not when it is installed, so
        // UseLanguage can change the strings later. It captures the fixture and therefore must be
        // removed again in TearDown.
        ML_SetFileReader([this](const std::string& name, std::string& text) {
            if (name != "default.lng")
                return false;
            text = m_language;
            return true;
        });
        ML_Initialize();
    }
    void TearDown() override
    {
        // Tests that end the game themselves leave a null pointer here. The game goes first, while
        // the language and class registrations it was built with are still in place.
        if (Game)
            Game->Done();
        Game.reset();
        ML_Finalize();
        ML_SetFileReader(nullptr);
        ML_DefaultResourceName = m_languageDefault;
        ResetGameDeclarations();
        UnregisterWidgetTestClasses();
        // Leaves the temporary directory before m_dir is destroyed, so later tests do not start in
        // a directory that is gone.
        std::filesystem::current_path(m_cwd);
    }

    void UseLanguage(const std::map<std::string, std::string>& strings)
    {
        // The language text is built anew, so a second call drops the strings of the first. Names
        // and values go in unescaped and must not contain characters that XML reserves.
        m_language = R"(<language id="en" name="English"><strings>)";
        for (const auto& [name, value] : strings)
            m_language += "<string name=\"" + name + "\">" + value + "</string>";
        m_language += "</strings></language>";
        ASSERT_TRUE(ML_SetLanguage(""));
    }

    // The story as the default scenario; the game started with "GS_Main" for "Ann", who has no
    // story yet, and the given scene definitions published.
    void Start(const std::string& scenario, const std::vector<std::string>& sceneDefs = {},
               const std::string& gameXml = kMapGame)
    {
        // A test may call Start several times with the same preference directory. Without this,
        // "Ann" would come back with the story and progress of the previous game; a file that does
        // not exist is no error.
        std::filesystem::remove(Engine->PrefsPath + "users.dat");
        // The story must be on disk before the map is first shown, because that is when a player
        // without one is given the default scenario.
        ASSERT_TRUE(WriteTestFile(m_dir.File("app/data/ini/scenarios/default.ini"), scenario));
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(gameXml)));
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        Game->GetUserProfiles()->AddProfile("Ann");
        Game->GetUserProfiles()->SetCurrentUserProfile("Ann");
        Frame();
        // Without names nothing is published at all, which differs from publishing an empty
        // collection. The references carry a name and nothing else.
        if (!sceneDefs.empty()) {
            auto defs = TAbstractObject::Create<TSceneDefRefCollection>();
            for (const std::string& name : sceneDefs) {
                auto ref = TAbstractObject::Create<TSceneDefRef>();
                ref->SetName(name);
                defs->Add(ref);
            }
            Game->SetParam("scene_defs", TVariant(IInterfacePtr(defs)));
        }
    }
    void ShowMap(const IParamCollectionPtr& params = nullptr)
    {
        // A failed assertion leaves this helper but not the calling test, which is why tests check
        // Data() or the stack before relying on the map.
        ASSERT_TRUE(Game->Show("GS_SelectTask", params));
        Frame();
        Frame();
    }
    void Frame()
    {
        // A quarter of a second passes per frame. Both halves are needed to run the game's step
        // completely.
        Game->Update(250);
        Game->AfterUpdate();
    }
    // The top screen closes with these parameters; the frame lets the screen below hear of it.
    void Close(const std::string& name, const IParamCollectionPtr& params)
    {
        ASSERT_TRUE(Game->Hide(Game->GameScreens()->GetItems(TVariant(name)), params));
        Frame();
        Frame();
    }
    std::shared_ptr<TMapUnderTest> Map()
    {
        return std::dynamic_pointer_cast<TMapUnderTest>(Game->GameScreens()->GetItems(TVariant("GS_SelectTask")));
    }
    std::shared_ptr<TMenuRecordingScreen> Main()
    {
        return std::dynamic_pointer_cast<TMenuRecordingScreen>(Game->GameScreens()->GetItems(TVariant("GS_Main")));
    }
    // Asked from the map on each call, since the map takes a new story object when it is shown
    // again; a pointer kept from an earlier show would be out of date.
    IUserGameDataPtr Data() { return Map()->GetUserGameData(); }
    IUGDCasePtr Case(const std::string& name) { return Data()->GetCases()->GetItems(TVariant(name)); }
    IUGDStagePtr Stage(const std::string& storyCase, const std::string& name)
    {
        // The lookups are chained without checks, so the case and stage must exist in the story of
        // the test.
        return Case(storyCase)->GetStages()->GetItems(TVariant(name));
    }
    IUGDTaskPtr Task(const std::string& storyCase, const std::string& stage, const std::string& name)
    {
        return Stage(storyCase, stage)->GetTasks()->GetItems(TVariant(name));
    }
    std::string Stack()
    {
        std::string text;
        // Runs from the bottom of the stack to the top: "GS_Main,GS_SelectTask" means that the map
        // covers the main screen.
        for (int i = 0; i < Game->GetStack()->GetCount(); ++i)
            text += (i ? "," : "") + Game->GetStack()->GetItems(TVariant(std::int32_t{i}))->GetName();
        return text;
    }
    std::string Shown()
    {
        std::string text;
        for (const TMapShow& show : MapShows)
            text += (text.empty() ? "" : ",") + show.Name;
        return text;
    }
    std::vector<std::string> Labels()
    {
        std::vector<std::string> names;
        // Names come in the order of the group's children. Some tests compare that order exactly,
        // others sort first where it does not matter.
        IWidgetCollectionPtr labels = Map()->GetLabelsGroup()->GetWidgets();
        for (int i = 0; i < labels->GetCount(); ++i)
            names.push_back(labels->GetItemsI(i)->GetName());
        return names;
    }
    // The values the factory was last asked with for that label name.
    std::map<std::string, std::string> MadeFor(const std::string& factory, const std::string& name)
    {
        const auto& made = Map()->Made;
        // Searches from the newest request backwards, because labels are made again whenever the
        // map rebuilds them. If nothing matches, the result is empty and a following at() throws,
        // which fails the test.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (it->first == factory && it->second.count("name") && it->second.at("name") == name)
                return it->second;
        return {};
    }
    // The stored story text of "Ann" as "users.dat" holds it.
    std::string StoredStory()
    {
        // Loads the profiles into a collection of its own, so the text reflects the file and not
        // what the running game holds unsaved.
        auto profiles = TAbstractObject::Create<TUserProfileCollection>();
        profiles->LoadUserProfiles(Engine);
        IUserProfilePtr ann = profiles->GetItems(TVariant("Ann"));
        return ann ? ann->GetCustomData() : "<no Ann>";
    }
    IUserGameDataPtr StoredData()
    {
        auto profiles = TAbstractObject::Create<TUserProfileCollection>();
        profiles->LoadUserProfiles(Engine);
        auto data = TAbstractObject::Create<TUserGameData>();
        // The result is separate from the map's story. Changing it affects neither the game nor
        // the file, and it can be read even after the game has ended.
        data->Init(profiles->GetItems(TVariant("Ann")));
        return data;
    }
    // The game's participants: "ann", a client, and "bob", a candidate on her page.
    void PublishAnnAndBob()
    {
        // Needs a running game, so it is called after Start; it comes before ShowMap so that the
        // map finds the participants on its first look at the story.
        auto people = TAbstractObject::Create<TParticipantCollection>();
        people->Load(XMLStorage::CreateStorageFromUTF8(R"(<participants>
      <participant name="ann" type="client" slot="page1/client"/><participant name="bob" slot="page1/candidate1"/>
    </participants>)"));
        Game->SetParam("participants", TVariant(IInterfacePtr(people)));
    }
    // Marks the map's current task completed and lets its level come back won.
    void WinCurrent(const IParamCollectionPtr& params = nullptr)
    {
        // Skips the play screen: the task is marked in the story and the map's return handler is
        // called directly, so "GS_Game" does not appear in Shown(). The map may have moved to
        // another task, stage or case by the time this returns, so a second call wins whatever is
        // current then.
        ASSERT_TRUE(Data());
        IUGDTaskCollectionPtr tasks;
        ASSERT_TRUE(Map()->GetCurrentGameTasks(tasks, nullptr));
        tasks->GetItems(TVariant(Map()->GetCurrentTaskName()))->SetCompleted(true);
        Map()->HideGameScreenEvent("GS_Game", params);
    }
    static IParamCollectionPtr Params(const std::vector<std::pair<std::string, TVariant>>& items)
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        // A name given twice keeps its last value.
        for (const auto& [name, value] : items)
            params->Replace(name, value);
        return params;
    }

    // The order of these members matters. The configuration variable is built from m_dir, so the
    // directory comes first and, as members are destroyed in reverse, also goes last. The working
    // directory is remembered at construction, before SetUp changes it.
    TTempDir m_dir;
    TEnvVar m_configHome{"XDG_CONFIG_HOME", m_dir.File("config")};
    std::filesystem::path m_cwd = std::filesystem::current_path();
    std::string m_languageDefault;
    std::string m_language = R"(<language id="en" name="English"><strings/></language>)";
    std::shared_ptr<TMapFileEngine> Engine;
    std::shared_ptr<TGame> Game;
};

// One case of two stages (three tasks, then three), scenes "hall" and "yard".
constexpr const char* kMapStory = R"(<scenario>
  <case name="c1"><stages>
    <stage name="s1"><tasks>
      <task name="t1" tasktype="0"><params><param name="scenename" value="hall"/></params></task>
      <task name="t2" tasktype="0"><params><param name="scenename" value="yard"/></params></task>
      <task name="t3" tasktype="0"><params><param name="scenename" value="hall"/></params></task>
    </tasks></stage>
    <stage name="s2"><tasks>
      <task name="t4" tasktype="0"><params><param name="scenename" value="yard"/></params></task>
      <task name="t5" tasktype="0"><params><param name="scenename" value="hall"/></params></task>
      <task name="t6" tasktype="0"><params><param name="scenename" value="yard"/></params></task>
    </tasks></stage>
  </stages></case>
</scenario>)";

// One task per type, all pointing at one scene, shows where the number comes from: types 0 and 1
// use the scene's "ho_count" (7), type 2 the case's "io_count" (9), type 4 the scene's "do_count"
// (5), and type 3 has none and gives -1. A count stored on the task itself goes before these.
TEST_F(SelectTaskMap, ObjectsLeftComeFromTheTaskTheSceneOrTheCaseByTaskType)
{
    Start(R"(<scenario><case name="c1"><params><param name="io_count" value="9"/></params><stages><stage name="s1"><tasks>
      <task name="shapes" tasktype="0"><params><param name="scenename" value="room"/></params></task>
      <task name="names" tasktype="1"><params><param name="scenename" value="room"/></params></task>
      <task name="identical" tasktype="2"><params><param name="scenename" value="room"/></params></task>
      <task name="parts" tasktype="3"><params><param name="scenename" value="room"/></params></task>
      <task name="quest" tasktype="4"><params><param name="scenename" value="room"/></params></task>
      <task name="played" tasktype="0"><params><param name="scenename" value="room"/><param name="objects_left_count" value="3"/></params></task>
      <task name="unseen" tasktype="0"><params><param name="scenename" value="nowhere"/><param name="objects_left_count" value="4"/></params></task>
      <task name="bare" tasktype="0"><params><param name="scenename" value="nowhere"/></params></task>
    </tasks></stage></stages></case></scenario>)");
    ShowMap();
    ASSERT_TRUE(Data());
    // Added by hand because this game publishes no scene definitions. The three counts 7, 5 and 9
    // differ so that a mix-up of sources cannot pass unnoticed.
    auto room = TAbstractObject::Create<TUGDScene>();
    room->SetName("room");
    room->SetParam("ho_count", TVariant("7"));
    room->SetParam("do_count", TVariant("5"));
    Data()->GetScenes()->Add(room);
    const struct {
        const char* task;
        std::int32_t count;
    } cases[] = {
        {"shapes", 7}, {"names", 7}, {"identical", 9}, {"parts", -1}, {"quest", 5},
        {"played", 3},  // the play screen's count wins
        {"unseen", 4},  // no scene: the task's own count
        {"bare", -1},
    };
    for (const auto& c : cases) {
        // A fresh pointer for each task keeps a scene found for one from being mistaken for the
        // next one's.
        IUGDScenePtr scene;
        EXPECT_EQ(Map()->GetObjectsLeftCount(Case("c1"), Task("c1", "s1", c.task), scene), c.count) << c.task;
    }
}

// Follows the count to its key: 22 ends in 2 and reads "two left", 15 is not above twenty and
// keeps its own key, 30 ends in 0, for which no string exists, and takes the general one. Counts
// ending in 1 use the key without a number; as the language here lacks it, the reference stays
// unexpanded.
TEST_F(SelectTaskMap, CountWordingTakesTheLastDigitAboveTwentyAndFallsBackToTheGeneralKey)
{
    UseLanguage({{"2_label_objects_left_count", "two left"},
                 {"15_label_objects_left_count", "fifteen left"},
                 {"n_label_objects_left_count", "some left"}});
    const struct {
        std::int32_t count;
        const char* visible;
        const char* wording;
    } cases[] = {
        {1, "yes", "%label_objects_left_count%"}, {21, "yes", "%label_objects_left_count%"},
        {2, "yes", "two left"},  {22, "yes", "two left"},   {15, "yes", "fifteen left"},
        {7, "yes", "some left"}, {30, "yes", "some left"},  {0, "no", "some left"},
        {-1, "no", "some left"},
    };
    for (const auto& c : cases) {
        auto params = TAbstractObject::Create<TParamCollection>();
        // A static call, so neither a game nor a shown map is needed; the language alone decides
        // the wording.
        TVelmora2GameScreenSelectTask::PrepareObjCountParams(c.count, params, true);
        EXPECT_EQ(VarToStr(params->GetParamValue("objects_left_visible", TVariant("-"))), c.visible) << c.count;
        EXPECT_EQ(VarToStr(params->GetParamValue("label_objects_left_count", TVariant("-"))), c.wording) << c.count;
        // The number is written only above 0. For 0 and -1 the label is hidden, yet the wording is
        // still filled in.
        EXPECT_EQ(VarToStr(params->GetParamValue("objects_left_count", TVariant("-"))),
                  c.count > 0 ? std::to_string(c.count) : "-")
            << c.count;
    }
    // Without wording only the count; a count of 0 leaves an earlier one in place.
    auto params = TAbstractObject::Create<TParamCollection>();
    // The same collection is used twice, so the 5 that remains was left by the first call.
    TVelmora2GameScreenSelectTask::PrepareObjCountParams(5, params, false);
    TVelmora2GameScreenSelectTask::PrepareObjCountParams(0, params, false);
    EXPECT_EQ(VarToStr(params->GetParamValue("objects_left_count", TVariant("-"))), "5");
    EXPECT_EQ(VarToStr(params->GetParamValue("label_objects_left_count", TVariant("-"))), "-");
}

TEST_F(SelectTaskMap, LabelsStandAtTheirAnchorsWithNameTextAndCounts)
{
    UseLanguage({{"n_label_objects_left_count", "a few"}});
    Start(R"(<scenario><case name="c1"><stages><stage name="s1"><tasks>
      <task name="t1" tasktype="0"><params><param name="scenename" value="hall"/><param name="anchor_left" value="11"/>
        <param name="caption" value="The hall"/><param name="anchor_top" value="22"/>
        <param name="objects_left_count" value="3"/></params></task>
      <task name="t2" tasktype="0"><params><param name="scenename" value="hall"/><param name="objects_left_count" value="0"/></params></task>
      <task name="t3" tasktype="0"><params><param name="scenename" value="hall"/></params></task>
      <task name="t4" tasktype="0"><params><param name="scenename" value="yard"/></params></task>
    </tasks></stage></stages></case></scenario>)",
          {"hall", "yard"});
    ShowMap();
    // The picked task has two widgets: its plain label stays in the group and the selected one is
    // added after the plain ones.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"label_t1", "label_t2", "label_t3", "label_t4", "sel_t1"}));
    const auto t1 = MadeFor("task_label", "t1");
    EXPECT_EQ(t1.at("anchor_left"), "11");
    EXPECT_EQ(t1.at("anchor_top"), "22");
    // The text uses the scene's name; the task's "caption" parameter plays no part in it.
    EXPECT_EQ(t1.at("text"), " - hall");
    const auto t4 = MadeFor("task_label", "t4");
    // This task gives no anchors, so the map places it by its position: as the fourth, counted
    // from 0, it stands at 3 * 250 = 750 and 3 * 50 = 150.
    EXPECT_EQ(t4.at("anchor_left"), "750");
    EXPECT_EQ(t4.at("anchor_top"), "150");
    EXPECT_EQ(MadeFor("selected_task_label", "t1").at("label_objects_left_count"), "a few");
    // Only a count above 0 shows its mark.
    const IWidgetPtr group = Map()->GetLabelsGroup();
    EXPECT_TRUE(group->GetWidget("label_t1/task_label_active")->GetVisible());
    EXPECT_EQ(VarToStr(group->GetWidget("label_t1/task_label_active/count_text")->GetPropertyValue("text")), "3");
    // The second task has a count of 0 and the third has none; both must leave the mark hidden.
    EXPECT_FALSE(group->GetWidget("label_t2/task_label_active")->GetVisible());
    EXPECT_FALSE(group->GetWidget("label_t3/task_label_active")->GetVisible());
    // The caption and the macro name the case and the stage.
    EXPECT_EQ(VarToStr(Map()->GetWidget("current_level_caption")->GetPropertyValue("text_utf8")), "c1 - s1");
    EXPECT_EQ(ML_ExpandString("%level_start_string%"), "c1 - s1");
    // Every label gets the map's own values and nothing of the task's beyond them, and the level
    // start hands on that collection with the start's values.
    const std::set<std::string> labelValues{"name",         "text",
                                            "anchor_left",  "anchor_top",
                                            "objects_left_visible", "objects_left_count",
                                            "label_objects_left_count"};
    // Checks each recorded request against the allowed names, so a task parameter that slipped
    // through, such as "caption" or "scenename", would be reported with its factory.
    for (const auto& [factory, values] : Map()->Made)
        for (const auto& [name, value] : values)
            EXPECT_TRUE(labelValues.count(name)) << factory << " was given \"" << name << "\" = " << value;
    Map()->LevelStart();
    ASSERT_EQ(Shown(), "GS_Game");
    std::set<std::string> levelValues = labelValues;
    // The level may receive these four in addition. The test is one of permission: a name outside
    // the set fails, a missing one does not.
    levelValues.insert({"case", "stage", "task", "play_mode"});
    for (const auto& [name, value] : MapSnapshot(MapShows.back().Params))
        EXPECT_TRUE(levelValues.count(name)) << "the level was given \"" << name << "\" = " << value;
}

// The caption is the case's name, " - " and the stage's name, whatever keys the language holds;
// the caption widget expands what language references the names are.
TEST_F(SelectTaskMap, TheMapCaptionIsTheCaseAndStageNames)
{
    // "case_c1" and "stage_c1" are there as bait: their texts would turn up in the caption if the
    // map looked for such keys.
    UseLanguage({{"case_c1", "The first case"}, {"stage_c1", "Opening"}, {"later", "Later on"}});
    Start(R"(<scenario><case name="c1"><stages>
      <stage name="%later%"><tasks><task name="t1" tasktype="0"><params><param name="scenename" value="hall"/></params></task></tasks></stage>
    </stages></case></scenario>)",
          {"hall"});
    ShowMap();
    EXPECT_EQ(VarToStr(Map()->GetWidget("current_level_caption")->GetPropertyValue("text_utf8")), "c1 - Later on");
    // The macro holds the stage name as written. Expanding it puts in that text without expanding
    // the reference inside, so "%later%" is still visible, unlike in the caption widget.
    EXPECT_EQ(ML_ExpandString("[%level_start_string%]"), "[c1 - %later%]");
}

TEST_F(SelectTaskMap, ATutorialFirstTaskCaptionsTheMapFromItsKeyWithAnEmptyMacro)
{
    UseLanguage({{"tutorial_level", "First steps"}});
    // A leftover value makes the difference between a macro that is set to empty and one that is
    // merely not touched.
    ML_SetMacro("level_start_string", "stale");
    Start(R"(<scenario><case name="c1"><stages><stage name="s1"><tasks>
      <task name="tutorial_task"/><task name="t2"/></tasks></stage></stages></case></scenario>)");
    ShowMap();
    EXPECT_EQ(VarToStr(Map()->GetWidget("current_level_caption")->GetPropertyValue("text_utf8")), "First steps");
    EXPECT_EQ(ML_ExpandString("[%level_start_string%]"), "[]");
}

TEST_F(SelectTaskMap, ShowSeedsANewPlayerStoresAGivenPlayModeAndOtherwiseKeepsThePlayersOwn)
{
    Start(kMapStory);
    ShowMap(Params({{"play_mode", TVariant(std::int32_t{1})}}));
    // Seeded and saved at once.
    EXPECT_NE(StoredStory().find("t6"), std::string::npos);
    ASSERT_TRUE(Data());
    EXPECT_EQ(Data()->GetPlayMode(), pm_Untimed);
    // The published story is the map's own object, so other screens work on the same progress
    // while the map is open.
    EXPECT_EQ(Game->GetParam("user_game_data").AsInterface(), IInterfacePtr(Data()));
    Close("GS_SelectTask", nullptr);
    EXPECT_TRUE(Game->GetParam("user_game_data").IsNull());
    EXPECT_EQ(StoredData()->GetPlayMode(), pm_Untimed);
    // Another screen writes the timed mode into the stored text; a show without a mode plays in it
    // and leaves it stored.
    auto stored = TAbstractObject::Create<TUserGameData>();
    // The map is closed at this point and has withdrawn its story, so nothing held in memory can
    // overwrite the mode saved here.
    stored->Init(Game->GetUserProfiles()->GetCurrentUserProfile());
    stored->SetPlayMode(pm_Timed);
    stored->SaveUserDataToUserProfile(Game);
    ASSERT_EQ(StoredData()->GetPlayMode(), pm_Timed);
    ShowMap();
    EXPECT_EQ(Data()->GetPlayMode(), pm_Timed);
    EXPECT_EQ(Map()->GetPlayMode(), pm_Timed);
    Close("GS_SelectTask", nullptr);
    EXPECT_EQ(StoredData()->GetPlayMode(), pm_Timed);
    // A value that is no play mode leaves the player's mode, with one line.
    Diagnostics::TCapture capture;
    ShowMap(Params({{"play_mode", TVariant(std::int32_t{7})}}));
    // The stored timed mode stays in force. The capture begins just before this show, so the
    // single message counted below belongs to the rejected value.
    EXPECT_EQ(Data()->GetPlayMode(), pm_Timed);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("\"play_mode\"")) << capture.Text();
}

TEST_F(SelectTaskMap, EverySettledTaskCountsALevelAndTheMapMovesToTheNextStage)
{
    Start(kMapStory);
    ShowMap();
    // The first three wins finish "s1" and the next two settle "t4" and "t5", which leaves "t6"
    // current and the level at 5. Finishing the stage adds nothing extra.
    for (int i = 0; i < 5; ++i)
        WinCurrent();
    EXPECT_EQ(Data()->GetLevel(), 5);
    EXPECT_EQ(Data()->GetCurrentCase()->GetCurrentStage()->GetName(), "s2");
    EXPECT_TRUE(Stage("c1", "s1")->GetCompleted());
    EXPECT_EQ(Map()->GetCurrentTaskName(), "t6");
    std::vector<std::string> labels = Labels();
    std::sort(labels.begin(), labels.end());
    // Settled tasks keep their plain labels, while those of the finished stage are gone.
    EXPECT_EQ(labels, (std::vector<std::string>{"label_t4", "label_t5", "label_t6", "sel_t6"}));
}

// c1: one stage of one task; c2 with a case choice or without; c3 whose stage list is empty.
std::string CaseEndStory(bool choice)
{
    // "c2" is the case that follows the first win, and it alone may carry the list of cases to
    // choose from. "c3" can never be played, which lets a test see it skipped on the way to "c4".
    return std::string(R"(<scenario>
  <case name="c1"><stages><stage name="s1"><tasks><task name="t1"/></tasks></stage></stages></case>
  <case name="c2">)") +
           (choice ? R"(<params><param name="select_case_names" value="c2;c3"/></params>)" : "") +
           R"(<stages><stage name="s1"><tasks><task name="u1"/></tasks></stage></stages></case>
  <case name="c3"><stages/></case>
  <case name="c4"><stages><stage name="s1"><tasks><task name="v1"/></tasks></stage></stages></case>
</scenario>)";
}

TEST_F(SelectTaskMap, ATaskEndingACaseRaisesTheLevelToTheNextTenAndCountsItUnlessTheCaseChoiceOpens)
{
    for (const bool choice : {false, true}) {
        SCOPED_TRACE(choice ? "with a case choice" : "without");
        // Both passes run within one test, so the shows of the first have to be forgotten here;
        // Start removes the player file for the same reason.
        MapShows.clear();
        Start(CaseEndStory(choice));
        ShowMap();
        Data()->SetLevel(7);
        WinCurrent();
        // From level 7 the end of the case lifts the level to 10. Counting the settled task then
        // makes 11, but when the case choice opens that step is left out and 10 remains.
        EXPECT_EQ(Data()->GetLevel(), choice ? 10 : 11);
        EXPECT_EQ(VarToStr(Data()->GetParam("currentcase")), "c2");
        EXPECT_EQ(Shown(), choice ? "GS_SelectCase" : "");
        if (choice) {
            EXPECT_EQ(VarToStr(Data()->GetParam("select_case_names")), "c2;c3");
            // The list has moved from the case to the story's own parameters. Were it still on the
            // case, the return from the choice would open the same choice again.
            EXPECT_EQ(VarToStr(Case("c2")->GetParam("select_case_names", TVariant(""))), "");
            // The choice's return starts the case's stage: no second choice.
            Close("GS_SelectCase", nullptr);
            EXPECT_EQ(Shown(), "GS_SelectCase");
            EXPECT_EQ(Map()->GetCurrentTaskName(), "u1");
        }
        // Ended here so that the next pass does not replace a game that is still running.
        Game->Done();
        Game.reset();
    }
}

// A game without the case choice refuses to show it: the map waits on and still closes.
TEST_F(SelectTaskMap, ACaseChoiceTheGameCannotShowLeavesTheMapWaiting)
{
    std::string game = kMapGame;
    const std::string choice = R"(<gamescreen type="map_stand_in" name="GS_SelectCase"><window/></gamescreen>)";
    // The text must match the description character for character: if it were not found, erase
    // would throw and the test would fail before the game starts.
    game.erase(game.find(choice), choice.size());
    Start(CaseEndStory(true), {}, game);
    ShowMap();
    WinCurrent();
    EXPECT_EQ(Shown(), "");
    // The move to the next case happens before the choice is asked for, so it holds and is saved
    // at the close even though no screen could be shown.
    EXPECT_EQ(VarToStr(Data()->GetParam("currentcase")), "c2");
    EXPECT_EQ(Stack(), "GS_Main,GS_SelectTask");
    Close("GS_SelectTask", nullptr);
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(VarToStr(StoredData()->GetParam("currentcase")), "c2");
}

TEST_F(SelectTaskMap, TheFirstCaseIsNeverChosenNextAndACaseWithoutStagesIsPassedOver)
{
    Start(CaseEndStory(false));
    ShowMap();
    // Skips ahead without finishing "c1". Closing saves the changed case and the next show reads
    // it back, so the map really starts in "c2".
    Data()->SetParam("currentcase", TVariant("c2"));
    Close("GS_SelectTask", nullptr);
    ShowMap();
    ASSERT_EQ(Map()->GetCurrentTaskName(), "u1");
    WinCurrent();
    EXPECT_FALSE(Case("c1")->GetCompleted());
    // With "c1" still open, the search after "c2" neither returns to it nor stops at "c3", whose
    // stage list is empty, and so arrives at "c4".
    EXPECT_EQ(VarToStr(Data()->GetParam("currentcase")), "c4");
    EXPECT_EQ(Map()->GetCurrentTaskName(), "v1");
}

TEST_F(SelectTaskMap, AStageEndScreenOpensWhileTheMapMovesOnInTheSameStep)
{
    Start(R"(<scenario><case name="c1"><stages>
      <stage name="s1"><params><param name="show_end_screen" value="yes"/><param name="end_screen_name" value="GS_StageEnd"/></params>
        <tasks><task name="t1"/></tasks></stage>
      <stage name="s2"><tasks><task name="t2"/></tasks></stage>
    </stages></case></scenario>)");
    ShowMap();
    WinCurrent();
    EXPECT_EQ(Shown(), "GS_StageEnd");
    EXPECT_EQ(Map()->GetCurrentTaskName(), "t2");
    // The map does not wait for the end screen: its next task is already chosen, and the return of
    // that screen triggers no further step.
    EXPECT_EQ(Map()->GetAwaitedScreenName(), "");
    // Turned off in the story once used, so that the same end screen does not open a second time.
    EXPECT_EQ(VarToStr(Stage("c1", "s1")->GetParam("show_end_screen")), "no");
    EXPECT_EQ(Data()->GetLevel(), 1);
}

// The map has no category test: a stage whose client is still to be matched once its levels are done
// stays current, and the map closes with the diary's request, which holds the test; shown again
// before the match, it closes so again; after it, the map moves on to the next stage.
TEST_F(SelectTaskMap, AStageWhoseClientWaitsForHerMatchHandsThePlayerToTheDiary)
{
    Start(R"(<scenario><case name="c1"><params><param name="participant_list" value="ann;bob"/>
        <param name="participant_tasks" value="t1;t2"/></params><stages>
      <stage name="s1"><params><param name="show_end_screen" value="yes"/><param name="end_screen_name" value="GS_StageEnd"/></params>
        <tasks><task name="t1"/><task name="t2"/></tasks></stage>
      <stage name="s2"><tasks><task name="t3"/></tasks></stage>
    </stages></case></scenario>)");
    // The participants are what makes the stage wait; they tell the map that "ann" is a client who
    // still has to be matched.
    PublishAnnAndBob();
    const auto handedToDiary = [&] {
        EXPECT_EQ(Stack(), "GS_Main");
        ASSERT_FALSE(Main()->Returns.empty());
        EXPECT_EQ(Main()->Returns.back().Name, "GS_SelectTask");
        // The values are compared as text, so the tab arrives as "-1". The whole collection is
        // compared, which also rules out additional parameters.
        EXPECT_EQ(MapSnapshot(Main()->Returns.back().Params),
                  (std::map<std::string, std::string>{{"show_diary", "1"}, {"tab", "-1"}, {"debug_mode", "0"}}));
        // Read from the file, because the map is closed and the diary will continue from what was
        // saved.
        const IUserGameDataPtr stored = StoredData();
        EXPECT_EQ(stored->GetCurrentCase()->GetCurrentStage()->GetName(), "s1");
    };
    ShowMap();
    WinCurrent();
    EXPECT_EQ(Map()->GetCurrentTaskName(), "t2");
    WinCurrent();
    handedToDiary();
    EXPECT_EQ(Shown(), "") << "the stage's end screen waits for the match";
    // Shown again before the match: straight back to the diary.
    Main()->Returns.clear();
    ShowMap();
    handedToDiary();
    // Matched in the diary: the map goes on to the next stage, with the stage's end screen.
    auto profile = Game->GetUserProfiles()->GetCurrentUserProfile();
    {
        auto data = TAbstractObject::Create<TUserGameData>();
        // Plays the diary's part: a separate story object is read from the profile, given the
        // match and saved, so the map learns of it only by reading the profile at its next show.
        data->Init(profile);
        data->AddMatchedClients("ann");
        data->SaveUserDataToUserProfile(Game);
    }
    ShowMap();
    EXPECT_EQ(Stack(), "GS_Main,GS_SelectTask,GS_StageEnd");
    // The move to "s2" happens while the map is being shown; no level has to be won again after
    // the match.
    EXPECT_EQ(Data()->GetCurrentCase()->GetCurrentStage()->GetName(), "s2");
    EXPECT_EQ(Map()->GetCurrentTaskName(), "t3");
    EXPECT_EQ(Shown(), "GS_StageEnd");
}

// Ann's level is named again in the next stage: the first stage's level is the one that counts, and
// the map does not move on without her match.
TEST_F(SelectTaskMap, ALevelNameUsedAgainLaterStillHandsTheFirstStagesClientToTheDiary)
{
    // "t1" occurs in both stages. If the later one were taken for Ann's level, her match would not
    // be due until "s2" and the map would move on.
    Start(R"(<scenario><case name="c1"><params><param name="participant_list" value="ann;bob"/>
        <param name="participant_tasks" value="t1;t2"/></params><stages>
      <stage name="s1"><tasks><task name="t1"/><task name="t2"/></tasks></stage>
      <stage name="s2"><tasks><task name="t1"/></tasks></stage>
    </stages></case></scenario>)");
    PublishAnnAndBob();
    ShowMap();
    WinCurrent();
    WinCurrent();
    EXPECT_EQ(Stack(), "GS_Main");
    ASSERT_FALSE(Main()->Returns.empty());
    EXPECT_EQ(MapSnapshot(Main()->Returns.back().Params),
              (std::map<std::string, std::string>{{"show_diary", "1"}, {"tab", "-1"}, {"debug_mode", "0"}}));
    EXPECT_EQ(StoredData()->GetCurrentCase()->GetCurrentStage()->GetName(), "s1");
}

TEST_F(SelectTaskMap, ANoMapStageStartsItsLevelAtOnceAndAnUnfinishedLevelClosesTheMapWithNothing)
{
    Start(R"(<scenario><case name="c1"><stages>
      <stage name="s1"><params><param name="no_map_on_stage" value="yes"/></params><tasks>
        <task name="t1" tasktype="0"><params><param name="scenename" value="hall"/><param name="show_start_screen" value="no"/></params></task>
      </tasks></stage></stages></case></scenario>)",
          {"hall"});
    ShowMap(Params({{"play_mode", TVariant(std::int32_t{1})}}));
    // No start was requested by the test: showing the map is enough to put the play screen above
    // it.
    EXPECT_EQ(Stack(), "GS_Main,GS_SelectTask,GS_Game");
    ASSERT_EQ(MapShows.size(), 1u);
    const auto level = MapSnapshot(MapShows[0].Params);
    EXPECT_EQ(level.at("case"), "c1");
    EXPECT_EQ(level.at("stage"), "s1");
    EXPECT_EQ(level.at("task"), "t1");
    // Asked for with the show of the map, the mode travels through the story to the level.
    EXPECT_EQ(level.at("play_mode"), "1");
    // The level comes back unfinished with parameters of its own: the map closes, handing none on.
    Close("GS_Game", Params({{"task", TVariant("t1")}, {"show_diary", TVariant(std::int32_t{1})}}));
    EXPECT_EQ(Stack(), "GS_Main");
    ASSERT_FALSE(Main()->Returns.empty());
    EXPECT_EQ(Main()->Returns.back().Name, "GS_SelectTask");
    EXPECT_EQ(Main()->Returns.back().Params, nullptr);
}

TEST_F(SelectTaskMap, TheLastTaskOfTheStoryReloadsItSavesAndClosesWithNothing)
{
    Start(R"(<scenario><case name="c1"><stages><stage name="s1"><tasks>
      <task name="t1" tasktype="0"><params><param name="scenename" value="hall"/><param name="show_start_screen" value="no"/></params></task>
    </tasks></stage></stages></case></scenario>)",
          {"hall"});
    ShowMap();
    // Uses the start button instead of calling LevelStart, so the button's handling is covered as
    // well.
    Map()->ProcessEvent(Map()->GetWidget("button_start"), ce_ButtonClick, nullptr);
    ASSERT_EQ(Stack(), "GS_Main,GS_SelectTask,GS_Game");
    // The result is read from the story's task, not from the returned parameters, so it has to be
    // marked before the level closes.
    Task("c1", "s1", "t1")->SetCompleted(true);
    Close("GS_Game", Params({{"task", TVariant("t1")}, {"show_diary", TVariant(std::int32_t{1})}}));
    EXPECT_EQ(Stack(), "GS_Main");
    ASSERT_FALSE(Main()->Returns.empty());
    EXPECT_EQ(Main()->Returns.back().Name, "GS_SelectTask");
    EXPECT_EQ(Main()->Returns.back().Params, nullptr);
    const IUserGameDataPtr stored = StoredData();
    const IUGDTaskPtr again = stored->GetCases()->GetItems(TVariant("c1"))->GetStages()->GetItems(TVariant("s1"))
                                  ->GetTasks()->GetItems(TVariant("t1"));
    ASSERT_TRUE(again);
    // The finished story has been replaced by a new one, so its last task is open again and the
    // case can be played from the start.
    EXPECT_FALSE(again->GetCompleted());
    EXPECT_FALSE(stored->GetCases()->GetItems(TVariant("c1"))->GetCompleted());
    // The player's scenes stay.
    EXPECT_TRUE(stored->GetScenes()->GetItems(TVariant("hall")));
}

TEST_F(SelectTaskMap, AWonLevelMarksItsLabelAndSelectsTheNextOpenTask)
{
    Start(kMapStory, {"hall", "yard"});
    ShowMap();
    ASSERT_EQ(Map()->GetCurrentTaskName(), "t1");
    // A click on another label picks it; a click on the picked one starts its level.
    const std::size_t sounds = Engine->PlayedSounds.size();
    // The labels group stands at 100, 100 and the second label, having no anchors, at 250, 50
    // inside it; the extra 5 puts the point just within its corner.
    EXPECT_TRUE(Map()->ProcessMouse(MM_LeftDown, TPoint{100 + 250 + 5, 100 + 50 + 5}, 1));
    EXPECT_EQ(Map()->GetCurrentTaskName(), "t2");
    EXPECT_EQ(Engine->PlayedSounds.size(), sounds + 1);
    EXPECT_NE(std::find(Labels().begin(), Labels().end(), "sel_t2"), Labels().end());
    // This point lies outside the labels group, so the click is not taken and the selection stays
    // as it was.
    EXPECT_FALSE(Map()->ProcessMouse(MM_LeftDown, TPoint{5, 5}, 1));
    EXPECT_TRUE(Map()->ProcessMouse(MM_LeftDown, TPoint{100 + 250 + 5, 100 + 50 + 5}, 1));
    EXPECT_EQ(Shown(), "GS_Game");
    EXPECT_EQ(Stack(), "GS_Main,GS_SelectTask,GS_Game");
    EXPECT_EQ(MapSnapshot(MapShows.back().Params).at("task"), "t2");
    // Marked while the level is still on top, so that the map finds the task settled when it hears
    // of the close.
    Task("c1", "s1", "t2")->SetCompleted(true);
    Close("GS_Game", Params({{"show_diary", TVariant(std::int32_t{1})}}));
    EXPECT_EQ(Stack(), "GS_Main,GS_SelectTask");
    // "t1" was passed over when the player picked "t2" and is still open, so the map goes back to
    // it rather than on to "t3".
    EXPECT_EQ(Map()->GetCurrentTaskName(), "t1");
    // The label of the won task now comes after those of the open ones, and the selected label is
    // again the last.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"label_t1", "label_t3", "label_t2", "sel_t1"}));
    EXPECT_EQ(Data()->GetLevel(), 1);
}

TEST_F(SelectTaskMap, ReturnsQuitAddScenesAndTheSceneChoiceStartsNothing)
{
    Start(R"(<scenario><case name="c1"><stages><stage name="s1"><tasks>
      <task name="t1" tasktype="0"><params><param name="select_scene_names" value="hall;yard"/>
        <param name="start_screen_name" value="GS_TaskStart"/></params></task>
    </tasks></stage></stages></case></scenario>)",
          {"hall", "yard"});
    ShowMap();
    Map()->LevelStart();
    EXPECT_EQ(Shown(), "GS_TaskStart");
    // This flag is how the map remembers that the coming return belongs to a start and has to go
    // on to the level.
    EXPECT_TRUE(Map()->GetStartLevelAfterScreen());
    // The start screen's return starts the level, which asks for the scene first.
    Close("GS_TaskStart", nullptr);
    EXPECT_EQ(Shown(), "GS_TaskStart,GS_SelectScene");
    // The scene choice receives the task's own collection, compared by pointer, so what it writes
    // there changes the task directly.
    EXPECT_EQ(MapShows.back().Params, Task("c1", "s1", "t1")->GetParams());
    // Stands in for the player's choice. The list has to be emptied too, as otherwise the next
    // start would ask for a scene again.
    Task("c1", "s1", "t1")->SetParam("select_scene_names", TVariant(""));
    Task("c1", "s1", "t1")->SetParam("scenename", TVariant("yard"));
    Close("GS_SelectScene", Params({{"enable_scene_name", TVariant("attic")}}));
    // The return has added the scene "attic" to the story, but no level has opened; the task waits
    // for another start.
    EXPECT_EQ(Shown(), "GS_TaskStart,GS_SelectScene");
    EXPECT_TRUE(Data()->GetScenes()->GetItems(TVariant("attic")));
    // The player starts it; a quit from the level closes the map with the level's parameters.
    Map()->LevelStart();
    ASSERT_EQ(Stack(), "GS_Main,GS_SelectTask,GS_Game");
    const IParamCollectionPtr quit = Params({{"user_quit", TVariant("yes")}, {"task", TVariant("t1")}});
    Close("GS_Game", quit);
    EXPECT_EQ(Stack(), "GS_Main");
    ASSERT_FALSE(Main()->Returns.empty());
    // A quit hands the level's own collection on, the same object, whereas an ordinary unfinished
    // return may end with nothing.
    EXPECT_EQ(Main()->Returns.back().Params, quit);
}

TEST_F(SelectTaskMap, AFindIdenticalTaskGetsBothSceneRecordsWithTheTasksWantedCount)
{
    Start(R"(<scenario><case name="c1"><stages><stage name="s1"><tasks>
      <task name="pair" tasktype="2"><params><param name="scenename" value="left"/><param name="scenename2" value="right"/>
        <param name="ho_count" value="4"/></params></task>
    </tasks></stage></stages></case></scenario>)",
          {"left", "right"});
    ShowMap();
    EXPECT_TRUE(Map()->ExistSceneInTask(Task("c1", "s1", "pair")));
    // Both scenes get a record of their own, holding their name and the count of 4 copied from the
    // task; leaving out "scenename2" would lose the right-hand one.
    for (const char* name : {"left", "right"}) {
        const IUGDScenePtr scene = Data()->GetScenes()->GetItems(TVariant(name));
        ASSERT_TRUE(scene) << name;
        EXPECT_EQ(VarToStr(scene->GetParam("scenename")), name);
        EXPECT_EQ(VarToStr(scene->GetParam("ho_count", TVariant("-"))), "4");
    }
}

// The diary keeps its story published across hides; the map saves it before reading the
// profile, and the diary drops its copy once the map has replaced or withdrawn it.
TEST_F(SelectTaskMap, ProgressOnOneHubIsNeverUndoneByTheOthersCopy)
{
    Start(kMapStory);
    auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Game->GameScreens()->GetItems(TVariant("GS_Diary")));
    ASSERT_TRUE(Game->Show("GS_Diary", Params({{"show_diary", TVariant(std::int32_t{1})}})));
    Frame();
    ASSERT_TRUE(diary->GetUserGameData());
    // Progress held by the diary only.
    diary->GetUserGameData()->SetLevel(3);
    Close("GS_Diary", nullptr);
    ShowMap();
    EXPECT_EQ(Data()->GetLevel(), 3) << "the map starts from the diary's progress";
    Data()->SetLevel(8);
    Close("GS_SelectTask", nullptr);
    EXPECT_EQ(StoredData()->GetLevel(), 8);
    // The diary shows again: its old copy is not written over the map's progress.
    ASSERT_TRUE(Game->Show("GS_Diary", Params({{"show_diary", TVariant(std::int32_t{1})}})));
    Frame();
    // The diary's former copy stood at 3. Had it been saved on this show, the file and the diary
    // would both have fallen back from 8.
    EXPECT_EQ(diary->GetUserGameData()->GetLevel(), 8);
    EXPECT_EQ(StoredData()->GetLevel(), 8);
    // Play through the diary alone still saves at its next show.
    diary->GetUserGameData()->SetLevel(9);
    // Closing does not have to write the diary's progress; it is checked after the next show,
    // which saves before reading.
    Close("GS_Diary", nullptr);
    ASSERT_TRUE(Game->Show("GS_Diary", Params({{"show_diary", TVariant(std::int32_t{1})}})));
    Frame();
    EXPECT_EQ(StoredData()->GetLevel(), 9);
    // At the end of the game the map, released first, leaves the diary's story published: the
    // diary writes it.
    diary->GetUserGameData()->SetLevel(10);
    // Ending the game is the last chance to save the 10. The file is read after the game has been
    // released, so nothing still in memory can answer for it.
    Game->Done();
    Game.reset();
    EXPECT_EQ(StoredData()->GetLevel(), 10);
}

}  // namespace
