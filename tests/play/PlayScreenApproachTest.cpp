// The play screen's close-up views, lookups, delayed and smooth showing, voodoo mode and dragging,
// in a real game started from a small inline description on the recording engine, with stand-in
// managers registered under the hidden-shapes and hidden-names names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/EffectClasses.h"
#include "engine/InputCodes.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameCursors.h"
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
#include "tests/framework/ScreenGameSupport.h"
#include "tests/play/PlayGameSupport.h"

namespace {

// What the stand-in managers answer, set by the test.
struct TApproachAnswers {
    // The tests write it as object/location between semicolons: ";cup/floor;" marks the widget
    // cup_floor as found.
    std::string discovered;
    // At 1 the panel still wants the object; a test sets 0 to have CheckMouseStopForObjectWidgets
    // leave the object's widgets alone.
    std::int32_t activeItems = 1;
    // Keyed by the object's name, so a test can enter an item before or after it makes the object.
    // An object without an entry has no panel item.
    std::map<std::string, IWidgetPtr> items;
    double zoomX = 1.0, zoomY = 1.0;
    // Each logging stub method appends its name and its argument, in call order. Starting a level
    // can log as well, so a test that compares the whole list clears it first.
    std::vector<std::string> calls;
    // The panel item the stand-in panel knows, and its object.
    IWidgetPtr dragItem;
    // Handed out only for dragItem, so a press on another widget does not lift this object.
    ISceneObjectDefPtr dragObject;
    // The place a carried object is dropped on.
    IWidgetPtr dropTarget;
};

// The managers are created through the class registry, which leaves a test without a pointer to
// them; this one shared instance is how it reaches them. SetUp and TearDown both replace its
// contents, so no answer leaks from one test into the next.
TApproachAnswers& ApproachAnswers()
{
    static TApproachAnswers answers;
    return answers;
}

// Its BuildLevel makes the close-up views, from the screen's templates "view_<name>".
class TApproachLevelStub : public TNullLevelManager {
public:
    // The owner is kept as a weak pointer, so the stub does not prolong its life; BuildLevel locks
    // it and makes nothing when it is gone.
    void Init(const IGameManagersOwnerPtr& owner) override { m_owner = owner; }
    // The views are added in the order drawer, chest, box_minigame_view. FindNearWidgetByNameOrder
    // relies on that: when every view is searched, the lamp in the drawer must come before the one
    // in the chest.
    void BuildLevel() override
    {
        if (const IGameManagersOwnerPtr owner = m_owner.lock())
            for (const char* view : {"drawer", "chest", "box_minigame_view"})
                owner->AddWidgetToGroup(owner->CreateWidget(std::string("view_") + view, nullptr), gt_Approaches, "");
    }
    std::string GetDiscoveredObjectsNames(const IUGDScenePtr&) override { return ApproachAnswers().discovered; }
    IWidgetPtr FindActiveLocation(const ISceneObjectDefPtr&, TPoint, const std::string&, const IUGDScenePtr&) override
    {
        // The point and the object are ignored, so a drop anywhere on the field finds the target
        // the test has set, or nothing when it is null.
        return ApproachAnswers().dropTarget;
    }
    void SetAsDiscovered(const IWidgetPtr& widget, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&) override
    {
        // Only logs and leaves the widget as it is, so a change in its visibility after a drop
        // would have to come from the screen.
        ApproachAnswers().calls.push_back("SetAsDiscovered " + widget->GetName());
    }
    bool ClickActiveAreaWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&,
                               TPoint) override
    {
        // The log entry is how a test learns that a press reached a scene object: the widget name
        // follows the method name, as in "ClickActiveAreaWidget twin_l". Answering false reports
        // the click as not taken.
        ApproachAnswers().calls.push_back("ClickActiveAreaWidget " + widget->GetName());
        return false;
    }

private:
    std::weak_ptr<IGameManagersOwner> m_owner;
};

// A panel that does nothing by itself. The methods that return something a test cares about read
// ApproachAnswers, the ones whose calls matter write to its log, and the rest have empty bodies or
// fixed answers.
class TApproachPanelStub : public TNamedObject, public virtual IPanelManager {
public:
    void Init(const IGameManagersOwnerPtr&, std::int32_t) override {}
    void Done() override {}
    void AddItemForObj(const ISceneObjectDefPtr&) override {}
    void ProcessLastItemLocation(const ISceneObjectLocationPtr&) override {}
    void PreparePlaceParamsForObj(const ISceneObjectDefPtr&, const IParamCollectionPtr&) override {}
    void HighlightItemByObj(const ISceneObjectDefPtr&) override {}
    bool DeleteItemByObj(const ISceneObjectDefPtr&) override { return false; }
    void GetOutWidget(const IWidgetPtr& widget) override
    {
        // A null widget is logged as "nil", so the call still shows up in the list.
        ApproachAnswers().calls.push_back("GetOutWidget " + (widget ? widget->GetName() : std::string("nil")));
    }
    bool CheckForNewAnimationNeeded() override { return false; }
    void SetAnimatingItemByWidget(const IWidgetPtr&, bool) override {}
    void CheckVisibleItemByWidget(const IWidgetPtr&, std::int32_t) override {}
    bool IsObjActive(const ISceneObjectDefPtr&) override { return true; }
    IWidgetPtr GetWidgetInPanelByObj(const ISceneObjectDefPtr& object) override
    {
        // A null object is looked up as unknown instead of having its name read.
        const auto it = object ? ApproachAnswers().items.find(object->GetName()) : ApproachAnswers().items.end();
        return it == ApproachAnswers().items.end() ? nullptr : it->second;
    }
    ISceneObjectDefPtr GetObjectByWidget(const IWidgetPtr& widget, bool) override
    {
        // The check for null comes first because dragItem is null by default; without it a null
        // widget would equal it and be answered with dragObject.
        return widget && widget == ApproachAnswers().dragItem ? ApproachAnswers().dragObject : nullptr;
    }
    double GetParamOfObjWidget(const ISceneObjectDefPtr&, const std::string& name) override
    {
        // Any name other than "zoomx" is answered with the vertical zoom.
        return name == "zoomx" ? ApproachAnswers().zoomX : ApproachAnswers().zoomY;
    }
    ISceneObjectDefPtr GetAnotherSceneObj(const ISceneObjectDefPtr&) override { return nullptr; }
    void ClickOnItemWidget(const IWidgetPtr&) override {}
    bool NeedProcessMouse() override { return true; }
    bool CanDragItemWidgets() override { return true; }
    void UpdateAllVisibleItemsCount() override { ApproachAnswers().calls.push_back("UpdateAllVisibleItemsCount"); }
    void SetItemsCount(std::int32_t) override {}
    void SetFindObjTime(const ISceneObjectDefPtr&, std::int32_t&, double&, double&) override {}
    std::string GetSpecObjectsNames() override { return {}; }
    std::int32_t GetActiveObjectItemsCount(const ISceneObjectDefPtr&) override { return ApproachAnswers().activeItems; }
    void UpdateCountersOfItem() override {}
    void OnMouseMove(TPoint point, std::int32_t) override
    {
        // Logged with its coordinates, so that a test can tell that the panel heard of a move and
        // at which point.
        ApproachAnswers().calls.push_back("OnMouseMove " + std::to_string(point.X) + "," + std::to_string(point.Y));
    }
    void SwitchItem(const ISceneObjectDefPtr&, const ISceneObjectDefPtr&) override {}
    void ScrollInit() override {}
    void ScrollLeft(const IWidgetPtr&) override {}
    void ScrollRight(const IWidgetPtr&) override {}
    void UpdateObjectsPosition() override {}
};

// Serves as both GS_Lab and GS_LevelLoading. It adds nothing to TGameScreen, so the loading screen
// stays up until StartLevel hides it.
class TApproachStubScreen : public TGameScreen {};

// %FACTORIES% are extra templates of the play screen.
constexpr const char* kApproachGame = R"(
<game type="Game" name="play">
  <cursors default_cursor_name="default">
    <cursor name="default"><widget type="test_box" name="default" visible="yes"/></cursor>
    <cursor name="amulet"><widget type="group_widget" name="amulet"><widgets>
      <widget type="image_widget" name="shine" visible="yes" width="4" height="4"
        fillcolor="$00000000"/></widgets></widget></cursor>
    <cursor name="none"/>
  </cursors>
  <gamescreens>
    <gamescreen type="approach_stub_screen" name="GS_Lab"><window/></gamescreen>
    <gamescreen type="approach_stub_screen" name="GS_LevelLoading"><window/></gamescreen>
    <gamescreen type="Velmora2GameScreenGame" name="GS_Game"><window>
      <sounds><sound name="sound_get_from_panel" resourcename="snd"/></sounds>
      <widgetfactories>
        <widgetfactory type="WidgetFactory" name="widget_sceneobject">
          <widgetstring><widget type="test_box" name="%name%" visible="yes" mousestop="no"
            anchor_left="%anchor_left%" anchor_top="%anchor_top%"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="smooth_action">
          <widgetstring><widget type="flash_scenario" name="%name%" properties="%properties%" value="%value%"
            duration="%duration%" dead_on_end="yes"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="view_drawer">
          <widgetstring><widget type="group_widget" name="drawer" visible="no" anchor_left="100" anchor_top="50"
                  extraparams="\show_effect=fx_show\hide_effect=fx_hide"><widgets>
            <widget type="test_box" name="fx_show" paused="yes"/><widget type="test_box" name="fx_hide" paused="yes"/>
          </widgets></widget></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="view_chest">
          <widgetstring><widget type="group_widget" name="chest" visible="no"><widgets/></widget></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="view_box_minigame_view">
          <widgetstring><widget type="group_widget" name="box_minigame_view" visible="no"><widgets>
            <widget type="test_box" name="lock_minigame"/></widgets></widget></widgetstring>
        </widgetfactory>
        %FACTORIES%
      </widgetfactories>
      <widgets>
        <widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget>
        <widget type="group_widget" name="left_part" visible="yes"><widgets>
          <widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget></widgets></widget>
        <widget type="group_widget" name="right_part" visible="yes"><widgets>
          <widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget></widgets></widget>
        <widget type="group_widget" name="approaches_group" visible="no"><widgets/></widget>
        <widget type="test_box" name="approach_obscuring_widget" visible="no"/>
        <widget type="group_widget" name="animation_group" visible="yes"><widgets/></widget>
        <widget type="test_box" name="amulet_darkness" visible="no" width="200" height="100"/>
        <widget type="test_box" name="black_screen" visible="no"/>
        <widget type="zoom_widget" name="loading_screen" visible="no"><widgets>
          <widget type="group_widget" name="inner_widget" visible="yes"><widgets/></widget></widgets></widget>
        <widget type="group_widget" name="ui_group" visible="yes" mousestop="yes"><widgets>
          <widget type="group_widget" name="panel_scrollarea" visible="yes" mousestop="yes"><widgets>
            <widget type="obj_list_panel" name="ui_obj_list_panel" visible="yes"><widgets/></widget></widgets></widget>
          <widget type="ButtonControl" name="button_amulet" visible="yes" enabled="yes"><widgets/></widget>
          <widget type="test_box" name="button_amulet_return" visible="no"/>
          <widget type="group_widget" name="voodoo_help_text" visible="no"><widgets>
            <widget type="test_box" name="start" paused="yes"/><widget type="test_box" name="stop" paused="yes"/>
          </widgets></widget>
          <widget type="group_widget" name="color_mask" visible="yes" anchor_left="2000" width="20" height="1"><widgets>
            <widget type="rect_widget" name="near" visible="yes" width="10" height="1" color="$FFFF0000"/>
            <widget type="rect_widget" name="far" visible="yes" anchor_left="10" width="10" height="1" color="$FF0000FF"/>
          </widgets></widget>
        </widgets></widget>
      </widgets>
    </window></gamescreen>
  </gamescreens>
</game>)";

// Goes in place of %FACTORIES% and makes the copy that is carried in a drag. The zooms are kept as
// extra parameters, where a test can read back what the screen passed to the template.
constexpr const char* kApproachMovingObject = R"(
        <widgetfactory type="WidgetFactory" name="moving_object">
          <widgetstring><widget type="test_box" name="%name%" visible="yes" anchor_left="%left%" anchor_top="%top%"
            extraparams="\zoomx=%zoomx%\zoomy=%zoomy%"/></widgetstring>
        </widgetfactory>)";

// A copy whose picture shows a rectangle of its image.
constexpr const char* kApproachMovingPicture = R"(
        <widgetfactory type="WidgetFactory" name="moving_object">
          <widgetstring><widget type="group_widget" name="%name%" visible="yes"><widgets>
            <widget type="group_widget" name="inner" visible="yes"><widgets>
              <widget type="test_box" name="picture" visible="yes" extraparams="\resourceleft=0\resourcetop=0"/>
            </widgets></widget></widgets></widget></widgetstring>
        </widgetfactory>)";

// The case and stage names must stay "c1" and "s1", since PlayTaskParams asks for exactly those.
// Tests choose a task by its name; "pairs" is the one used for a scene with a left and a right
// half.
constexpr const char* kApproachStory = R"(
<scenario><case name="c1"><stages><stage name="s1"><tasks>
  <task name="shapes" tasktype="0"/>
  <task name="names" tasktype="1"/>
  <task name="pairs" tasktype="2"/>
</tasks></stage></stages></case></scenario>)";

// SetUp only registers classes and makes the engine; each test calls Start itself, so that it can
// set answers or choose other templates before the game is built. TearDown ends the game before
// the classes it was made from are unregistered.
class PlayApproach : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterScreenGameClasses();
        RegisterPlayClasses();
        GeneralClasses::AddClass<TItemListPanelWidget>("obj_list_panel");
        for (const char* kind : {"HiddenShapes", "HiddenNames", "FindIdentical"}) {
            GeneralClasses::AddClass<TApproachLevelStub>(std::string("LevelManager") + kind);
            GeneralClasses::AddClass<TApproachPanelStub>(std::string("PanelManager") + kind);
        }
        GeneralClasses::AddClass<TApproachStubScreen>("approach_stub_screen");
        ResetGameDeclarations();
        // Done before the test body runs, so an answer set ahead of Start, like a zoom, is still
        // there when the level is built.
        ApproachAnswers() = TApproachAnswers{};
        Engine = std::make_shared<TRecordingEngine>();
        // The directory is a member of the fixture, and gtest makes a new fixture object for each
        // test, so preferences saved by one test are not read by another.
        Engine->PrefsPath = m_prefs.Path() + "/";
    }
    void TearDown() override
    {
        // The pointer is null when a test ends before Start has made the game.
        if (Game)
            Game->Done();
        Game.reset();
        ApproachAnswers() = TApproachAnswers{};
        ResetGameDeclarations();
        UnregisterWidgetTestClasses();
    }

    // The game started, the play screen showing the task's level started and running.
    void Start(const std::string& task = "shapes", const std::string& factories = kApproachMovingObject)
    {
        std::string xml = kApproachGame;
        // 11 is the length of the %FACTORIES% marker and has to change with it. An empty factories
        // text simply removes the marker, which leaves the play screen without a moving_object
        // template.
        xml.replace(xml.find("%FACTORIES%"), 11, factories);
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(xml)));
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        // With false as the last argument the cases are loaded in the untimed mode, but the
        // story's own mode is not set.
        Story = PublishPlayStory(*Game, kApproachStory, pm_Untimed, false);
        Play = std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Game->GameScreens()->GetItems(TVariant("GS_Game")));
        ASSERT_TRUE(Play);
        // GS_Lab is shown and given a frame first, so the play screen is entered from another
        // running screen.
        ASSERT_TRUE(Game->Show("GS_Lab", nullptr));
        Frame();
        StartLevel(task);
    }
    // Asking for GS_Game brings up GS_LevelLoading on top after one frame. Hiding that screen and
    // running another frame returns GS_Game to the top, and only then is the play screen unpaused.
    // Tests that restart a level hide the play screen, run a frame and call this again.
    void StartLevel(const std::string& task)
    {
        ASSERT_TRUE(Game->Show("GS_Game", PlayTaskParams(task)));
        Frame();
        ASSERT_EQ(Game->GetTopGSName(), "GS_LevelLoading");
        Game->Hide(Game->GameScreens()->GetItems(TVariant("GS_LevelLoading")), nullptr);
        Frame();
        ASSERT_EQ(Game->GetTopGSName(), "GS_Game");
        Play->SetPaused(false);
    }
    // One call is one game frame, with AfterUpdate following Update. The delays in the tests are
    // chosen around the default of 250: a delay of 400 or 500 is over in the second frame, not in
    // the first.
    void Frame(std::int32_t elapsed = 250)
    {
        Game->Update(elapsed);
        Game->AfterUpdate();
    }
    // The widget at the path, which must exist.
    IWidgetPtr W(const std::string& path)
    {
        const IWidgetPtr widget = Play->GetWidget(path);
        // A missing widget counts as a failure here, so tests that expect a widget to be absent
        // ask Play->GetWidget directly.
        EXPECT_TRUE(widget) << path;
        return widget;
    }
    // A scene-object widget of that name, in no group.
    IWidgetPtr Make(const std::string& name)
    {
        // These three parameters fill the placeholders of the widget_sceneobject template. The
        // caller adds the widget to a group itself if it needs to be found there by path.
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("name", TVariant(name));
        params->Replace("anchor_left", TVariant(std::int32_t(0)));
        params->Replace("anchor_top", TVariant(std::int32_t(0)));
        return Play->CreateWidget("widget_sceneobject", params);
    }
    // The object's widget at a new location of its own (in the close-up view `view` when given).
    IWidgetPtr Place(const std::shared_ptr<TStubSceneObjectDef>& object, const std::string& location,
                     const std::string& view = "", TGroupType group = gt_MainScene)
    {
        // The location is always at (10, 20), the position the voodoo tests measure their
        // distances from. The widget is named after object and location, so "cup" at "table" is
        // found as cup_table.
        const auto at = object->AddLocation(TStubSceneObjectLocation::Make(location, view, 10, 20));
        return Play->CreateWidgetForObjectAndLocation(object, at, group, 0);
    }
    // Asks the game's cursor set for the cursor in use. The play screen's own GetCursorName can
    // differ: in voodoo mode it still says "default" while this says "amulet".
    std::string CurrentCursor()
    {
        const ICursorPtr cursor = Game->GetCursors()->GetCurrentCursor();
        return cursor ? cursor->GetName() : "";
    }
    static std::uint8_t Level(const IWidgetPtr& widget) { return widget->GetTransparentLevel(); }

    std::shared_ptr<TRecordingEngine> Engine;
    std::shared_ptr<TGame> Game;
    std::shared_ptr<TUserGameData> Story;
    std::shared_ptr<TVelmora2GameScreenGame> Play;

private:
    TTempDir m_prefs;
};

// ---- Close-up views

TEST_F(PlayApproach, ShowApproachOpensAndAgainClosesTheView)
{
    Start();
    // With a delay of 0 the view opens within the call, so the checks need no frame in between.
    Play->ShowApproach("drawer", 0);
    EXPECT_EQ(Play->GetCurrentApproachWidget(), W("approaches_group/drawer"));
    EXPECT_TRUE(W("approaches_group/drawer")->GetVisible());
    EXPECT_TRUE(W("approaches_group")->GetVisible());
    EXPECT_TRUE(W("approach_obscuring_widget")->GetVisible());
    EXPECT_TRUE(W("objects_group")->GetPaused());
    // The view's template names fx_show and fx_hide as its show and hide effects, and both start
    // paused. Opening releases the first alone; closing releases the second.
    EXPECT_FALSE(W("approaches_group/drawer/fx_show")->GetPaused());
    EXPECT_TRUE(W("approaches_group/drawer/fx_hide")->GetPaused());

    // The same name again closes the view that is open.
    Play->ShowApproach("drawer", 0);
    EXPECT_FALSE(Play->GetCurrentApproachWidget());
    EXPECT_FALSE(W("approaches_group/drawer")->GetVisible());
    EXPECT_TRUE(W("approaches_group/drawer")->GetPaused());
    EXPECT_FALSE(W("approaches_group/drawer/fx_hide")->GetPaused());
    EXPECT_FALSE(W("approaches_group")->GetVisible());
    EXPECT_FALSE(W("approach_obscuring_widget")->GetVisible());
    EXPECT_FALSE(W("objects_group")->GetPaused());
}

// A quest text that keeps its key, so a test reads which text was offered.
constexpr const char* kQuestTextFactory = R"(
        <widgetfactory type="WidgetFactory" name="task_quest">
          <widgetstring><widget type="test_box" name="task_quest" visible="yes" extraparams="\quest=%text%"/>
          </widgetstring>
        </widgetfactory>)";

TEST_F(PlayApproach, OpeningAViewOffersItsUnfinishedMiniGamesQuestTextOncePerPlayer)
{
    Start("shapes", std::string(kApproachMovingObject) + kQuestTextFactory);
    const IWidgetPtr lock = W("approaches_group/box_minigame_view/lock_minigame");
    // Both properties must be there before the view opens, as the opening decides about the text:
    // win set to false marks the game as unfinished, and instance_hint gives the key of the text.
    lock->AddProperty("win", TVariant(false));
    lock->AddProperty("instance_hint", TVariant(std::string("lock_hint")));
    Play->ShowApproach("box_minigame_view", 0);
    const IWidgetPtr quest = Play->GetWidget("animation_group/task_quest");
    ASSERT_TRUE(quest);
    // The key "lock_hint" reaches the template between percent signs, and the factory stores it in
    // a property where it can be read back.
    EXPECT_EQ(VarToStr(quest->GetPropertyValue("quest")), "%lock_hint%");
    EXPECT_TRUE(Play->GetQuestShown());
    EXPECT_TRUE(Story->HaveShowedMiniGameHintTaskQuest("lock_hint"));

    // Marking the text dead ends it, and the frame takes it out of animation_group; otherwise the
    // last check would find this old widget.
    quest->SetDead(true);
    Frame();
    // The view is still open, so the first call closes it and the second opens it again. The story
    // remembers the hint as shown, so the second opening offers no text.
    Play->ShowApproach("box_minigame_view", 0);
    Play->ShowApproach("box_minigame_view", 0);
    EXPECT_FALSE(Play->GetWidget("animation_group/task_quest"));
}

// A view stands still until it is opened. Under its game's quest text the main scene and the views
// are paused and take no mouse; once the text has ended both are resumed and take the mouse again.
TEST_F(PlayApproach, AViewStandsStillWhileClosedAndUnderItsGamesStartText)
{
    Start("shapes", std::string(kApproachMovingObject) + kQuestTextFactory);
    const IWidgetPtr view = W("approaches_group/box_minigame_view");
    EXPECT_TRUE(view->GetPaused()) << "a closed view runs unseen";
    const IWidgetPtr lock = W("approaches_group/box_minigame_view/lock_minigame");
    lock->AddProperty("win", TVariant(false));
    lock->AddProperty("instance_hint", TVariant(std::string("lock_hint")));
    Play->ShowApproach("box_minigame_view", 0);
    ASSERT_TRUE(Play->GetQuestShown());
    Frame();
    for (const char* group : {"objects_group", "approaches_group"}) {
        SCOPED_TRACE(group);
        EXPECT_TRUE(W(group)->GetPaused());
        EXPECT_FALSE(W(group)->GetMouseStop());
    }

    // The pause is not lifted by the death of the text itself but checked after the next frame, in
    // which the screen has noticed that the text is gone.
    Play->GetWidget("animation_group/task_quest")->SetDead(true);
    Frame();
    EXPECT_FALSE(Play->GetQuestShown());
    for (const char* group : {"objects_group", "approaches_group"}) {
        SCOPED_TRACE(group);
        // Both groups run again although the view is still open. That differs from a view opened
        // without a text, which leaves objects_group paused until it is closed.
        EXPECT_FALSE(W(group)->GetPaused());
        EXPECT_TRUE(W(group)->GetMouseStop());
    }
    EXPECT_FALSE(view->GetPaused());
    EXPECT_EQ(Play->GetCurrentApproachWidget(), view);
}

TEST_F(PlayApproach, ClosingOneOfTwoViewsFallsBackToTheOtherAndUnknownNamesChangeNothing)
{
    Start();
    Play->ShowApproach("drawer", 0);
    Play->ShowApproach("chest", 0);
    EXPECT_EQ(Play->GetCurrentApproachWidget(), W("approaches_group/chest"));
    // Closes the view opened last, the chest. The drawer becomes current again, and the scene
    // behind stays paused because a view is still open.
    Play->CloseCurrentApproach();
    EXPECT_EQ(Play->GetCurrentApproachWidget(), W("approaches_group/drawer"));
    EXPECT_TRUE(W("approaches_group")->GetVisible());
    EXPECT_TRUE(W("objects_group")->GetPaused());

    // The open view stays known, so a later close still brings the scene back.
    Play->ShowApproach("attic", 0);
    // An unknown name with a delay is dropped at once instead of waiting its 300, which is why
    // nothing is pending afterwards.
    Play->ShowApproach("attic", 300);
    EXPECT_EQ(Play->GetCurrentApproachWidget(), W("approaches_group/drawer"));
    EXPECT_EQ(Play->GetDelayedShowsPending(), 0u);
    Play->CloseCurrentApproach();
    EXPECT_FALSE(Play->GetCurrentApproachWidget());
    EXPECT_FALSE(W("objects_group")->GetPaused());
}

TEST_F(PlayApproach, DelayedViewOpensAfterItsTimeInFrames)
{
    Start();
    // 500 is two frames of 250: after the first the view is still closed, after the second it is
    // open.
    Play->ShowApproach("drawer", 500);
    Frame();
    EXPECT_FALSE(Play->GetCurrentApproachWidget());
    Frame();
    EXPECT_EQ(Play->GetCurrentApproachWidget(), W("approaches_group/drawer"));
    EXPECT_TRUE(W("approaches_group/drawer")->GetVisible());
}

// ---- Lookups

TEST_F(PlayApproach, ObjectWidgetsByLocationAlsoInViews)
{
    Start();
    const auto key = TStubSceneObjectDef::Make("key");
    const auto inView = key->AddLocation(TStubSceneObjectLocation::Make("hook", "drawer"));
    const auto onFloor = key->AddLocation(TStubSceneObjectLocation::Make("floor"));
    // A child named after the object alone answers when object_location is missing.
    const IWidgetPtr bare = Make("key");
    // The widget is called just "key", while the lookup wants "key_hook". Nothing of that name is
    // in the drawer, so the plain object name answers.
    W("approaches_group/drawer")->GetWidgets()->Add(bare);
    EXPECT_EQ(Play->GetWidgetByObjectDefAndLocation(key, inView, gt_MainScene), bare);
    const IWidgetPtr hook = Play->CreateWidgetForObjectAndLocation(key, inView, gt_MainScene, 0);
    EXPECT_EQ(hook, bare);  // an existing widget is handed back
    // This location names no view, so the new widget goes into the main objects_group, under the
    // name key_floor.
    const IWidgetPtr floor = Play->CreateWidgetForObjectAndLocation(key, onFloor, gt_MainScene, 0);
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor, W("objects_group/key_floor"));
    // A lookup by location needs one: a null location finds nothing, even though the object has
    // two widgets by now.
    EXPECT_EQ(Play->GetWidgetByObjectDefAndLocation(key, nullptr, gt_MainScene), nullptr);

    // Without a location: the first of the object's widgets that takes the mouse.
    EXPECT_EQ(Play->GetOneOfObjectWidgets(key, gt_MainScene, nullptr), nullptr);
    // Neither widget took the mouse until now, so the lookup before this line came back empty.
    floor->SetMouseStop(true);
    EXPECT_EQ(Play->GetOneOfObjectWidgets(key, gt_MainScene, nullptr), floor);
    bare->SetMouseStop(true);
    // Once both take the mouse, the one in the view is answered ahead of the one on the floor.
    EXPECT_EQ(Play->GetOneOfObjectWidgets(key, gt_MainScene, nullptr), bare);
}

TEST_F(PlayApproach, FindNearWidgetByNameOrder)
{
    Start();
    // Puts a widget straight into a group. Several groups get one of the same name, so the widget
    // that comes back tells which group was searched first.
    const auto add = [&](const std::string& group, const std::string& name) {
        const IWidgetPtr widget = Make(name);
        W(group)->GetWidgets()->Add(widget);
        return widget;
    };
    const IWidgetPtr viewLamp = add("approaches_group/drawer", "lamp");
    const IWidgetPtr chestLamp = add("approaches_group/chest", "lamp");
    const IWidgetPtr mainLamp = add("objects_group", "lamp");
    const IWidgetPtr leftVase = add("left_part/objects_group", "vase");
    // Appears in no expected result: the left group is searched before the right one, and an
    // answer with this vase would show that the order had changed.
    const IWidgetPtr rightVase = add("right_part/objects_group", "vase");
    const IWidgetPtr chestCoin = add("approaches_group/chest", "coin");
    const IWidgetPtr mainNear = add("objects_group", "near");
    // Its name is "beside", so it does not clash with the near widget of the main group. It has no
    // lamp next to it, which makes the lookup move on from the left half to the views.
    const IWidgetPtr leftNear = add("left_part/objects_group", "beside");
    // The open field names the view to open for the case, or is empty for none; view is the name
    // passed to the lookup. The numbers in the remarks give the step that finds the widget.
    struct TCase {
        const char* open;
        IWidgetPtr nearWidget;
        const char* name;
        const char* view;
        IWidgetPtr expected;
    } cases[] = {
        {"drawer", nullptr, "lamp", "", viewLamp},       // 1: the open view first
        {"drawer", nullptr, "vase", "chest", leftVase},  // 1: then the main, left, right groups
        {"", nullptr, "lamp", "chest", chestLamp},       // 2: the view named
        {"", nullptr, "lamp", "nothere", mainLamp},      // 2: then the main group
        {"", mainNear, "lamp", "", mainLamp},            // 3: the near widget's owner
        {"", leftNear, "lamp", "", viewLamp},            // 3 fails in the left half; 4: every view
        {"", nullptr, "lamp", "", mainLamp},             // 3: without a near widget, the main group
        {"", nullptr, "coin", "", chestCoin},            // 4: every view in order
        {"", mainNear, "vase", "", leftVase},            // 4: then the left and the right group
        {"", nullptr, "ghost", "", nullptr},
        {"", nullptr, "", "drawer", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.open) + " " + c.name + " " + c.view);
        // The view is open for this one case and closed after it, so that the next case starts
        // without a current view.
        if (*c.open)
            Play->ShowApproach(c.open, 0);
        EXPECT_EQ(Play->FindNearWidgetByName(c.nearWidget, c.name, c.view), c.expected);
        if (*c.open)
            Play->CloseCurrentApproach();
    }
    (void)rightVase;
}

// ---- Showing

TEST_F(PlayApproach, HidingAnInvisiblePlaceSwitchesItsMouseStopOnly)
{
    Start();
    // The disposable object is the special case here, and the cup is the ordinary one to compare
    // with. Both start invisible but taking the mouse.
    const IWidgetPtr place = Place(TStubSceneObjectDef::Make("slot", sot_DisposableObject), "wall");
    const IWidgetPtr cup = Place(TStubSceneObjectDef::Make("cup"), "table");
    for (const IWidgetPtr& widget : {place, cup}) {
        widget->SetVisible(false);
        widget->SetMouseStop(true);
    }
    Play->ProcessSceneObjectShowing(place, false);
    EXPECT_FALSE(place->GetVisible());
    EXPECT_FALSE(place->GetMouseStop());
    EXPECT_TRUE(place->GetPaused());
    // Showing the place gives back its mouse and lets it run, yet it stays invisible, so it can be
    // hit without being seen.
    Play->ProcessSceneObjectShowing(place, true);
    EXPECT_FALSE(place->GetVisible());
    EXPECT_TRUE(place->GetMouseStop());
    EXPECT_FALSE(place->GetPaused());
    // Any other invisible widget is shown.
    Play->ProcessSceneObjectShowing(cup, true);
    EXPECT_TRUE(cup->GetVisible());
    EXPECT_FALSE(cup->GetPaused());
}

TEST_F(PlayApproach, SmoothShowingFadesInAndSmoothHidingEndsHidden)
{
    Start();
    const IWidgetPtr cup = Place(TStubSceneObjectDef::Make("cup"), "table");
    cup->SetVisible(false);
    // The null near widget and the empty view name leave the lookup to find cup_table in the main
    // group. The 500 is the length of the fade, and the last two arguments ask for showing and for
    // doing it smoothly.
    Play->ProcessSceneObjectNearWidgetShowing(nullptr, "cup_table", "", 500, true, true);
    // The running fade is a widget of its own in animation_group, named after the widget it
    // changes.
    ASSERT_TRUE(W("animation_group/cup_table"));
    EXPECT_TRUE(cup->GetVisible());
    // The cup is made visible at once but fully transparent, so it does not flash up before the
    // fade has begun.
    EXPECT_EQ(Level(cup), 0);
    // Four frames are 1000, twice the length of the fade, so it is certainly over whichever frame
    // it started in.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(Level(cup), 255);
    EXPECT_TRUE(cup->GetVisible());

    Play->ProcessSceneObjectNearWidgetShowing(nullptr, "cup_table", "", 500, false, true);
    for (int i = 0; i < 4; ++i)
        Frame();
    // Transparency alone would leave an unseen widget in the scene, so a fade to 0 must also end
    // with the widget hidden.
    EXPECT_FALSE(cup->GetVisible());
    EXPECT_EQ(Level(cup), 0);

    // Without the template nothing is made and nothing breaks.
    EXPECT_FALSE(Play->StartSmoothAction(nullptr, "transparentlevel", TVariant(std::int32_t(0)), 10, true));
}

TEST_F(PlayApproach, DelayedShowingsFireInTheirFrameAndNotAfterARestart)
{
    Start();
    const IWidgetPtr cup = Place(TStubSceneObjectDef::Make("cup"), "table");
    // Here 400 is a delay, as the last argument asks for no fade. It is not over after 250 but is
    // after 500, so the cup goes in the second frame.
    Play->ProcessSceneObjectNearWidgetShowing(nullptr, "cup_table", "", 400, false, false);
    Frame();
    EXPECT_TRUE(cup->GetVisible());
    Frame();
    EXPECT_FALSE(cup->GetVisible());
    EXPECT_TRUE(cup->GetPaused());

    const IWidgetPtr lamp = Place(TStubSceneObjectDef::Make("lamp"), "desk");
    lamp->SetVisible(false);
    // A delayed widget and a delayed view are counted together, hence the two pending. Both wait
    // 300, longer than the one frame of 250 that runs while the level is being left.
    Play->AddDelayedShowObject(lamp, true, 300, false);
    Play->ShowApproach("drawer", 300);
    EXPECT_EQ(Play->GetDelayedShowsPending(), 2u);
    // The next level starts with nothing pending.
    Game->Hide(Play, nullptr);
    Frame();
    StartLevel("shapes");
    EXPECT_EQ(Play->GetDelayedShowsPending(), 0u);
    // The counter kept in the level's state has to return to zero along with the list of waiting
    // entries.
    EXPECT_EQ(TPlayScreenTestAccess::LevelState(*Play).delayedShowCount, 0);
    // Two frames are 500 and pass the 300 the drawer was waiting for, so a leftover entry would
    // have opened it by now.
    Frame();
    Frame();
    EXPECT_FALSE(Play->GetCurrentApproachWidget());
}

TEST_F(PlayApproach, LoadingPictureAndBlackScreenFadeByTheFrame)
{
    Start();
    const IWidgetPtr loading = W("loading_screen");
    loading->SetVisible(true);
    loading->SetTransparentLevel(255);
    int frames = 0;
    // The limit of 20 frames turns a fade that never ends into a failed check instead of an
    // endless loop.
    while (loading->GetVisible() && frames < 20) {
        Frame();
        ++frames;
    }
    // Eight frames take off 30 each, 255 - 240 = 15, and the ninth hides the picture.
    EXPECT_EQ(frames, 9);  // 255, 225 … 15, then hidden

    const IWidgetPtr black = W("black_screen");
    black->SetTransparentLevel(0);
    black->SetVisible(true);
    // Blocking the field drives the black screen towards 255 frame by frame; releasing it drives
    // it back and hides it at the end.
    Play->SetBlockGameField(true);
    for (frames = 0; Level(black) < 255 && frames < 20; ++frames)
        Frame();
    // With an even step, seven frames for 255 levels mean a step from 37 to 42: six of them fall
    // short of 255 and the seventh reaches it.
    EXPECT_EQ(frames, 7);
    Play->SetBlockGameField(false);
    for (frames = 0; black->GetVisible() && frames < 20; ++frames)
        Frame();
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(Level(black), 0);
}

// ---- Voodoo mode

// In a double scene a press on an open view's widget that is no object stays with the view: the
// halves behind it are not probed.
TEST_F(PlayApproach, InADoubleSceneAPressOnAViewsPlainWidgetLeavesTheHalvesBehindIt)
{
    Start("pairs");
    const auto twin = TStubSceneObjectDef::Make("twin", sot_IdenticalObject);
    // The twin stands at (100, 50) in the left half, the same place as the drawer view, whose
    // plain widget sits at the view's corner. The press at (110, 60) therefore lies on both.
    const IWidgetPtr twinWidget =
        Play->CreateWidgetForObjectAndLocation(twin, twin->AddLocation(TStubSceneObjectLocation::Make("l", "", 100, 50)),
                                               gt_LeftScene, 0);
    ASSERT_TRUE(twinWidget);
    Play->ShowApproach("drawer", 0);
    ASSERT_EQ(Play->GetCurrentApproachWidget(), W("approaches_group/drawer"));
    const IWidgetPtr plain = Make("plain");
    W("approaches_group/drawer")->GetWidgets()->Add(plain);
    // The groups that hold the two widgets are made to take the mouse as well, so that the press
    // can get through to their children.
    for (const IWidgetPtr& widget : {W("left_part"), W("left_part/objects_group"), W("approaches_group/drawer")})
        widget->SetMouseStop(true);
    for (const IWidgetPtr& widget : {twinWidget, plain}) {
        widget->SetPropertyValue("width", TVariant(std::int32_t(60)));
        widget->SetPropertyValue("height", TVariant(std::int32_t(60)));
        widget->SetMouseStop(true);
    }
    // Clears what the start of the level may have logged, so that the counts below belong to the
    // presses.
    ApproachAnswers().calls.clear();
    Play->ProcessMouse(MM_LeftDown, TPoint{110, 60}, 0);
    EXPECT_EQ(std::count(ApproachAnswers().calls.begin(), ApproachAnswers().calls.end(), "ClickActiveAreaWidget twin_l"), 0);
    // Without the view the twin is hit.
    Play->ShowApproach("drawer", 0);
    ASSERT_FALSE(Play->GetCurrentApproachWidget());
    // The release ends the first press, so the next one counts as a new press.
    Play->ProcessMouse(MM_LeftUp, TPoint{110, 60}, 0);
    Play->ProcessMouse(MM_LeftDown, TPoint{110, 60}, 0);
    EXPECT_EQ(std::count(ApproachAnswers().calls.begin(), ApproachAnswers().calls.end(), "ClickActiveAreaWidget twin_l"), 1);
}

TEST_F(PlayApproach, SetVoodooEnablesTheAmuletAndFindVoodooDisablesIt)
{
    Start();
    const IWidgetPtr amulet = W("ui_group/button_amulet");
    // The template has the button enabled, so it is the start of the level that has switched it
    // off while there is no doll.
    EXPECT_FALSE(amulet->GetEnabled());
    Play->VoodooModeOn();  // no doll: nothing
    EXPECT_FALSE(Play->IsVoodooMode());
    // A null widget is not accepted as a doll and leaves the button as it was.
    Play->SetVoodoo(nullptr);
    EXPECT_FALSE(Play->GetHasVoodoo());
    Play->SetVoodoo(Place(TStubSceneObjectDef::Make("doll", sot_Voodoo), "shelf"));
    EXPECT_TRUE(Play->GetHasVoodoo());
    EXPECT_TRUE(amulet->GetEnabled());
    EXPECT_TRUE(amulet->GetMouseStop());
    // Finding the doll takes away both the button's enabled state and its mouse, leaving nothing
    // to press.
    Play->FindVoodoo();
    EXPECT_FALSE(amulet->GetEnabled());
    EXPECT_FALSE(amulet->GetMouseStop());
}

TEST_F(PlayApproach, VoodooModeSwitchesTheCursorTheVeilAndTheSound)
{
    Start();
    const IWidgetPtr doll = Place(TStubSceneObjectDef::Make("doll", sot_Voodoo), "shelf");  // at (10, 20)
    Play->SetVoodoo(doll);
    // Set before the mode is switched on, because switching it on measures the doll at once from
    // the engine's cursor; the full level of 255 below depends on this point.
    Engine->SetCursor(TPoint{10, 20});
    ApproachAnswers().calls.clear();
    Play->VoodooModeOn();
    EXPECT_TRUE(Play->IsVoodooMode());
    EXPECT_EQ(CurrentCursor(), "amulet");
    EXPECT_EQ(Play->GetCursorName(), "default");
    EXPECT_FALSE(W("ui_group/button_amulet")->GetVisible());
    EXPECT_TRUE(W("ui_group/button_amulet_return")->GetVisible());
    EXPECT_TRUE(W("amulet_darkness")->GetVisible());
    EXPECT_TRUE(W("ui_group/voodoo_help_text")->GetVisible());
    EXPECT_FALSE(W("ui_group/voodoo_help_text/start")->GetPaused());
    EXPECT_EQ(Level(doll), 255);  // the feedback at once, the cursor on the doll
    // The log was cleared just before, so this also proves that switching on sent the panel
    // exactly one move and nothing else.
    EXPECT_EQ(ApproachAnswers().calls, (std::vector<std::string>{"OnMouseMove 10,20"})) << "the panel hears the move";

    Play->VoodooModeOff();
    EXPECT_FALSE(Play->IsVoodooMode());
    EXPECT_EQ(CurrentCursor(), "default");
    EXPECT_EQ(Level(doll), 0);
    EXPECT_FALSE(W("amulet_darkness")->GetVisible());
    EXPECT_TRUE(W("ui_group/button_amulet")->GetVisible());
    EXPECT_FALSE(W("ui_group/voodoo_help_text")->GetVisible());
    // The closing effect is released even though the help text that contains it is already hidden.
    EXPECT_FALSE(W("ui_group/voodoo_help_text/stop")->GetPaused());
}

TEST_F(PlayApproach, DollFadesWithTheDistanceAndTheShineReadsTheMask)
{
    Start();
    const IWidgetPtr doll = Place(TStubSceneObjectDef::Make("doll", sot_Voodoo), "shelf");  // at (10, 20)
    Play->SetVoodoo(doll);
    Play->VoodooModeOn();
    // The shine belongs to the amulet cursor, which is the current one only in voodoo mode, so it
    // is fetched after the mode is on.
    const IWidgetPtr shine = Game->GetCursors()->GetCurrentCursor()->GetWidget()->GetWidget("shine");
    // The property is read as an integer, and a colour with alpha FF can come out negative there;
    // the cast makes it comparable with the unsigned constants.
    const auto shineColor = [&] { return static_cast<std::uint32_t>(shine->GetPropertyValue("fillcolor").AsInteger()); };
    // The level falls evenly from 255 on the doll to 0 at a distance of 110: at (65, 20) the
    // distance is 55, half of it, giving 127.5. The mask is 20 wide, red in columns 0 to 9 and
    // blue in 10 to 19, so distance 0 reads red and 55 reads blue.
    struct TCase {
        TPoint point;
        std::uint8_t level;
        std::uint32_t color;
    } cases[] = {
        {{10, 20}, 255, 0xFFFF0000u},
        {{65, 20}, 127, 0xFF0000FFu},   // 127.5
        {{10, 130}, 0, 0xFF0000FFu},    // 110 and beyond: invisible
        {{900, 700}, 0, 0xFF0000FFu},   // far past the mask's width: its last column
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.point.X);
        Play->VoodooModeMouseMove(c.point);
        // One level of tolerance lets 127.5 be rounded either way.
        EXPECT_NEAR(Level(doll), c.level, 1);
        EXPECT_EQ(shineColor(), c.color);
    }
    // A doll in the main scene while a view is open is out of view: distance 1310, clamped column.
    Play->ShowApproach("drawer", 0);
    // The same point gave a level of 255 in the first case. Only the open view makes the
    // difference.
    Play->VoodooModeMouseMove(TPoint{10, 20});
    EXPECT_EQ(Level(doll), 0);
    EXPECT_EQ(shineColor(), 0xFF0000FFu);
    // Without the mask the shine keeps its colour.
    Play->CloseCurrentApproach();
    W("ui_group/color_mask")->SetDead(true);
    // Marking the mask dead is not enough to make it disappear from lookups right here, so the
    // group is told to drop its dead widgets without waiting for a frame.
    W("ui_group")->GetWidgets()->RemoveDeadWidgets();
    Play->VoodooModeMouseMove(TPoint{10, 20});
    EXPECT_EQ(Level(doll), 255);
    // Distance 0 would read red from the mask; the blue is what the previous move left, which
    // shows that the colour was not touched.
    EXPECT_EQ(shineColor(), 0xFF0000FFu);
}

TEST_F(PlayApproach, DarknessFollowsTheCursorWithinItsClamps)
{
    Start();
    // The right and lower limits are reckoned from the screen size, so the test fixes it at 800 by
    // 600.
    Engine->SetParam("ScreenWidth", TVariant(std::int32_t(800)));
    Engine->SetParam("ScreenHeight", TVariant(std::int32_t(600)));
    Play->SetVoodoo(Place(TStubSceneObjectDef::Make("doll", sot_Voodoo), "shelf"));
    Play->VoodooModeOn();
    const IWidgetPtr darkness = W("amulet_darkness");  // 200 x 100
    // The darkness is centred on the cursor, so half its size, 100 and 50, comes off: (300, 200)
    // gives (200, 150). Far outside, the cursor is first held at -421 and -282, or at 800 - 171 +
    // 250 = 879 and 600 + 282 = 882, and the half is taken off after that.
    struct TCase {
        TPoint cursor;
        double left, top;
    } cases[] = {
        {{300, 200}, 200, 150},
        {{-5000, -5000}, -421 - 100, -282 - 50},
        {{5000, 5000}, 800 - 171 + 250 - 100, 600 + 282 - 50},
    };
    for (const TCase& c : cases) {
        Engine->SetCursor(c.cursor);
        // The point passed in is (0, 0) in every case, so the position can only come from the
        // engine's cursor.
        Play->VoodooModeMouseMove(TPoint{0, 0});
        EXPECT_DOUBLE_EQ(darkness->GetAnchorLeft(), c.left);
        EXPECT_DOUBLE_EQ(darkness->GetAnchorTop(), c.top);
    }
    // The mouse moving over the level takes the darkness along.
    Engine->SetCursor(TPoint{300, 200});
    // The move is reported as not handled, yet the darkness has followed it.
    EXPECT_FALSE(Play->ProcessMouse(MM_Move, TPoint{300, 200}, 0));
    EXPECT_DOUBLE_EQ(darkness->GetAnchorLeft(), 200);
    EXPECT_DOUBLE_EQ(darkness->GetAnchorTop(), 150);
}

TEST_F(PlayApproach, AViewWithAMiniGameEndsVoodooModeAtTheNextMove)
{
    Start();
    Play->SetVoodoo(Place(TStubSceneObjectDef::Make("doll", sot_Voodoo), "shelf"));
    Play->VoodooModeOn();
    Play->ShowApproach("box_minigame_view", 0);
    EXPECT_TRUE(Play->IsVoodooMode());
    // Opening the view leaves the mode on. It is the move that notices the mini-game in the open
    // view and ends the mode, whatever point it carries.
    Play->VoodooModeMouseMove(TPoint{1, 1});
    EXPECT_FALSE(Play->IsVoodooMode());
    EXPECT_EQ(CurrentCursor(), "default");
}

TEST_F(PlayApproach, VoodooModeLeftOnDoesNotOutliveTheLevel)
{
    Start();
    Play->SetVoodoo(Place(TStubSceneObjectDef::Make("doll", sot_Voodoo), "shelf"));
    Play->VoodooModeOn();
    // The level is left with the mode still on, without a call to VoodooModeOff.
    Game->Hide(Play, nullptr);
    Frame();
    StartLevel("shapes");
    // The new level gets its own doll, so the mode could be switched on again; setting the doll
    // must not do that by itself.
    Play->SetVoodoo(Place(TStubSceneObjectDef::Make("doll", sot_Voodoo), "shelf"));
    EXPECT_FALSE(Play->IsVoodooMode());
    EXPECT_FALSE(W("amulet_darkness")->GetVisible());
}

// ---- Dragging

TEST_F(PlayApproach, APanelDragIsCentredOnThePressAndItsEndRestoresTheCursor)
{
    // Set ahead of Start, which is possible because only SetUp and TearDown reset the answers.
    ApproachAnswers().zoomX = -0.5;
    Start();
    const auto cup = TStubSceneObjectDef::Make("cup");
    cup->SetCenterX(12.7);
    cup->SetCenterY(5.2);
    const IWidgetPtr item = Make("item");
    // The screen marks a panel item through this property: 1 while its object is being carried, 0
    // once it is back.
    item->AddProperty("fly_obj", TVariant(std::int32_t(0)));
    ApproachAnswers().items["cup"] = item;
    ASSERT_TRUE(Play->TryDragWidgetByObject(cup, TPoint{100, 200}, TPoint{0, 0}, true));
    const IWidgetPtr copy = Play->GetMovingWidget();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetName(), "cup");
    EXPECT_EQ(copy, W("animation_group/cup"));
    // The centre loses its fraction before it is taken off: 100 - 12 = 88 and 200 - 5 = 195. Using
    // 12.7 as it is would give 87.3.
    EXPECT_DOUBLE_EQ(copy->GetAnchorLeft(), 88);
    EXPECT_DOUBLE_EQ(copy->GetAnchorTop(), 195);
    // The panel's -0.5 arrives as -1 and its 1.0 as 1, so the copy keeps the direction of the zoom
    // but not its size.
    EXPECT_EQ(VarToStr(copy->GetPropertyValue("zoomx")), "-1");
    EXPECT_EQ(VarToStr(copy->GetPropertyValue("zoomy")), "1");
    EXPECT_EQ(CurrentCursor(), "none");
    EXPECT_EQ(VarToStr(item->GetPropertyValue("fly_obj")), "1");
    EXPECT_EQ(Play->GetMovingObjDef(), cup);

    // Putting the object back undoes all of it within the call: the copy leaves its group, the
    // cursor returns and the item's mark is cleared, with no frame run before the checks.
    Play->PlaceBackMovingWidget();
    EXPECT_FALSE(Play->GetDragging());
    EXPECT_FALSE(Play->GetMovingWidget());
    EXPECT_FALSE(Play->GetWidget("animation_group/cup"));
    EXPECT_EQ(CurrentCursor(), "default");
    EXPECT_EQ(VarToStr(item->GetPropertyValue("fly_obj")), "0");
}

TEST_F(PlayApproach, APressOnAPanelItemLiftsItsObjectOutWithTheSoundAndEndsVoodooMode)
{
    Start();
    const auto cup = TStubSceneObjectDef::Make("cup");
    ApproachAnswers().dragObject = cup;
    const IWidgetPtr item = Make("item");
    item->AddProperty("fly_obj", TVariant(std::int32_t(0)));
    // The item covers 20 by 20 from (100, 700), so the press at (110, 710) falls on it.
    item->SetAnchorLeft(100);
    item->SetAnchorTop(700);
    item->SetPropertyValue("width", TVariant(std::int32_t(20)));
    item->SetPropertyValue("height", TVariant(std::int32_t(20)));
    item->SetMouseStop(true);
    W("ui_group/panel_scrollarea/ui_obj_list_panel")->GetWidgets()->Add(item);
    // The panel has to know the item both ways: from widget to object to tell what was pressed,
    // and from object to widget to mark the item as carried.
    ApproachAnswers().dragItem = item;
    ApproachAnswers().items["cup"] = item;
    Play->SetVoodoo(Place(TStubSceneObjectDef::Make("doll", sot_Voodoo), "shelf"));
    Play->VoodooModeOn();
    ASSERT_TRUE(Play->IsVoodooMode());

    EXPECT_TRUE(Play->ProcessMouse(MM_LeftDown, TPoint{110, 710}, 0));
    EXPECT_TRUE(Play->GetPanelClick());
    EXPECT_TRUE(Play->GetDragging());
    EXPECT_EQ(Play->GetMovingObjDef(), cup);
    EXPECT_EQ(VarToStr(item->GetPropertyValue("fly_obj")), "1");
    // Searched for in the log instead of compared with the whole of it, since the start of the
    // level and the voodoo mode log calls too.
    EXPECT_NE(std::find(ApproachAnswers().calls.begin(), ApproachAnswers().calls.end(), "GetOutWidget item"),
              ApproachAnswers().calls.end());
    int sounds = 0;
    for (const TSoundCall& call : Engine->PlayedSounds)
        sounds += call.Name == "sound_get_from_panel";
    // The engine lists every sound played, so only those with this name are counted; a second one
    // would mean the object was lifted twice.
    EXPECT_EQ(sounds, 1);
    EXPECT_FALSE(Play->IsVoodooMode());
}

// An item that answers the hit test for its picture (as the demo's inventory items do) is the press's hit.
TEST_F(PlayApproach, APressOnAPanelItemThatAnswersForItsPictureCarriesItsObjectOutOfThePanel)
{
    Start();
    // The groups over the panel take the mouse, as the demo's layout has them.
    W("ui_group")->SetMouseStop(true);
    W("ui_group/panel_scrollarea")->SetMouseStop(true);
    // The picture does not take the mouse, but returnselfbypos makes the group answer for the area
    // it covers, 40 by 40 from (100, 700). The hit is thus the item itself, which is the widget
    // the panel knows.
    const IWidgetPtr item = Supports<IWidget>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(
        XMLStorage::CreateStorageFromUTF8(R"(<widget type="group_widget" name="item" visible="yes" mousestop="yes"
            returnselfbypos="yes" anchor_left="100" anchor_top="700"><widgets><widget type="test_box" name="picture"
            visible="yes" mousestop="no" width="40" height="40"/></widgets></widget>)")));
    ASSERT_TRUE(item);
    W("ui_group/panel_scrollarea/ui_obj_list_panel")->GetWidgets()->Add(item);
    const auto cup = TStubSceneObjectDef::Make("cup");
    cup->SetCenterX(10.6);
    cup->SetCenterY(4.2);
    ApproachAnswers().dragItem = item;
    ApproachAnswers().dragObject = cup;

    EXPECT_TRUE(Play->ProcessMouse(MM_LeftDown, TPoint{120, 720}, 0));
    EXPECT_TRUE(Play->GetDragging());
    EXPECT_EQ(Play->GetMovingObjDef(), cup);
    ASSERT_TRUE(Play->GetMovingWidget());
    // The press less the whole part of the centre: 120 - 10 = 110 and 720 - 4 = 716.
    EXPECT_DOUBLE_EQ(Play->GetMovingWidget()->GetAnchorLeft(), 110);
    EXPECT_DOUBLE_EQ(Play->GetMovingWidget()->GetAnchorTop(), 716);
    EXPECT_EQ(std::count(ApproachAnswers().calls.begin(), ApproachAnswers().calls.end(), "GetOutWidget item"), 1);
    EXPECT_TRUE(Play->GetPanelClick());
    // The release below the field is no drop; the object stays carried.
    Play->ProcessMouse(MM_LeftUp, TPoint{120, 720}, 0);
    EXPECT_TRUE(Play->GetDragging());
    // Letting go over the panel must not count as a wrong click either, or each lift out of the
    // panel would cost the player one.
    EXPECT_EQ(Play->GetWrongClicks(), 0);
}

TEST_F(PlayApproach, ASecondDragFromTheScenePutsTheFirstBack)
{
    Start();
    const auto cup = TStubSceneObjectDef::Make("cup");
    const auto jug = TStubSceneObjectDef::Make("jug");
    const IWidgetPtr cupWidget = Place(cup, "table");
    const IWidgetPtr jugWidget = Place(jug, "shelf");
    ASSERT_TRUE(Play->TryDragWidget(cupWidget, cupWidget, TPoint{50, 50}, TPoint{0, 0}, false));
    // The test hides the source by hand, so that its return to view can be seen as the work of the
    // second drag.
    cupWidget->SetVisible(false);  // the source hides while it is carried
    // Starting this drag first ends the one under way: the cup's widget is shown again and its
    // copy removed before the jug takes its place.
    ASSERT_TRUE(Play->TryDragWidget(jugWidget, jugWidget, TPoint{60, 60}, TPoint{0, 0}, false));
    EXPECT_TRUE(cupWidget->GetVisible());
    EXPECT_EQ(Play->GetMovingObjDef(), jug);
    EXPECT_FALSE(Play->GetWidget("animation_group/cup"));
    EXPECT_TRUE(W("animation_group/jug"));
}

TEST_F(PlayApproach, AMissingCopyTemplateFailsCleanly)
{
    // The empty text leaves out the moving_object template, so no copy can be made.
    Start("shapes", "");
    const auto cup = TStubSceneObjectDef::Make("cup");
    const IWidgetPtr item = Make("item");
    item->AddProperty("fly_obj", TVariant(std::int32_t(0)));
    ApproachAnswers().items["cup"] = item;
    EXPECT_FALSE(Play->TryDragWidgetByObject(cup, TPoint{1, 1}, TPoint{0, 0}, true));
    EXPECT_FALSE(Play->TryDragWidget(Place(cup, "table"), nullptr, TPoint{1, 1}, TPoint{0, 0}, true));
    EXPECT_FALSE(Play->TryDragWidgetByObject(nullptr, TPoint{1, 1}, TPoint{0, 0}, true));
    EXPECT_FALSE(Play->GetDragging());
    EXPECT_EQ(CurrentCursor(), "default");
    // The mark has to be as before: a failed drag that left it at 1 would show the item as carried
    // with nothing to bring it back.
    EXPECT_EQ(VarToStr(item->GetPropertyValue("fly_obj")), "0");
    // No half-made copy may remain in the group either.
    EXPECT_EQ(Play->GetWidget("animation_group")->GetWidgets()->GetCount(), 0);
}

TEST_F(PlayApproach, AnEndedDragAlwaysLeavesTheDefaultCursor)
{
    Start();
    // No drag is under way here, and the cursor is neither the default nor the empty one used
    // while carrying. The call must set the default one and not bring back whichever was in use
    // before.
    Game->GetCursors()->SetCurrentCursor("amulet");
    Play->FreeMovingObjectPointers();
    EXPECT_EQ(CurrentCursor(), "default");
}

TEST_F(PlayApproach, TheCarriedCopyShowsTheObjectsRectangleOfItsImage)
{
    // This template holds the picture two groups deep, under inner, and starts its rectangle at 0
    // and 0, so the values read below must have been written by the drag.
    Start("shapes", kApproachMovingPicture);
    const auto cup = TStubSceneObjectDef::Make("cup");
    cup->SetResourceLeft(64);
    cup->SetResourceTop(32);
    ASSERT_TRUE(Play->TryDragWidgetByObject(cup, TPoint{100, 200}, TPoint{0, 0}, true));
    EXPECT_EQ(VarToStr(W("animation_group/cup/inner/picture")->GetPropertyValue("resourceleft")), "64");
    EXPECT_EQ(VarToStr(W("animation_group/cup/inner/picture")->GetPropertyValue("resourcetop")), "32");
}

// The level's manager decides what a found place shows: the drop only tells it.
TEST_F(PlayApproach, ADropOnAHiddenDisposablePlaceLeavesItsShowingToTheLevel)
{
    Start();
    const IWidgetPtr place = Place(TStubSceneObjectDef::Make("slot", sot_DisposableObject), "wall");
    place->SetVisible(false);
    ApproachAnswers().dropTarget = place;
    ASSERT_TRUE(Play->TryDragWidgetByObject(TStubSceneObjectDef::Make("cup"), TPoint{100, 200}, TPoint{0, 0}, true));
    Play->ProcessMouse(MM_LeftUp, TPoint{100, 200}, 0);
    EXPECT_EQ(std::count(ApproachAnswers().calls.begin(), ApproachAnswers().calls.end(), "SetAsDiscovered slot_wall"),
              1);
    EXPECT_FALSE(Play->GetDragging());
    EXPECT_FALSE(place->GetVisible());
}

// An object's widget answers its object; a location that is missing, null or no reference is no
// location, one of another kind spoils the answer.
TEST_F(PlayApproach, AWidgetsObjectAndLocation)
{
    Start();
    const auto cup = TStubSceneObjectDef::Make("cup");
    const ISceneObjectLocationPtr shelf = TStubSceneObjectLocation::Make("shelf");
    // The answer field is the expected return value; located says whether the shelf is expected in
    // the location output.
    struct TCase {
        const char* name;
        bool object;
        TVariant location;
        bool answer;
        bool located;
    } cases[] = {
        {"no location", true, TVariant(), true, false},
        {"null location", true, TVariant::Null(), true, false},
        {"no reference", true, TVariant(IInterfacePtr()), true, false},
        {"a location", true, TVariant(IInterfacePtr(shelf)), true, true},
        {"text", true, TVariant("shelf"), false, false},
        {"an object as location", true, TVariant(IInterfacePtr(ISceneObjectDefPtr(cup))), false, false},
        {"no object", false, TVariant(IInterfacePtr(shelf)), false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const IWidgetPtr widget = Make("w");
        if (c.object)
            widget->AddProperty("sceneobjectdef", TVariant(IInterfacePtr(ISceneObjectDefPtr(cup))));
        // An empty variant stands for a widget without the property. A null variant is not empty,
        // so that case does add the property and tests a null value in it.
        if (!c.location.IsEmpty())
            widget->AddProperty("location", c.location);
        // Declared anew for each case, so a location handed out by an earlier case cannot pass for
        // the answer of a later one.
        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr location;
        EXPECT_EQ(Play->GetObjectDefAndLocationFromWidget(widget, object, location), c.answer);
        // Checked for the refused cases too: the widget without an object carries a valid
        // location, and still the shelf must not come out.
        EXPECT_EQ(location == shelf, c.located);
    }
    ISceneObjectDefPtr object;
    ISceneObjectLocationPtr location;
    EXPECT_FALSE(Play->GetObjectDefAndLocationFromWidget(nullptr, object, location));
}

TEST_F(PlayApproach, MouseStopComesBackToWidgetsStillToBeFound)
{
    Start();
    const auto cup = TStubSceneObjectDef::Make("cup");
    const IWidgetPtr table = Place(cup, "table");
    const IWidgetPtr shelf = Place(cup, "shelf");
    const IWidgetPtr hook = Place(cup, "hook", "drawer");
    const IWidgetPtr found = Place(cup, "floor");
    ApproachAnswers().discovered = ";cup/floor;";
    // A paused widget is passed over unless the second argument forces it, so the shelf gets its
    // mouse back only from the second call. The found floor widget stays without it in both.
    shelf->SetPaused(true);
    Play->CheckMouseStopForObjectWidgets(cup, false);
    EXPECT_TRUE(table->GetMouseStop());
    EXPECT_TRUE(hook->GetMouseStop());
    EXPECT_FALSE(shelf->GetMouseStop());  // paused: only when forced
    EXPECT_FALSE(found->GetMouseStop());
    Play->CheckMouseStopForObjectWidgets(cup, true);
    EXPECT_TRUE(shelf->GetMouseStop());
    EXPECT_FALSE(found->GetMouseStop());

    // The panel counts the object off: nothing comes back.
    const auto jug = TStubSceneObjectDef::Make("jug");
    const IWidgetPtr jugWidget = Place(jug, "table");
    // With no active items left the forced call changes nothing either, so the count outranks the
    // force argument.
    ApproachAnswers().activeItems = 0;
    Play->CheckMouseStopForObjectWidgets(jug, true);
    EXPECT_FALSE(jugWidget->GetMouseStop());
}

TEST_F(PlayApproach, HiddenNamesGiveTheMouseBackToObjectsOfTheSameCaption)
{
    Start("names");
    std::vector<std::shared_ptr<TStubSceneObjectDef>> keys;
    for (const char* name : {"key1", "key2", "key3", "coin"}) {
        keys.push_back(TStubSceneObjectDef::Make(name));
        // Three objects of different names share the caption "key". The coin has its own and shows
        // that the caption sets the limit.
        keys.back()->SetCaptionString(std::string(name) == "coin" ? "coin" : "key");
    }
    const IWidgetPtr first = Place(keys[0], "table");
    const IWidgetPtr second = Place(keys[1], "shelf");
    const IWidgetPtr third = Place(keys[2], "hook", "drawer");
    const IWidgetPtr coin = Place(keys[3], "floor");
    // The found one has fallen out of the scene.
    ApproachAnswers().discovered = ";key1/table;";
    // Two keys are still to be found, so the panel does not hold the mouse back.
    ApproachAnswers().activeItems = 2;
    first->SetDead(true);
    // Takes the found widget out of the group at once, so the search for the others has to work
    // without a widget of the object it is called with.
    W("objects_group")->GetWidgets()->RemoveDeadWidgets();
    // Called with the first key alone. The others are reached through the caption they share, the
    // third even inside a closed view.
    Play->CheckMouseStopForObjectWidgets(keys[0], false);
    EXPECT_TRUE(second->GetMouseStop());
    EXPECT_TRUE(third->GetMouseStop());
    EXPECT_FALSE(coin->GetMouseStop());
}

}  // namespace
