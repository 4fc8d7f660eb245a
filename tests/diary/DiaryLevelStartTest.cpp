// The diary's level start, its choice of a task by name and the returns of the screens it opened,
// over a small story in a real game: the play screen below records what the diary closes with, the
// start, end and choice screens keep what they were shown with.
#include <cmath>
#include <functional>

#include "diary/Velmora2GameScreenSelectCase.h"
#include "diary/Velmora2GameScreenSelectScene.h"
#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "model/SceneDefs.h"
#include "tests/diary/DiaryStorySupport.h"

namespace {

// The diary with its own level start (the story fixture's diary only records it).
class TLevelStartDiary : public TStoryDiary {
public:
    // Logs first and then runs the real start, passing over the fixture class between them. A
    // start that ends early is therefore logged too, which the test of the task without a scene
    // relies on.
    void LevelStart() override
    {
        StoryLog.push_back("LevelStart");
        TVelmora2GameScreenDiary::LevelStart();
    }
};

// A participant page naming "p_" + the task as its participant.
class TLevelStartParticipants : public TStoryParticipants {
public:
    // The answer is built from the task's name, so the participant in the closing parameters shows
    // which task the diary asked about.
    std::string GetParticipantByTask(const std::string& task) override { return "p_" + task; }
};

// One task with a start screen and a journal note, one plain, one with a scene choice, one whose
// scene has no definition, one without a scene.
constexpr const char* kLevelStory = R"(<scenario>
  <case name="c1"><stages>
    <stage name="s1"><tasks>
      <task name="t1"><params><param name="scenename" value="hall"/><param name="start_screen_name" value="GS_TaskStart"/>
        <param name="journal_note_on_start_task" value="note_t1"/></params></task>
      <task name="t2"><params><param name="scenename" value="hall"/></params></task>
      <task name="t3"><params><param name="scenename" value="hall"/><param name="select_scene_names" value="hall;attic"/></params></task>
      <task name="t4"><params><param name="scenename" value="nowhere"/></params></task>
      <task name="t5"/>
    </tasks></stage>
  </stages></case>
</scenario>)";

// Runs the diary's real level start in a small game. A test starts a story, publishes the scene
// definitions if it needs them, drives the diary, and then reads the log and what the play screen
// got back.
class DiaryLevelStart : public TDiaryStoryTest {
public:
    void SetUp() override
    {
        TDiaryStoryTest::SetUp();
        // The game's markup names these types by string, so they must be registered before
        // StartLevels creates the game.
        GeneralClasses::AddClass<TLevelStartDiary>("level_start_diary");
        GeneralClasses::AddClass<TLevelStartParticipants>("level_start_participants");
    }
    // The story fixture's game with the real level start, extra screens and (unless left out) a
    // participant page that names participants.
    void StartLevels(const std::string& scenario, bool withPage = true)
    {
        std::string xml = kStoryGame;
        // The flag is read here and again below, so a fixture that wants the real choice screens
        // has to set it before this call.
        if (RealChoiceScreens)
            Replace(xml, R"(<gamescreen type="story_screen" name="GS_SelectCase"><window/></gamescreen>)",
                    ChoiceScreen("Case", "case"));
        Replace(xml, R"(type="story_diary")", R"(type="level_start_diary")");
        // The type without a registered class leaves the game without its participant page, which
        // is how the tests get a diary that has nobody to ask for a participant.
        Replace(xml, R"(type="story_participants")",
                withPage ? R"(type="level_start_participants")" : R"(type="no_such_page")");
        // The further screens are hung in behind the intro screen, whose markup serves as the
        // place to insert them. The simple scene choice only records, while the real one takes its
        // place when the flag is set.
        Replace(xml, R"(<gamescreen type="story_screen" name="GS_Intro"><window/></gamescreen>)",
                R"(<gamescreen type="story_screen" name="GS_Intro"><window/></gamescreen>
                   <gamescreen type="story_screen" name="GS_TaskStart"><window/></gamescreen>
                   )" + (RealChoiceScreens ? ChoiceScreen("Scene", "scene")
                                           : R"(<gamescreen type="story_screen" name="GS_SelectScene"><window/></gamescreen>)") +
                    R"(
                   <gamescreen type="story_screen" name="GS_Comics_final"><window/></gamescreen>
                   <gamescreen type="story_screen" name="GS_Epilogue"><window/></gamescreen>)");
        // A test may call this several times, as the table of returning screens does for each row.
        // The game before is ended and released first, and its file removed, so the next one
        // begins afresh.
        if (Game)
            Game->Done();
        Game.reset();
        std::filesystem::remove(Engine->PrefsPath + "users.dat");
        ASSERT_TRUE(WriteTestFile(m_dir.File("app/data/ini/scenarios/default.ini"), scenario));
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(xml)));
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        Game->GetUserProfiles()->AddProfile("Ann");
        Game->GetUserProfiles()->SetCurrentUserProfile("Ann");
        Frame();
        ASSERT_TRUE(Game->Show("GS_Game", nullptr));
        Frame();
        ShowDiary();
        ASSERT_TRUE(Data());
        // Drops what the setup itself logged, so a test finds just the entries its own steps
        // caused.
        StoryLog.clear();
    }
    void ShowDiary()
    {
        // Also used to bring the diary back after a level. The two frames afterwards let the show
        // take effect before a test looks at the result.
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("show_diary", TVariant(std::int8_t{1}));
        ASSERT_TRUE(Game->Show("GS_Diary", params));
        Frame();
        Frame();
    }
    // A choice screen of the real type: its labels group at (50, 60), labels 100 × 30.
    static std::string ChoiceScreen(const std::string& kind, const std::string& label)
    {
        // The placeholders for name and position are filled by the screen for each label. The
        // group's own position is fixed, and ClickAt depends on it to turn a label's place into a
        // point on the screen.
        return R"(<gamescreen type="Velmora2GameScreenSelect)" + kind + R"(" name="GS_Select)" + kind + R"("><window>
          <widgetfactories><widgetfactory type="WidgetFactory" name=")" + label + R"(_label"><widgetstring>
            <widget type="test_box" name="label_%name%" visible="yes" mousestop="yes" anchor_left="%anchor_left%"
                    anchor_top="%anchor_top%" width="100" height="30"/>
          </widgetstring></widgetfactory></widgetfactories>
          <widgets><widget type="group_widget" name="labels_group" visible="yes" mousestop="yes" anchor_left="50"
                           anchor_top="60" width="700" height="500"/></widgets>
        </window></gamescreen>)";
    }
    static void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        // A failed search leaves this function alone, so the caller goes on with the text
        // unchanged and the test is reported as failed.
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    // Publishes definitions for "hall" and "attic" alone, so a task set in "nowhere" has none. It
    // is kept apart from StartLevels because some tests need a game in which no list was
    // published.
    void PublishScenes()
    {
        auto defs = TAbstractObject::Create<TSceneDefRefCollection>();
        for (const char* name : {"hall", "attic"}) {
            auto ref = TAbstractObject::Create<TSceneDefRef>();
            ref->SetName(name);
            defs->Add(ref);
        }
        Game->SetParam("scene_defs", TVariant(IInterfacePtr(defs)));
    }
    std::shared_ptr<TMenuRecordingScreen> Below()
    {
        // The play screen lies under the diary and records each close it receives, which makes it
        // the place to read what the diary handed over.
        return std::dynamic_pointer_cast<TMenuRecordingScreen>(Game->GameScreens()->GetItems(TVariant("GS_Game")));
    }
    std::shared_ptr<TGameScreen> Screen(const std::string& name)
    {
        return std::dynamic_pointer_cast<TGameScreen>(Game->GameScreens()->GetItems(TVariant(name)));
    }
    // A screen on top closes through the game with params; any other name comes back to the
    // diary directly.
    void Return(const std::string& name, const IParamCollectionPtr& params = nullptr)
    {
        // Only a screen that really is on top can be closed through the game. The direct call lets
        // a test report the return of a screen that was not opened at all.
        if (Game->GetTopGSName() == name)
            ASSERT_TRUE(Game->Hide(Game->GameScreens()->GetItems(TVariant(name)), params));
        else
            Diary()->HideGameScreenEvent(name, params);
    }
    static IParamCollectionPtr Params(const std::vector<std::pair<std::string, std::string>>& values)
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        // Every value is stored as a string, the form that the story's own parameters have in the
        // scenario text.
        for (const auto& [name, value] : values)
            params->Replace(name, TVariant(value));
        return params;
    }
    // What the diary closed with, as "task participant play_mode case/stage"; "" while it has not.
    std::string Closed()
    {
        const auto& returns = Below()->Returns;
        if (returns.empty())
            return "";
        const IParamCollectionPtr params = returns.back().Params;
        return Value(params, "task") + " " + Value(params, "participant") + " " + Value(params, "play_mode") + " " +
               Value(params, "case") + "/" + Value(params, "stage");
    }
    bool RealChoiceScreens = false;
    // Counts entries equal to the whole text, so "show GS_TaskStart" does not match a longer name
    // that begins the same way.
    int Count(const std::string& entry) { return static_cast<int>(std::count(StoryLog.begin(), StoryLog.end(), entry)); }
};

TEST_F(DiaryLevelStart, ReturningScreensActInTheirOrder)
{
    using TStep = std::function<void(DiaryLevelStart&)>;
    const TStep nothing = [](DiaryLevelStart&) {};
    // t1's start screen awaited, its level to start after it.
    const TStep startScreen = [](DiaryLevelStart& t) {
        // The task t1 has a start screen, so this call opens that screen and leaves the level
        // waiting for its return.
        t.Diary()->SetCurrentTaskName("t1");
        t.Diary()->LevelStart();
    };
    // t2 won, its end screen awaited; nothing starts after it.
    const TStep endScreen = [](DiaryLevelStart& t) {
        // The task is completed before the check, as the end screen belongs to a won task. Its
        // name is set here because the story gives t2 no end screen.
        t.Complete("c1/s1/t2");
        t.Task("c1/s1/t2")->SetParam("end_screen_name", TVariant("GS_TaskEnd"));
        t.Diary()->SetCurrentTaskName("t2");
        t.Diary()->CheckUpdateTask(false);
    };
    // Each row brings the diary into a state, lets one screen return and lists the visible
    // results. For the awaited start screen these are no rise of the level counter, one start, and
    // a close with "t1 p_t1 0 c1/s1".
    const struct {
        const char* what;
        TStep state;
        std::string name;
        std::vector<std::pair<std::string, std::string>> params;
        bool withParams;
        // Level counter rise, levels started, what the diary closed with, the shows that followed.
        int levelRise;
        int starts;
        std::string closed;
        std::string shown;
    } cases[] = {
        {"user_quit closes with those parameters", endScreen, "GS_TaskEnd", {{"user_quit", "yes"}}, true, 0, 0,
         "<none> <none> <none> <none>/<none>", ""},
        {"the awaited start screen starts the level", startScreen, "GS_TaskStart", {}, false, 0, 1,
         "t1 p_t1 0 c1/s1", ""},
        {"the awaited end screen settles", endScreen, "GS_TaskEnd", {}, false, 1, 0, "", ""},
        {"a screen not awaited changes nothing", endScreen, "GS_Intro", {}, false, 0, 0, "", ""},
        {"GS_Game settles", endScreen, "GS_Game", {}, false, 1, 0, "", ""},
        {"GS_SelectScene changes nothing", endScreen, "GS_SelectScene", {}, false, 0, 0, "", ""},
        {"GS_SelectCase arrives", nothing, "GS_SelectCase", {}, false, 0, 0, "", ""},
        {"show_end_screen opens and awaits the named screen", nothing, "GS_Intro",
         {{"show_end_screen", "yes"}, {"end_screen_name", "GS_Epilogue"}}, true, 0, 0, "", "GS_Epilogue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets a new game, since an awaited screen or a completed task from one row
        // would change the outcome of the next.
        StartLevels(kLevelStory);
        PublishScenes();
        c.state(*this);
        // The level is read and the log cleared after the state is set up, so the screen and the
        // start that belong to the setup are not counted for the return.
        const std::int32_t level = Data()->GetLevel();
        StoryLog.clear();
        const IParamCollectionPtr params = c.withParams ? Params(c.params) : nullptr;
        Return(c.name, params);
        // Without story data the value -99 fails the comparison with a clear number, where reading
        // the level would crash.
        EXPECT_EQ(Data() ? Data()->GetLevel() - level : -99, c.levelRise);
        EXPECT_EQ(Count("LevelStart"), c.starts);
        EXPECT_EQ(Closed(), c.closed);
        // Compares the pointers, so a copy with equal values would not pass. Rows that return no
        // parameters are left out, because the diary then makes the collection of its close
        // itself.
        if (!c.closed.empty() && c.withParams) {
            EXPECT_EQ(Below()->Returns.back().Params, params) << "the very parameters";
        }
        // Cuts the five characters of "show " from each matching entry and joins the names, so an
        // unexpected further screen would also show up in the comparison.
        std::string shown;
        for (const std::string& entry : StoryLog)
            if (entry.rfind("show ", 0) == 0)
                shown += entry.substr(5);
        EXPECT_EQ(shown, c.shown);
        if (!c.shown.empty()) {
            EXPECT_EQ(Diary()->GetAwaitedScreenName(), c.shown);
            EXPECT_EQ(Screen(c.shown)->GetShowParams(), params) << "shown with the returned parameters";
        }
    }
}

TEST_F(DiaryLevelStart, ArrivalAfterTheCaseChoiceAndTheEndOfTheStory)
{
    StartLevels(kLevelStory);
    // The case choice was not opened here, so its return goes straight to the diary, which then
    // acts as if a case had just been chosen.
    Return("GS_SelectCase");
    EXPECT_TRUE(StoryLogged("participants Prepare c1")) << "the arrival prepares the case";
    EXPECT_FALSE(Visible("black_screen")) << "taken away with the diary on top";

    Data()->AddJournalNote("kept until the end");
    Return("GS_Comics_final");
    ASSERT_FALSE(Below()->Returns.empty());
    // The end of the story closes the diary itself, and the record names it as the screen that
    // returned.
    EXPECT_EQ(Below()->Returns.back().Name, "GS_Diary");
    EXPECT_FALSE(Below()->Returns.back().Params) << "the end of the story closes with none";
}

TEST_F(DiaryLevelStart, AnAwaitedScreenWaitsForTheVoodooPushAndAScreenAwaitedAndListedDoesBoth)
{
    StartLevels(kLevelStory);
    // The push is asked for by a parameter of the task, set before the start so that it is there
    // when the start screen returns.
    Task("c1/s1/t1")->SetParam("push_minigame_voodoo", TVariant("yes"));
    Diary()->SetCurrentTaskName("t1");
    Diary()->LevelStart();
    ASSERT_EQ(Diary()->GetAwaitedScreenName(), "GS_TaskStart");
    StoryLog.clear();
    Return("GS_TaskStart");
    // The log was cleared after the first start, so zero means that the return did not go on to
    // the level. The diary turned to the voodoo page in its place.
    EXPECT_EQ(Count("LevelStart"), 0) << "the voodoo game first";
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_voodoo);

    // The case choice named as t2's end screen: its return settles t2 and arrives.
    StartLevels(kLevelStory);
    Complete("c1/s1/t2");
    // Naming the case choice as the end screen makes one return match two rules, the awaited
    // screen and the screen known by its name. Both have to act.
    Task("c1/s1/t2")->SetParam("end_screen_name", TVariant("GS_SelectCase"));
    Diary()->SetCurrentTaskName("t2");
    Diary()->CheckUpdateTask(false);
    ASSERT_EQ(Diary()->GetAwaitedScreenName(), "GS_SelectCase");
    const std::int32_t level = Data()->GetLevel();
    StoryLog.clear();
    Return("GS_SelectCase");
    EXPECT_EQ(Data()->GetLevel() - level, 1) << "settled";
    EXPECT_TRUE(StoryLogged("participants Prepare c1")) << "arrived";
}

TEST_F(DiaryLevelStart, AReturnedSceneIsAddedOnceAndOnlyWithPublishedSceneDefinitions)
{
    StartLevels(kLevelStory);
    // Looks the scene up by name in the player's own scenes, which are separate from the published
    // definitions.
    const auto scenes = [&] { return Data()->GetScenes()->GetItems(TVariant("gallery")) != nullptr; };
    Return("GS_Intro", Params({{"enable_scene_name", "gallery"}}));
    EXPECT_FALSE(scenes()) << "no scene definitions published";
    // The published list holds "hall" and "attic" but not "gallery", and still the scene is added
    // afterwards. It is the presence of the list that matters here, not an entry for this scene.
    PublishScenes();
    const int before = Data()->GetScenes()->GetCount();
    Return("GS_Intro", Params({{"enable_scene_name", "gallery"}}));
    Return("GS_Intro", Params({{"enable_scene_name", "gallery"}}));
    ASSERT_TRUE(scenes());
    // The same name is returned twice and the count rises by one, so the second return found the
    // scene already there.
    EXPECT_EQ(Data()->GetScenes()->GetCount(), before + 1);
    EXPECT_EQ(VarToStr(Data()->GetScenes()->GetItems(TVariant("gallery"))->GetParam("scenename")), "gallery");
}

TEST_F(DiaryLevelStart, AStartScreenShowsOnceAndItsReturnStartsTheLevelWithItsNote)
{
    StartLevels(kLevelStory);
    PublishScenes();
    // An untimed mode is set so that the 0 expected for "play_mode" below can't simply be the
    // player's mode handed through by chance.
    Data()->SetPlayMode(pm_Untimed);
    Diary()->SetCurrentTaskName("t1");
    Diary()->LevelStart();
    EXPECT_EQ(Count("show GS_TaskStart"), 1);
    EXPECT_EQ(Closed(), "");
    // Nothing has closed and no note is written while the start screen is open. Both come together
    // when its return starts the level.
    EXPECT_EQ(Data()->GetJournalNotes(), "") << "no note before the level starts";
    EXPECT_TRUE(Diary()->GetStartLevelAfterScreen());
    Return("GS_TaskStart");
    EXPECT_EQ(Closed(), "t1 p_t1 0 c1/s1") << "play_mode is 0 in any mode";
    // The mark that the screen has been seen is kept in the task's own parameters, and this is
    // what lets the second start go directly to the level.
    EXPECT_EQ(Value(Task("c1/s1/t1")->GetParams(), "show_start_screen"), "no");
    EXPECT_EQ(Data()->GetJournalNotes(), ";note_t1");

    // Shown again: the level starts at once, the note stays single.
    ShowDiary();
    StoryLog.clear();
    Diary()->SetCurrentTaskName("t1");
    Diary()->LevelStart();
    EXPECT_EQ(Count("show GS_TaskStart"), 0);
    // Two closes, one for each start. The first came by way of the start screen and the second at
    // once.
    EXPECT_EQ(Below()->Returns.size(), 2u);
    EXPECT_EQ(Data()->GetJournalNotes(), ";note_t1");
}

TEST_F(DiaryLevelStart, TasksWithoutAPlayableSceneAndTheParticipant)
{
    StartLevels(kLevelStory);
    PublishScenes();
    Diary()->SetCurrentTaskName("t5");
    Diary()->LevelStart();
    // The log holds the call itself and nothing else, so no screen was opened. The task also stays
    // open, unlike the one whose scene merely lacks a definition.
    EXPECT_TRUE(StoryLog == std::vector<std::string>{"LevelStart"}) << "no scene: nothing";
    EXPECT_FALSE(Task("c1/s1/t5")->GetCompleted());

    // No definition of its scene: completed and settled, the diary stays.
    const std::int32_t level = Data()->GetLevel();
    // The scene "nowhere" is named by the task but is not among the published ones. The task is
    // passed over as if won, so that the story can go on.
    Diary()->SetCurrentTaskName("t4");
    Diary()->LevelStart();
    EXPECT_TRUE(Task("c1/s1/t4")->GetCompleted());
    EXPECT_EQ(Data()->GetLevel(), level + 1);
    EXPECT_EQ(Game->GetTopGSName(), "GS_Diary");
    EXPECT_TRUE(Below()->Returns.empty());
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "t1") << "moved on to the first open task";

    // Without a participant page the participant is empty.
    StartLevels(kLevelStory, false);
    PublishScenes();
    Diary()->SetCurrentTaskName("t2");
    Diary()->LevelStart();
    // The two spaces in the expected text stand around the empty participant.
    EXPECT_EQ(Closed(), "t2  0 c1/s1");
}

// A scene list without any scene (a damaged installation) uses up no task: nothing is played or
// completed, and one line names the list.
TEST_F(DiaryLevelStart, AnEmptySceneListCountsNoTaskAsPlayed)
{
    StartLevels(kLevelStory);
    // A list is published here but holds nothing. The same task t4 is completed when the list has
    // other scenes in it, so this case must be told apart from a single missing definition.
    Game->SetParam("scene_defs", TVariant(IInterfacePtr(TAbstractObject::Create<TSceneDefRefCollection>())));
    const std::int32_t level = Data()->GetLevel();
    Diary()->SetCurrentTaskName("t4");
    // The capture begins right before the start, so the one line counted below comes from this
    // call and not from the setup.
    Diagnostics::TCapture capture;
    Diary()->LevelStart();
    EXPECT_FALSE(Task("c1/s1/t4")->GetCompleted());
    EXPECT_EQ(Data()->GetLevel(), level);
    EXPECT_EQ(Game->GetTopGSName(), "GS_Diary");
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("\"data\\ini\\scenes.ini\" holds no scene")) << capture.Text();
}

TEST_F(DiaryLevelStart, TheSceneChoiceIsShownWithTheTasksOwnParameters)
{
    StartLevels(kLevelStory);
    PublishScenes();
    Diary()->SetCurrentTaskName("t3");
    Diary()->LevelStart();
    EXPECT_EQ(Count("show GS_SelectScene"), 1);
    // It has to be the same collection, because the choice screen writes the chosen scene into it
    // and the task finds it there at its next start.
    EXPECT_EQ(Screen("GS_SelectScene")->GetShowParams(), Task("c1/s1/t3")->GetParams()) << "the collection itself";
    EXPECT_EQ(Closed(), "");
    StoryLog.clear();
    Return("GS_SelectScene");
    EXPECT_EQ(Count("LevelStart"), 0) << "its return starts nothing";
}

TEST_F(DiaryLevelStart, SelectTaskStartsTheNamedTaskOrTheFirstOpenOne)
{
    StartLevels(kLevelStory);
    PublishScenes();
    EXPECT_FALSE(Diary()->SelectTask("t9"));
    // A task that exists but names no scene can't be started, so the answer is the same as for an
    // unknown name.
    EXPECT_FALSE(Diary()->SelectTask("t5")) << "no scene";
    EXPECT_EQ(Closed(), "");
    Complete("c1/s1/t1");
    Complete("c1/s1/t2");
    // The named task is already won, so the first open one is started in its place. The answer is
    // still true, and a caller has to read the current task to learn which one it was.
    EXPECT_TRUE(Diary()->SelectTask("t2"));
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "t3");
    EXPECT_EQ(Count("show GS_SelectScene"), 1) << "t3 started";
}

// A level won while the diary was away is settled when the diary comes back (the level counts, the
// next task is current), and once one task is left it starts by itself.
TEST_F(DiaryLevelStart, AWonLevelIsSettledWhenTheDiaryComesBackAndTheLastOpenTaskStartsByItself)
{
    // Three plain tasks: after the first win two are open and the diary waits for a choice, after
    // the second just one is left.
    StartLevels(R"(<scenario><case name="c1"><stages><stage name="s1"><tasks>
      <task name="t1"><params><param name="scenename" value="hall"/></params></task>
      <task name="t2"><params><param name="scenename" value="hall"/></params></task>
      <task name="t3"><params><param name="scenename" value="hall"/></params></task>
    </tasks></stage></stages></case></scenario>)");
    PublishScenes();
    const std::int32_t level = Data()->GetLevel();
    // The play screen marks the won task and saves the story; the diary reads it back at its show.
    const auto win = [&](const std::string& task) {
        ASSERT_TRUE(Diary()->SelectTask(task));
        // The comparison takes one character more than the name, so it includes the space after it
        // and "t1" would not match a longer name.
        EXPECT_EQ(Closed().substr(0, task.size() + 1), task + " ");
        Complete("c1/s1/" + task);
        // The story is saved before the diary is shown, since the show reads it back from the
        // profile. Without the save the completion would be lost.
        Data()->SaveUserDataToUserProfile(Game);
        ShowDiary();
    };
    win("t1");
    EXPECT_EQ(Data()->GetLevel(), level + 1);
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "t2");
    const std::size_t closes = Below()->Returns.size();
    win("t2");
    EXPECT_EQ(Data()->GetLevel(), level + 2);
    // One close comes from choosing t2 inside the helper. The other follows the settling, when t3
    // is the last open task and starts without being chosen.
    EXPECT_EQ(Below()->Returns.size(), closes + 2) << "t2 started, then t3 by itself";
    EXPECT_EQ(Closed().substr(0, 3), "t3 ");
}

TEST_F(DiaryLevelStart, AWonTaskCountsOnceForTheLevelWithOrWithoutItsEndScreen)
{
    // Tasks with and without an end screen take turns, and the second stage has two tasks, so none
    // of them is the last open one when the stage begins.
    StartLevels(R"(<scenario><case name="c1"><stages>
      <stage name="s1"><tasks>
        <task name="t1"><params><param name="scenename" value="hall"/><param name="end_screen_name" value="GS_TaskEnd"/></params></task>
        <task name="t2"><params><param name="scenename" value="hall"/></params></task>
        <task name="t3"><params><param name="scenename" value="hall"/><param name="end_screen_name" value="GS_TaskEnd"/></params></task>
        <task name="t4"><params><param name="scenename" value="hall"/></params></task>
      </tasks></stage>
      <stage name="s2"><tasks>
        <task name="u1"><params><param name="scenename" value="hall"/></params></task>
        <task name="u2"><params><param name="scenename" value="hall"/></params></task>
      </tasks></stage>
    </stages></case></scenario>)");
    PublishScenes();
    const std::int32_t level = Data()->GetLevel();
    // The play screen marks the won task, saves the story and shows the diary with the task's end
    // screen, whose return settles it.
    const auto won = [&](const std::string& task, const std::string& end) {
        // Checks the level that was started last. For t4 this shows that it started by itself, as
        // the test does not select it.
        EXPECT_EQ(Closed().substr(0, task.size() + 1), task + " ") << "the level played";
        Complete("c1/s1/" + task);
        Data()->SaveUserDataToUserProfile(Game);
        StoryLog.clear();
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("show_diary", TVariant(std::int8_t{1}));
        // The name is passed even when it is empty, which stands for a win without an end screen.
        // The helper then returns early, since there is no screen to close.
        params->Replace("end_screen_name", TVariant(end));
        ASSERT_TRUE(Game->Show("GS_Diary", params));
        Frame();
        Frame();
        if (end.empty())
            return;
        EXPECT_EQ(Game->GetTopGSName(), end);
        Return(end);
        Frame();
        // Counted after the return, so an end screen opened a second time by the settling would be
        // noticed.
        EXPECT_EQ(Count("show " + end), 1) << task << ": its end screen shows once";
    };
    struct TStep {
        const char* task;
        const char* end;
        const char* next;  // the current task after the settling
    };
    std::int32_t rise = 0;
    // The three steps cover a win with an end screen, one without, and one whose settling leaves a
    // single open task. Each must raise the level by exactly one.
    for (const TStep step : {TStep{"t1", "GS_TaskEnd", "t2"}, TStep{"t2", "", "t3"}, TStep{"t3", "GS_TaskEnd", "t4"}}) {
        SCOPED_TRACE(step.task);
        ASSERT_TRUE(Diary()->SelectTask(step.task));
        won(step.task, step.end);
        EXPECT_EQ(Data()->GetLevel(), level + ++rise);
        EXPECT_EQ(Diary()->GetCurrentTaskName(), step.next);
        EXPECT_TRUE(Task(std::string("c1/s1/") + step.task)->GetCompleted());
    }
    // t4, the last open task, started by itself after t3's end screen; its win ends the stage.
    won("t4", "");
    // Three wins in the loop and this one make four. With the last task of s1 won, the stage
    // changes and the first task of s2 becomes current.
    EXPECT_EQ(Data()->GetLevel(), level + 4);
    EXPECT_EQ(CurrentStage(), "s2");
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "u1");
}

// Three cases and a stylist's case; a task offering four scenes, of which the player has three,
// one of them completed.
constexpr const char* kChoiceStory = R"(<scenario>
  <case name="c1"><stages><stage name="s1"><tasks>
    <task name="t1"><params><param name="scenename" value="hall"/>
      <param name="select_scene_names" value="hall;gone;cellar;attic"/></params></task>
    <task name="t2"><params><param name="scenename" value="hall"/></params></task>
  </tasks></stage></stages></case>
  <case name="c2"><stages><stage name="s1"><tasks><task name="u1"/></tasks></stage></stages></case>
  <case name="c3"><stages><stage name="s1"><tasks><task name="v1"/></tasks></stage></stages></case>
  <case name="stylist_case"><params><param name="select_case_names" value="c2;c3"/></params>
    <stages><stage name="s1"><tasks><task name="w1"/></tasks></stage></stages></case>
</scenario>)";

// Uses the real case and scene choice screens in place of the recording ones and drives them with
// mouse clicks or with a control event.
class DiaryChoiceScreens : public DiaryLevelStart {
public:
    void SetUp() override
    {
        DiaryLevelStart::SetUp();
        // The base setup does not start a game, so the flag can still be set here, ahead of the
        // StartLevels call that reads it.
        RealChoiceScreens = true;
        StartLevels(kChoiceStory);
        PublishScenes();
        // The player gets three scenes and not "gone", and "cellar" counts as completed. Of the
        // four scenes that t1 lists, this leaves "hall" and "attic" to be offered.
        for (const char* name : {"hall", "cellar", "attic"}) {
            auto scene = TAbstractObject::Create<TUGDScene>();
            scene->SetName(name);
            scene->SetParam("scenename", TVariant(name));
            scene->SetCompleted(std::string(name) == "cellar");
            Data()->GetScenes()->Add(scene);
        }
    }
    void ShowCases(const std::string& list)
    {
        // The list is stored in the story data before the show, as the case choice reads it from
        // there and receives no parameters.
        Data()->SetParam("select_case_names", TVariant(list));
        ASSERT_TRUE(Game->Show("GS_SelectCase", nullptr));
        Frame();
    }
    // The label group's labels as "name@left,top".
    std::string LabelsOf(const std::string& screen)
    {
        std::string text;
        const IWidgetCollectionPtr labels = Screen(screen)->GetWidget("labels_group")->GetWidgets();
        for (int i = 0; i < labels->GetCount(); ++i) {
            const IWidgetPtr label = labels->GetItemsI(i);
            // Positions are rounded to whole numbers, so the expected texts do not depend on how a
            // fraction would be printed.
            text += (i ? " " : "") + label->GetName() + "@" + std::to_string(std::lround(label->GetAnchorLeft())) +
                    "," + std::to_string(std::lround(label->GetAnchorTop()));
        }
        return text;
    }
    void ClickAt(std::int32_t left, std::int32_t top)
    {
        // Adds the group's place at (50, 60) and five units to land inside the label. A label at
        // 600,120 is thus clicked at (655, 185).
        const TPoint point{50 + left + 5, 60 + top + 5};
        Frame();  // past the click guard
        Game->ProcessMouse(MM_LeftDown, point, MB_Left);
        Game->ProcessMouse(MM_LeftUp, point, MB_None);
        Frame();
    }
    void ControlEvent(const std::string& screen)
    {
        // Reports a click of the whole group to the screen, so no label is hit. The screen
        // confirms whatever selection it holds.
        Screen(screen)->ProcessEvent(Screen(screen)->GetWidget("labels_group"), ce_ButtonClick, nullptr);
        Frame();
    }
    // The default is an empty text, so a removed list and an emptied one read the same.
    std::string Stylist() { return VarToStr(Case("stylist_case")->GetParam("select_case_names", TVariant(""))); }
};

TEST_F(DiaryChoiceScreens, TheCaseChoiceOffersTheOpenCasesAndKeepsOnlyThemInTheList)
{
    Case("c1")->SetCompleted(true);
    // Here c1 is completed and c9 is not in the story. Both are skipped but keep their places in
    // steps of 300, so c2 stands at 600 and c3 at 900.
    ShowCases("c1;c9;c2;c3");
    EXPECT_EQ(LabelsOf("GS_SelectCase"), "label_c2@0,600 label_c3@0,900") << "gaps where skipped cases stood";
    EXPECT_EQ(VarToStr(Data()->GetParam("select_case_names")), "c2;c3");
    const auto screen = std::dynamic_pointer_cast<TVelmora2GameScreenSelectCase>(Screen("GS_SelectCase"));
    ASSERT_TRUE(screen);
    // The first case offered is selected when the screen opens, so a confirmation without any
    // click takes c2.
    EXPECT_EQ(screen->GetSelectedCase(), "c2");
    ControlEvent("GS_SelectCase");
    EXPECT_EQ(CurrentCase(), "c2");
    EXPECT_EQ(Stylist(), "c2;c3") << "a control event leaves the stylist's list";
    EXPECT_EQ(Game->GetTopGSName(), "GS_Diary");

    // Nothing offered: an empty list written back, the earlier selection confirmed.
    ShowCases("c1;c9");
    EXPECT_EQ(LabelsOf("GS_SelectCase"), "");
    EXPECT_EQ(VarToStr(Data()->GetParam("select_case_names")), "");
    // The current case is changed first, so that finding c2 again afterwards proves that the
    // confirmation wrote it.
    Data()->SetParam("currentcase", TVariant("c1"));
    ControlEvent("GS_SelectCase");
    EXPECT_EQ(CurrentCase(), "c2");
}

TEST_F(DiaryChoiceScreens, ACaseLabelConfirmsOnTheSecondClickOrTheFirstWhenSelected)
{
    ShowCases("c2;c3");
    // Without skipped cases the labels stand at 0 and 300, so this hits c3 while c2 is still the
    // selected one.
    ClickAt(0, 300);
    EXPECT_EQ(Game->GetTopGSName(), "GS_SelectCase") << "the first click on another label selects";
    ClickAt(0, 300);
    EXPECT_EQ(Game->GetTopGSName(), "GS_Diary");
    EXPECT_EQ(CurrentCase(), "c3");
    EXPECT_EQ(Stylist(), "") << "a click confirm clears the stylist's list";

    // The list was cleared by the click just made and the current case is c3. Both are set anew,
    // so the next confirmation has something to change.
    Case("stylist_case")->SetParam("select_case_names", TVariant("c2;c3"));
    Data()->SetParam("currentcase", TVariant("c1"));
    ShowCases("c2;c3");
    ClickAt(0, 0);
    EXPECT_EQ(Game->GetTopGSName(), "GS_Diary") << "the selected label confirms at once";
    EXPECT_EQ(CurrentCase(), "c2");
}

TEST_F(DiaryChoiceScreens, TheSceneChoiceLandsInTheTaskAndItsNextStartPlaysIt)
{
    Diary()->SetCurrentTaskName("t1");
    Diary()->LevelStart();
    ASSERT_EQ(Game->GetTopGSName(), "GS_SelectScene");
    EXPECT_EQ(LabelsOf("GS_SelectScene"), "label_hall@0,0 label_attic@600,120");
    const auto screen = std::dynamic_pointer_cast<TVelmora2GameScreenSelectScene>(Screen("GS_SelectScene"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->GetSelectedScene(), "attic") << "the last offered";
    // Showing the choice does not touch the task's list. It goes away when a scene is confirmed,
    // as the checks after the clicks show.
    EXPECT_EQ(Value(Task("c1/s1/t1")->GetParams(), "select_scene_names"), "hall;gone;cellar;attic");

    ClickAt(0, 0);
    EXPECT_EQ(Game->GetTopGSName(), "GS_SelectScene") << "hall needs a second click";
    ClickAt(0, 0);
    EXPECT_EQ(Game->GetTopGSName(), "GS_Diary");
    const IParamCollectionPtr task = Task("c1/s1/t1")->GetParams();
    EXPECT_EQ(Value(task, "scenename"), "hall");
    EXPECT_EQ(Value(task, "select_scene_names"), "<none>");
    EXPECT_EQ(Closed(), "") << "the return starts nothing";

    // A second confirmation after the first released the collection writes nothing.
    task->Replace("scenename", TVariant("kept"));
    ControlEvent("GS_SelectScene");
    EXPECT_EQ(Value(task, "scenename"), "kept");
    EXPECT_EQ(Game->GetTopGSName(), "GS_Diary");

    task->Replace("scenename", TVariant("hall"));
    // The task no longer has a list to choose from, so this start skips the choice screen and goes
    // directly to the level in the chosen scene.
    Diary()->LevelStart();
    EXPECT_EQ(Closed(), "t1 p_t1 0 c1/s1");
}

// A first show that offers nothing (every listed scene played or missing) leaves the task its own
// scene: an empty one would leave the task unplayable for good.
TEST_F(DiaryChoiceScreens, NothingEverOfferedLeavesTheTasksOwnScene)
{
    // One scene is not the player's and the other is completed, so nothing can be offered. The
    // collection is made by hand and given to the screen directly, without a task behind it.
    auto params = Params({{"select_scene_names", "gone;cellar"}, {"scenename", "hall"}});
    ASSERT_TRUE(Game->Show("GS_SelectScene", params));
    Frame();
    EXPECT_EQ(LabelsOf("GS_SelectScene"), "");
    ControlEvent("GS_SelectScene");
    EXPECT_EQ(Value(params, "scenename"), "hall");
    // The list is removed even though nothing was chosen, so a task with such parameters would not
    // be sent to the choice again.
    EXPECT_EQ(Value(params, "select_scene_names"), "<none>");
}

TEST_F(DiaryChoiceScreens, TheLastOfferedSceneConfirmsAtOnceAndAnEmptyListConfirmsTheSelectionHeld)
{
    Diary()->SetCurrentTaskName("t1");
    Diary()->LevelStart();
    // The last scene offered is the one selected at the show, so a single click on its label is
    // enough.
    ClickAt(600, 120);
    EXPECT_EQ(Game->GetTopGSName(), "GS_Diary");
    EXPECT_EQ(Value(Task("c1/s1/t1")->GetParams(), "scenename"), "attic");

    // These parameters have no scene of their own. The screen still holds "attic" from the
    // confirmation above and writes it, in contrast to a screen that has not yet offered anything.
    auto params = Params({{"select_scene_names", "gone;cellar"}});
    ASSERT_TRUE(Game->Show("GS_SelectScene", params));
    Frame();
    EXPECT_EQ(LabelsOf("GS_SelectScene"), "");
    ControlEvent("GS_SelectScene");
    EXPECT_EQ(Value(params, "scenename"), "attic");
    EXPECT_EQ(Value(params, "select_scene_names"), "<none>");
}

}  // namespace
