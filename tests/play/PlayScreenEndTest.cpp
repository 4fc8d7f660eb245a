// The play screen's end of a level in a real game started from a small inline description on the
// recording engine: stand-in screens below and above it that record their shows and what closes
// over them, recording managers under the hidden-shapes and find-places names, plain test boxes for
// the end animations (the tests call what their scenarios would), and mini-game stand-ins carrying
// their properties as extra parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/InputCodes.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "level/ItemListPanelWidget.h"
#include "model/UserGameData.h"
#include "play/PlayClasses.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/levelsupport/NullLevelManager.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/play/PlayScreenTestAccess.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/play/PlayGameSupport.h"

namespace {

std::vector<std::string>& EndCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Compares whole entries, arguments included, so "FreeDiscoveredProperty room" matches while the
// bare method name would not. It tells neither how often nor in what order a call came.
bool EndCalled(const std::string& call)
{
    for (const std::string& line : EndCalls())
        if (line == call)
            return true;
    return false;
}

// A level manager whose build makes one scene widget and takes a generated scene "room".
class TEndLevelStub : public TNullLevelManager {
public:
    // Held weakly, so the manager does not keep its owner alive.
    void Init(const IGameManagersOwnerPtr& owner) override { m_owner = owner; }
    // Needs Init first: without a live owner it builds nothing, and the scene that StartLevel
    // insists on would be missing.
    void BuildLevel() override
    {
        const IGameManagersOwnerPtr owner = m_owner.lock();
        if (!owner)
            return;
        const auto cup = TStubSceneObjectDef::Make("cup");
        const auto shelf = cup->AddLocation(TStubSceneObjectLocation::Make("shelf", "", 40, 50));
        // The widget made here carries the name "cup_shelf", the one TheSkipLevelButtonWinsOnce
        // looks for in the log.
        if (const IWidgetPtr widget = owner->CreateWidgetForObjectAndLocation(cup, shelf, gt_MainScene, 0)) {
            // The definition and the location travel as interface pointers inside variants, so
            // each is converted to its own interface first and then to IInterfacePtr.
            widget->SetPropertyValue("sceneobjectdef", TVariant(IInterfacePtr(ISceneObjectDefPtr(cup))));
            widget->SetPropertyValue("location", TVariant(IInterfacePtr(ISceneObjectLocationPtr(shelf))));
        }
        // The name "room" comes back in several checks: as "scenename" in the statistics, in the
        // FreeDiscoveredProperty entry after a loss, and as the key of the chosen gift. Changing
        // it here means changing it there.
        auto scene = TAbstractObject::Create<TUGDScene>();
        scene->SetName("room");
        scene->SetParam("scenename", TVariant(std::string("room")));
        scene->SetGenerated(true);
        owner->GenerateScene(scene);
    }
    // Logs the widget's name alone; the definition and location passed with it are ignored.
    void SetAsDiscovered(const IWidgetPtr& widget, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&) override
    {
        EndCalls().push_back("SetAsDiscovered " + widget->GetName());
    }
    // Both counts are a fixed 3, so the two agree however many objects the scene really has.
    std::int32_t GetCurentFocusObjCount() override { return 3; }
    std::int32_t GetAllFocusObjOnSceneCount() override { return 3; }
    void FreeDiscoveredProperty(const IUGDScenePtr& scene) override
    {
        EndCalls().push_back("FreeDiscoveredProperty " + scene->GetName());
    }
    // A fixed answer that TheStatisticsGetTheLevelsResult expects unchanged under "object_names",
    // whatever has been found.
    std::string GetDiscoveredObjectsNames(const IUGDScenePtr&) override { return ";cup/shelf;"; }
    void StopMusic() override { EndCalls().push_back("StopMusic"); }

private:
    std::weak_ptr<IGameManagersOwner> m_owner;
};

// Panel manager that answers with neutral values (null, false, 0 or empty) and does no work. Just
// the two scroll calls leave a log entry, which is how the button test sees that a click on a
// scroll button got through to the panel.
class TEndPanelStub : public TNamedObject, public virtual IPanelManager {
public:
    void Init(const IGameManagersOwnerPtr&, std::int32_t) override {}
    void Done() override {}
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
    void SetFindObjTime(const ISceneObjectDefPtr&, std::int32_t&, double&, double&) override {}
    std::string GetSpecObjectsNames() override { return {}; }
    std::int32_t GetActiveObjectItemsCount(const ISceneObjectDefPtr&) override { return 0; }
    void UpdateCountersOfItem() override {}
    void OnMouseMove(TPoint, std::int32_t) override {}
    void SwitchItem(const ISceneObjectDefPtr&, const ISceneObjectDefPtr&) override {}
    void ScrollInit() override {}
    void ScrollLeft(const IWidgetPtr&) override { EndCalls().push_back("ScrollLeft"); }
    void ScrollRight(const IWidgetPtr&) override { EndCalls().push_back("ScrollRight"); }
    void UpdateObjectsPosition() override {}
};

// A screen that records its shows and the screens closing over it with their results.
class TEndStubScreen : public TGameScreen {
public:
    // Runs the base class first, then records. A null collection is recorded too, so the size of
    // Shown is the number of shows.
    void BeforeShow(const IParamCollectionPtr& params) override
    {
        TGameScreen::BeforeShow(params);
        Shown.push_back(params);
        // Shows without a "tab" parameter add nothing to Tabs, so its indexes need not match those
        // of Shown.
        if (params && params->GetItems(TVariant("tab")))
            Tabs.push_back(VarToStr(params->GetParamValue("tab", TVariant())));
    }
    // Closed and Results grow together, so the same index in both describes one closing. The
    // result may be null, and readers have to check for that.
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override
    {
        TGameScreen::HideGameScreenEvent(name, params);
        Closed.push_back(name);
        Results.push_back(params);
    }
    // Holds the collections themselves, not copies: a later change by another holder is visible
    // here.
    std::vector<IParamCollectionPtr> Shown;
    // Text taken at the moment of the show. The play screen's own "tab" goes back to -1 after
    // opening the diary, so the page asked for has to be captured here.
    std::vector<std::string> Tabs;
    std::vector<std::string> Closed;
    std::vector<IParamCollectionPtr> Results;
};

// %SCREENS% are the stand-ins above the play screen.
constexpr const char* kEndGame = R"(
<game type="Game" name="play">
  <cursors default_cursor_name="default">
    <cursor name="default"><widget type="test_box" name="default" visible="yes"/></cursor>
  </cursors>
  <gamescreens>
    <gamescreen type="end_stub_screen" name="GS_Lab"><window/></gamescreen>
    <gamescreen type="end_stub_screen" name="GS_LevelLoading"><window/></gamescreen>
    <gamescreen type="end_stub_screen" name="GS_Diary"><window/></gamescreen>
    <gamescreen type="end_stub_screen" name="GS_GameMenu"><window/></gamescreen>
    %SCREENS%
    <gamescreen type="Velmora2GameScreenGame" name="GS_Game"><window>
      <sounds>
        <sound name="sound_level_complete" resourcename="snd"/>
        <sound name="sound_level_complete_voodoo" resourcename="snd"/>
        <sound name="sound_level_failed" resourcename="snd"/>
        <sound name="sound_own_complete" resourcename="snd"/>
      </sounds>
      <widgetfactories>
        <widgetfactory type="WidgetFactory" name="widget_sceneobject">
          <widgetstring><widget type="test_box" name="%name%" visible="yes"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="minigame">
          <widgetstring><widget type="test_box" name="%name%" visible="yes" extraparams="%extra%"/></widgetstring>
        </widgetfactory>
        %FACTORIES%
      </widgetfactories>
      <widgets>
        <widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget>
        <widget type="group_widget" name="approaches_group" visible="no"><widgets>
          <widget type="group_widget" name="drawer" visible="yes"><widgets/></widget></widgets></widget>
        <widget type="group_widget" name="animation_group" visible="yes"><widgets/></widget>
        <widget type="test_box" name="obscuring_widget"/>
        <widget type="group_widget" name="ui_group" visible="yes" mousestop="yes"><widgets>
          <widget type="group_widget" name="panel_scrollarea" visible="yes"><widgets>
            <widget type="obj_list_panel" name="ui_obj_list_panel" visible="yes"><widgets/></widget></widgets></widget>
          <widget type="group_widget" name="buttons" visible="yes"><widgets>
            <widget type="test_box" name="button_menu" visible="yes"/></widgets></widget>
          %SKIP%
        </widgets></widget>
      </widgets>
    </window></gamescreen>
  </gamescreens>
</game>)";

// Start turns each name into a factory whose test box has that same name, so
// Has("animation_group/win_level_anim") shows which factory was used. The last two are requested
// through task parameters: "ingame_win" by the task own_sound and "ingame_exit" by the task exit.
constexpr const char* kEndFactories[] = {"start_level_anim", "win_level_anim", "win_first_date_level_anim",
                                         "loose_level_anim", "close_gamescreen_anim", "diary_shine",
                                         "ingame_win", "ingame_exit"};

// One skip group %G% at (400, 300): its clickable part a reporting push button with its caption.
constexpr const char* kEndSkipGroup = R"(
          <widget type="group_widget" name="%G%" visible="no" mousestop="yes" anchor_left="400" anchor_top="300"><widgets>
            <widget type="test_box" name="left_background" visible="yes" width="8" height="30"/>
            <widget type="test_box" name="left_border" visible="yes" width="10" height="30"/>
            <widget type="test_box" name="middle_background" visible="yes" width="5" height="30"/>
            <widget type="test_box" name="middle_border" visible="yes" width="5" height="30"/>
            <widget type="test_box" name="right_background" visible="yes" width="8" height="30"/>
            <widget type="test_box" name="right_border" visible="yes" width="10" height="30"/>
            <widget type="test_box" name="bar" visible="yes" width="5" height="4"/>
            <widget type="test_box" name="bar_fin" visible="yes" width="5" height="4"/>
            <widget type="test_box" name="akkumulate" visible="yes" paused="yes" extraparams="\value=0"/>
            <widget type="test_box" name="reset" visible="yes" paused="yes"/>
            <widget type="ButtonControl" name="button" visible="yes" mousestop="yes" enabled="yes" width="300"
                    height="30"><widgets>
              <widget type="test_box" name="text" visible="yes" width="80" height="20"/></widgets></widget>
          </widgets></widget>)";

// Each task sets up one variation: "plain" carries the full set of end parameters, "own_sound" its
// own sound and an extra win animation, "quest" another task type, "no_stat" an end without
// statistics, "exit" an exit animation. "other" has no parameters and serves as a different task
// for the diary to return.
constexpr const char* kEndStory = R"(
<scenario><case name="c1"><stages><stage name="s1"><tasks>
  <task name="plain" tasktype="0"><params>
    <param name="given_time" value="300000"/><param name="level_statistic" value="stats"/>
    <param name="end_screen_name" value="GS_End"/><param name="journal_note_on_end_task" value="note_plain"/>
    <param name="select_scene" value="gift"/>
  </params></task>
  <task name="own_sound" tasktype="0"><params><param name="sound_complete_scene" value="sound_own_complete"/>
    <param name="ingame_win_factory" value="ingame_win"/></params></task>
  <task name="quest" tasktype="4"/>
  <task name="no_stat" tasktype="0"><params><param name="levelstat_after_task" value="no"/></params></task>
  <task name="exit" tasktype="0"><params><param name="ingame_exit_menu_factory" value="ingame_exit"/></params></task>
  <task name="other" tasktype="0"/>
</tasks></stage></stages></case></scenario>)";

// Fixture that runs a whole game on the recording engine. The order is Start, then StartLevel,
// then the calls under test, with Frame after a request so that the screens can change. Tests with
// several cases call TearDown and SetUp themselves to get a fresh game for each one, so both have
// to stand being run repeatedly within one test.
class PlayScreenEnd : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterWidgetTestClasses();
        RegisterFrameworkClasses();
        RegisterGameClass();
        RegisterPlayClasses();
        GeneralClasses::AddClass<TItemListPanelWidget>("obj_list_panel");
        for (const char* kind : {"HiddenShapes", "FindPlaces"}) {
            GeneralClasses::AddClass<TEndLevelStub>(std::string("LevelManager") + kind);
            GeneralClasses::AddClass<TEndPanelStub>(std::string("PanelManager") + kind);
        }
        GeneralClasses::AddClass<TEndStubScreen>("end_stub_screen");
        // Declarations are shared beyond one game, so they are reset both here and in TearDown to
        // keep one case's from reaching the next.
        ResetGameDeclarations();
        EndCalls().clear();
        // A new engine for each case also means empty sound and log lists, so Sounds counts from
        // zero.
        Engine = std::make_shared<TRecordingEngine>();
        // The folder belongs to the fixture and not to this call: cases that rerun SetUp inside
        // one test share it.
        Engine->PrefsPath = m_prefs.Path() + "/";
    }
    void TearDown() override
    {
        // Game is null when a looping test calls TearDown before its first Start, or when loading
        // the game failed.
        if (Game)
            Game->Done();
        // Story and Play are not released here; they keep pointing at objects of the finished game
        // until the next Start replaces them.
        Game.reset();
        ResetGameDeclarations();
        UnregisterWidgetTestClasses();
    }

    // The game started (with a stand-in statistics screen when asked), the story published, the lab shown.
    void Start(bool withLevelStat = true, TPlayMode mode = pm_Timed)
    {
        std::string factories;
        // Factory and widget get the same name, which lets a test look an animation up by the name
        // of its factory.
        for (const char* name : kEndFactories)
            factories += std::string("<widgetfactory type=\"WidgetFactory\" name=\"") + name +
                         "\"><widgetstring><widget type=\"test_box\" name=\"" + name +
                         "\" visible=\"yes\"/></widgetstring></widgetfactory>";
        std::string skip;
        // Both skip groups come from one template and have the same pieces at the same place,
        // (400, 300), so the click points work out alike for both.
        for (const char* group : {"button_skip", "button_skip_level"}) {
            std::string one = kEndSkipGroup;
            one.replace(one.find("%G%"), 3, group);
            skip += one;
        }
        // The counts 9, 11 and 6 below are the lengths of the markers %SCREENS%, %FACTORIES% and
        // %SKIP%. Each marker occurs once, and a renamed one needs its count changed too. %name%
        // and %extra% stay in the text, for the widget factories to fill in.
        std::string xml = kEndGame;
        xml.replace(xml.find("%SCREENS%"), 9,
                    withLevelStat ? R"(<gamescreen type="end_stub_screen" name="GS_LevelStat"><window/></gamescreen>)"
                                  : "");
        xml.replace(xml.find("%FACTORIES%"), 11, factories);
        xml.replace(xml.find("%SKIP%"), 6, skip);
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(xml)));
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        Story = PublishPlayStory(*Game, kEndStory, mode);
        // The starting score the later sums build on: a loss with 500 earlier points leaves 500,
        // and a total of 1100 on leaving means 100 for the task.
        Story->SetScores(1000);
        Play = std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Game->GameScreens()->GetItems(TVariant("GS_Game")));
        ASSERT_TRUE(Play);
        // The lab has to be open first: the play screen then lies above it, and what that screen
        // returns on closing lands in the lab's Results.
        ASSERT_TRUE(Game->Show("GS_Lab", nullptr));
        Frame();
    }
    // One step of the game loop, 250 on the clock. Tests run it between asking for a screen to
    // open or close and checking which one is on top.
    void Frame()
    {
        Game->Update(250);
        Game->AfterUpdate();
    }
    std::shared_ptr<TEndStubScreen> Stub(const std::string& name)
    {
        return std::dynamic_pointer_cast<TEndStubScreen>(Game->GameScreens()->GetItems(TVariant(name)));
    }
    // The participant "ann" is what the statistics test expects to get back.
    static IParamCollectionPtr TaskParams(const std::string& task) { return PlayTaskParams(task, "ann"); }
    // No step of the path is checked for null, so pass a task name that kEndStory contains.
    IUGDTaskPtr Task(const std::string& name)
    {
        return Story->GetCases()->GetItems(TVariant("c1"))->GetStages()->GetItems(TVariant("s1"))->GetTasks()->GetItems(
            TVariant(name));
    }
    // The level of the task started (the loading stand-in closed) and past the click guard.
    void StartLevel(const std::string& task)
    {
        ASSERT_TRUE(Game->Show("GS_Game", TaskParams(task)));
        Frame();
        ASSERT_EQ(Top(), "GS_LevelLoading");
        Game->Hide(Stub("GS_LevelLoading"), nullptr);
        Frame();
        Frame();
        ASSERT_EQ(Top(), "GS_Game");
        // The scene comes from TEndLevelStub::BuildLevel. Tests use it afterwards without a null
        // check, so its absence has to be reported here.
        ASSERT_TRUE(Play->GetUGDScene());
    }
    std::string Top() { return Game->GetTopGSName(); }
    // The path starts at the play screen's root, its parts separated by "/". It proves that a
    // widget exists, not that it can be seen.
    bool Has(const std::string& path) { return Play->GetWidget(path) != nullptr; }
    // All the declared sounds share the resource "snd", so they can be told apart by name alone.
    int Sounds(const std::string& name)
    {
        int count = 0;
        for (const TSoundCall& call : Engine->PlayedSounds)
            count += call.Name == name;
        return count;
    }
    // The result the lab got when the play screen last closed over it.
    std::string LabResult(const std::string& name)
    {
        const auto lab = Stub("GS_Lab");
        if (lab->Results.empty() || !lab->Results.back())
            return "<none>";
        return VarToStr(lab->Results.back()->GetParamValue(name, TVariant(std::string("<none>"))));
    }
    // Unlike LabResult, this needs a collection that is not null.
    static std::string Param(const IParamCollectionPtr& params, const std::string& name)
    {
        return VarToStr(params->GetParamValue(name, TVariant(std::string("<none>"))));
    }
    // A mini-game stand-in with its properties ("\need_skip=1…") added to the main scene.
    IWidgetPtr AddMiniGame(const std::string& name, const std::string& extra)
    {
        // These two entries fill %name% and %extra% in the "minigame" factory.
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("name", TVariant(name));
        params->Replace("extra", TVariant(extra));
        const IWidgetPtr game = Play->CreateWidget("minigame", params);
        // In the main scene the widget ends up under objects_group, which is why the skip buttons
        // address it as objects_group/<name>.
        Play->AddWidgetToGroup(game, gt_MainScene, "");
        return game;
    }
    // Goes through the game's mouse handling, so a widget's position, visibility and mouse flags
    // count, unlike in a direct ProcessEvent call. The release reports no button held.
    void Click(TPoint point)
    {
        Game->ProcessMouse(MM_LeftDown, point, MB_Left);
        Game->ProcessMouse(MM_LeftUp, point, MB_None);
    }
    void CloseOver(const std::string& name, const IParamCollectionPtr& result)
    {
        Game->Hide(Stub(name), result);
        Frame();
    }
    static IParamCollectionPtr Result(const std::string& name, const std::string& value)
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace(name, TVariant(value));
        return params;
    }

    std::shared_ptr<TRecordingEngine> Engine;
    std::shared_ptr<TGame> Game;
    std::shared_ptr<TUserGameData> Story;
    std::shared_ptr<TVelmora2GameScreenGame> Play;

private:
    // Removed with the fixture, thus after the last TearDown has shut the game down.
    TTempDir m_prefs;
};

// Runs a task of each kind through a win and checks the animation, the sound and the state left
// behind.
TEST_F(PlayScreenEnd, AWinCompletesTheTaskPlaysItsAnimationAndItsSoundOnce)
{
    struct TCase {
        const char* task;
        const char* animation;
        const char* sound;
        // Whether the task's own "ingame_win" widget is expected in addition to the common win
        // animation.
        bool ownFactory;
    } cases[] = {
        {"plain", "win_level_anim", "sound_level_complete", false},
        {"own_sound", "win_level_anim", "sound_own_complete", true},
        {"quest", "win_first_date_level_anim", "sound_level_complete", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.task);
        // The framework has already run SetUp once, so the first round undoes that before starting
        // over.
        TearDown();
        SetUp();
        Start();
        StartLevel(c.task);
        Play->WinTask();
        // The repeat has to be ignored; the sound count of 1 below would otherwise be 2.
        Play->WinTask();
        EXPECT_TRUE(Task(c.task)->GetCompleted());
        EXPECT_TRUE(Play->GetUGDScene()->GetCompleted());
        EXPECT_TRUE(Has(std::string("animation_group/") + c.animation));
        // Compared in both directions: the widget must exist for own_sound and must be absent for
        // the other two.
        EXPECT_EQ(Has("animation_group/ingame_win"), c.ownFactory);
        EXPECT_EQ(Sounds(c.sound), 1);
        // The win leaves the level both paused and locked in that state.
        EXPECT_TRUE(Play->GetPaused());
        EXPECT_TRUE(Play->GetPauseLocked());
        EXPECT_TRUE(TPlayScreenTestAccess::LevelState(*Play).levelEnded);
    }
}

// With levelstat_after_task set to "no", the win goes straight to the closing animation and skips
// the win animation.
TEST_F(PlayScreenEnd, AWinWithoutStatisticsClosesThroughTheCloseAnimation)
{
    Start();
    StartLevel("no_stat");
    Play->WinTask();
    EXPECT_TRUE(Has("animation_group/close_gamescreen_anim"));
    EXPECT_FALSE(Has("animation_group/win_level_anim"));
    EXPECT_EQ(Sounds("sound_level_complete"), 1);
    // The win by itself closes nothing: the screen stays up while the animation stands in the
    // group.
    EXPECT_EQ(Top(), "GS_Game");
    // The close-screen scenario asks again when it ends.
    Play->CloseGameScreen(TAbstractObject::Create<TParamCollection>());
    Frame();
    EXPECT_EQ(Top(), "GS_Lab");
    EXPECT_EQ(LabResult("show_diary"), "1");
}

// A loss gives up what the task had earned before, shows the statistics as not completed and then
// starts the level again.
TEST_F(PlayScreenEnd, ALossTakesTheEarlierPointsBackOnceAndAsksForTheStatistics)
{
    Start();
    StartLevel("plain");
    // Stands for points from an earlier play of this task. The loss takes them off the story's
    // score, 1000 - 500 = 500, and sets the task's own value to 0.
    Task("plain")->SetParam("scores", TVariant(std::int32_t(500)));
    Play->LooseTask();
    // The score alone would not reveal a second run, since the task's points are 0 by then; the
    // sound count does.
    Play->LooseTask();
    EXPECT_EQ(Sounds("sound_level_failed"), 1);
    EXPECT_TRUE(Has("animation_group/loose_level_anim"));
    EXPECT_EQ(Story->GetScores(), 500);
    EXPECT_EQ(Play->GetTotalScore(), 500);
    EXPECT_EQ(VarToStr(Task("plain")->GetParam("scores")), "0");
    EXPECT_TRUE(EndCalled("FreeDiscoveredProperty room"));
    EXPECT_EQ(Play->GetLevelTime(), 0);
    // The losing animation's scenario asks for the statistics.
    Play->ShowLevelStat(false);
    Frame();
    ASSERT_EQ(Top(), "GS_LevelStat");
    const IParamCollectionPtr shown = Stub("GS_LevelStat")->Shown.back();
    EXPECT_EQ(Param(shown, "complete"), "False");
    EXPECT_EQ(Param(shown, "scores"), "500");
    // Its closing restarts the level on a new loading screen.
    CloseOver("GS_LevelStat", nullptr);
    EXPECT_EQ(Top(), "GS_LevelLoading");
    // One show from StartLevel and one from the restart.
    EXPECT_EQ(Stub("GS_LevelLoading")->Shown.size(), 2u);
    // Proves that the request came at some point in the run, not when or how often.
    EXPECT_NE(std::find(Engine->Log.begin(), Engine->Log.end(), "HideCursor"), Engine->Log.end());
}

// Sets the counters by hand and checks what the statistics screen receives, once for each way of
// keeping time.
TEST_F(PlayScreenEnd, TheStatisticsGetTheLevelsResult)
{
    struct TCase {
        TPlayMode mode;
        std::int32_t clock, backlog;
        const char* time;
    } cases[] = {
        // Timed: 300000 given, 240000 left, 500 not yet worked off: 60.5 s, to even.
        {pm_Timed, 240000, 500, "60"},
        // Untimed: the clock counts up, and the backlog is played time too.
        {pm_Untimed, 4000, 600, "5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.time);
        TearDown();
        SetUp();
        Start(true, c.mode);
        StartLevel("plain");
        // In order: total score, points not yet added, hints, successful clicks, wrong clicks. The
        // score shown is 1200 + 30 = 1230.
        TPlayScreenTestAccess::SetCounters(*Play, 1200, 30, 2, 8, 3);
        // Set after the level has started and with no frame before the request, so a step of 250
        // cannot shift the expected time. Timed gives 300000 - 240000 + 500 = 60500; untimed gives
        // 4000 + 600 = 4600, which rounds to 5.
        TPlayScreenTestAccess::SetLevelTime(*Play, c.clock);
        TPlayScreenTestAccess::SetTimeBacklog(*Play, c.backlog);
        Play->ShowLevelStat(true);
        Frame();
        ASSERT_EQ(Top(), "GS_LevelStat");
        const IParamCollectionPtr shown = Stub("GS_LevelStat")->Shown.back();
        EXPECT_EQ(Param(shown, "scores"), "1230");
        EXPECT_EQ(Param(shown, "time"), c.time);
        EXPECT_EQ(Param(shown, "complete"), "True");
        EXPECT_EQ(Param(shown, "level_statistic"), "stats");
        EXPECT_EQ(Param(shown, "tasktype"), "0");
        EXPECT_EQ(Param(shown, "task"), "plain");
        EXPECT_EQ(Param(shown, "participant"), "ann");
        EXPECT_EQ(Param(shown, "scenename"), "room");
        EXPECT_EQ(Param(shown, "object_names"), ";cup/shelf;");
        EXPECT_EQ(Param(shown, "hints_used"), "2");
        EXPECT_EQ(Param(shown, "wrong_clicks"), "3");
        // The request hands the points over and leaves both the total and the pending score at 0.
        EXPECT_EQ(Play->GetTotalScore(), 0);
        EXPECT_EQ(TPlayScreenTestAccess::LevelState(*Play).pendingScore, 0);
    }
}

// Covers a game that has no statistics screen at all: the level must still be able to end.
TEST_F(PlayScreenEnd, RefusedStatisticsCloseTheLevelAfterTheCloseAnimation)
{
    // Leaves GS_LevelStat out of the game description, so the request to show it is refused.
    Start(false);
    StartLevel("plain");
    Play->WinTask();
    Play->ShowLevelStat(true);
    EXPECT_TRUE(Has("animation_group/close_gamescreen_anim"));
    // The refusal starts the closing animation and nothing more; leaving takes the CloseGameScreen
    // call below.
    EXPECT_EQ(Top(), "GS_Game");
    Play->CloseGameScreen(TAbstractObject::Create<TParamCollection>());
    Frame();
    EXPECT_EQ(Top(), "GS_Lab");
    EXPECT_EQ(LabResult("show_diary"), "1");
    // Comes from the task's end_screen_name and is handed down to the lab with the result.
    EXPECT_EQ(LabResult("end_screen_name"), "GS_End");
}

// Follows a won level through its statistics to the lab, with the request for them made twice.
TEST_F(PlayScreenEnd, TwoStatisticsRequestsThenTheStatisticsClosingEndsTheWonLevel)
{
    Start();
    StartLevel("plain");
    // Entered so that its removal can be seen: the task's select_scene is "gift", and the list
    // must be empty once the level has ended.
    Story->AddChosenGiftList("room", "plain");
    Play->WinTask();
    // The end-level scenario asks twice in one update: the second request finds the screen covered.
    Play->ShowLevelStat(true);
    Play->ShowLevelStat(true);
    EXPECT_EQ(Stub("GS_LevelStat")->Shown.size(), 1u);
    // The refused second request takes the same way out as a missing statistics screen, so a
    // closing animation appears although the statistics are open.
    EXPECT_TRUE(Has("animation_group/close_gamescreen_anim"));
    Frame();
    EXPECT_EQ(Top(), "GS_LevelStat");

    // This closing is enough to end the level: no CloseGameScreen call follows, and the lab is on
    // top after one frame.
    CloseOver("GS_LevelStat", nullptr);
    EXPECT_EQ(Top(), "GS_Lab");
    EXPECT_EQ(LabResult("show_diary"), "1");
    EXPECT_NE(Story->GetJournalNotes().find("note_plain"), std::string::npos);
    EXPECT_EQ(Story->GetChosenGiftList(), "");
    EXPECT_TRUE(EndCalled("StopMusic"));
    EXPECT_NE(std::find(Engine->Log.begin(), Engine->Log.end(), "HideCursor"), Engine->Log.end());
}

// Goes through the three answers of the menu: leave to the main menu, restart, and carry on.
TEST_F(PlayScreenEnd, TheMenuLeavesOrRestarts)
{
    for (const bool completed : {false, true}) {
        SCOPED_TRACE(completed);
        TearDown();
        SetUp();
        Start();
        StartLevel("exit");
        // Set directly and not through WinTask, so the level itself has not ended and just the
        // task's flag differs between the two rounds.
        Task("exit")->SetCompleted(completed);
        // The story holds 1000, so a total of 1100 leaves 1100 - 1000 = 100 as the task's own
        // points, with 4 successful clicks.
        TPlayScreenTestAccess::SetCounters(*Play, 1100, 0, 1, 4, 2);
        Play->ProcessEvent(Play->GetWidget("ui_group/buttons/button_menu"), ce_ButtonClick, nullptr);
        Frame();
        ASSERT_EQ(Top(), "GS_GameMenu");
        // The menu button is hidden while the menu is open; the last part of this test checks that
        // it returns.
        EXPECT_FALSE(Play->GetWidget("ui_group/buttons/button_menu")->GetVisible());
        CloseOver("GS_GameMenu", Result("Button", "GS_QueryMainMenu"));
        EXPECT_EQ(Top(), "GS_Lab");
        EXPECT_EQ(LabResult("user_quit"), "yes");
        // The diary is asked for after a completed task only; otherwise the parameter is absent
        // from the result.
        EXPECT_EQ(LabResult("show_diary"), completed ? "1" : "<none>");
        EXPECT_EQ(VarToStr(Task("exit")->GetParam("scores")), "100");
        EXPECT_EQ(VarToStr(Task("exit")->GetParam("success_clicks")), "4");
        EXPECT_EQ(Story->GetScores(), 1100);
        EXPECT_TRUE(EndCalled("StopMusic"));
    }

    // A restart: a new loading screen, the counters and the clock at 0.
    StartLevel("plain");
    // Values as if from an earlier play, so that the zeros after the restart prove a reset and not
    // just untouched fields.
    Task("plain")->SetParam("task_time", TVariant(std::int32_t(9000)));
    Task("plain")->SetParam("hints_used", TVariant(std::int32_t(2)));
    Play->ProcessEvent(Play->GetWidget("ui_group/buttons/button_menu"), ce_ButtonClick, nullptr);
    Frame();
    CloseOver("GS_GameMenu", Result("Button", "GS_QueryRestart"));
    EXPECT_EQ(Top(), "GS_LevelLoading");
    EXPECT_EQ(VarToStr(Task("plain")->GetParam("task_time")), "0");
    EXPECT_EQ(VarToStr(Task("plain")->GetParam("hints_used")), "0");
    Game->Hide(Stub("GS_LevelLoading"), nullptr);
    Frame();
    EXPECT_EQ(Top(), "GS_Game");
    EXPECT_EQ(Play->GetHintsUsed(), 0);
    // The menu had locked the pause, and the restarted level must not inherit that.
    EXPECT_FALSE(Play->GetPauseLocked());

    // Going back to the level only releases the lock.
    Play->ProcessEvent(Play->GetWidget("ui_group/buttons/button_menu"), ce_ButtonClick, nullptr);
    Frame();
    CloseOver("GS_GameMenu", Result("Button", "button_unpause"));
    EXPECT_EQ(Top(), "GS_Game");
    EXPECT_FALSE(Play->GetPauseLocked());
    EXPECT_TRUE(Play->GetWidget("ui_group/buttons/button_menu")->GetVisible());
}

// Three returns from the diary: with the running task, under a name in the wrong case, and with
// another task.
TEST_F(PlayScreenEnd, TheDiaryReturnsToTheLevelOrClosesIt)
{
    Start();
    StartLevel("plain");
    // The diary button: the journal page, then "tab" back to -1.
    auto diaryButton = Play->CreateWidget("minigame", Result("name", "button_diary"));
    // The button belongs to no group; its name is what the play screen goes by.
    Play->ProcessEvent(diaryButton, ce_ButtonClick, nullptr);
    Frame();
    ASSERT_EQ(Top(), "GS_Diary");
    EXPECT_EQ(Stub("GS_Diary")->Tabs, (std::vector<std::string>{"3"}));
    EXPECT_EQ(Param(Play->GetShowParams(), "tab"), "-1");
    // Back with the same task: the level goes on with the lock released.
    CloseOver("GS_Diary", TaskParams("plain"));
    EXPECT_EQ(Top(), "GS_Game");
    EXPECT_FALSE(Play->GetPaused());
    EXPECT_FALSE(Play->GetPauseLocked());
    // Shows that pausing by hand takes effect again, then undoes it for the steps below.
    Play->SetPaused(true);
    EXPECT_TRUE(Play->GetPaused());
    Play->SetPaused(false);

    // The wrong case is not the diary.
    Play->ProcessEvent(diaryButton, ce_ButtonClick, nullptr);
    Frame();
    // Called directly while the real diary is still open, and with another task, so a comparison
    // that ignored case would close the play screen here.
    Play->HideGameScreenEvent("gs_diary", TaskParams("other"));
    EXPECT_EQ(Stub("GS_Lab")->Closed.size(), 0u);
    // Another task closes the play screen for it.
    CloseOver("GS_Diary", TaskParams("other"));
    EXPECT_EQ(Top(), "GS_Lab");
    // The lab learns from the result which task to go on with.
    EXPECT_EQ(LabResult("task"), "other");
}

// Opens the play screen with no task, just to reach the diary, and then makes the end calls that
// normally belong to a level.
TEST_F(PlayScreenEnd, WithoutATaskTheDiarysDoubleCloseIsHarmless)
{
    Start();
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("show_diary", TVariant(std::int32_t(1)));
    ASSERT_TRUE(Game->Show("GS_Game", params));
    Frame();
    ASSERT_EQ(Top(), "GS_Diary");
    CloseOver("GS_Diary", TaskParams("plain"));
    // One more frame gives a second close the chance to show up; the exact comparison of Closed
    // below would then find two entries.
    Frame();
    EXPECT_EQ(Top(), "GS_Lab");
    EXPECT_EQ(Stub("GS_Lab")->Closed, (std::vector<std::string>{"GS_Game"}));
    EXPECT_EQ(LabResult("task"), "plain");
    // Without a task the statistics' return only restores the cursor; the close goes as it is.
    Play->HideGameScreenEvent("GS_LevelStat", nullptr);
    Play->CloseGameScreen(nullptr);
    Play->WinTask();
    // GS_LevelStat does exist in this game, so the count of 0 is due to the missing task and not
    // to a refused show.
    Play->ShowLevelStat(true);
    EXPECT_EQ(Stub("GS_LevelStat")->Shown.size(), 0u);
}

// Buttons are recognised by name and event, so unattached widgets with the right names are enough
// here.
TEST_F(PlayScreenEnd, ButtonsActOnlyOnClicksOfTheirExactNames)
{
    Start();
    StartLevel("plain");
    const auto named = [&](const std::string& name) { return Play->CreateWidget("minigame", Result("name", name)); };
    // Another event, or a name in another case, does nothing.
    Play->ProcessEvent(named("button_menu"), ce_CheckBoxToggled, nullptr);
    Play->ProcessEvent(named("Button_Menu"), ce_ButtonClick, nullptr);
    // An event without a sender must be ignored as well.
    Play->ProcessEvent(nullptr, ce_ButtonClick, nullptr);
    Frame();
    EXPECT_EQ(Top(), "GS_Game");
    Play->ProcessEvent(named("button_inventory_scroll_left"), ce_ButtonClick, nullptr);
    Play->ProcessEvent(named("button_inventory_scroll_right"), ce_ButtonClick, nullptr);
    EXPECT_TRUE(EndCalled("ScrollLeft"));
    EXPECT_TRUE(EndCalled("ScrollRight"));
    // Pressed while the voodoo mode is off, it must not switch it on.
    Play->ProcessEvent(named("button_amulet_return"), ce_ButtonClick, nullptr);
    EXPECT_FALSE(Play->IsVoodooMode());
    Play->ProcessEvent(named("button_hint"), ce_ButtonClick, nullptr);
    EXPECT_EQ(Top(), "GS_Game");
}

// First the games that must not bring up a button, then the layout of one that does, then a real
// click on it.
TEST_F(PlayScreenEnd, SkipButtonsFitTheirCaptionAndPointAtTheMiniGame)
{
    Start();
    StartLevel("plain");
    // Neither game qualifies: the first is paused, and the second sets need_skip_level without
    // need_skip. Both groups must therefore stay hidden.
    AddMiniGame("minigame_paused", "\\need_skip=1")->SetPaused(true);
    AddMiniGame("minigame_level_only", "\\need_skip_level=1");
    Play->ShowSkip();
    EXPECT_FALSE(Play->GetWidget("ui_group/button_skip")->GetVisible());
    EXPECT_FALSE(Play->GetWidget("ui_group/button_skip_level")->GetVisible());

    // The caption's "textwidth" of 100 and a left border of 10.
    const IWidgetPtr game = AddMiniGame("minigame_a", "\\need_skip=1");
    // The added property takes precedence over the caption's own width of 80, and the caption is
    // then widened to match.
    Play->GetWidget("ui_group/button_skip/button/text")->AddProperty("textwidth", TVariant(std::int32_t(100)));
    Play->ShowSkip();
    const auto left = [&](const std::string& piece) {
        return Play->GetWidget("ui_group/button_skip/" + piece)->GetAnchorLeft();
    };
    ASSERT_TRUE(Play->GetWidget("ui_group/button_skip")->GetVisible());
    // The caption is centred on the group's anchor: half of 100 plus the border's 10 gives -60.
    // The caption's text then starts 10 further in, at -50.
    EXPECT_EQ(left("button"), -60);
    EXPECT_EQ(left("button/text"), 10);
    EXPECT_EQ(Play->GetWidget("ui_group/button_skip/button/text")->GetWidth(), 100);
    EXPECT_EQ(left("middle_background"), -50);
    EXPECT_EQ(Play->GetWidget("ui_group/button_skip/middle_border")->GetWidth(), 100);
    // The caption's left end at -50 less the piece's own width of 8.
    EXPECT_EQ(left("left_background"), -58);
    // The caption ends at -50 + 100 = 50, and the right pieces start one pixel before that.
    EXPECT_EQ(left("right_background"), 49);
    EXPECT_EQ(left("right_border"), 49);
    // The bar and its fin 21 pixels left of the caption, the fin as wide as it.
    EXPECT_EQ(left("bar"), -71);
    EXPECT_EQ(left("bar_fin"), -71);
    EXPECT_EQ(Play->GetWidget("ui_group/button_skip/bar_fin")->GetWidth(), 100);
    // The template declares it paused with a value of 0; showing the group sets it going at 100.
    EXPECT_FALSE(Play->GetWidget("ui_group/button_skip/akkumulate")->GetPaused());
    EXPECT_EQ(VarToStr(Play->GetWidget("ui_group/button_skip/akkumulate")->GetPropertyValue("value")), "100");
    // The path is relative to the button: three steps up lead past button_skip and ui_group to the
    // screen's root, and from there down to the game. The second entry is a property of its own.
    EXPECT_EQ(VarToStr(Play->GetWidget("ui_group/button_skip/button")->GetPropertyValue("props_to_change")),
              "\\../../../objects_group/minigame_a/need_skip=0;\\visible=0");

    // One real click writes on the mini-game and hides the button group.
    Frame();
    // The group's anchor at 400, the button's left edge at -60, then 5 pixels inside it; 310 is 10
    // below the group's top, within the height of 30.
    Click(TPoint{400 - 60 + 5, 310});
    // The separator between the two entries stays in the written value, so code that reads
    // need_skip has to take "0;" as well as "0" for finished.
    EXPECT_EQ(VarToStr(game->GetPropertyValue("need_skip")), "0;");
    EXPECT_FALSE(Play->GetWidget("ui_group/button_skip")->GetVisible());
    EXPECT_FALSE(Play->GetWidget("ui_group/button_skip/reset")->GetPaused());
}

// Each skip button follows the game it is aimed at: once that game is won, its button goes even
// while another game of the scene still offers a skip, which then gets the button of its own.
TEST_F(PlayScreenEnd, ASkipButtonFollowsItsOwnGame)
{
    Start();
    StartLevel("plain");
    // With both properties set, this game gets the level's button and leaves the ordinary one to
    // the other two.
    const IWidgetPtr levelGame = AddMiniGame("minigame_level", "\\need_skip=1\\need_skip_level=1");
    const IWidgetPtr first = AddMiniGame("minigame_first", "\\need_skip=1");
    const IWidgetPtr second = AddMiniGame("minigame_second", "\\need_skip=1");
    Play->ShowSkip();
    const IWidgetPtr skip = Play->GetWidget("ui_group/button_skip");
    const IWidgetPtr skipLevel = Play->GetWidget("ui_group/button_skip_level");
    // Reads which game the ordinary button would act on at the moment of the call.
    const auto aim = [&] { return VarToStr(skip->GetWidget("button")->GetPropertyValue("props_to_change")); };
    ASSERT_TRUE(skipLevel->GetVisible());
    ASSERT_TRUE(skip->GetVisible());
    EXPECT_EQ(aim(), "\\../../../objects_group/minigame_first/need_skip=0;\\visible=0");

    // The level's game won: its button would now win the level; the others' skips stay.
    levelGame->SetPropertyValue("need_skip", TVariant(std::string("0")));
    // ShowSkip is not called again: the frame itself has to notice the change.
    Frame();
    EXPECT_FALSE(skipLevel->GetVisible());
    EXPECT_TRUE(skip->GetVisible());
    EXPECT_EQ(aim(), "\\../../../objects_group/minigame_first/need_skip=0;\\visible=0");

    // The first game won: the button turns to the second, and its press skips that one.
    first->SetPropertyValue("need_skip", TVariant(std::string("0")));
    Frame();
    ASSERT_TRUE(skip->GetVisible());
    EXPECT_EQ(aim(), "\\../../../objects_group/minigame_second/need_skip=0;\\visible=0");
    Frame();
    // The caption has no "textwidth" here, so its width of 80 puts the button at -(40 + 10) = -50.
    Click(TPoint{400 - 50 + 5, 310});
    EXPECT_EQ(VarToStr(second->GetPropertyValue("need_skip")), "0;");
    // Still the "0" set by hand; "0;" would mean that the press had written to the first game.
    EXPECT_EQ(VarToStr(first->GetPropertyValue("need_skip")), "0");
    // Skipping a single game must not win the level.
    EXPECT_FALSE(Task("plain")->GetCompleted());
    Frame();
    // No game is left to skip. The second one holds "0;" by now, so that form has to count as
    // finished too.
    EXPECT_FALSE(skip->GetVisible());
}

// Pressing the level's skip button must finish the game, mark the remaining object as found and
// win the task, with a single win sound.
TEST_F(PlayScreenEnd, TheSkipLevelButtonWinsOnce)
{
    Start();
    StartLevel("plain");
    const IWidgetPtr game = AddMiniGame("minigame_b", "\\need_skip=1\\need_skip_level=1");
    Play->ShowSkip();
    const IWidgetPtr group = Play->GetWidget("ui_group/button_skip_level");
    ASSERT_TRUE(group->GetVisible());
    // A game with both properties brings up just the level's button, not both.
    EXPECT_FALSE(Play->GetWidget("ui_group/button_skip")->GetVisible());
    // Without "textwidth" the caption's own width, 80.
    EXPECT_EQ(Play->GetWidget("ui_group/button_skip_level/button")->GetAnchorLeft(), -50);
    Frame();
    Click(TPoint{400 - 50 + 5, 310});
    EXPECT_EQ(VarToStr(game->GetPropertyValue("need_skip")), "0;");
    // The win itself leaves the skip group as it stands.
    EXPECT_TRUE(group->GetVisible());
    // The one object that BuildLevel placed counts as found through the skip, though nobody
    // clicked on it.
    EXPECT_TRUE(EndCalled("SetAsDiscovered cup_shelf"));
    EXPECT_TRUE(Task("plain")->GetCompleted());
    EXPECT_TRUE(Has("animation_group/win_level_anim"));
    // The frame's completion check would win again.
    Play->WinTask();
    EXPECT_EQ(Sounds("sound_level_complete"), 1);
}

}  // namespace
