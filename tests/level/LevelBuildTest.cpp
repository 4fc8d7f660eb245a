// Building a scene through the level kinds: the widgets of the generated lists by object type, the
// panel items, the scene animations and actions, the panel's shuffle and the kinds' settings.
#include "tests/levelsupport/TestLevelKind.h"

#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "level/FallObjManager.h"
#include "level/LevelClasses.h"
#include "level/LevelManagers.h"
#include "tests/widgetsupport/RecordingEngine.h"

namespace {

// Every row of the object-type table: hidden (one disabled on start), identical, part, complete,
// disposable (one disabled on start), interior (one disabled), an active area, the doll, and a
// disabled hidden object listed as scenery.
const std::string BuildScene = R"(<scene_def scene_show_factories="glow;missing" identical_show_factories="glow">
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="glow"><widgetstring><widget type="group_widget" name="glow" visible="yes" anchor_left="300"
      extraparams="\p_play_mode=%play_mode%"><widgets/></widget></widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="lamp_glow"><widgetstring><widget type="group_widget" name="lamp_glow" visible="yes"><widgets/></widget></widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="marker"><widgetstring><widget type="group_widget" name="marker" visible="yes"><widgets/></widget></widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="clicked_marker"><widgetstring><widget type="group_widget" name="clicked_marker" visible="yes"><widgets/></widget></widgetstring></widgetfactory>
  </widgetfactories>
  <scene_approaches><scene_approach name="desk" width="100" height="80" approach_show_factories="lamp_glow"/></scene_approaches>
  <actions>
    <action condition_type="2" action_type="0" action_string="marker"/>
    <action condition_type="1" action_type="0" action_string="clicked_marker"/>
  </actions>
  <object_defs>
    <object_def name="cup" objecttype="0" first_generation="yes"><locations><location name="l1"/><location name="l2"/></locations></object_def>
    <object_def name="vase" objecttype="0" disabled_on_start="yes"><locations><location name="l1"/></locations></object_def>
    <object_def name="pair" objecttype="1"><locations><location name="l1"/></locations></object_def>
    <object_def name="part" objecttype="2"><locations><location name="l1"/></locations></object_def>
    <object_def name="whole" objecttype="3"><locations><location name="l1"/></locations></object_def>
    <object_def name="box" objecttype="4"><locations><location name="l1"/><location name="l2"/><location name="l3"/></locations></object_def>
    <object_def name="crate" objecttype="4" disabled_on_start="yes"><locations><location name="l1"/><location name="l2"/></locations></object_def>
    <object_def name="rug" objecttype="5"><locations><location name="l1"/></locations></object_def>
    <object_def name="lamp" objecttype="5" disabled_on_start="yes"><locations><location name="l1"/></locations></object_def>
    <object_def name="door" objecttype="6"><locations><location name="l1"/></locations></object_def>
    <object_def name="doll" objecttype="7"><locations><location name="l1"/></locations></object_def>
    <object_def name="statue" objecttype="0" disabled_on_start="yes"><locations><location name="l1"/></locations></object_def>
  </object_defs>
</scene_def>)";

// Templates the level kinds ask for by name, with %name% and %doll_name% filled in when a widget
// is made. They are handed over separately from the scene so that a test can leave them out, as
// the one does in which the doll has no dialog.
const std::string BuildFactories = R"(
      <widgetfactory type="WidgetFactory" name="widget_sceneapproach">
        <widgetstring><widget type="group_widget" name="%name%" visible="no"><widgets/></widget></widgetstring>
      </widgetfactory>
      <widgetfactory type="WidgetFactory" name="background_widget">
        <widgetstring><widget type="group_widget" name="background_widget" visible="yes"><widgets/></widget></widgetstring>
      </widgetfactory>
      <widgetfactory type="WidgetFactory" name="focus_object_find_score">
        <widgetstring><widget type="group_widget" name="score_%name%" visible="yes"><widgets>
          <widget type="test_box" name="text" visible="yes" width="100" height="20"/>
        </widgets></widget></widgetstring>
      </widgetfactory>
      <widgetfactory type="WidgetFactory" name="voodoo_dialog">
        <widgetstring><widget type="group_widget" name="voodoo_dialog" visible="yes" extraparams="\p_doll=%doll_name%"><widgets/></widget></widgetstring>
      </widgetfactory>
      <widgetfactory type="WidgetFactory" name="blink_diary">
        <widgetstring><widget type="group_widget" name="blink_diary" visible="yes"><widgets/></widget></widgetstring>
      </widgetfactory>
)";

// A level kind whose scene is given instead of loaded.
template <class TKind>
class TOpenKind : public TKind {
public:
    // Fills the two members a kind otherwise gets by loading its level. It has to run before
    // BuildLevel or CreateSceneWidgets, which take the lists from the scene record and the objects
    // from the definition.
    void Use(const ISceneDefPtr& sceneDef, const IUGDScenePtr& scene)
    {
        this->m_sceneDef = sceneDef;
        this->m_ugdScene = scene;
    }
    using TKind::CreateSceneWidgets;
    using TKind::FallManager;
    using TKind::SetSpecificParams;
    using TKind::ShuffleFocusObjectsInPanel;
    using TKind::FocusObjects;
    using TKind::SwitchItems;
    // Reads back the animation name that BuildLevel or SetSpecificParams has stored, so it tells
    // something only after one of them has run.
    std::string FindAnimation() const { return this->m_findAnimationName; }
    std::string ScoreFactory() const { return this->m_scoreFactoryName; }
};

// Builds a task from a one-line XML record, which is enough for tests that depend on the task type
// alone.
IUGDTaskPtr TaskOfType(int type)
{
    auto task = TAbstractObject::Create<TUGDTask>();
    task->Load(XMLStorage::CreateStorageFromUTF8("<task name=\"t\" tasktype=\"" + std::to_string(type) + "\"/>"));
    return task;
}

template <class TKind>
class TKindFixture : public TLevelKindTest {
protected:
    void TearDown() override
    {
        // Kind is null when a test never opened one or has already finished and reset it.
        // Otherwise it is finished before the base class tears down the lab it was initialised
        // with.
        if (Kind)
            Kind->Done();
        Kind.reset();
        TLevelKindTest::TearDown();
    }
    // The lab with the build's templates, the kind over the scene record "hall" holding the lists.
    void Open(const std::string& sceneXml, const std::vector<std::pair<std::string, std::string>>& lists,
              bool withPanel = true)
    {
        Start(sceneXml, withPanel, BuildFactories);
        // A fatal assertion inside Start returns only from Start, so Open has to look for it and
        // leave before it touches the scene. Kind then stays null, which is why callers check for
        // a fatal failure again before using it.
        if (HasFatalFailure())
            return;
        // Marks the lists as already chosen. With the flag off, the build depends on the lab's
        // generator, which fails here, and no object widgets are made.
        Scene->SetGenerated(true);
        for (const auto& [name, value] : lists)
            Scene->SetParam(name, TVariant(value));
        Kind = TAbstractObject::Create<TOpenKind<TKind>>();
        // The lab and the fixture share the same kind, so calls that reach the level through the
        // lab act on the object the test inspects.
        H->Lab->SetLevelManager(Kind);
        Kind->Init(H->Owner());
        Kind->Use(Def, Scene);
    }
    IWidgetPtr Built(const std::string& name) { return H->Widget("objects_group/" + name); }
    std::vector<std::string> FocusNames() const
    {
        // Returns the names in list order and passes over null entries. The order matters to the
        // shuffle tests, which compare the whole vector.
        std::vector<std::string> names;
        for (const ISceneObjectDefPtr& object : Kind->FocusObjects())
            if (object)
                names.push_back(object->GetName());
        return names;
    }

    std::shared_ptr<TOpenKind<TKind>> Kind;
};

// A list holds "object/location" entries, each closed by a semicolon, with one more semicolon in
// front. "ghost" is not defined in the scene, "cup" is listed at two places, and "statue" is
// defined as a hidden object but listed among the scenery, so the build has to cope with all
// three.
const std::vector<std::pair<std::string, std::string>> AllLists = {
    {"ho_names", ";cup/l1;cup/l2;vase/l1;ghost/l1;"}, {"io_names", ";pair/l1;"}, {"hp_names", ";part/l1;"},
    {"co_names", ";whole/l1;"}, {"do_names", ";box/l2;crate/l1;"}, {"ip_names", ";rug/l1;lamp/l1;"},
    {"aa_names", ";door/l1;"}, {"vd_names", ";doll/l1;"}, {"ng_names", ";statue/l1;"}};

using LevelBuild = TKindFixture<TQuestLevelManager>;
using LevelBuildShapes = TKindFixture<THiddenShapesLevelManager>;

TEST_F(LevelBuildShapes, EveryObjectTypeGetsItsWidgetsVisibilityMouseFocusAndPanelItem)
{
    Open(BuildScene, AllLists);
    // A leftover entry from an earlier play. The build has to reset the sequence to a lone ";", or
    // the cup would count as found from the start.
    Scene->SetParam("names_activate_sequence", TVariant(std::string(";cup/l1;")));
    // Four draws, one for each focus entry with a panel item: cup twice, vase and box. The shuffle
    // takes place at all because the cup is a first-generation object.
    StrictRandom()->Draws({0, 0, 0, 0});
    Kind->BuildLevel();

    EXPECT_EQ(VarToStr(Scene->GetParam("names_activate_sequence")), ";");
    EXPECT_TRUE(H->Widget("background_group/background_widget"));
    EXPECT_TRUE(H->Widget("approaches_group/desk"));
    struct TRow {
        const char* name;
        bool visible;
        bool mouse;
    };
    // The box is listed at l2 only, yet a disposable object gets a widget at each of its places,
    // and they start hidden. Being disabled on start hides the vase but leaves its mouse on, while
    // the crate loses both. Scenery takes no mouse, and the statue is visible because it is
    // treated as scenery.
    const TRow rows[] = {{"cup_l1", true, true},    {"cup_l2", true, true},   {"vase_l1", false, true},
                         {"pair_l1", true, true},   {"box_l1", false, true},  {"box_l2", false, true},
                         {"box_l3", false, true},   {"crate_l1", false, false}, {"crate_l2", false, false},
                         {"rug_l1", true, false},   {"lamp_l1", false, false}, {"door_l1", true, true},
                         {"doll_l1", true, true},   {"statue_l1", true, false}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const IWidgetPtr widget = Built(row.name);
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->GetVisible(), row.visible);
        EXPECT_EQ(widget->GetMouseStop(), row.mouse);
    }
    for (const char* none : {"part_l1", "whole_l1", "ghost_l1"})
        EXPECT_FALSE(Built(none)) << none;
    // A disabled disposable is paused as well as hidden, whereas the enabled box is only hidden.
    EXPECT_TRUE(Built("crate_l1")->GetPaused());
    EXPECT_FALSE(Built("box_l1")->GetPaused());
    EXPECT_EQ(Built("doll_l1")->GetTransparentLevel(), 2);
    EXPECT_TRUE(Called("SetVoodoo doll_l1"));
    // The amulet button takes the mouse in this scene, which has a doll to be found.
    EXPECT_TRUE(H->Widget("ui_group/button_amulet")->GetMouseStop());
    // Being listed under "ng_names" changes the type in the definition itself, from hidden object
    // to interior, so later code that asks the object sees scenery.
    EXPECT_EQ(Object("statue")->GetObjectType(), sot_Interior);

    // An object listed twice is two entries; the disabled disposable has no panel item.
    EXPECT_EQ(Kind->GetCurentFocusObjCount(), 6);
    // The six focus entries are cup twice, vase, box, crate and doll. Only three different objects
    // among them have panel items, so the number of entries must not be taken for the number of
    // items.
    const std::vector<std::string> panel{"cup", "vase", "box"};
    for (const std::string& name : panel)
        EXPECT_TRUE(Layout->GetWidgetInPanelByObj(Object(name))) << name;
    EXPECT_FALSE(Layout->GetWidgetInPanelByObj(Object("crate")));
    EXPECT_FALSE(Layout->GetWidgetInPanelByObj(Object("doll")));
    EXPECT_FALSE(Kind->CompleteTask());

    // The scene's and the view's show factories, the start action but not the click action.
    EXPECT_TRUE(H->Widget("objects_group/glow"));
    // The scene also lists "missing", for which there is no template. That name is passed over and
    // the rest of the build goes on.
    EXPECT_EQ(VarToStr(H->Widget("objects_group/glow")->GetPropertyValue("p_play_mode")), "0");
    // This factory belongs to the view "desk", so its widget hangs under the view's own widget and
    // not under the scene's objects.
    EXPECT_TRUE(H->Widget("approaches_group/desk/lamp_glow"));
    EXPECT_TRUE(H->Widget("objects_group/marker"));
    EXPECT_FALSE(H->Widget("objects_group/clicked_marker"));
}

// An entry whose object has no places is skipped: no focus entry, no panel item.
TEST_F(LevelBuildShapes, AnObjectWithoutPlacesIsSkipped)
{
    std::string scene = BuildScene;
    scene.insert(scene.find("</object_defs>"), R"(<object_def name="bare" objecttype="0"/>)");
    // The object without places comes first, so finding the cup afterwards shows that the entry is
    // skipped and the list is read on to its end.
    Open(scene, {{"ho_names", ";bare/l1;cup/l1;"}});
    Kind->CreateSceneWidgets(Scene, Def, gt_MainScene);
    EXPECT_EQ(FocusNames(), std::vector<std::string>{"cup"});
    EXPECT_FALSE(Layout->GetWidgetInPanelByObj(Object("bare")));
    EXPECT_TRUE(Layout->GetWidgetInPanelByObj(Object("cup")));
}

TEST_F(LevelBuild, TheDollOnlyForTheHiddenObjectAndDisposableFocusTypes)
{
    struct TCase {
        TSceneObjectType focus;
        bool doll;
    };
    const TCase cases[] = {{sot_HiddenObject, true}, {sot_DisposableObject, true}, {sot_HiddenPart, false},
                           {sot_IdenticalObject, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.focus));
        // From the second row on, the old kind is finished and released before the lab it was
        // initialised with is restarted. Each row so starts without the widgets and log lines of
        // the one before.
        if (Kind) {
            Kind->Done();
            Kind.reset();
            Restart(BuildScene, true, BuildFactories);
        }
        Open(BuildScene, {{"vd_names", ";doll/l1;"}});
        ASSERT_FALSE(HasFatalFailure());
        // The focus type has to be set before the widgets are created, because it decides whether
        // the doll is built. When it is, the doll counts as one focus entry.
        Kind->SetSpecificParams(c.focus, "", "");
        Kind->CreateSceneWidgets(Scene, Def, gt_MainScene);
        EXPECT_EQ(Built("doll_l1") != nullptr, c.doll);
        EXPECT_EQ(Kind->GetCurentFocusObjCount(), c.doll ? 1 : 0);
        EXPECT_EQ(Called("SetVoodoo doll_l1"), c.doll);
    }
}

TEST_F(LevelBuild, BuildingTwiceStartsFromAnEmptySequenceAndBuildsEveryEntryAgain)
{
    Open(BuildScene, {{"ho_names", ";cup/l1;"}, {"do_names", ";box/l1;"}});
    Kind->BuildLevel();
    // Recording a find appends "box/l1" to the sequence: ";" becomes ";box/l1;". This gives the
    // second build something to clear.
    Kind->SetAsDiscovered(Built("box_l1"), Object("box"), Location("box", "l1"));
    EXPECT_EQ(VarToStr(Scene->GetParam("names_activate_sequence")), ";box/l1;");
    // Marks the widgets of the first build dead, and the removal below takes them out of their
    // groups. Otherwise the checks at the end could find the old box instead of a newly built one.
    for (const char* group : {"objects_group", "approaches_group"})
        for (int i = H->Widget(group)->GetWidgets()->GetCount() - 1; i >= 0; --i)
            H->Widget(group)->GetWidgets()->GetItemsI(i)->SetDead(true);
    H->Widget("objects_group")->GetWidgets()->RemoveDeadWidgets();
    H->Widget("approaches_group")->GetWidgets()->RemoveDeadWidgets();
    Kind->CreateSceneWidgets(Scene, Def, gt_MainScene);
    EXPECT_EQ(VarToStr(Scene->GetParam("names_activate_sequence")), ";");
    EXPECT_TRUE(Built("box_l1"));
    // Only l1 is listed, but the second build too makes a widget for each of the box's places.
    EXPECT_TRUE(Built("box_l3"));
}

TEST_F(LevelBuild, AnUngeneratedSceneIsGeneratedFirstAndAFailureStopsTheBuild)
{
    Open(BuildScene, {{"ho_names", ";cup/l1;"}});
    // Undoes the flag that Open has set, so that the build has to rely on the generator.
    Scene->SetGenerated(false);
    // The lab's generator fails without a scene list: nothing is built after the sequence.
    Scene->SetParam("names_activate_sequence", TVariant(std::string(";cup/l1;")));
    Kind->CreateSceneWidgets(Scene, Def, gt_MainScene);
    EXPECT_TRUE(Called("GenerateScene hall"));
    // The sequence is cleared before the generator is asked, so it is reset even when the build
    // stops there. The views come after that point, and "desk" is therefore not made either.
    EXPECT_EQ(VarToStr(Scene->GetParam("names_activate_sequence")), ";");
    EXPECT_FALSE(Built("cup_l1"));
    EXPECT_FALSE(H->Widget("approaches_group/desk"));
}

TEST_F(LevelBuild, AGeneratedSceneIsStillHandedToTheOwnerWhichTakesItAsItsCurrentScene)
{
    Open(BuildScene, {{"ho_names", ";cup/l1;"}});
    ASSERT_TRUE(Scene->GetGenerated());
    Kind->CreateSceneWidgets(Scene, Def, gt_MainScene);
    // The generated flag does not spare this call. Leaving it out for a finished scene would keep
    // the owner from learning which scene is current.
    EXPECT_TRUE(Called("GenerateScene hall"));
    EXPECT_TRUE(Built("cup_l1"));
}

TEST_F(LevelBuild, InAFindIdenticalTaskTheViewsShowFactoriesAreNotMadeAndAShiftMovesTheIdenticalOnes)
{
    Open(BuildScene, {});
    // The task type is read from the lab, so it has to be set before the animations start.
    H->Lab->SetUGDTask(TaskOfType(tt_FindIdenticalObjects));
    Kind->StartSceneAnimations(Def, gt_LeftScene, 100);
    EXPECT_FALSE(H->Widget("approaches_group/desk/lamp_glow"));
    const IWidgetPtr glow = H->Widget("left_part/objects_group/glow");
    ASSERT_TRUE(glow);
    // The template puts "glow" at 300, and the shift of 100 is taken off to the left: 300 - 100 =
    // 200.
    EXPECT_EQ(glow->GetAnchorLeft(), 200);
}

TEST_F(LevelBuildShapes, TheShuffleDrawsOncePerVisibleItemOnlyWithAFirstGenerationObject)
{
    const std::string scene = R"(<scene_def><object_defs>
      <object_def name="a" objecttype="0"><locations><location name="l1"/></locations></object_def>
      <object_def name="b" objecttype="0" first_generation="yes"><locations><location name="l1"/></locations></object_def>
      <object_def name="c" objecttype="0"><locations><location name="l1"/></locations></object_def>
      <object_def name="d" objecttype="0"><locations><location name="l1"/></locations></object_def>
    </object_defs></scene_def>)";
    Open(scene, {{"ho_names", ";a/l1;b/l1;c/l1;d/l1;"}});
    // d's item is hidden: three eligible entries, three draws of Random(3).
    auto random = StrictRandom();
    // Each pair is the number handed out and the range it must be asked for. The range is the
    // count of eligible entries, 3, and not the length of the list, 4.
    random->Draw(2, 3).Draw(0, 3).Draw(1, 3);
    Kind->SetSpecificParams(sot_HiddenObject, "", "");
    Kind->CreateSceneWidgets(Scene, Def, gt_MainScene);
    // Hidden only after the widgets are created, because the panel item does not exist earlier. An
    // entry whose item is hidden is neither drawn for nor moved, so d stays last.
    Layout->GetWidgetInPanelByObj(Object("d"))->SetVisible(false);
    Kind->ShuffleFocusObjectsInPanel();
    // a b c -> (0<->2) c b a -> (1<->0) b c a -> (2<->1) b a c
    EXPECT_EQ(FocusNames(), (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_EQ(random->Left(), 0u);
    // The panel items must move together with the focus entries. If only one of the two lists were
    // shuffled, an item would stand for the wrong entry.
    EXPECT_EQ(Layout->Item(0).Obj, Object("b"));
    EXPECT_EQ(Layout->Item(1).Obj, Object("a"));

    // Without a first-generation object among the eligible ones nothing is drawn.
    Object("b")->SetFirstGeneration(false);
    // The total stays at the three draws of the first shuffle, although three entries are still
    // eligible.
    Kind->ShuffleFocusObjectsInPanel();
    EXPECT_EQ(random->Drawn(), 3);
}

TEST_F(LevelBuildShapes, WithoutAPanelManagerTheShuffleAndTheSwitchDoNothing)
{
    Open(BuildScene, {{"ho_names", ";cup/l1;vase/l1;"}}, false);
    // No draws are planned. The cup is a first-generation object, so with a panel the build would
    // have drawn; the missing panel alone prevents it.
    auto random = StrictRandom();
    Kind->BuildLevel();
    Kind->SwitchItems(0, 1);
    EXPECT_EQ(FocusNames(), (std::vector<std::string>{"cup", "vase"}));
    EXPECT_EQ(random->Drawn(), 0);
}

TEST(LevelKinds, EachKindIsRegisteredWithItsSettingsAndOnlyTheHiddenObjectKindsShuffle)
{
    RegisterLevelClasses();
    struct TCase {
        const char* name;
        TSceneObjectType focus;
    };
    const TCase cases[] = {{"LevelManagerHiddenShapes", sot_HiddenObject},
                           {"LevelManagerHiddenNames", sot_HiddenObject},
                           {"LevelManagerQuest", sot_DisposableObject}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ILevelManagerPtr level =
            Supports<ILevelManager>(EngineGeneralClasses::CreateNamedObject(c.name, "Level"));
        ASSERT_TRUE(level);
        // There is neither an owner nor a scene here. BuildLevel still has to set the focus type
        // and return without failing.
        level->Init(nullptr);
        level->BuildLevel();
        EXPECT_EQ(level->GetFocusObjectType(), c.focus);
        // The registry hands back a general object, so this cast shows that the registered class
        // really derives from the single-scene manager.
        const auto single = std::dynamic_pointer_cast<TSingleSceneLevelManager>(level);
        EXPECT_TRUE(single);
        level->Done();
    }
}

using LevelKindSettings = TKindFixture<THiddenNamesLevelManager>;

TEST_F(LevelKindSettings, TheKindsSetTheOffsetAnimationAndTheScorePopupAndOnlyTheHiddenObjectKindsShuffle)
{
    const std::string scene = R"(<scene_def><object_defs>
      <object_def name="a" objecttype="0" first_generation="yes"><locations><location name="l1"/></locations></object_def>
      <object_def name="b" objecttype="4"><locations><location name="l1"/></locations></object_def>
    </object_defs></scene_def>)";
    Open(scene, {{"ho_names", ";a/l1;"}, {"do_names", ";b/l1;"}});
    auto random = StrictRandom();
    // Two entries are eligible, the hidden object a and the disposable object b, so BuildLevel
    // asks twice for a number below 2. The first-generation flag on a is enough to shuffle b as
    // well.
    random->Draw(0, 2).Draw(0, 2);
    Kind->BuildLevel();
    EXPECT_EQ(Kind->FindAnimation(), "gamefield_find_obj_offset");
    EXPECT_EQ(Kind->ScoreFactory(), "focus_object_find_score");
    EXPECT_EQ(random->Left(), 0u);

    // The quest kind builds the same lists without a draw.
    auto quest = TAbstractObject::Create<TOpenKind<TQuestLevelManager>>();
    // The first kind is finished before its lab is restarted, and the reset keeps TearDown from
    // finishing it a second time.
    Kind->Done();
    Kind.reset();
    Restart(scene, true, BuildFactories);
    // The restart replaces the scene record, so the flag and the lists that Open had written must
    // be set again by hand.
    Scene->SetGenerated(true);
    Scene->SetParam("ho_names", TVariant(std::string(";a/l1;")));
    Scene->SetParam("do_names", TVariant(std::string(";b/l1;")));
    H->Lab->SetLevelManager(quest);
    quest->Init(H->Owner());
    quest->Use(Def, Scene);
    quest->BuildLevel();
    EXPECT_EQ(quest->FindAnimation(), "gamefield_find_obj_offset");
    EXPECT_EQ(quest->ScoreFactory(), "focus_object_find_score");
    EXPECT_EQ(quest->GetFocusObjectType(), sot_DisposableObject);
    // Still the two draws of the hidden-names build: the quest kind has added none, although a is
    // a first-generation object here too.
    EXPECT_EQ(random->Drawn(), 2);
    // TearDown knows only Kind, so this second level has to be finished here, while its lab still
    // exists.
    quest->Done();
}

// Clicks on a hidden-shapes level: a focus object, a flower of three places all enabled, the doll,
// a door (an active area) and a rug (scenery); each click on the door or the cup shows "mark".
const std::string ClickScene = R"(<scene_def scene_music_name="hall_music">
  <object_defs>
    <object_def name="cup" objecttype="0" width="20" height="20">
      <actions><action condition_type="1" action_type="3" action_string="mark"/></actions>
      <locations><location name="l1" anchor_left="100" anchor_top="100"/></locations>
    </object_def>
    <object_def name="flower" objecttype="0" locations_all_enabled="yes"><locations><location name="l1"/><location name="l2"/><location name="l3"/></locations></object_def>
    <object_def name="doll" objecttype="7"><locations><location name="l1"/></locations></object_def>
    <object_def name="door" objecttype="6">
      <actions><action condition_type="1" action_type="3" action_string="mark"/></actions>
      <locations><location name="l1"/></locations>
    </object_def>
    <object_def name="rug" objecttype="5"><locations><location name="l1"/></locations></object_def>
  </object_defs>
</scene_def>)";

// Starts each test from a built level with five focus entries: the cup, the flower at its three
// places and the doll. The door and the rug have widgets but do not count towards completion.
class LevelClicks : public TKindFixture<THiddenShapesLevelManager> {
protected:
    void SetUp() override
    {
        TKindFixture::SetUp();
        Open(ClickScene, {{"ho_names", ";cup/l1;flower/l1;flower/l2;flower/l3;"},
                          {"aa_names", ";door/l1;"},
                          {"vd_names", ";doll/l1;"},
                          {"ip_names", ";rug/l1;"}});
        ASSERT_FALSE(HasFatalFailure());
        // No first-generation object: the build draws nothing.
        StrictRandom();
        Kind->BuildLevel();
        // The build logs calls of its own. Clearing them leaves the tests with only what their
        // clicks cause.
        H->Lab->ClearCallLog();
    }
    bool Click(const std::string& object, const std::string& location = "l1")
    {
        // Takes the same path as a click on the widget, with the widget, the object and the
        // location passed separately. All three must belong to the same place.
        return Kind->ClickSceneObjectWidget(Built(object + "_" + location), Object(object),
                                            Location(object, location), TPoint{100, 100});
    }
    int Marks() const { return CallCount("ProcessSceneObjectNearWidgetShowing cup_l1 mark  0 true false"); }
    // The count of the object's (first) panel item.
    std::int32_t Count(const std::string& object) { return Layout->Item(Layout->ItemNum(Object(object))).Count; }
    std::shared_ptr<TAbstractFallObjManager> Falls() const
    {
        return std::dynamic_pointer_cast<TAbstractFallObjManager>(Kind->FallManager());
    }
};

TEST_F(LevelClicks, AFocusObjectFallsIsScoredRunsItsActionsAndCountsWhenItArrives)
{
    EXPECT_TRUE(Click("cup"));
    EXPECT_EQ(Falls()->GetCount(), 1);
    EXPECT_TRUE(Called("UpdateScores 224"));
    EXPECT_TRUE(H->Widget("animation_group/score_cup_l1"));
    EXPECT_EQ(Marks(), 1);
    // The click alone does not lower the count: all five entries remain while the cup is still
    // falling. The arrival below, called directly instead of waiting for the fall to end, takes it
    // to four and empties the panel item.
    EXPECT_EQ(Kind->GetCurentFocusObjCount(), 5);
    Kind->ObjectArrivedInPanel(Built("cup_l1"), Object("cup"), Location("cup", "l1"));
    EXPECT_EQ(Kind->GetCurentFocusObjCount(), 4);
    EXPECT_EQ(Count("cup"), 0);

    // Scenery is no find and no wrong click the manager acts on.
    EXPECT_FALSE(Click("rug"));
    EXPECT_EQ(Falls()->GetCount(), 1);
}

TEST_F(LevelClicks, AnAreaAnswersTrueOnlyTheFirstTimeAndRunsItsActionsEachTime)
{
    const auto area = [&] {
        // The return value tells whether this was a new find, not whether the click was handled.
        // The action count of 3 shows that the later clicks were handled too.
        return Kind->ClickActiveAreaWidget(Built("door_l1"), Object("door"), Location("door", "l1"), {5, 5});
    };
    EXPECT_TRUE(area());
    EXPECT_FALSE(area());
    EXPECT_FALSE(area());
    EXPECT_EQ(CallCount("ProcessSceneObjectNearWidgetShowing door_l1 mark  0 true false"), 3);
    EXPECT_NE(VarToStr(Scene->GetParam("names_activate_sequence")).find(";door/l1;"), std::string::npos);
}

TEST_F(LevelClicks, AnObjectWithEveryPlaceEnabledKeepsItsItemUntilTheLastPlaceIsFound)
{
    for (const char* location : {"l1", "l2", "l3"}) {
        SCOPED_TRACE(location);
        EXPECT_EQ(Count("flower"), 1);
        // Records the find without a click or a fall. The item still shows 1 before the third
        // place and drops to 0 only after it, so it counts the object and not its places.
        Kind->SetAsDiscovered(Built(std::string("flower_") + location), Object("flower"),
                              Location("flower", location));
    }
    EXPECT_EQ(Count("flower"), 0);
    // A place recorded before is no new find.
    const std::int32_t left = Kind->GetCurentFocusObjCount();
    // A repeated find must not take away a second entry, or the level could be completed with
    // places still unfound.
    Kind->SetAsDiscovered(Built("flower_l1"), Object("flower"), Location("flower", "l1"));
    EXPECT_EQ(Kind->GetCurentFocusObjCount(), left);
}

// The generator may choose such an object at some of its places only: those are the ones to find.
TEST_F(LevelBuildShapes, AnObjectWithEveryPlaceEnabledChosenAtSomePlacesLeavesThePanelWhenThoseAreFound)
{
    // The place l2 is left out on purpose. The item must wait for the listed places only; waiting
    // for all three would keep the level from ever being completed.
    Open(ClickScene, {{"ho_names", ";flower/l1;flower/l3;"}});
    StrictRandom();
    Kind->BuildLevel();
    const auto count = [&] { return Layout->Item(Layout->ItemNum(Object("flower"))).Count; };
    Kind->SetAsDiscovered(Built("flower_l1"), Object("flower"), Location("flower", "l1"));
    EXPECT_EQ(count(), 1);
    Kind->SetAsDiscovered(Built("flower_l3"), Object("flower"), Location("flower", "l3"));
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(Kind->CompleteTask());
}

TEST_F(LevelClicks, InVoodooModeOnlyTheDollIsFoundAndItLeavesTheListWhenItsDialogDies)
{
    H->Lab->VoodooModeOn();
    // In voodoo mode a click on an ordinary focus object is ignored altogether: no fall, no
    // actions and a false answer.
    EXPECT_FALSE(Click("cup"));
    EXPECT_EQ(Falls()->GetCount(), 0);
    EXPECT_EQ(Marks(), 0);
    // Fetched before the click, because the click marks the widget dead and a later lookup by name
    // might not find it.
    const IWidgetPtr doll = Built("doll_l1");
    // The answer is false even though the doll is found, so a caller cannot use it to tell whether
    // the doll was hit. The click also ends voodoo mode.
    EXPECT_FALSE(Click("doll"));
    EXPECT_FALSE(H->Lab->IsVoodooMode());
    EXPECT_TRUE(Called("FindVoodoo"));
    EXPECT_NE(Story->GetFindedVoodoo().find(";doll"), std::string::npos);
    EXPECT_TRUE(Called("UpdateScores 224"));
    EXPECT_TRUE(doll->GetDead());
    const IWidgetPtr amulet = H->Widget("ui_group/button_amulet");
    EXPECT_FALSE(amulet->GetMouseStop());
    EXPECT_FALSE(amulet->GetEnabled());
    EXPECT_FALSE(H->Widget("ui_group/button_amulet/sign")->GetVisible());
    EXPECT_TRUE(H->Widget("ui_group/blink_diary"));
    EXPECT_TRUE(H->Widget("ui_group/diary_shine"));
    const IWidgetPtr dialog = H->Widget("animation_group/voodoo_dialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(VarToStr(dialog->GetPropertyValue("p_doll")), "doll");

    // Everything else found: the level waits for the dialog.
    for (const char* location : {"l1", "l2", "l3"})
        Kind->SetAsDiscovered(Built(std::string("flower_") + location), Object("flower"),
                              Location("flower", location));
    // The cup is the last of the other entries, so from here on only the doll keeps the level
    // open.
    Kind->SetAsDiscovered(Built("cup_l1"), Object("cup"), Location("cup", "l1"));
    Kind->Update(20);
    EXPECT_FALSE(Kind->CompleteTask());
    // The level notices the dialog's end in Update and not at once, so the second Update is needed
    // before the task is complete.
    dialog->SetDead(true);
    Kind->Update(20);
    EXPECT_TRUE(Kind->CompleteTask());
    // The amulet stays disabled for the rest of the level.
    EXPECT_FALSE(H->Widget("ui_group/button_amulet")->GetEnabled());
}

TEST_F(LevelClicks, WithoutTheDialogTheDollCompletesOnTheNextUpdate)
{
    // The empty factory string leaves out "voodoo_dialog", so the click on the doll has no dialog
    // to open.
    Restart(ClickScene, true, "");
    Scene->SetGenerated(true);
    // The doll is the only entry listed, so completing the task depends on it alone.
    Scene->SetParam("vd_names", TVariant(std::string(";doll/l1;")));
    auto level = TAbstractObject::Create<TOpenKind<THiddenShapesLevelManager>>();
    H->Lab->SetLevelManager(level);
    level->Init(H->Owner());
    level->Use(Def, Scene);
    level->BuildLevel();
    H->Lab->VoodooModeOn();
    EXPECT_FALSE(level->ClickSceneObjectWidget(H->Widget("objects_group/doll_l1"), Object("doll"),
                                               Location("doll", "l1"), {1, 1}));
    // Even without a dialog the doll is not taken off the list during the click. That is left to
    // the next Update, which finds no dialog to wait for.
    EXPECT_FALSE(level->CompleteTask());
    level->Update(20);
    EXPECT_TRUE(level->CompleteTask());
    level->Done();
}

TEST_F(LevelClicks, TheMusicIsFoundByTheScenesNameAndDoneWithAnUnloadedSceneFailsNothing)
{
    Kind->PlayMusic();
    Kind->StopMusic();
    // The scene names its music "hall_music" while the engine is asked for "mus_hall", so the name
    // is looked up first. Stopping has to reach the same music as playing.
    EXPECT_EQ(H->Engine->PlayedMusics, (std::vector<std::string>{"mus_hall"}));
    EXPECT_EQ(H->Engine->StoppedMusics, (std::vector<std::string>{"mus_hall"}));

    // A level whose scene never loaded: no definition, no music, no failure.
    auto level = TAbstractObject::Create<THiddenNamesLevelManager>();
    // Initialised but given no scene, unlike the kinds set up through Open. Building, playing
    // music and making a widget must all tolerate that.
    level->Init(H->Owner());
    EXPECT_FALSE(level->LoadLevel());
    level->BuildLevel();
    level->PlayMusic();
    EXPECT_FALSE(level->CreateWidget("glow", nullptr));
    // Finishing twice in a row must do no harm, even though there was never a scene to release.
    level->Done();
    level->Done();
    EXPECT_EQ(H->Engine->PlayedMusics.size(), 1u);
}

}  // namespace
