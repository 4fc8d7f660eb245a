// The play screen in a real game started from a small inline description on the recording engine:
// a lab stand-in below it, stand-ins of the loading screen and the diary that record their show
// parameters, a small window, a story given as XML text, and recording managers registered under
// the hidden-shapes names (no other level kind is registered here).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effects/EffectClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameCursors.h"
#include "framework/GameDeclarations.h"
#include "level/ItemListPanelWidget.h"
#include "model/SceneDefs.h"
#include "model/UserGameData.h"
#include "play/PlayClasses.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/levelsupport/NullLevelManager.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/play/PlayScreenTestAccess.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/framework/ScreenGameSupport.h"
#include "tests/play/PlayGameSupport.h"

namespace {

std::vector<std::string>& PlayCalls()
{
    // A function-local static outlives each test, so SetUp has to clear it. Without that, a test
    // comparing the whole list would also see the calls of the tests run before it.
    static std::vector<std::string> calls;
    return calls;
}

// Records what the play screen asks of a level manager; its BuildLevel makes one scene widget.
class TPlayLevelStub : public TNullLevelManager {
public:
    void Init(const IGameManagersOwnerPtr& owner) override
    {
        // Held weakly: the play screen holds its level manager, so a strong pointer back to it
        // would make a cycle and keep both alive.
        m_owner = owner;
        PlayCalls().push_back("level Init");
    }
    void Done() override { PlayCalls().push_back("level Done"); }
    std::shared_ptr<IResourceDefCollection> LoadLevel() override
    {
        PlayCalls().push_back("level LoadLevel");
        // There is nothing to load. The loading screen is still shown after a null collection, and
        // its parameters still carry a "resource_defs" entry.
        return nullptr;
    }
    // The answer comes from a static flag because the play screen creates the manager itself,
    // through the class registry, so a test has no instance to set up beforehand.
    bool GetLevelUnbuildable() override { return Unbuildable(); }
    // The next levels' scenes cannot be built.
    static bool& Unbuildable()
    {
        // Stays set across tests once raised; SetUp lowers it again.
        static bool unbuildable = false;
        return unbuildable;
    }
    void BuildLevel() override
    {
        PlayCalls().push_back("level BuildLevel");
        // The lock gives null once the owner is gone, and then no widget is made.
        if (const IGameManagersOwnerPtr owner = m_owner.lock()) {
            const auto cup = TStubSceneObjectDef::Make("cup");
            // The empty group name puts the cup in the main scene. Its widget is named from object
            // and location, so tests look for "objects_group/cup_shelf".
            const auto shelf = cup->AddLocation(TStubSceneObjectLocation::Make("shelf", "", 40, 50));
            owner->CreateWidgetForObjectAndLocation(cup, shelf, gt_MainScene, 0);
        }
    }
    // The 7 comes back as the task's "objects_left_count" when the screen is hidden. The total
    // below is 9, so writing the wrong one of the two would show.
    std::int32_t GetCurentFocusObjCount() override { return 7; }
    std::int32_t GetAllFocusObjOnSceneCount() override { return 9; }
    void PlayMusic() override { PlayCalls().push_back("level PlayMusic"); }

private:
    std::weak_ptr<IGameManagersOwner> m_owner;
};

// A panel manager that records its life and its scrolling.
class TPlayPanelStub : public TNamedObject, public virtual IPanelManager {
public:
    void Init(const IGameManagersOwnerPtr&, std::int32_t capacity) override
    {
        // The capacity is part of the log entry, so the start test also checks the value passed,
        // which is -1.
        PlayCalls().push_back("panel Init " + std::to_string(capacity));
    }
    void Done() override { PlayCalls().push_back("panel Done"); }
    // From here down, the calls that are not logged do nothing or give a neutral answer: null,
    // false, 0 or an empty string. They are there because the interface must be complete before
    // the class can be created.
    void AddItemForObj(const ISceneObjectDefPtr&) override {}
    void ProcessLastItemLocation(const ISceneObjectLocationPtr&) override {}
    void PreparePlaceParamsForObj(const ISceneObjectDefPtr&, const IParamCollectionPtr&) override {}
    void HighlightItemByObj(const ISceneObjectDefPtr&) override {}
    bool DeleteItemByObj(const ISceneObjectDefPtr&) override { return false; }
    void GetOutWidget(const IWidgetPtr&) override {}
    bool CheckForNewAnimationNeeded() override { return false; }
    void SetAnimatingItemByWidget(const IWidgetPtr&, bool) override {}
    void CheckVisibleItemByWidget(const IWidgetPtr&, std::int32_t) override {}
    bool IsObjActive(const ISceneObjectDefPtr&) override { return false; }
    IWidgetPtr GetWidgetInPanelByObj(const ISceneObjectDefPtr&) override { return nullptr; }
    ISceneObjectDefPtr GetObjectByWidget(const IWidgetPtr&, bool) override { return nullptr; }
    double GetParamOfObjWidget(const ISceneObjectDefPtr&, const std::string&) override { return 0.0; }
    ISceneObjectDefPtr GetAnotherSceneObj(const ISceneObjectDefPtr&) override { return nullptr; }
    void ClickOnItemWidget(const IWidgetPtr&) override {}
    bool NeedProcessMouse() override { return false; }
    bool CanDragItemWidgets() override { return false; }
    void UpdateAllVisibleItemsCount() override {}
    void SetItemsCount(std::int32_t) override {}
    // The three output arguments are left as the caller set them.
    void SetFindObjTime(const ISceneObjectDefPtr&, std::int32_t&, double&, double&) override {}
    std::string GetSpecObjectsNames() override { return {}; }
    std::int32_t GetActiveObjectItemsCount(const ISceneObjectDefPtr&) override { return 0; }
    void UpdateCountersOfItem() override {}
    void OnMouseMove(TPoint, std::int32_t) override {}
    void SwitchItem(const ISceneObjectDefPtr&, const ISceneObjectDefPtr&) override {}
    // Logged because it marks the end of a level start: the start test expects it to be the last
    // call after the loading screen closes.
    void ScrollInit() override { PlayCalls().push_back("panel ScrollInit"); }
    void ScrollLeft(const IWidgetPtr&) override {}
    void ScrollRight(const IWidgetPtr&) override {}
    void UpdateObjectsPosition() override {}
};

// A screen that records its shows and the screens closing over it.
class TPlayStubScreen : public TGameScreen {
public:
    void BeforeShow(const IParamCollectionPtr& params) override
    {
        TGameScreen::BeforeShow(params);
        // The pointer itself is kept, not a copy, so a test can check that the very collection it
        // passed to one screen reached another.
        Shown = params;
        ++Shows;
    }
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override
    {
        // The base class handles the event first; the recording only adds to it.
        TGameScreen::HideGameScreenEvent(name, params);
        // Names pile up in order while the parameters hold just the latest close, so comparing the
        // list with one name also proves that nothing else closed over this screen.
        Closed.push_back(name);
        ClosedWith = params;
    }
    // Null until the first show and replaced at each later one. Use Shows to tell that a screen
    // was never opened.
    IParamCollectionPtr Shown;
    IParamCollectionPtr ClosedWith;
    int Shows = 0;
    std::vector<std::string> Closed;
};

// %WINDOW% is the play screen's widgets.
constexpr const char* kPlayGame = R"(
<game type="Game" name="play">
  <cursors default_cursor_name="default">
    <cursor name="default"><widget type="test_box" name="default" visible="yes"/></cursor>
    <cursor name="amulet"><widget type="test_box" name="amulet"/></cursor>
    <cursor name="hand"><widget type="test_box" name="hand"/></cursor>
  </cursors>
  <gamescreens>
    <gamescreen type="play_stub_screen" name="GS_Lab" cursor_name="hand"><window/></gamescreen>
    <gamescreen type="play_stub_screen" name="GS_LevelLoading"><window/></gamescreen>
    <gamescreen type="play_stub_screen" name="GS_Diary"><window/></gamescreen>
    <gamescreen type="Velmora2GameScreenGame" name="GS_Game"><window>
      <widgetfactories>
        <widgetfactory type="WidgetFactory" name="widget_sceneobject">
          <widgetstring><widget type="test_box" name="%name%" visible="yes" anchor_left="%anchor_left%"
            anchor_top="%anchor_top%"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="start_level_anim">
          <widgetstring><widget type="test_box" name="start_level_anim" visible="yes"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="ingame_start">
          <widgetstring><widget type="test_box" name="ingame_start" visible="yes"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="selected_task_label">
          <widgetstring><widget type="test_box" name="selected_task_label" visible="yes"/></widgetstring>
        </widgetfactory>
      </widgetfactories>
      <widgets>%WINDOW%</widgets>
    </window></gamescreen>
  </gamescreens>
</game>)";

// The full set of groups. "objects_group" occurs at the top and again in both halves, so a path is
// needed to tell them apart. "loading_screen" starts hidden and "black_screen" visible, the
// opposite of how clearing the screen leaves them, so the change can be seen.
constexpr const char* kPlayFullWindow = R"(
      <widget type="group_widget" name="background_group" visible="yes"><widgets/></widget>
      <widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget>
      <widget type="group_widget" name="left_part" visible="yes"><widgets>
        <widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget></widgets></widget>
      <widget type="group_widget" name="right_part" visible="yes"><widgets>
        <widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget></widgets></widget>
      <widget type="group_widget" name="approaches_group" visible="yes"><widgets>
        <widget type="group_widget" name="drawer" visible="yes"><widgets/></widget></widgets></widget>
      <widget type="group_widget" name="animation_group" visible="yes"><widgets/></widget>
      <widget type="test_box" name="obscuring_widget"/>
      <widget type="test_box" name="approach_obscuring_widget" visible="yes"/>
      <widget type="test_box" name="black_screen" visible="yes"/>
      <widget type="zoom_widget" name="loading_screen" visible="no"><widgets>
        <widget type="group_widget" name="inner_widget" visible="yes"><widgets/></widget></widgets></widget>
      <widget type="group_widget" name="ui_group" visible="yes"><widgets>
        <widget type="group_widget" name="panel_scrollarea" visible="yes"><widgets>
          <widget type="obj_list_panel" name="ui_obj_list_panel" visible="yes"><widgets/></widget></widgets></widget>
        <widget type="test_box" name="button_amulet" visible="yes" enabled="yes"/>
      </widgets></widget>)";

// Without the halves, the panel and the optional widgets.
constexpr const char* kPlayBareWindow = R"(
      <widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget>
      <widget type="group_widget" name="animation_group" visible="yes"><widgets/></widget>)";

// Each task covers one way to start. "timed_given" has its own time and counters, "timed_default"
// has no parameters at all, "untimed" has only a task time, "pairs" has a task type with no
// manager registered, and "garbled" has text where numbers belong.
constexpr const char* kPlayStory = R"(
<scenario><case name="c1"><stages><stage name="s1"><tasks>
  <task name="timed_given" tasktype="0"><params>
    <param name="given_time" value="300000"/><param name="ingame_start_factory" value="ingame_start"/>
    <param name="hints_used" value="2"/><param name="success_clicks" value="5"/><param name="wrong_clicks" value="1"/>
  </params></task>
  <task name="timed_default" tasktype="0"/>
  <task name="untimed" tasktype="0"><params><param name="task_time" value="4000"/></params></task>
  <task name="pairs" tasktype="2"/>
  <task name="garbled" tasktype="0"><params><param name="task_time" value="soon"/><param name="hints_used" value="x"/>
    <param name="scores" value="lots"/></params></task>
</tasks></stage></stages></case></scenario>)";

// The fixture for all tests here. Start makes the game and shows the lab, StartLevel then takes
// the play screen through loading into a running level. Tests with a table of cases call TearDown
// and SetUp themselves for each row, so both must work repeatedly within one test.
class PlayScreen : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterScreenGameClasses();
        RegisterPlayClasses();
        GeneralClasses::AddClass<TItemListPanelWidget>("obj_list_panel");
        // These two names are how the play screen finds its managers for a task of type 0. Type 2
        // has no such pair, which the "pairs" case relies on.
        GeneralClasses::AddClass<TPlayLevelStub>("LevelManagerHiddenShapes");
        GeneralClasses::AddClass<TPlayPanelStub>("PanelManagerHiddenShapes");
        GeneralClasses::AddClass<TPlayStubScreen>("play_stub_screen");
        ResetGameDeclarations();
        // The call log and the flag below are static, so what an earlier test or table row left in
        // them must go before the next game starts.
        PlayCalls().clear();
        TPlayLevelStub::Unbuildable() = false;
        Engine = std::make_shared<TRecordingEngine>();
        // The engine's preferences go into a temporary folder, so a run does not touch the user's
        // own files.
        Engine->PrefsPath = m_prefs.Path() + "/";
    }
    void TearDown() override
    {
        // Also runs before any game was started: the table tests call TearDown first in their
        // loop, when Game is still null.
        EndScreenGame(Game);
    }

    // The game started with the window given, the story published in that play mode, the lab shown.
    void Start(const std::string& window = kPlayFullWindow, TPlayMode mode = pm_Timed)
    {
        std::string xml = kPlayGame;
        // 8 is the length of "%WINDOW%". If the placeholder is renamed, this number has to change
        // with it.
        xml.replace(xml.find("%WINDOW%"), 8, window);
        // The class is picked by the "type" attribute of the root element. The cast gives null if
        // that is not a TGame, which the next line catches.
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(xml)));
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        Story = PublishPlayStory(*Game, kPlayStory, mode);
        // The baseline for the score sums: hiding the play screen adds to the task only what was
        // gained above these 1000 points.
        Story->SetScores(1000);
        Play = std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Game->GameScreens()->GetItems(TVariant("GS_Game")));
        ASSERT_TRUE(Play);
        // The lab has to be on screen first, because it is what comes back when the play screen
        // closes and what records that close.
        ASSERT_TRUE(Game->Show("GS_Lab", nullptr));
        Frame();
    }
    // One turn of the game loop. Tests that show or hide a screen through the game run a frame
    // before they check which screen is on top.
    void Frame()
    {
        Game->Update(250);
        Game->AfterUpdate();
    }
    std::shared_ptr<TPlayStubScreen> Stub(const std::string& name)
    {
        // Null if the name is unknown or the screen is of another class, such as "GS_Game" itself.
        return std::dynamic_pointer_cast<TPlayStubScreen>(Game->GameScreens()->GetItems(TVariant(name)));
    }
    static IParamCollectionPtr TaskParams(const std::string& task) { return PlayTaskParams(task); }
    IUGDTaskPtr Task(const std::string& name)
    {
        // Walks the fixed path of the story, case "c1" and stage "s1". Just the last step depends
        // on the argument.
        return Story->GetCases()->GetItems(TVariant("c1"))->GetStages()->GetItems(TVariant("s1"))->GetTasks()->GetItems(
            TVariant(name));
    }
    // The play screen shown for the task, the loading stand-in closed: the level started.
    void StartLevel(const std::string& task)
    {
        // The ASSERT macros return from the function they stand in and need it to return void,
        // which is why this helper gives back nothing.
        ASSERT_TRUE(Game->Show("GS_Game", TaskParams(task)));
        Frame();
        ASSERT_EQ(Game->GetTopGSName(), "GS_LevelLoading");
        // Closing the loading screen is what lets the play screen build the level. Until then the
        // managers exist but no scene widget does.
        Game->Hide(Stub("GS_LevelLoading"), nullptr);
        Frame();
        ASSERT_EQ(Game->GetTopGSName(), "GS_Game");
    }
    std::string Top() { return Game->GetTopGSName(); }
    int Children(const std::string& path)
    {
        const IWidgetPtr group = Play->GetWidget(path);
        // -1 stands for a missing group or one that cannot hold widgets, so a check for 0 passes
        // only if the group is there and empty.
        return group && group->GetWidgets() ? group->GetWidgets()->GetCount() : -1;
    }
    std::string CurrentCursor()
    {
        const ICursorPtr cursor = Game->GetCursors()->GetCurrentCursor();
        // An empty string means that no cursor is set, which no cursor in the description can be
        // confused with.
        return cursor ? cursor->GetName() : "";
    }

    // Start fills Game, Story and Play, and SetUp fills Engine, so a test must call Start before
    // it uses the other three. Play is the same object that the game holds in its screen list.
    std::shared_ptr<TRecordingEngine> Engine;
    std::shared_ptr<TGame> Game;
    std::shared_ptr<TUserGameData> Story;
    std::shared_ptr<TVelmora2GameScreenGame> Play;

private:
    // Made with the fixture and not in SetUp, so table rows that repeat TearDown and SetUp share
    // one folder.
    TTempDir m_prefs;
};

// Follows a start in its two halves. Showing the screen creates the managers and loads; closing
// the loading screen builds the scene, starts the animation and takes over the task's counters.
TEST_F(PlayScreen, StartShowsLoadingThenBuildsTheLevelAndItsStartAnimation)
{
    Start();
    ASSERT_TRUE(Game->Show("GS_Game", TaskParams("timed_given")));
    Frame();
    ASSERT_EQ(Top(), "GS_LevelLoading");
    const IParamCollectionPtr loading = Stub("GS_LevelLoading")->Shown;
    ASSERT_TRUE(loading);
    EXPECT_TRUE(loading->GetItems(TVariant("resource_defs")));
    // "level BuildLevel" is absent at this point: the scene waits until the loading screen has
    // closed. The panel is set up before the level.
    EXPECT_EQ(PlayCalls(), (std::vector<std::string>{"panel Init -1", "level Init", "level LoadLevel", "level PlayMusic"}));
    EXPECT_FALSE(Play->GetLevelStarted());
    // The amulet button is enabled in the window description, so it was the start that disabled
    // it.
    EXPECT_FALSE(Play->GetWidget("ui_group/button_amulet")->GetEnabled());

    Game->Hide(Stub("GS_LevelLoading"), nullptr);
    Frame();
    EXPECT_TRUE(Play->GetLevelStarted());
    EXPECT_FALSE(Play->GetPauseLocked());
    EXPECT_TRUE(Play->GetWidget("objects_group/cup_shelf"));
    EXPECT_TRUE(Play->GetWidget("animation_group/start_level_anim"));
    EXPECT_EQ(PlayCalls().back(), "panel ScrollInit");
    // Set by the level start, since a cleared screen has -1 here. The three counters after it come
    // from the task's parameters in the story: 2 hints, 5 successful clicks and 1 wrong one.
    EXPECT_EQ(Play->GetHintElapsed(), 22500);
    EXPECT_EQ(Play->GetHintsUsed(), 2);
    EXPECT_EQ(Play->GetSuccessClicks(), 5);
    EXPECT_EQ(Play->GetWrongClicks(), 1);
    // The task keeps that its start widget was shown, and the play mode.
    EXPECT_EQ(VarToStr(Task("timed_given")->GetParam("activate_start_factory")), "no");
    EXPECT_EQ(VarToStr(Task("timed_given")->GetParam("play_mode")), "0");
    EXPECT_EQ(Play->GetStartFactoryName(), "ingame_start");
    // Called by hand in place of the end of the start animation. It makes the widget named by the
    // start factory.
    Play->AfterStartLevelAnimation();
    EXPECT_TRUE(Play->GetWidget("animation_group/ingame_start"));
}

TEST_F(PlayScreen, TheInGameStartWidgetShowsAtTheFirstStartOnly)
{
    Start();
    StartLevel("timed_given");
    EXPECT_EQ(Play->GetStartFactoryName(), "ingame_start");
    // Play is left and entered again within the same game, so the story task keeps the
    // "activate_start_factory" value "no" written by the first start. The second start reads it
    // and leaves the factory name empty.
    Game->Hide(Play, nullptr);
    Frame();
    StartLevel("timed_given");
    EXPECT_EQ(Play->GetStartFactoryName(), "");
    Play->AfterStartLevelAnimation();
    EXPECT_FALSE(Play->GetWidget("animation_group/ingame_start"));
}

// In timed mode the clock takes "given_time", or 600000 without one. In untimed mode it takes
// "task_time", so 4000 for "untimed", or 0 for a task that has none.
TEST_F(PlayScreen, ClockStartsFromTheTaskOrTheGivenTime)
{
    struct TCase {
        const char* task;
        TPlayMode mode;
        std::int32_t clock;
    } cases[] = {
        {"timed_given", pm_Timed, 300000},
        {"timed_default", pm_Timed, 600000},
        {"untimed", pm_Untimed, 4000},
        {"timed_default", pm_Untimed, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.task);
        // A fresh game for each row, because the play mode is fixed when the story is published
        // and a played task keeps what was written to it.
        TearDown();
        SetUp();
        Start(kPlayFullWindow, c.mode);
        StartLevel(c.task);
        EXPECT_EQ(Play->GetLevelTime(), c.clock);
        EXPECT_EQ(Play->GetTimed(), c.mode == pm_Timed);
    }
}

TEST_F(PlayScreen, GarbledTaskNumbersTakeTheirDefaultsWithAWarning)
{
    Start();
    // Has to exist before the level starts, as the first two warnings are given while the task is
    // read.
    Diagnostics::TCapture capture;
    StartLevel("garbled");
    // "soon" is not a number, so the timed clock falls back to the same 600000 as a task without
    // any time.
    EXPECT_EQ(Play->GetLevelTime(), 600000);
    EXPECT_EQ(Play->GetHintsUsed(), 0);
    EXPECT_TRUE(capture.Contains("task 'garbled': \"task_time\" is no whole number")) << capture.Text();
    EXPECT_TRUE(capture.Contains("task 'garbled': \"hints_used\" is no whole number")) << capture.Text();
    // The stored score that is no number counts as 0 when the counters are written back.
    TPlayScreenTestAccess::SetCounters(*Play, 1100, 0, 0, 0, 0);
    Game->Hide(Play, nullptr);
    Frame();
    // 0 for the unreadable stored score, plus the total of 1100, minus the story's 1000, gives
    // 100.
    EXPECT_EQ(VarToStr(Task("garbled")->GetParam("scores")), "100");
    EXPECT_TRUE(capture.Contains("task 'garbled': its \"scores\" is no whole number")) << capture.Text();
}

TEST_F(PlayScreen, ShowDiaryOpensTheDiaryAndPreparesNothing)
{
    Start();
    // A marker: clearing the screen empties the animation group, so a widget still there at the
    // end proves that no clearing took place.
    const IWidgetPtr kept = Play->CreateWidget("start_level_anim", nullptr);
    Play->AddWidgetToGroup(kept, gt_LevelAnim, "");
    auto params = TAbstractObject::Create<TParamCollection>();
    // No task is named at all; opening the diary does not need one.
    params->Replace("show_diary", TVariant(std::int32_t(1)));
    ASSERT_TRUE(Game->Show("GS_Game", params));
    Frame();
    EXPECT_EQ(Top(), "GS_Diary");
    // The diary gets the same collection object, not a copy of it.
    EXPECT_EQ(Stub("GS_Diary")->Shown, params);
    EXPECT_EQ(Stub("GS_LevelLoading")->Shows, 0);
    EXPECT_TRUE(PlayCalls().empty());
    EXPECT_FALSE(Play->GetCloseAnimationPending());
    // Not even cleared.
    EXPECT_EQ(Children("animation_group"), 1);
}

// "show_diary" is read as a whole number: 1 (or its text) opens the diary, 0 plays the task, and
// any other value prepares the task's interface but no level.
TEST_F(PlayScreen, ShowDiaryOtherThanZeroOrOnePreparesTheTaskButNoLevel)
{
    // With both flags false, the play screen itself stays on top, with its interface prepared but
    // no level. No row has both true.
    const struct {
        const char* what;
        TVariant value;
        bool diary;
        bool level;
    } rows[] = {
        {"text 1", TVariant("1"), true, false},
        {"text 0", TVariant("0"), false, true},
        {"2", TVariant(std::int32_t(2)), false, false},
        {"text yes", TVariant("yes"), false, false},
        {"text 1.0", TVariant("1.0"), false, false},
        {"null", TVariant::Null(), false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        Start();
        const IWidgetPtr kept = Play->CreateWidget("start_level_anim", nullptr);
        Play->AddWidgetToGroup(kept, gt_LevelAnim, "");
        // A task that would start normally, so the outcome of each row depends on "show_diary"
        // alone.
        const IParamCollectionPtr params = TaskParams("timed_given");
        params->Replace("show_diary", row.value);
        ASSERT_TRUE(Game->Show("GS_Game", params));
        Frame();
        EXPECT_EQ(Stub("GS_Diary")->Shows, row.diary ? 1 : 0);
        EXPECT_EQ(Stub("GS_LevelLoading")->Shows, row.level ? 1 : 0);
        EXPECT_EQ(Top(), row.diary ? "GS_Diary" : row.level ? "GS_LevelLoading" : "GS_Game");
        if (row.diary)
            continue;
        // Prepared all the same: the screen cleared.
        EXPECT_EQ(Children("animation_group"), 0);
        EXPECT_TRUE(Play->GetCloseAnimationPending());
        // The log is empty exactly when no level is expected: the managers are not even created
        // for the odd values.
        EXPECT_EQ(PlayCalls().empty(), !row.level);
        EXPECT_FALSE(Play->GetLevelStarted());
    }
}

TEST_F(PlayScreen, ClearGameScreenResetsTheLevel)
{
    Start();
    StartLevel("timed_given");
    // The arguments are total score, pending score, hints used, successful clicks and wrong
    // clicks. All are non-zero, so a counter that was not reset would show.
    TPlayScreenTestAccess::SetCounters(*Play, 50, 20, 3, 4, 5);
    Play->ClearGameScreen();
    const auto s = TPlayScreenTestAccess::LevelState(*Play);
    // Values are held as double so that flags, whole numbers and the angle fit one table. The
    // whole numbers here are small enough to be exact. -1 marks a time that is not running, as 0
    // would be a real one.
    const struct {
        const char* field;
        double value;
        double expected;
    } rows[] = {
        {"FBlockGameField", double(s.blockGameField), 0},  {"FPauseLocked", double(s.pauseLocked), 1},
        {"FPaused", double(s.paused), 1},                  {"FFirstClockTick", double(s.firstClockTick), 0},
        {"FSuccessStreak", double(s.successStreak), 0}, {"FWrongClickHeat", double(s.wrongClickHeat), 0},
        {"FHintPeriod", double(s.hintPeriod), 30000}, {"FHintActivation", double(s.hintActivation), 0},
        {"FHintElapsed", double(s.hintElapsed), -1}, {"FStreakClickTime", double(s.streakClickTime), -1},
        {"FLastSuccessClickTime", double(s.lastSuccessClickTime), -1}, {"FTimerBlinkStep", double(s.timerBlinkStep), 0},
        {"FHintsUsed", double(s.hintsUsed), 0},    {"FWrongClicks", double(s.wrongClicks), 0},
        {"FSuccessClicks", double(s.successClicks), 0}, {"FTimeBacklog", double(s.timeBacklog), 0},
        {"FPendingScore", double(s.pendingScore), 0}, {"FHintAngle", s.hintAngle, 0},
        {"FDelayedShowCount", double(s.delayedShowCount), 0}, {"FCompleteScenePending", double(s.completeScenePending), 0},
        {"FLevelEnded", double(s.levelEnded), 0},          {"FNotLost", double(s.notLost), 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.value, row.expected) << row.field;
    // The total of 50 survives while the pending 20 is reset, so a caller that wants the pending
    // points must add them up before clearing.
    EXPECT_EQ(Play->GetTotalScore(), 50);  // kept
    EXPECT_EQ(Children("objects_group"), 0);
    EXPECT_EQ(Children("animation_group"), 0);
    EXPECT_FALSE(Play->GetLevelManager());
    EXPECT_FALSE(Play->GetPanelGroup()->GetManager());
    EXPECT_FALSE(Play->GetWidget("approaches_group")->GetVisible());
    EXPECT_FALSE(Play->GetWidget("black_screen")->GetVisible());
    EXPECT_TRUE(Play->GetWidget("obscuring_widget")->GetVisible());
    EXPECT_TRUE(Play->GetWidget("loading_screen")->GetVisible());
    EXPECT_EQ(PlayCalls().back(), "panel Done");
}

TEST_F(PlayScreen, HideWritesTheTaskCounters)
{
    Start();
    StartLevel("timed_given");
    // Stands for points from an earlier visit to the task. It is set after the start and read
    // again at the hide.
    Task("timed_given")->SetParam("scores", TVariant(std::int32_t(100)));
    TPlayScreenTestAccess::SetCounters(*Play, 1200, 30, 3, 8, 2);
    Game->Hide(Play, nullptr);
    Frame();
    const IUGDTaskPtr task = Task("timed_given");
    // 100 + (1200 + 30) - 1000
    EXPECT_EQ(VarToStr(task->GetParam("scores")), "330");
    // 1200 plus the pending 30. The story takes the new total as it is, while the task gets the
    // gain added to its own score.
    EXPECT_EQ(Story->GetScores(), 1230);
    EXPECT_EQ(VarToStr(task->GetParam("objects_left_count")), "7");
    // The 3 set above and not 0, so on this path the counters are written before the clearing
    // resets them. Done gives the other order.
    EXPECT_EQ(VarToStr(task->GetParam("hints_used")), "3");
    EXPECT_EQ(VarToStr(task->GetParam("success_clicks")), "8");
    EXPECT_EQ(VarToStr(task->GetParam("wrong_clicks")), "2");
    EXPECT_FALSE(Play->GetUGDTask());
    EXPECT_EQ(Top(), "GS_Lab");
    EXPECT_EQ(Stub("GS_Lab")->Closed, (std::vector<std::string>{"GS_Game"}));
}

TEST_F(PlayScreen, HideWithoutScoreWritesZeroAndLeavesTheStoryScore)
{
    Start();
    StartLevel("timed_given");
    Task("timed_given")->SetParam("scores", TVariant(std::int32_t(100)));
    // A total of 0 is a special case. The usual sum would give 100 + 0 - 1000 = -900; instead the
    // task gets 0 and the story keeps its 1000.
    TPlayScreenTestAccess::SetCounters(*Play, 0, 0, 0, 0, 0);
    Game->Hide(Play, nullptr);
    Frame();
    EXPECT_EQ(VarToStr(Task("timed_given")->GetParam("scores")), "0");
    EXPECT_EQ(Story->GetScores(), 1000);
}

TEST_F(PlayScreen, HideWithoutTaskStillResetsTheCursorAndClears)
{
    Start();
    // The play screen was never shown here, so it has no task. The widget and the cursor give Hide
    // something to undo.
    Play->AddWidgetToGroup(Play->CreateWidget("start_level_anim", nullptr), gt_LevelAnim, "");
    Game->GetCursors()->SetCurrentCursor("amulet");
    Play->Hide();
    EXPECT_EQ(CurrentCursor(), "default");
    EXPECT_EQ(Children("animation_group"), 0);
    // "untimed" has parameters but no "hints_used", so an entry would appear here if Hide wrote
    // counters to it.
    EXPECT_FALSE(Task("untimed")->GetParams()->GetItems(TVariant("hints_used")));
}

// The cleared level's loading picture stands whole, under the pause veil, as the screen leaves.
TEST_F(PlayScreen, HideLeavesTheLoadingPictureShownUnderThePauseVeil)
{
    Start();
    StartLevel("timed_given");
    const IWidgetPtr loading = Play->GetWidget("loading_screen");
    const IWidgetPtr veil = Play->GetWidget("obscuring_widget");
    // The picture, its opacity and the veil are all set to the opposite of what is expected, so
    // the checks pass only if Hide sets each of them itself.
    loading->SetVisible(false);
    loading->SetTransparentLevel(0);
    veil->SetVisible(false);
    Play->Hide();
    EXPECT_TRUE(loading->GetVisible());
    EXPECT_EQ(loading->GetTransparentLevel(), 255);
    EXPECT_TRUE(veil->GetVisible());
    EXPECT_FALSE(Play->GetWidget("black_screen")->GetVisible());
}

TEST_F(PlayScreen, DoneRunsHideAndWritesTheCounters)
{
    Start();
    StartLevel("timed_given");
    // Fetched first, because the screen lets go of its task in Done and the written values are
    // read from the story's own object.
    const IUGDTaskPtr task = Task("timed_given");
    Play->Done();
    // Written after the clearing, which reset the counters.
    EXPECT_EQ(VarToStr(task->GetParam("hints_used")), "0");
    EXPECT_EQ(VarToStr(task->GetParam("wrong_clicks")), "0");
    EXPECT_FALSE(Play->GetUGDTask());
    EXPECT_FALSE(Play->GetLevelManager());
}

TEST_F(PlayScreen, SceneListIsReadAfreshAtEveryCall)
{
    Start();
    EXPECT_FALSE(Play->GetSceneDefRefs());
    auto scenes = TAbstractObject::Create<TSceneDefRefCollection>();
    // The list is stored as a plain interface pointer, so the screen must ask it for its real type
    // at each read. A missing parameter or a value of another type, like the text below, gives
    // null.
    Game->SetParam("scene_defs", TVariant(IInterfacePtr(scenes)));
    EXPECT_EQ(Play->GetSceneDefRefs(), scenes);
    Game->SetParam("scene_defs", TVariant(std::string("not a list")));
    EXPECT_FALSE(Play->GetSceneDefRefs());
}

TEST_F(PlayScreen, BadStartsCloseBackWithoutACrash)
{
    struct TCase {
        const char* what;
        const char* window;
        const char* task;
        bool loads;
    } cases[] = {
        {"unknown task", kPlayFullWindow, "nothing", false},
        {"unregistered task type", kPlayFullWindow, "pairs", false},
        {"no halves, no panel", kPlayBareWindow, "timed_given", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Start(c.window);
        Diagnostics::TCapture capture;
        ASSERT_TRUE(Game->Show("GS_Game", TaskParams(c.task)));
        Frame();
        // A failed start needs time to close again, so it gets a second frame. A start that
        // succeeds still has the loading screen on top after both.
        Frame();
        if (!c.loads) {
            EXPECT_EQ(Top(), "GS_Lab");
            EXPECT_EQ(Stub("GS_Lab")->Closed, (std::vector<std::string>{"GS_Game"}));
            EXPECT_EQ(Stub("GS_LevelLoading")->Shows, 0);
            continue;
        }
        ASSERT_EQ(Top(), "GS_LevelLoading");
        Game->Hide(Stub("GS_LevelLoading"), nullptr);
        Frame();
        EXPECT_TRUE(Play->GetLevelStarted());
        // Without the halves, the cup still lands in the main objects group.
        EXPECT_TRUE(Play->GetWidget("objects_group/cup_shelf"));
    }
}

// A level whose scene cannot be built is not played: no loading, nothing won or scored, and the
// close asks for the diary as after a level.
TEST_F(PlayScreen, ALevelThatCannotBeBuiltIsNotPlayedAndTheDiaryComesBack)
{
    Start();
    // Must be set before the show, as the manager is created and asked during it.
    TPlayLevelStub::Unbuildable() = true;
    ASSERT_TRUE(Game->Show("GS_Game", TaskParams("timed_given")));
    Frame();
    Frame();
    EXPECT_EQ(Top(), "GS_Lab");
    EXPECT_EQ(Stub("GS_Lab")->Closed, (std::vector<std::string>{"GS_Game"}));
    ASSERT_TRUE(Stub("GS_Lab")->ClosedWith);
    // The lab receives "show_diary" as 1 with the close. The default is an empty variant, so a
    // missing entry would not pass for "1".
    EXPECT_EQ(VarToStr(Stub("GS_Lab")->ClosedWith->GetParamValue("show_diary", TVariant())), "1");
    EXPECT_EQ(Stub("GS_LevelLoading")->Shows, 0);
    EXPECT_FALSE(Play->GetLevelStarted());
    EXPECT_FALSE(Task("timed_given")->GetCompleted());
    EXPECT_EQ(Story->GetScores(), 1000);
    // The rejected manager must still be shut down. Its place in the log is left open, so the test
    // searches for it.
    EXPECT_NE(std::find(PlayCalls().begin(), PlayCalls().end(), "level Done"), PlayCalls().end());
}

TEST_F(PlayScreen, SceneObjectWidgetsAndGroups)
{
    Start();
    const auto cup = TStubSceneObjectDef::Make("cup");
    const auto shelf = cup->AddLocation(TStubSceneObjectLocation::Make("shelf", "", 40, 50));
    // The second text names the approach the location belongs to, here the "drawer" group of the
    // full window.
    const auto inDrawer = cup->AddLocation(TStubSceneObjectLocation::Make("inner", "drawer", 5, 6));
    const IWidgetPtr first = Play->CreateWidgetForObjectAndLocation(cup, shelf, gt_MainScene, 15);
    ASSERT_TRUE(first);
    // The last argument shifts the main scene: 40 - 15 = 25. In the drawer below, the same 15 has
    // no effect and the left edge stays 5.
    EXPECT_EQ(first->GetAnchorLeft(), 25);
    EXPECT_EQ(Play->GetWidget("objects_group/cup_shelf"), first);
    // The widget carries its scene object as a property, so the object can be found again from a
    // widget.
    EXPECT_EQ(VarSupports<ISceneObjectDef>(first->GetPropertyValue("sceneobjectdef")), cup);
    // An existing widget is handed back.
    EXPECT_EQ(Play->CreateWidgetForObjectAndLocation(cup, shelf, gt_MainScene, 15), first);
    const IWidgetPtr view = Play->CreateWidgetForObjectAndLocation(cup, inDrawer, gt_MainScene, 15);
    ASSERT_TRUE(view);
    EXPECT_EQ(Play->GetWidget("approaches_group/drawer/cup_inner"), view);
    EXPECT_EQ(view->GetAnchorLeft(), 5);
    EXPECT_FALSE(Play->CreateWidgetForObjectAndLocation(nullptr, shelf, gt_MainScene, 0));

    // A namesake is replaced.
    const IWidgetPtr a = Play->CreateWidget("start_level_anim", nullptr);
    const IWidgetPtr b = Play->CreateWidget("start_level_anim", nullptr);
    // Both widgets have the name their factory gave them. Adding b removes a, so a path by name
    // stays unambiguous.
    Play->AddWidgetToGroup(a, gt_LevelAnim, "");
    Play->AddWidgetToGroup(b, gt_LevelAnim, "");
    EXPECT_EQ(Children("animation_group"), 1);
    EXPECT_EQ(Play->GetWidget("animation_group/start_level_anim"), b);

    // Unique names.
    EXPECT_EQ(Play->FindUniqueAnimName(""), "");
    // The group now holds "start_level_anim" and "start_level_anim1", so the next free name ends
    // in 2. Once the one ending in 1 is marked dead, its name is free again and is handed out
    // first.
    const IWidgetPtr renamed = Play->CreateWidget("start_level_anim", nullptr);
    renamed->SetName("start_level_anim1");
    Play->AddWidgetToGroup(renamed, gt_LevelAnim, "");
    EXPECT_EQ(Play->FindUniqueAnimName("start_level_anim"), "start_level_anim2");
    Play->FindAndSetDeadAnimation("start_level_anim1");
    EXPECT_EQ(Play->FindUniqueAnimName("start_level_anim"), "start_level_anim1");
}

TEST_F(PlayScreen, GenerateSceneOfAGeneratedSceneMovesTheScenes)
{
    Start();
    EXPECT_FALSE(Play->GenerateScene(nullptr));
    auto first = TAbstractObject::Create<TUGDScene>();
    first->SetName("first");
    // Scenes already marked as generated need no generation, so each call just makes the given
    // scene the current one and the former current one the previous. A null scene is refused with
    // false.
    first->SetGenerated(true);
    auto second = TAbstractObject::Create<TUGDScene>();
    second->SetName("second");
    second->SetGenerated(true);
    EXPECT_TRUE(Play->GenerateScene(first));
    EXPECT_TRUE(Play->GenerateScene(second));
    EXPECT_EQ(Play->GetUGDScene(), second);
    EXPECT_EQ(Play->GetPreviousScene(), first);
}

TEST_F(PlayScreen, LoadingPictureTakesTheTextAndTheCaptionLabel)
{
    Start();
    auto params = TaskParams("timed_given");
    params->Replace("text", TVariant(std::string("Going to the parlour")));
    params->Replace("caption", TVariant(std::string("Parlour")));
    ASSERT_TRUE(Game->Show("GS_Game", params));
    Frame();
    EXPECT_TRUE(Play->GetWidget("loading_screen/inner_widget/selected_task_label"));
    // Text and caption together make one label, not one each.
    EXPECT_EQ(Children("loading_screen/inner_widget"), 1);
}

}  // namespace
