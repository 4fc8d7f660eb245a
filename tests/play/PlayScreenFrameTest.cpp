// The play screen's frame in a real game started from a small inline description on the recording
// engine: the clock and its display, the score roll-up, the pause, completion, the judged clicks'
// streaks and penalty, the quest texts and the shines. The level and panel managers are stubs the
// test steers (registered under the hidden-shapes and the quest task's names).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effects/EffectClasses.h"
#include "foundation/core/Variant.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "model/ManagerClassNames.h"
#include "model/UserGameData.h"
#include "play/PlayClasses.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/levelsupport/NullLevelManager.h"
#include "tests/play/PlayScreenTestAccess.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/framework/ScreenGameSupport.h"
#include "tests/play/PlayGameSupport.h"

namespace {

// What the stub level manager answers; set by the test.
struct TFrameLevelState {
    // Read in every CompleteTask call and not cleared by the stub, so a test that sets it leaves
    // the level reporting completion for all later frames until the state is replaced.
    bool Complete = false;
    IWidgetPtr CompleteScene;
    IWidgetPtr ShineTarget;
    // Counts the stub's Update calls, which lets a test prove that the screen's frame did or did
    // not reach its level manager.
    int Updates = 0;
};

// The stub is registered as a class under a name and the tests hold no pointer to its instance, so
// both sides meet in this one static state. It outlives a single test, hence the resets in SetUp
// and TearDown.
TFrameLevelState& FrameLevel()
{
    static TFrameLevelState state;
    return state;
}

class TFrameLevelStub : public TNullLevelManager {
public:
    void Update(std::int32_t) override { ++FrameLevel().Updates; }
    // The objects count text is expected to show this 7. The 9 below differs on purpose of the
    // check: a display fed from the other count would fail it.
    std::int32_t GetCurentFocusObjCount() override { return 7; }
    std::int32_t GetAllFocusObjOnSceneCount() override { return 9; }
    bool CompleteTask() override { return FrameLevel().Complete; }
    IWidgetPtr GetShineObject() override { return FrameLevel().ShineTarget; }
    IWidgetPtr CreateWidget(const std::string& name, const IParamCollectionPtr&) override
    {
        // Only the name complete_scene gets the test's widget. Every other name gets null, and so
        // does complete_scene itself while the test has set none.
        return name == "complete_scene" ? FrameLevel().CompleteScene : nullptr;
    }
    void ObjectArrivedInPanel(const IWidgetPtr&, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&) override {}
};

// Adds nothing to TGameScreen. It gives the lab, loading and game-over screens a class to load
// from, so that they can lie above or below the play screen.
class TFrameStubScreen : public TGameScreen {};

// Tests reach these widgets by path, so renaming or moving one here breaks the lookups below. The
// extraparams of the factories turn placeholders into readable properties: a penalty made with
// value 30000 can be checked through Prop(widget, "value"). Both clock hands start at 180, the
// angle the expected hand positions are counted from.
constexpr const char* kFrameGame = R"(
<game type="Game" name="frame">
  <cursors default_cursor_name="default">
    <cursor name="default"><widget type="test_box" name="default" visible="yes"/></cursor>
  </cursors>
  <gamescreens>
    <gamescreen type="frame_stub_screen" name="GS_Lab"><window/></gamescreen>
    <gamescreen type="frame_stub_screen" name="GS_LevelLoading"><window/></gamescreen>
    <gamescreen type="frame_stub_screen" name="GS_Over"><window/></gamescreen>
    <gamescreen type="Velmora2GameScreenGame" name="GS_Game"><window>
      <sounds>
        <sound name="sound_add_scores" resourcename="snd"/><sound name="sound_success_click" resourcename="snd"/>
        <sound name="sound_wrong_click" resourcename="snd"/><sound name="sound_wrong_clicks_penalty" resourcename="snd"/>
      </sounds>
      <widgetfactories>
        <widgetfactory type="WidgetFactory" name="start_level_anim">
          <widgetstring><widget type="test_box" name="start_level_anim"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="task_quest">
          <widgetstring><widget type="test_box" name="task_quest" visible="yes" extraparams="\quest=%text%"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="shine_effect">
          <widgetstring><widget type="test_box" name="shine_effect" visible="yes" anchor_left="%anchor_left%"
            anchor_top="%anchor_top%"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="diary_shine">
          <widgetstring><widget type="test_box" name="diary_shine" visible="yes"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="ps_star_circle_wide">
          <widgetstring><widget type="test_box" name="%name%" visible="yes" anchor_left="%x%" anchor_top="%y%"
            extraparams="\radius=%radius%\duration=%duration%"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="wrong_clicks_penalty">
          <widgetstring><widget type="test_box" name="%name%" visible="yes" extraparams="\value=%value%"/></widgetstring>
        </widgetfactory>
      </widgetfactories>
      <widgets>
        <widget type="group_widget" name="objects_group" visible="yes" mousestop="yes"><widgets/></widget>
        <widget type="group_widget" name="approaches_group" visible="yes" mousestop="yes"><widgets/></widget>
        <widget type="group_widget" name="animation_group" visible="yes"><widgets/></widget>
        <widget type="test_box" name="black_screen"/>
        <widget type="group_widget" name="ui_group" visible="yes"><widgets>
          <widget type="group_widget" name="ui_level_timer" visible="yes"><widgets>
            <widget type="text_widget" name="timer" visible="yes">
              <sounds><sound name="sound_accent_time" resourcename="snd"/></sounds>
            </widget></widgets></widget>
          <widget type="rotate_widget" name="clock_second_arrow" visible="yes" angle="180"/>
          <widget type="rotate_widget" name="clock_minute_arrow" visible="yes" angle="180"/>
          <widget type="group_widget" name="ui_hide_clock_group" visible="no"><widgets/></widget>
          <widget type="text_widget" name="ui_scores_text" visible="yes"/>
          <widget type="text_widget" name="ui_objects_count_text" visible="yes"/>
        </widgets></widget>
      </widgets>
    </window></gamescreen>
  </gamescreens>
</game>)";

// Each task isolates one start condition. The plain one gives 300000 ms, which is the level time
// the clock test begins with; quest_and_start carries both a quest text and a start factory, to
// show that the text then stays away.
constexpr const char* kFrameStory = R"(
<scenario><case name="c1"><stages><stage name="s1"><tasks>
  <task name="plain" tasktype="0"><params><param name="given_time" value="300000"/></params></task>
  <task name="quest" tasktype="0"><params><param name="task_quest" value="quest_key"/></params></task>
  <task name="quest_and_start" tasktype="0"><params><param name="task_quest" value="quest_key"/>
    <param name="ingame_start_factory" value="start_level_anim"/></params></task>
  <task name="diary" tasktype="0"><params><param name="shine_diary_button" value="at_start"/></params></task>
  <task name="quest_type" tasktype="4"/>
</tasks></stage></stages></case></scenario>)";

// Holds one game per test. The usual order is Start, which builds the game and shows the lab, then
// StartLevel, which takes a task through the loading screen, then frames driven by hand. Tests
// with a table of cases call TearDown and SetUp themselves to get a fresh game for each case.
class PlayScreenFrame : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterScreenGameClasses();
        RegisterPlayClasses();
        // Both task types used by the story need the stub, since the quest_type task runs in the
        // streak test beside the hidden-shapes ones.
        for (const TUGDTaskType type : {tt_HiddenShapes, tt_Quest})
            GeneralClasses::AddClass<TFrameLevelStub>(std::string(LevelManagerClassName(type)));
        GeneralClasses::AddClass<TFrameStubScreen>("frame_stub_screen");
        ResetGameDeclarations();
        FrameLevel() = TFrameLevelState{};
        Engine = std::make_shared<TRecordingEngine>();
        // The directory belongs to the fixture object, not to the engine, so the cases that
        // rebuild the game inside one test keep using the same one.
        Engine->PrefsPath = m_prefs.Path() + "/";
    }
    void TearDown() override
    {
        // A test may end, or a table test may call this, before Start has made a game, so the
        // pointer is checked first. Done runs while the object is still held; the reset then gives
        // up the fixture's reference.
        if (Game)
            Game->Done();
        Game.reset();
        // Also lets go of the widgets a test put into the static state, which would otherwise be
        // held beyond the game they were made in.
        FrameLevel() = TFrameLevelState{};
        ResetGameDeclarations();
        UnregisterWidgetTestClasses();
    }

    // The mode goes into the published story and decides whether the level is timed. The game must
    // be initialised with the engine before the story is published and the first screen shown; the
    // closing frame lets the lab screen's showing take effect.
    void Start(TPlayMode mode = pm_Timed)
    {
        Game = std::dynamic_pointer_cast<TGame>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(
            XMLStorage::CreateStorageFromUTF8(kFrameGame)));
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        Story = PublishPlayStory(*Game, kFrameStory, mode);
        Play = std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Game->GameScreens()->GetItems(TVariant("GS_Game")));
        ASSERT_TRUE(Play);
        ASSERT_TRUE(Game->Show("GS_Lab", nullptr));
        Frame(16);
    }
    // One whole frame of the game, in its two halves. Checks made after it therefore see the
    // results of AfterUpdate as well as those of Update.
    void Frame(std::int32_t elapsed)
    {
        Game->Update(elapsed);
        Game->AfterUpdate();
    }
    void Frames(int count, std::int32_t elapsed)
    {
        for (int i = 0; i < count; ++i)
            Frame(elapsed);
    }
    // The level of the task started and running (the start animation's handover done by hand),
    // its first clock tick spent.
    void StartLevel(const std::string& task, bool run = true)
    {
        // Showing the play screen brings the loading screen to the top one frame later. Hiding
        // that screen by hand and running another frame uncovers the play screen, and the two name
        // checks pin down this order.
        ASSERT_TRUE(Game->Show("GS_Game", PlayTaskParams(task)));
        Frame(16);
        ASSERT_EQ(Game->GetTopGSName(), "GS_LevelLoading");
        Game->Hide(Game->GameScreens()->GetItems(TVariant("GS_LevelLoading")), nullptr);
        Frame(16);
        ASSERT_EQ(Game->GetTopGSName(), "GS_Game");
        if (!run)
            return;
        // With run false the helper returns before this, leaving the level waiting for its start,
        // so that a test can watch the first tick itself.
        Play->SetPaused(false);
        Frame(16);
    }
    // Paths are written from the screen's root with slashes between group names. A missing widget
    // comes back as an empty pointer, which tests use to check that something was not shown.
    IWidgetPtr W(const std::string& path) { return Play->GetWidget(path); }
    // Counts from the start of the game or from the last time a test cleared PlayedSounds. Each
    // SetUp makes a new engine and with it an empty record.
    int Sounds(const std::string& name)
    {
        return int(std::count_if(Engine->PlayedSounds.begin(), Engine->PlayedSounds.end(),
                                 [&](const TSoundCall& call) { return call.Name == name; }));
    }
    // Points reach the total bit by bit, so the sum with the pending part is what tells at once
    // how much was awarded, however far the roll has come.
    std::int32_t Points() { return Play->GetScoreRoller().Total() + Play->GetScoreRoller().Pending(); }
    // A missing widget yields a text that matches none of the expected values, so the check fails
    // with a message instead of dereferencing null.
    static std::string Prop(const IWidgetPtr& widget, const std::string& name)
    {
        return widget ? VarToStr(widget->GetPropertyValue(name)) : "<none>";
    }

    std::shared_ptr<TRecordingEngine> Engine;
    std::shared_ptr<TGame> Game;
    std::shared_ptr<TUserGameData> Story;
    std::shared_ptr<TVelmora2GameScreenGame> Play;

private:
    TTempDir m_prefs;
};

TEST_F(PlayScreenFrame, ClockRunsThroughTheBacklogAndStandsStillWhilePaused)
{
    Start();
    StartLevel("plain", false);
    Play->SetPaused(false);
    Frame(16);
    EXPECT_EQ(Play->GetLevelTime(), 300000) << "the first tick after the start";
    std::vector<std::int32_t> steps;
    // A tick takes at most 1000 ms off the level time and keeps the rest as backlog. After 2500 it
    // takes 1000 and keeps 1500; with 16 more it takes 1000 and keeps 516; with the next 16 it
    // takes all 532; the last frame passes its own 16. The steps add up to the 2548 ms that went
    // in.
    for (const std::int32_t elapsed : {2500, 16, 16, 16}) {
        const std::int32_t before = Play->GetLevelTime();
        Frame(elapsed);
        steps.push_back(before - Play->GetLevelTime());
    }
    EXPECT_EQ(steps, (std::vector<std::int32_t>{1000, 1000, 532, 16}));
    // 300000 less 2548 leaves 297452, and the integer division shows it as 297 whole seconds.
    EXPECT_EQ(Prop(W("ui_group/ui_level_timer/timer"), "text"),
              EngineRoutines::FormatTime(Play->GetLevelTime() / 1000, false, ""));
    // Play time takes the full 2500 at once, without the clock's limit per tick. Four of the five
    // 16 ms frames are run here after the pause is lifted; the fifth was already counted while
    // StartLevel ran.
    EXPECT_EQ(Play->GetPlayTime(), 16 * 5 + 2500);

    const std::int32_t still = Play->GetLevelTime();
    Play->SetPaused(true);
    // 1500 ms pass in these frames. None of it may reach the level time while the pause holds.
    Frames(3, 500);
    EXPECT_EQ(Play->GetLevelTime(), still);
}

// An untimed level covers its clock: the cover shows, the timer hides and the hands stay as they
// are under the cover.
TEST_F(PlayScreenFrame, AnUntimedLevelShowsTheClocksCover)
{
    Start(pm_Untimed);
    StartLevel("plain");
    EXPECT_TRUE(W("ui_group/ui_hide_clock_group")->GetVisible());
    EXPECT_FALSE(W("ui_group/ui_level_timer")->GetVisible());
    // The hands are not hidden along with the timer, because the cover is what conceals them.
    for (const char* hand : {"ui_group/clock_second_arrow", "ui_group/clock_minute_arrow"})
        EXPECT_TRUE(W(hand)->GetVisible()) << hand;
}

TEST_F(PlayScreenFrame, TimeOutAsksForTheLossOnceAndTheDisplayBlinksAndTurns)
{
    Start();
    StartLevel("plain");
    // The extra 16 is used up by the frame, so the hands are checked at exactly 59000 ms. The
    // second hand stands at 180 + 59 * 6 = 534, which is 174 after a full turn; the minute hand
    // has moved 5.9 degrees and shows 185, the fraction dropped.
    TPlayScreenTestAccess::SetLevelTime(*Play, 59016);
    Frame(16);
    EXPECT_EQ(Prop(W("ui_group/clock_second_arrow"), "angle"), "174");
    EXPECT_EQ(Prop(W("ui_group/clock_minute_arrow"), "angle"), "185");
    // At exactly 600000 ms the seconds are zero, so that hand is back at 180, while ten minutes of
    // 6 degrees each bring the other to 240.
    TPlayScreenTestAccess::SetLevelTime(*Play, 600016);
    Frame(16);
    EXPECT_EQ(Prop(W("ui_group/clock_second_arrow"), "angle"), "180");
    EXPECT_EQ(Prop(W("ui_group/clock_minute_arrow"), "angle"), "240");

    // Below 10 s the timer blinks, its accent sounding once.
    const IWidgetPtr timer = W("ui_group/ui_level_timer/timer");
    // One frame takes this to 9994, just under the 10000 limit, so blinking starts in that very
    // frame.
    TPlayScreenTestAccess::SetLevelTime(*Play, 10010);
    Frame(16);
    EXPECT_EQ(timer->GetTransparentLevel(), 248);
    // The level changes by 7 a frame: 248 after the first, and 248 - 35 * 7 = 3 after these.
    // Another step down would pass zero, so the direction turns and the next frame gives 10.
    Frames(35, 16);
    EXPECT_EQ(timer->GetTransparentLevel(), 3);
    Frame(16);
    EXPECT_EQ(timer->GetTransparentLevel(), 10);
    EXPECT_EQ(Sounds("sound_accent_time"), 1);

    // The level time is not held at zero: 300 less 500 leaves -200. The loss is not yet asked for
    // in that frame, and the three frames after it bring one request, not one each.
    TPlayScreenTestAccess::SetLevelTime(*Play, 300);
    Frame(500);
    EXPECT_EQ(Play->GetLevelTime(), -200);
    EXPECT_EQ(TPlayScreenTestAccess::LossRequests(*Play), 0);
    Frames(3, 16);
    EXPECT_EQ(TPlayScreenTestAccess::LossRequests(*Play), 1);
}

TEST_F(PlayScreenFrame, ScoreRollsUpAndNegativePointsAbsorbLaterGains)
{
    Start();
    StartLevel("plain");
    const std::int32_t total = Play->GetTotalScore();
    // Drops the sounds of the start, so that the count below covers just the seven rolls.
    Engine->PlayedSounds.clear();
    Play->UpdateScores(10);
    std::vector<std::int32_t> added{Play->GetTotalScore() - total};
    // Pending points run 10, 9, 7, 4, 2, 1 as the steps take 1, 2, 3, 2 and 1. A single remaining
    // point gives a step of 0 and stays; the new point in the last pass makes it 2, and the roll
    // takes 1 again.
    for (int i = 0; i < 6; ++i) {
        const std::int32_t before = Play->GetTotalScore();
        Play->UpdateScores(i == 5 ? 1 : 0);
        added.push_back(Play->GetTotalScore() - before);
    }
    EXPECT_EQ(added, (std::vector<std::int32_t>{1, 2, 3, 2, 1, 0, 1}));
    // The sound comes in every roll while points are pending, the one of step 0 included.
    EXPECT_EQ(Sounds("sound_add_scores"), 7);
    EXPECT_EQ(Prop(W("ui_group/ui_scores_text"), "text"), EngineRoutines::FormatNumber(Play->GetTotalScore()));

    const std::int32_t held = Play->GetTotalScore();
    const std::int32_t pending = Play->GetScoreRoller().Pending();
    // One point is still pending here. Taking 50 makes it -49 and adding 30 makes it -19, which is
    // the 20 less expected below. While the pending sum is negative the total neither falls nor
    // grows.
    Play->UpdateScores(-50);
    Play->UpdateScores(30);
    Frames(5, 16);
    EXPECT_EQ(Play->GetTotalScore(), held);
    EXPECT_EQ(Play->GetScoreRoller().Pending(), pending - 20);
}

TEST_F(PlayScreenFrame, PauseLockFocusAndTheBlockedField)
{
    Start();
    StartLevel("plain");
    EXPECT_FALSE(Play->GetPaused());
    // Losing the focus pauses a running level and regaining it resumes the level. This holds
    // without the lock, which the second half of the test adds by covering the screen.
    Play->ProcessFocus(false);
    EXPECT_TRUE(Play->GetPaused());
    Play->ProcessFocus(true);
    EXPECT_FALSE(Play->GetPaused());

    ASSERT_TRUE(Game->Show("GS_Over", nullptr));
    Frame(16);
    EXPECT_TRUE(Play->GetPaused());
    EXPECT_TRUE(Play->GetPauseLocked());
    Play->SetPaused(false);
    EXPECT_TRUE(Play->GetPaused()) << "locked until released";

    const IWidgetPtr black = W("black_screen");
    // Set to something other than zero first, so that the 0 checked below can only come from
    // blocking the field.
    black->SetTransparentLevel(200);
    Play->SetBlockGameField(true);
    EXPECT_TRUE(Play->GetBlockGameField());
    EXPECT_TRUE(black->GetVisible());
    EXPECT_EQ(black->GetTransparentLevel(), 0);
}

TEST_F(PlayScreenFrame, CompletionWinsOnceTheCompleteSceneHasDied)
{
    struct TCase {
        const char* what;
        bool scene;
        std::int32_t debug;
    } cases[] = {{"with a complete scene", true, 0}, {"without one", false, 0}, {"in debug mode", false, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already called SetUp for the test, so each case first undoes the
        // previous setup and then makes its own. The framework's final TearDown serves the last
        // case.
        TearDown();
        SetUp();
        Start();
        StartLevel("plain");
        Story->SetDebugMode(c.debug);
        // Any widget will do as the complete scene, so the shine's factory is borrowed. The scene
        // has to be handed to the stub before completion is switched on, because the screen asks
        // for it once the task is complete.
        const IWidgetPtr scene = c.scene ? Play->CreateWidget("diary_shine", nullptr) : nullptr;
        FrameLevel().CompleteScene = scene;
        FrameLevel().Complete = true;
        Frame(16);
        if (scene) {
            // Finding the same widget under this path shows that the screen itself placed it into
            // the animation group.
            EXPECT_EQ(W("animation_group/diary_shine"), scene);
            Frames(3, 16);
            // The level has reported completion for several frames by now, yet the win waits for
            // as long as the scene lives.
            EXPECT_EQ(TPlayScreenTestAccess::WinRequests(*Play), 0);
            scene->SetDead(true);
        }
        Frames(3, 16);
        // Completion stays true through all these frames, so the 1 also shows that the request is
        // not repeated. Debug mode suppresses it altogether.
        EXPECT_EQ(TPlayScreenTestAccess::WinRequests(*Play), c.debug ? 0 : 1);
    }
}

// A scenario of the level that shows a screen over it leaves the frame's steps to run to their end:
// the level manager works and the points roll on in that frame; the covered screen waits after it.
TEST_F(PlayScreenFrame, AFrameThatCoversTheLevelStillRunsItsSteps)
{
    Start();
    StartLevel("plain");
    // The scenario lasts 1 ms and opens the other screen when it ends. It runs as part of the
    // animation group's update, so the covering happens in the middle of the play screen's own
    // frame.
    const IWidgetPtr show = Supports<IWidget>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(
        XMLStorage::CreateStorageFromUTF8(R"(<widget type="flash_scenario" name="show_over" duration="1"
            dead_on_end="yes" next="showgamescreen:GS_Over"/>)")));
    ASSERT_TRUE(show);
    W("animation_group")->GetWidgets()->Add(show);
    Frame(16);
    ASSERT_EQ(Game->GetTopGSName(), "GS_Game") << "the scenario starts in one frame and ends in the next";
    // Must come right before the covering frame. The call itself rolls 1 point and the next roll
    // takes 2, so the total + 2 below is proof that the roll ran in that frame.
    Play->UpdateScores(10);
    const std::int32_t total = Play->GetTotalScore();
    const int updates = FrameLevel().Updates;
    Frame(16);
    ASSERT_EQ(Game->GetTopGSName(), "GS_Over");
    EXPECT_TRUE(Play->GetPaused());
    EXPECT_EQ(FrameLevel().Updates, updates + 1);
    EXPECT_EQ(Play->GetTotalScore(), total + 2);
    // Frames after the covering one change neither the count nor the total: the play screen is
    // paused under the other one.
    Frames(3, 16);
    EXPECT_EQ(FrameLevel().Updates, updates + 1);
    EXPECT_EQ(Play->GetTotalScore(), total + 2);
}

TEST_F(PlayScreenFrame, StreaksPayAndWrongClicksHeatThePenaltyMeter)
{
    // S a success, W a wrong click, a number the play time (ms) passing in frames of at most 500.
    struct TCase {
        const char* script;
        const char* task;
        TPlayMode mode;
        std::int32_t bonus;
        int penalties;
    } cases[] = {
        {"SSS", "plain", pm_Timed, 300, 0},
        {"SSSSSS", "plain", pm_Timed, 1000, 0},
        {"SSSSSSSSS", "plain", pm_Timed, 2200, 0},
        {"SSSSSSSSSSSS", "plain", pm_Timed, 4200, 0},
        {"SSSSSSSSSSSSSSS SSS", "plain", pm_Timed, 4500, 0},
        {"SSWSS", "plain", pm_Timed, 0, 0},
        {"SS 4000 S", "plain", pm_Timed, 0, 0},
        {"SS 3999 S", "plain", pm_Timed, 300, 0},
        {"WWWWW", "plain", pm_Timed, 0, 0},
        {"WWWWWW", "plain", pm_Timed, 0, 1},
        {"W 400 W 400 W 400 W 400 W 400 W", "plain", pm_Timed, 0, 0},
        {"WWWWWW", "plain", pm_Untimed, 0, 0},
        {"WWWWWW", "quest_type", pm_Timed, 0, 0},
    };
    // Every case needs a new game, since streak, heat, score and the recorded sounds would carry
    // over from the one before.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.task + (c.mode == pm_Timed ? " timed" : " untimed"));
        TearDown();
        SetUp();
        Start(c.mode);
        StartLevel(c.task);
        // Measured against the values after the start, so the expected bonus holds just what the
        // script's clicks earned.
        const std::int32_t points = Points();
        const std::int32_t wrong = Play->GetWrongClicks();
        int wrongs = 0;
        for (const char* p = c.script; *p;) {
            // The script is read character by character. Clicks act at once with no frame between
            // them, digits are gathered into a time to pass, and anything else, such as a space,
            // merely separates.
            if (*p == 'S' || *p == 'W') {
                *p == 'S' ? Play->SuccessClick(TPoint{100, 200}) : Play->WrongClick(TPoint{100, 200});
                wrongs += *p == 'W';
                ++p;
            } else if (*p >= '0' && *p <= '9') {
                std::int32_t ms = 0;
                for (; *p >= '0' && *p <= '9'; ++p)
                    ms = ms * 10 + (*p - '0');
                // Time is cut into frames of at most 500 with the remainder last: 3999 gives seven
                // of 500 and one of 499. That keeps the case just under the 4000 ms gap at which a
                // streak is lost.
                for (; ms > 0; ms -= 500)
                    Frame(std::min(ms, 500));
            } else {
                ++p;
            }
        }
        EXPECT_EQ(Points() - points, c.bonus);
        EXPECT_EQ(Play->GetWrongClicks() - wrong, wrongs);
        EXPECT_EQ(Sounds("sound_wrong_clicks_penalty"), c.penalties);
        // The penalty's widget has to appear exactly when its sound was played, so a case without
        // a penalty also checks that nothing was shown.
        EXPECT_EQ(bool(W("animation_group/wrong_clicks_penalty")), c.penalties > 0);
        if (c.penalties) {
            EXPECT_EQ(Prop(W("animation_group/wrong_clicks_penalty"), "value"), "30000");
            // The penalty goes through the backlog: 1000 at once, the rest in later ticks.
            EXPECT_EQ(Play->GetClock().Backlog(), 29000);
        }
        if (std::string(c.script).find('S') != std::string::npos) {
            const IWidgetPtr stars = W("animation_group/ps_star_circle_wide");
            EXPECT_EQ(Prop(stars, "radius") + "/" + Prop(stars, "duration"), "50/1000");
            // Every script with a success in it ends in one, and no frame follows it, so no time
            // can have passed since.
            EXPECT_EQ(Play->GetLastSuccessClickPastTime(), 0);
        }
    }
}

TEST_F(PlayScreenFrame, WrongClicksBeforeTheStartAreIgnored)
{
    Start();
    ASSERT_TRUE(Game->Show("GS_Game", PlayTaskParams("plain")));
    // After this frame the level has been shown but not released to run, because StartLevel's
    // remaining steps are left out.
    Frame(16);
    Engine->PlayedSounds.clear();
    // Six quick wrong clicks are what brings the penalty in a running timed level, so the zeros
    // below show that they are dropped entirely and not saved up for later.
    for (int i = 0; i < 6; ++i)
        Play->WrongClick(TPoint{10, 10});
    EXPECT_EQ(Play->GetWrongClicks(), 0);
    EXPECT_EQ(Play->GetClickStreak().WrongClickHeat(), 0);
    EXPECT_EQ(Sounds("sound_wrong_click"), 0);
}

TEST_F(PlayScreenFrame, QuestTextFreezesTheSceneAndTheClockUntilItEnds)
{
    Start();
    StartLevel("quest");
    const IWidgetPtr quest = W("animation_group/task_quest");
    ASSERT_TRUE(quest);
    // The task's parameter is quest_key; the screen passes it on wrapped in percent signs as the
    // factory's text.
    EXPECT_EQ(Prop(quest, "quest"), "%quest_key%");
    EXPECT_TRUE(Play->GetQuestShown());
    // The scene is held in two ways: the objects stop moving, and the approaches no longer take
    // the mouse. Both have to be undone when the text ends.
    EXPECT_TRUE(W("objects_group")->GetPaused());
    EXPECT_FALSE(W("approaches_group")->GetMouseStop());
    const std::int32_t clock = Play->GetLevelTime();
    Frames(3, 100);
    EXPECT_EQ(Play->GetLevelTime(), clock);

    // The screen notices the end of the text in its next frame, which is why one runs before the
    // checks that the scene is free again.
    quest->SetDead(true);
    Frame(100);
    EXPECT_FALSE(Play->GetQuestShown());
    EXPECT_EQ(Play->GetQuestWidgetName(), "none");
    EXPECT_FALSE(W("objects_group")->GetPaused());
    EXPECT_TRUE(W("objects_group")->GetMouseStop());
    // The first tick after the start was still to come.
    Frames(2, 100);
    EXPECT_EQ(Play->GetLevelTime(), clock - 100);
}

TEST_F(PlayScreenFrame, QuestTextsThatDoNotShow)
{
    Start();
    StartLevel("quest_and_start");
    EXPECT_FALSE(W("animation_group/task_quest")) << "a task with an in-game start factory";

    // A mini-game's hint shows once per player; an unfinished one without a hint shows nothing.
    const IWidgetCollectionPtr scene = W("objects_group")->GetWidgets();
    // The one that qualifies comes last, so the search must pass over an unfinished game without a
    // hint and a finished one with a hint before reaching it.
    for (const char* xml : {R"(<widget type="test_box" name="minigame_plain" extraparams="\win=0"/>)",
                            R"(<widget type="test_box" name="minigame_won" extraparams="\win=1\instance_hint=mg_won"/>)",
                            R"(<widget type="test_box" name="minigame_cards" extraparams="\win=0\instance_hint=mg_hint"/>)"}) {
        const IWidgetPtr game = Supports<IWidget>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(xml)));
        ASSERT_TRUE(game);
        scene->Add(game);
    }
    Play->ShowMiniGameHintTaskQuest();
    ASSERT_TRUE(W("animation_group/task_quest"));
    EXPECT_EQ(Prop(W("animation_group/task_quest"), "quest"), "%mg_hint%");
    EXPECT_TRUE(Story->HaveShowedMiniGameHintTaskQuest("mg_hint"));
    EXPECT_FALSE(Story->HaveShowedMiniGameHintTaskQuest("mg_won"));
    // With the first text gone, only the story's memory of mg_hint can keep the second call from
    // showing it again.
    W("animation_group/task_quest")->SetDead(true);
    Frame(16);
    Play->ShowMiniGameHintTaskQuest();
    EXPECT_FALSE(Play->GetQuestShown());
}

TEST_F(PlayScreenFrame, ShineSkipsBlockedAreasAndTheSameObjectTwice)
{
    Start();
    StartLevel("plain");
    // Made from a factory that happens to give a visible box, then renamed, so that it acts as an
    // ordinary object of the scene.
    const IWidgetPtr cup = Play->CreateWidget("diary_shine", nullptr);
    cup->SetName("cup");
    W("objects_group")->GetWidgets()->Add(cup);
    FrameLevel().ShineTarget = cup;

    const IWidgetPtr blocker = Supports<IWidget>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(
        XMLStorage::CreateStorageFromUTF8(R"(<widget type="test_box" name="blocker" extraparams="\dont_shine_areas=1"/>)")));
    ASSERT_TRUE(blocker);
    W("animation_group")->GetWidgets()->Add(blocker);
    // The level manager does offer the cup here; it is the living widget with dont_shine_areas
    // that keeps the shine from starting.
    Play->ShineObject();
    EXPECT_FALSE(Play->GetLastShineObject());
    blocker->SetDead(true);
    W("animation_group")->GetWidgets()->RemoveDeadWidgets();

    // The frame's timer shines after more than 6000 ms of play (32 of them passed in the start).
    Frames(11, 500);
    EXPECT_FALSE(Play->GetLastShineObject());
    Frame(500);
    EXPECT_EQ(Play->GetLastShineObject(), cup);
    const IWidgetPtr effect = Play->GetShineEffect();
    Play->ShineObject();
    EXPECT_EQ(Play->GetShineEffect(), effect) << "never the same object twice in a row";

    // A success click ends the running shine and forgets its object, which is what allows the cup
    // to shine again in the last call.
    Play->SuccessClick(TPoint{1, 1});
    EXPECT_FALSE(Play->GetLastShineObject());
    EXPECT_FALSE(Play->GetShineEffect());
    if (effect) {
        EXPECT_TRUE(effect->GetDead());
    }
    Play->ShineObject();
    EXPECT_EQ(Play->GetLastShineObject(), cup);
}

TEST_F(PlayScreenFrame, DiaryButtonShinesOnceAndTheObjectsCountShows)
{
    Start();
    StartLevel("diary");
    EXPECT_TRUE(W("ui_group/diary_shine"));
    EXPECT_EQ(Prop(W("ui_group/ui_objects_count_text"), "text"), "7");
    EXPECT_EQ(Prop(W("ui_group/ui_objects_count_text"), "Count"), "7");
    const IUGDTaskPtr task = Play->GetUGDTask();
    ASSERT_TRUE(task);
    // The screen overwrites the parameter's at_start with none once the button has shone. The task
    // keeps that, so the second start below finds nothing to do.
    EXPECT_EQ(VarToStr(task->GetParam("shine_diary_button")), "none");
    // The old shine is taken out by hand, since a leftover from the first start would otherwise be
    // found by the last check.
    W("ui_group/diary_shine")->SetDead(true);
    W("ui_group")->GetWidgets()->RemoveDeadWidgets();
    Game->Hide(Play, nullptr);
    Frame(16);
    StartLevel("diary");
    EXPECT_FALSE(W("ui_group/diary_shine"));
}

}  // namespace
