// The play screen's mouse input and hints in a real game from a small inline description on the
// recording engine: a level manager stand-in that records what the screen asks of it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/EffectClasses.h"
#include "engine/InputCodes.h"
#include "foundation/core/Random.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "model/UserGameData.h"
#include "play/PlayClasses.h"
#include "platform/KeyCodes.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/levelsupport/NullLevelManager.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/support/StrictRandom.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/framework/ScreenGameSupport.h"
#include "tests/play/PlayGameSupport.h"

namespace {

std::vector<std::string>& InputCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// The widget the stub names as the level's hint target; empty means the level has nothing to point
// at. It is a shared pointer in a static, so it would keep a widget alive past its game unless
// reset.
IWidgetPtr& InputLevelHintTarget()
{
    static IWidgetPtr target;
    return target;
}

// Accepts every scene object; records the clicks, the hints and the presses on nothing.
class TInputLevelStub : public TNullLevelManager {
public:
    // Answers true, so the screen treats the click as taken and no miss follows. The log entry
    // carries the widget's name, which is the object's name joined to its location's: "pin" at
    // location "at" logs "object pin_at".
    bool ClickSceneObjectWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&,
                                TPoint) override
    {
        InputCalls().push_back("object " + widget->GetName());
        return true;
    }
    // Answers false, unlike the object click above, so an area is logged but does not take the
    // click.
    bool ClickActiveAreaWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&,
                               TPoint) override
    {
        InputCalls().push_back("area " + widget->GetName());
        return false;
    }
    void ClickOnCleenPartOfGameField() override { InputCalls().push_back("field"); }
    std::int32_t GetCurentFocusObjCount() override { return 1; }
    std::int32_t GetAllFocusObjOnSceneCount() override { return 1; }
    // Any real object counts as one being looked for, so tests need not register theirs with the
    // level.
    bool IsFocusObj(const ISceneObjectDefPtr& object) override { return object != nullptr; }
    IWidgetPtr GetHintTarget() override { return InputLevelHintTarget(); }
    void ShowInstantHint(const std::string& text) override { InputCalls().push_back("instant " + text); }
    void ObjectArrivedInPanel(const IWidgetPtr&, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&) override {}
};

// An empty screen class for the lab, loading and menu screens, which the game must be able to show
// but whose content these tests do not use.
class TInputStubScreen : public TGameScreen {};

// The templates between percent signs are filled in when a widget is created; the other positions
// are fixed and the tests' coordinates depend on them. The drawer's backdrop covers x 200 to 500
// and y 100 to 300. The ui_group starts at y 675, so hud_button with its top of -45 lies at y 630
// to 666, over the field. Moving any of these means recomputing the presses below.
constexpr const char* kInputGame = R"(
<game type="Game" name="play">
  <cursors default_cursor_name="default">
    <cursor name="default"><widget type="test_box" name="default" visible="yes"/></cursor>
    <cursor name="hand"><widget type="test_box" name="hand" visible="yes"/></cursor>
  </cursors>
  <gamescreens>
    <gamescreen type="input_stub_screen" name="GS_Lab"><window/></gamescreen>
    <gamescreen type="input_stub_screen" name="GS_LevelLoading"><window/></gamescreen>
    <gamescreen type="input_stub_screen" name="GS_GameMenu"><window/></gamescreen>
    <gamescreen type="Velmora2GameScreenGame" name="GS_Game"><window>
      <widgetfactories>
        <widgetfactory type="WidgetFactory" name="widget_sceneobject">
          <widgetstring><widget type="rect_widget" name="%name%" visible="yes" mousestop="yes" anchor_left="%anchor_left%"
            anchor_top="%anchor_top%"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="lock_anim">
          <widgetstring><widget type="rect_widget" name="lock" visible="yes" mousestop="yes" width="1024"
            height="768"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="chest">
          <widgetstring><widget type="group_widget" name="chest" visible="yes" anchor_left="400" anchor_top="100">
            <widgets><widget type="rect_widget" name="lid" visible="yes" width="10" height="10"/></widgets>
          </widget></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="view">
          <widgetstring><widget type="group_widget" name="drawer" visible="no" mousestop="yes" anchor_left="200"
            anchor_top="100"><widgets>
            <widget type="test_box" name="background_widget" visible="yes" width="300" height="200"/>
          </widgets></widget></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="board">
          <widgetstring><widget type="group_widget" name="minigame_board" visible="yes" mousestop="yes" anchor_left="50"
            anchor_top="50"><widgets>
            <widget type="rect_widget" name="cell_a" visible="yes" mousestop="yes" width="40" height="40"/>
            <widget type="rect_widget" name="cell_b" visible="yes" mousestop="yes" anchor_left="60" width="40"
              height="40"/>
          </widgets></widget></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="hint_scenario">
          <widgetstring><widget type="test_box" name="%name%" visible="yes" mousestop="no"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="hud_button">
          <widgetstring><widget type="ButtonControl" name="button_amulet" visible="yes" mousestop="no" enabled="no"
            anchor_left="290" anchor_top="-45" width="104" height="36"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="ps_star_circle">
          <widgetstring><widget type="test_box" name="%name%" visible="yes" mousestop="no" anchor_left="%x%"
            anchor_top="%y%"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="hint_activation">
          <widgetstring><widget type="rotate_widget" name="hint_activation" visible="yes" mousestop="no"
            anchor_left="%anchor_left%" anchor_top="%anchor_top%" angle="%angle%" timetolive="%duration%"><widgets>
            <widget type="flash_scenario" name="sweep" mousestop="no" linked_owner=".." linked_widget_name="hint_activation"
              duration="%duration%" properties="angle" value="float:270"/>
          </widgets></widget></widgetstring>
        </widgetfactory>
      </widgetfactories>
      <widgets>
        <widget type="group_widget" name="objects_group" visible="yes" mousestop="yes"><widgets/></widget>
        <widget type="group_widget" name="approaches_group" visible="yes"><widgets>
          <widget type="group_widget" name="drawer" visible="no" anchor_left="200" anchor_top="100"><widgets>
            <widget type="test_box" name="background_widget" visible="yes" width="300" height="200"/>
          </widgets></widget></widgets></widget>
        <widget type="group_widget" name="animation_group" visible="yes" mousestop="yes"><widgets/></widget>
        <widget type="group_widget" name="ui_group" visible="yes" anchor_top="675"><widgets>
          <!-- Drawn far from the hint's fixed points, and hidden, so that it never turns ready. -->
          <widget type="group_widget" name="hint_group" visible="yes"><widgets>
            <widget type="ButtonControl" name="button_hint" visible="no" anchor_left="600" anchor_top="20"
              width="72" height="56"/>
          </widgets></widget>
        </widgets></widget>
      </widgets>
    </window></gamescreen>
  </gamescreens>
</game>)";

// The task's name must match the one handed to PlayTaskParams in SetUp.
constexpr const char* kInputStory = R"(
<scenario><case name="c1"><stages><stage name="s1"><tasks>
  <task name="shapes" tasktype="0"/>
</tasks></stage></stages></case></scenario>)";

class PlayInput : public testing::Test {
protected:
    void SetUp() override
    {
        // The classes have to be registered before the markup is loaded, since loading creates
        // each screen and widget from its type attribute.
        RegisterScreenGameClasses();
        RegisterPlayClasses();
        // The play screen gets its level manager by this class name, so registering the stub under
        // it puts the stub in place without touching the screen.
        GeneralClasses::AddClass<TInputLevelStub>("LevelManagerHiddenShapes");
        GeneralClasses::AddClass<TInputStubScreen>("input_stub_screen");
        ResetGameDeclarations();
        InputCalls().clear();
        InputLevelHintTarget().reset();
        Engine = std::make_shared<TRecordingEngine>();
        Engine->PrefsPath = m_prefs.Path() + "/";
        Game = std::dynamic_pointer_cast<TGame>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(
            XMLStorage::CreateStorageFromUTF8(kInputGame)));
        // A fatal failure here ends SetUp and makes the test framework skip the test body, so the
        // tests can use Game and Play without checking them again.
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        Story = PublishPlayStory(*Game, kInputStory, pm_Untimed, false);
        Play = std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Game->GameScreens()->GetItems(TVariant("GS_Game")));
        ASSERT_TRUE(Play);
        // The lab is shown first, so the play screen is entered from another screen rather than as
        // the game's first one.
        ASSERT_TRUE(Game->Show("GS_Lab", nullptr));
        Frame();
        ASSERT_TRUE(Game->Show("GS_Game", PlayTaskParams("shapes")));
        Frame();
        // The loading screen is taken away by hand; the eight frames after it then move the game
        // on by 2000 in steps of 250.
        Game->Hide(Game->GameScreens()->GetItems(TVariant("GS_LevelLoading")), nullptr);
        for (int i = 0; i < 8; ++i)
            Frame();
        // A paused screen refuses presses, so the tests need it running from the start.
        Play->SetPaused(false);
        // Drops whatever was logged while the level came up, so that a test can compare the whole
        // log with its own clicks.
        InputCalls().clear();
    }
    void TearDown() override
    {
        // Takes out the scripted random source that a test may have installed, so it does not
        // reach the next test.
        SetGlobalRandom(nullptr);
        // Released before the game is ended, so the static does not hold a widget of a game that
        // is gone.
        InputLevelHintTarget().reset();
        EndScreenGame(Game);
    }
    // One game step of 250 followed by its after-update pass. Tests that compare movement between
    // frames rely on this step being constant.
    void Frame()
    {
        Game->Update(250);
        Game->AfterUpdate();
    }
    // A scene object of w × h pixels at (x, y) in the main scene (or the view).
    IWidgetPtr Object(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t w = 20,
                      std::int32_t h = 10, TSceneObjectType type = sot_HiddenObject, const std::string& view = "")
    {
        const auto object = TStubSceneObjectDef::Make(name, type, w, h);
        // The location is named "at", which is why widgets are looked up and logged as "cup_at".
        // An empty view name places the object in the main scene.
        const auto location = object->AddLocation(TStubSceneObjectLocation::Make("at", view, x, y));
        const IWidgetPtr widget = Play->CreateWidgetForObjectAndLocation(object, location, gt_MainScene, 0);
        // The widget_sceneobject template sets the name and anchors but no size, so the size is
        // given here; the presses are aimed at this rectangle. A null widget is passed on for the
        // caller to assert.
        if (widget) {
            widget->SetPropertyValue("width", TVariant(w));
            widget->SetPropertyValue("height", TVariant(h));
        }
        return widget;
    }
    // Returns whether the screen took the event. The point is in screen pixels, and another
    // message can be given for double clicks.
    bool Press(TPoint point, std::uint32_t message = MM_LeftDown) { return Play->ProcessMouse(message, point, 0); }
    bool Release(TPoint point) { return Play->ProcessMouse(MM_LeftUp, point, 0); }

    std::shared_ptr<TRecordingEngine> Engine;
    std::shared_ptr<TGame> Game;
    std::shared_ptr<TUserGameData> Story;
    std::shared_ptr<TVelmora2GameScreenGame> Play;

private:
    // A preferences directory belonging to this fixture object, so each test has its own. It is
    // destroyed with the fixture, after TearDown has ended the game.
    TTempDir m_prefs;
};

// A press that misses a tiny object is tried again at nearby offsets in table order. The objects
// here are one pixel in size, so just the exact offset can reach them: (103, 101) plus (-3, -1)
// gives (100, 100).
TEST_F(PlayInput, ProbeHitsThinObjectsNearbyAndPrefersTheLowerTableIndex)
{
    ASSERT_TRUE(Object("pin", 100, 100, 1, 1));
    // Entry 1 of the probe table is (-3, -1).
    EXPECT_TRUE(Press({103, 101}));
    EXPECT_EQ(InputCalls(), (std::vector<std::string>{"object pin_at"}));
    EXPECT_FALSE(Play->GetMissPending());
    // A click the level accepted also marks the widget with not_shine.
    EXPECT_EQ(Play->GetWidget("objects_group/pin_at")->GetPropertyValue("not_shine").AsInteger(), 1);

    // Entry 2 (-1, -3) reaches one object, entry 3 (-3, 1) the other: the lower index wins.
    InputCalls().clear();
    // From the press at (301, 300), (-1, -3) leads to a at (300, 297) and (-3, 1) to b at (298,
    // 301). The object b is added last, so a win for a comes from the table's order and not from
    // the later widget being preferred.
    ASSERT_TRUE(Object("a", 300, 297, 1, 1));
    ASSERT_TRUE(Object("b", 298, 301, 1, 1));
    Press({301, 300});
    EXPECT_EQ(InputCalls(), (std::vector<std::string>{"object a_at"}));
}

TEST_F(PlayInput, MissIsMarkedAtThePressAndJudgedAtTheReleaseInTheFieldBandOnly)
{
    struct TCase {
        std::int32_t y;
        bool miss;
    };
    // The two middle cases pin the edge: y 674 is the last row of the field and 675, where
    // ui_group begins, is already outside it. A press outside leaves no miss and no call to the
    // level.
    for (const TCase c : {TCase{300, true}, TCase{674, true}, TCase{675, false}, TCase{700, false}}) {
        SCOPED_TRACE(c.y);
        InputCalls().clear();
        Press({500, c.y});
        EXPECT_EQ(Play->GetMissPending(), c.miss);
        EXPECT_EQ(InputCalls(), c.miss ? std::vector<std::string>{"field"} : std::vector<std::string>{});
        // The release is reported as taken exactly when it had a miss to judge, and judging it
        // clears the pending mark.
        EXPECT_EQ(Release({500, c.y}), c.miss);
        EXPECT_FALSE(Play->GetMissPending());
    }
}

// A miss is judged at its own release only: a release whose press the screen never judged (another
// button's, or one pressed while the screen was paused) counts no second wrong click.
TEST_F(PlayInput, AMissIsAWrongClickAtItsOwnReleaseOnly)
{
    struct TCase {
        const char* what;
        std::function<void()> between;  // after the miss's release, before the next release
        std::uint32_t release;
    };
    const TCase cases[] = {
        {"another button's release", [] {}, MM_RightUp},
        {"a release whose press came while paused",
         [this] {
             Play->SetPaused(true);
             // The paused screen refuses the press and so marks no miss; unpausing before the
             // release leaves that release with nothing to judge.
             EXPECT_FALSE(Press({500, 300}));
             Play->SetPaused(false);
         },
         MM_LeftUp},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one game and its count keeps growing, so each case measures from its own
        // start.
        const std::int32_t before = Play->GetWrongClicks();
        Press({500, 300});
        EXPECT_TRUE(Release({500, 300}));
        EXPECT_EQ(Play->GetWrongClicks(), before + 1);
        c.between();
        // The position is the same as the miss's, so what makes this release count nothing is the
        // lack of a pending miss, not where it falls.
        EXPECT_FALSE(Play->ProcessMouse(c.release, {500, 300}, 0));
        EXPECT_EQ(Play->GetWrongClicks(), before + 1);
    }
}

// A mini-game's board spans 100 × 40 pixels from (50, 50) of its group, its two cells 20 pixels apart:
// a press in the gap, which no cell takes, hits nothing and is a miss, in the open view as in the main
// scene; a cell, which carries no object, is none. Past the view's backdrop a press closes the view.
TEST_F(PlayInput, APressBetweenABoardsPiecesIsAMissAndOnAPieceNone)
{
    struct TCase {
        const char* what;
        bool inView;
        std::int32_t top;  // the board's top in its group
        TPoint at;
        bool miss, closes;
    };
    // Inside the drawer, which stands at (200, 100), a board with top 50 begins at (250, 150): its
    // cells cover x 250 to 290 and 310 to 350, so 300 is the gap. With top 180 the board covers y
    // 280 to 320 and the press at y 310 lies below the backdrop's end at 300. In the main scene
    // the gap is x 90 to 110.
    for (const TCase c : {TCase{"the view's board, in its gap", true, 50, {300, 170}, true, false},
                          TCase{"the view's board, a cell", true, 50, {270, 170}, false, false},
                          TCase{"the view's backdrop beside its board", true, 50, {420, 250}, true, false},
                          TCase{"a board's gap past the view's backdrop", true, 180, {300, 310}, false, true},
                          TCase{"the main scene's board, in its gap", false, 50, {100, 70}, true, false},
                          TCase{"the main scene's board, a cell", false, 50, {70, 70}, false, false}}) {
        SCOPED_TRACE(c.what);
        const IWidgetPtr board = Play->CreateWidget("board", nullptr);
        ASSERT_TRUE(board);
        board->SetAnchorTop(c.top);
        const IWidgetPtr group = c.inView ? Play->CreateWidget("view", nullptr) : Play->GetWidget("objects_group");
        ASSERT_TRUE(group);
        group->GetWidgets()->Add(board);
        // The view must be in approaches_group before ShowApproach, which finds it by name.
        if (c.inView) {
            Play->GetWidget("approaches_group")->GetWidgets()->Add(group);
            Play->ShowApproach("drawer", 0);
            ASSERT_TRUE(Play->GetCurrentApproachWidget());
        }
        const std::int32_t before = Play->GetWrongClicks();
        Press(c.at);
        EXPECT_EQ(Play->GetMissPending(), c.miss);
        Release(c.at);
        // Closing a view by a press outside it is not a wrong click, so that case expects no
        // change in the count either.
        EXPECT_EQ(Play->GetWrongClicks(), before + (c.miss ? 1 : 0));
        EXPECT_EQ(Play->GetCurrentApproachWidget() != nullptr, c.inView && !c.closes);
        // The view is closed while its widget still exists; the widget is removed just after.
        if (Play->GetCurrentApproachWidget())
            Play->CloseCurrentApproach();
        (c.inView ? group : board)->SetDead(true);
        // Each case creates widgets with the same names, so the old ones are taken out at once
        // rather than left to be found in the next case.
        Play->GetWidget(c.inView ? "approaches_group" : "objects_group")->GetWidgets()->RemoveDeadWidgets();
    }
}

// A button over the field leaves the press to the scene under it: the object there is clicked, and on
// nothing the press is a miss.
TEST_F(PlayInput, APressOnAHudButtonOverTheFieldIsJudgedInTheField)
{
    // The cup covers x 300 to 340 and y 640 to 660, wholly beneath the button at x 290 to 394 and
    // y 630 to 666. So x 310 is over both, while x 380 is over the button alone.
    ASSERT_TRUE(Object("cup", 300, 640, 40, 20));
    const IWidgetPtr button = Play->CreateWidget("hud_button", nullptr);
    ASSERT_TRUE(button);
    Play->GetWidget("ui_group")->GetWidgets()->Add(button);
    InputCalls().clear();
    Press({310, 645});
    EXPECT_EQ(InputCalls(), (std::vector<std::string>{"object cup_at"})) << "the cup under the button";
    InputCalls().clear();
    Press({380, 645});
    EXPECT_TRUE(Play->GetMissPending()) << "nothing under the button";
    Release({380, 645});
    EXPECT_EQ(Play->GetWrongClicks(), 1);
}

TEST_F(PlayInput, PausedBlockedAndAnimationLockedScreensIgnoreTheMouse)
{
    ASSERT_TRUE(Object("cup", 100, 100));
    // The same point on the cup is used throughout. The accepted press at the end shows that the
    // refusals came from the screen's state and not from a bad position.
    Play->SetBlockGameField(true);
    EXPECT_FALSE(Press({105, 105}));
    Play->SetBlockGameField(false);
    Play->SetPaused(true);
    EXPECT_FALSE(Press({105, 105}));
    Play->SetPaused(false);
    // An animation that takes the mouse under the cursor.
    const IWidgetPtr lock = Play->CreateWidget("lock_anim", nullptr);
    ASSERT_TRUE(lock);
    // The lock is 1024 by 768 with mousestop on, so in the level's animation group it covers the
    // cup.
    Play->AddWidgetToGroup(lock, gt_LevelAnim, "");
    EXPECT_FALSE(Press({105, 105}));
    EXPECT_TRUE(InputCalls().empty());
    // Double clicks do nothing.
    Play->FindAndSetDeadAnimation("lock");
    EXPECT_FALSE(Press({105, 105}, MM_LeftDouble));
    EXPECT_TRUE(InputCalls().empty());
    EXPECT_TRUE(Press({105, 105}));
    EXPECT_EQ(InputCalls(), (std::vector<std::string>{"object cup_at"}));
}

TEST_F(PlayInput, EscapePressedOpensTheInGameMenu)
{
    // Only the key going down counts: the release and the character event of the same key are
    // refused, and so is another key going down. The top screen is checked before the real press
    // to show that none of these opened the menu.
    EXPECT_FALSE(Play->ProcessKeyboard(KK_Up, KEY_Escape, 0));
    EXPECT_FALSE(Play->ProcessKeyboard(KK_Char, KEY_Escape, 0));
    EXPECT_FALSE(Play->ProcessKeyboard(KK_Down, KEY_Return, 0));
    EXPECT_EQ(Game->GetTopGSName(), "GS_Game");
    EXPECT_TRUE(Play->ProcessKeyboard(KK_Down, KEY_Escape, 0));
    EXPECT_EQ(Game->GetTopGSName(), "GS_GameMenu");
    EXPECT_TRUE(Play->GetPaused());
    // The pause is also locked, beyond merely being set.
    EXPECT_TRUE(Play->GetPauseLocked());
}

// Every flight starts at (55, 728), the recharge sweep stands at (20, 693) and the ready burst at
// (55, 728), wherever the screen's hint button is drawn.
TEST_F(PlayInput, HintFlightSweepAndBurstStartAtTheFixedPoints)
{
    struct TCase {
        std::int32_t x, y;
        double angle;
        std::int32_t duration;
    };
    // Distances run from (55, 728) to the object's own position, at 600 pixels per 1000 of
    // duration. The first target is 300 straight up, giving 90 degrees and 500. The last is 300
    // right and 400 up: distance 500, angle 53.13 degrees, and 500 / 0.6 gives 833. Angles grow
    // from the right towards the top of the screen.
    for (const TCase c : {TCase{55, 428, 90.0, 500}, TCase{655, 728, 0.0, 1000}, TCase{355, 328, 53.13, 833}}) {
        SCOPED_TRACE(c.x);
        const IWidgetPtr target = Object("t" + std::to_string(c.x), c.x, c.y);
        const IParamCollectionPtr params = Play->PrepareHint(target);
        ASSERT_TRUE(params);
        EXPECT_NEAR(params->GetParamValue("target_angle", TVariant()).AsDouble(), c.angle, 0.01);
        EXPECT_EQ(params->GetParamValue("distance_duration", TVariant()).AsInteger(), c.duration);
        EXPECT_EQ(VarToStr(params->GetParamValue("name", TVariant())), "hint_scenario_" + target->GetName());
        // The parameters still name the hint button although its position plays no part in the
        // flight.
        EXPECT_EQ(VarToStr(params->GetParamValue("button_widgetname", TVariant())),
                  "ui_group/hint_group/button_hint");
    }
    // With no target there are no parameters, rather than an empty collection.
    EXPECT_FALSE(Play->PrepareHint(nullptr));
    Play->StartHintActivation();
    const IWidgetPtr sweep = Play->GetWidget("animation_group/hint_activation");
    ASSERT_TRUE(sweep);
    EXPECT_DOUBLE_EQ(sweep->GetAnchorLeft(), 20.0);
    EXPECT_DOUBLE_EQ(sweep->GetAnchorTop(), 693.0);
    // Ending the sweep is what creates the burst, whose name is the sweep's name followed directly
    // by the template's.
    Play->EndHintActivation();
    const IWidgetPtr burst = Play->GetWidget("animation_group/hint_activationps_star_circle");
    ASSERT_TRUE(burst);
    EXPECT_DOUBLE_EQ(burst->GetAnchorLeft(), 55.0);
    EXPECT_DOUBLE_EQ(burst->GetAnchorTop(), 728.0);
}

TEST_F(PlayInput, HintFliesToTheTargetAndAClickOnTheTargetKillsTheFlight)
{
    const IWidgetPtr cup = Object("cup", 100, 100);
    // The level's target must be set before the hint starts, since that is when the screen asks
    // for it.
    InputLevelHintTarget() = cup;
    const std::int32_t period = Play->GetHintPeriod();
    Play->StartHintScenario();
    EXPECT_TRUE(Play->GetWidget("animation_group/hint_scenario_cup_at"));
    EXPECT_EQ(Play->GetHintsUsed(), 1);
    // Each hint used makes the next wait longer by 7000, and the elapsed time starts again from 0.
    EXPECT_EQ(Play->GetHintPeriod(), period + 7000);
    EXPECT_EQ(Play->GetHintElapsed(), 0);
    // The flight excludes its target from the active objects.
    std::string path;
    IWidgetPtr active;
    // The cup is the only object in the scene, so excluding it leaves no widget; the path is
    // filled in all the same.
    Play->GetActiveObjectWidget(path, active, false);
    EXPECT_EQ(path, "objects_group/");
    EXPECT_FALSE(active);

    // The click ends the flight, and with it the exclusion, so the cup can be found as active
    // again.
    Press({105, 105});
    EXPECT_FALSE(Play->GetWidget("animation_group/hint_scenario_cup_at"));
    Play->GetActiveObjectWidget(path, active, false);
    EXPECT_EQ(active, cup);
}

TEST_F(PlayInput, TheHintsRechargeSweepStandsWhileTheFocusIsAwayAndGoesOnFromWhereItStood)
{
    Play->StartHintActivation();
    const IWidgetPtr sweep = Play->GetWidget("animation_group/hint_activation");
    ASSERT_TRUE(sweep);
    const auto angle = [&] { return sweep->GetPropertyValue("angle").AsDouble(); };
    // One frame passes before measuring, so the step is taken between two frames of a sweep
    // already in motion.
    Frame();
    const double before = angle();
    Frame();
    const double stood = angle();
    const double step = stood - before;
    ASSERT_GT(step, 0.0) << "the sweep runs";
    Play->ProcessFocus(false);
    EXPECT_TRUE(sweep->GetPaused());
    // Four frames away would turn the sweep four steps further if time ran on.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_DOUBLE_EQ(angle(), stood) << "it stands while paused";
    Play->ProcessFocus(true);
    EXPECT_FALSE(sweep->GetPaused());
    Frame();
    // A frame of running turns it as far again as the last before the pause did.
    EXPECT_NEAR(angle() - stood, step, 0.01);
    // The sweep is the same widget as before, resumed and not created anew.
    EXPECT_EQ(Play->GetWidget("animation_group/hint_activation"), sweep);
}

// One line whatever the level holds: close-up views, an amulet with its doll hidden, or neither.
TEST_F(PlayInput, HintWithoutTargetShowsTheOutOfCashLineAndCountsNothing)
{
    // The log is cleared on each call, so every variant is compared with exactly one line. No test
    // target is set, so the stub offers none.
    const auto hint = [&] {
        InputCalls().clear();
        Play->StartHintScenario();
        return InputCalls();
    };
    const std::vector<std::string> line{"instant hint_cupidon_out_of_cash"};
    EXPECT_EQ(hint(), line) << "a level with neither";
    const IWidgetPtr view = Play->CreateWidget("view", nullptr);
    ASSERT_TRUE(view);
    Play->GetWidget("approaches_group")->GetWidgets()->Add(view);
    EXPECT_EQ(hint(), line) << "a level with a close-up";
    // The close-up is removed before the amulet is added, so that the last variant differs from
    // the first by the amulet and its doll alone.
    view->SetDead(true);
    Play->GetWidget("approaches_group")->GetWidgets()->RemoveDeadWidgets();
    const IWidgetPtr amulet = Play->CreateWidget("hud_button", nullptr);
    ASSERT_TRUE(amulet);
    Play->GetWidget("ui_group")->GetWidgets()->Add(amulet);
    Play->SetVoodoo(Object("doll", 500, 300, 20, 10, sot_Voodoo));
    EXPECT_EQ(hint(), line) << "an amulet with its doll hidden";
    // Three hints were asked for by now, and none of them was charged.
    EXPECT_EQ(Play->GetHintsUsed(), 0);
}

TEST_F(PlayInput, UnfinishedMiniGameShowsItsOwnHintAndUsesNone)
{
    const IWidgetPtr game = Object("minigame_lock", 400, 100);
    ASSERT_TRUE(game);
    // An unwon game with a hint text of its own is what the screen looks for here.
    game->AddProperty("win", TVariant(false));
    game->AddProperty("instance_hint", TVariant(std::string("turn_the_key")));
    // The level does have a target, so the missing flight below shows that the mini-game's text
    // comes first, not that there was nothing to fly to.
    InputLevelHintTarget() = Object("cup", 100, 100);
    Play->StartHintScenario();
    EXPECT_EQ(InputCalls(), (std::vector<std::string>{"instant turn_the_key"}));
    EXPECT_EQ(Play->GetHintsUsed(), 0);
    EXPECT_FALSE(Play->GetWidget("animation_group/hint_scenario_cup_at"));
}

TEST_F(PlayInput, MarkedHintPointsAtItsSubWidgetBeforeTheLevelsTarget)
{
    InputLevelHintTarget() = Object("cup", 100, 100);
    // With no widget marked, the level's own target is used.
    EXPECT_EQ(Play->GetHintTarget(), InputLevelHintTarget());
    const IWidgetPtr chest = Play->CreateWidget("chest", nullptr);
    ASSERT_TRUE(chest);
    Play->AddWidgetToGroup(chest, gt_MainScene, "");
    // The mark alone makes the widget itself the target; hint_target then narrows it to a child,
    // with a path that starts from the marked widget.
    chest->AddProperty("hint", TVariant(std::int32_t(1)));
    EXPECT_EQ(Play->GetHintTarget(), chest);
    chest->AddProperty("hint_target", TVariant(std::string("lid")));
    ASSERT_TRUE(Play->GetHintTarget());
    EXPECT_EQ(Play->GetHintTarget(), Play->GetWidget("objects_group/chest/lid"));
    // A path to nothing leaves the level's own target.
    chest->SetPropertyValue("hint_target", TVariant(std::string("nowhere")));
    // A path that finds nothing drops the mark altogether: the answer falls back to the level's
    // target and not to the chest.
    EXPECT_EQ(Play->GetHintTarget(), InputLevelHintTarget());
}

TEST_F(PlayInput, ActiveObjectAtRandomIsOneScriptedDraw)
{
    const IWidgetPtr cup = Object("cup", 100, 100);
    const IWidgetPtr key = Object("key", 300, 100);
    const auto random = TStrictRandom::Install();
    // Each draw gives the result and the number of choices. With two objects, 1 picks the key and
    // 0 the cup, so the index follows the order in which they were added.
    random->Draw(1, 2).Draw(0, 2);
    std::string path;
    IWidgetPtr widget;
    Play->GetActiveObjectWidget(path, widget, true);
    EXPECT_EQ(widget, key);
    Play->GetActiveObjectWidget(path, widget, true);
    EXPECT_EQ(widget, cup);
    // Without the random flag the first active object is returned and no draw is scripted for it.
    Play->GetActiveObjectWidget(path, widget, false);
    EXPECT_EQ(widget, cup);
    EXPECT_EQ(random->Left(), 0u);
}

}  // namespace
