// The double-scene level and its find-identical kind on the lab: loading both scenes' resources
// into one list, the halves set up, the twins paired, a click finding both twins, the halved
// counts, active areas, the close-up zones over a half, the hint among the twins and Done.
#include "tests/levelsupport/TestLevelKind.h"

#include <algorithm>

#include "engine/ResourceInterfaces.h"
#include "foundation/core/Variant.h"
#include "foundation/storage/XMLStorage.h"
#include "level/FallObjManager.h"
#include "level/LevelManagers.h"
#include "model/UserGameData.h"

namespace {

// The left scene: twins kite and globe, an interior, an area with a marker action, a close-up view.
const std::string PairsLeftScene = R"(<scene_def identical_part_shift="200">
  <resource_defs resourcegroup="scene">
    <resource_def name="img_SceneBackground" type="ImageResource" file="left.jpg"/>
    <resource_def name="img_Shared" type="ImageResource" file="left_sheet.png"/>
  </resource_defs>
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="marker"><widgetstring><widget type="group_widget" name="marker" visible="yes"><widgets/></widget></widgetstring></widgetfactory>
  </widgetfactories>
  <scene_approaches><scene_approach name="desk" width="100" height="80"/></scene_approaches>
  <object_defs>
    <object_def name="kite" objecttype="1"><locations><location name="l1" anchor_left="300"/><location name="l2" anchor_left="340"/></locations></object_def>
    <object_def name="globe" objecttype="1"><locations><location name="l1" anchor_left="400"/></locations></object_def>
    <object_def name="rug" objecttype="5"><locations><location name="l1"/></locations></object_def>
    <object_def name="door" objecttype="6"><locations><location name="l1"><actions>
      <action condition_type="1" action_type="0" action_string="marker"/></actions></location></locations></object_def>
  </object_defs>
</scene_def>)";

// The right scene: kite, a lonely candle, globe and a door of its own.
const std::string PairsRightScene = R"(<scene_def identical_part_shift="250">
  <resource_defs resourcegroup="scene">
    <resource_def name="img_SceneBackground" type="ImageResource" file="right.jpg"/>
    <resource_def name="img_Shared" type="ImageResource" file="right_sheet.png"/>
    <resource_def name="img_RightOnly" type="ImageResource" file="right_only.png"/>
  </resource_defs>
  <scene_approaches><scene_approach name="shelf" width="100" height="80"/></scene_approaches>
  <object_defs>
    <object_def name="kite" objecttype="1"><locations><location name="l1" anchor_left="310"/></locations></object_def>
    <object_def name="candle" objecttype="1"><locations><location name="l1"/></locations></object_def>
    <object_def name="globe" objecttype="1"><locations><location name="l1" anchor_left="410"/></locations></object_def>
    <object_def name="door" objecttype="6"><locations><location name="l1"/></locations></object_def>
  </object_defs>
</scene_def>)";

// Widget templates the level asks for by name. The names between percent signs are filled in when
// a widget is made, which lets the tests read back the resourceleft of a background part or find a
// score by its twin's name. The close-up template starts hidden at anchor 40, the base of the
// shelf position worked out further down.
const std::string PairsFactories = R"(
      <widgetfactory type="WidgetFactory" name="widget_sceneapproach">
        <widgetstring><widget type="group_widget" name="%name%" visible="no" anchor_left="40"><widgets/></widget></widgetstring>
      </widgetfactory>
      <widgetfactory type="WidgetFactory" name="left_background_part_widget">
        <widgetstring><widget type="group_widget" name="left_background_part_widget" visible="yes"
            extraparams="\resourceleft=%resourceleft%"><widgets/></widget></widgetstring>
      </widgetfactory>
      <widgetfactory type="WidgetFactory" name="right_background_part_widget">
        <widgetstring><widget type="group_widget" name="right_background_part_widget" visible="yes"
            extraparams="\resourceleft=%resourceleft%"><widgets/></widget></widgetstring>
      </widgetfactory>
      <widgetfactory type="WidgetFactory" name="focus_object_find_score">
        <widgetstring><widget type="group_widget" name="score_%name%" visible="yes"><widgets/></widget></widgetstring>
      </widgetfactory>
)";

// The kind with its scenes given instead of loaded, counts settable and wrong clicks recorded.
class TOpenPairsKind : public TFindIdenticalLevelManager {
public:
    // Puts both scenes in place directly, so BuildLevel can run without LoadLevel. The left
    // definition and scene go into the members ending in 1, the right ones into those ending in 2;
    // swapping them would reverse the order of the twins.
    void Use(const ISceneDefPtr& left, const IUGDScenePtr& leftScene, const ISceneDefPtr& right,
             const IUGDScenePtr& rightScene)
    {
        m_sceneDef1 = left;
        m_scene1 = leftScene;
        m_sceneDef2 = right;
        m_scene2 = rightScene;
    }
    // Sets the raw counts, which are in entries, two to a pair; the public getters report them
    // halved.
    void SetCounts(std::int32_t count, std::int32_t total)
    {
        m_focusCount = count;
        m_focusTotal = total;
    }
    // Only records the name and does not call the base class, so a wrong click has no further
    // effect in these tests.
    void WrongWidgetClick(const IWidgetPtr& widget) override { Wrong.push_back(widget ? widget->GetName() : "nil"); }
    // Lists the focus objects in their stored order, where the two twins of a pair stand next to
    // each other. An empty slot shows as a dash instead of being dropped, so positions stay true.
    std::vector<std::string> FocusNames() const
    {
        std::vector<std::string> names;
        for (const ISceneObjectDefPtr& object : m_focusObjects)
            names.push_back(object ? object->GetName() : "-");
        return names;
    }
    std::shared_ptr<TAbstractFallObjManager> Falls() const
    {
        // Null when the manager is of another class; the tests need the concrete one to look at
        // its items.
        return std::dynamic_pointer_cast<TAbstractFallObjManager>(FallManager());
    }
    std::vector<std::string> Wrong;
};

// Fixture that builds a level from two scenes on the lab. The base class starts the left scene,
// Open adds the right one by hand and puts Kind in the place of the level that was started. Open
// leaves BuildLevel to each test, so a test can still change widgets or load resources first.
class DoubleScene : public TLevelKindTest {
protected:
    void TearDown() override
    {
        // Kind is null when Open stopped early. Otherwise it is finished and released before the
        // base class tears down its own part.
        if (Kind)
            Kind->Done();
        Kind.reset();
        TLevelKindTest::TearDown();
    }
    // The lab with halves that answer "shiftleft", both scenes generated with the lists given and a
    // find-identical task with the parameters given.
    void Open(const std::string& leftLists, const std::string& rightLists,
              const std::vector<std::pair<std::string, std::string>>& taskParams = {})
    {
        Start(PairsLeftScene, true, PairsFactories);
        // A fatal assertion inside Start returns only from Start, so Open must ask for it and stop
        // by itself.
        if (HasFatalFailure())
            return;
        // The level writes the shift of each half into this property, and the tests read it back
        // from there.
        for (const char* half : {"left_part", "right_part"})
            H->Widget(half)->AddProperty("shiftleft", TVariant(std::int32_t(0)));
        RightDef = SceneDefFromXml(PairsRightScene);
        ASSERT_TRUE(RightDef);
        RightScene = TAbstractObject::Create<TUGDScene>();
        RightScene->SetName("hall_right");
        Story->GetScenes()->Add(RightScene);
        // Both scenes are marked as generated because their object lists are supplied by hand just
        // below.
        Scene->SetGenerated(true);
        RightScene->SetGenerated(true);
        // A list holds object/location entries, with semicolons around each: ";kite/l1;globe/l1;"
        // has two entries. The same form comes back in the sequences the tests read.
        Scene->SetParam("io_names", TVariant(leftLists));
        RightScene->SetParam("io_names", TVariant(rightLists));
        Scene->SetParam("aa_names", TVariant(std::string(";door/l1;")));
        RightScene->SetParam("aa_names", TVariant(std::string(";door/l1;")));
        Scene->SetParam("ip_names", TVariant(std::string(";rug/l1;")));
        auto task = TAbstractObject::Create<TUGDTask>();
        task->Load(XMLStorage::CreateStorageFromUTF8(R"(<task name="pairs" tasktype="2"/>)"));
        for (const auto& [name, value] : taskParams)
            task->SetParam(name, TVariant(value));
        H->Lab->SetUGDTask(task);
        // Finishes the level that Start opened before the lab is handed the new one.
        Level->Done();
        Kind = TAbstractObject::Create<TOpenPairsKind>();
        H->Lab->SetLevelManager(Kind);
        Kind->Init(H->Owner());
        Kind->Use(Def, Scene, RightDef, RightScene);
        // Drops the calls made during setup, so a test sees only what its own steps cause.
        H->Lab->ClearCallLog();
    }
    IWidgetPtr Left(const std::string& name) { return H->Widget("left_part/objects_group/" + name); }
    IWidgetPtr Right(const std::string& name) { return H->Widget("right_part/objects_group/" + name); }
    // Finds the object and location behind the widget and passes them straight to the level's
    // click handler, with no mouse event in between. The result is the handler's own answer: true
    // also covers a click that was accepted but found nothing, false a wrong one.
    bool Click(const IWidgetPtr& widget)
    {
        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr location;
        H->Owner()->GetObjectDefAndLocationFromWidget(widget, object, location);
        return Kind->ClickSceneObjectWidget(widget, object, location, TPoint{100, 100});
    }
    // The sequence records what has been found or used in one scene, in the same form as the
    // object lists; a lone semicolon means that nothing has been recorded yet.
    std::string Sequence(const IUGDScenePtr& scene)
    {
        return VarToStr(scene->GetParam("names_activate_sequence"));
    }

    ISceneDefPtr RightDef;
    std::shared_ptr<TUGDScene> RightScene;
    std::shared_ptr<TOpenPairsKind> Kind;
};

// The left scene gives 2 entries and the right one 3. The candle has no partner and gets no focus
// entry, yet it stays in the total: 5 halved is 2.5, which is reported as 2.
TEST_F(DoubleScene, TwinsArePairedLeftThenRightAndANameInOneSceneOnlyDropsOut)
{
    Open(";kite/l1;globe/l1;", ";kite/l1;candle/l1;globe/l1;");
    Kind->BuildLevel();
    EXPECT_EQ(Kind->FocusNames(), (std::vector<std::string>{"kite", "kite", "globe", "globe"}));
    EXPECT_EQ(Kind->GetCurentFocusObjCount(), 2);
    EXPECT_EQ(Kind->GetAllFocusObjOnSceneCount(), 2) << "the total keeps 5 entries, reported halved";
    EXPECT_FALSE(Kind->CompleteTask());
    EXPECT_EQ(Kind->GetFocusObjectType(), sot_IdenticalObject);
    // Three entries of one name give every pair among them.
    Kind->Done();
    Open(";kite/l1;kite/l2;", ";kite/l1;");
    Kind->BuildLevel();
    // The left kite at l1 pairs with the one at l2, and each of them with the right kite: 3 pairs,
    // stored as 6 entries. Twins may therefore stand in the same scene.
    EXPECT_EQ(Kind->FocusNames().size(), 6u);
    EXPECT_EQ(Kind->GetCurentFocusObjCount(), 3);
}

TEST_F(DoubleScene, CountsAreReportedHalvedWithTiesToEven)
{
    Open(";kite/l1;", ";kite/l1;");
    // An exact half goes to the even neighbour: 5 gives 2.5 and so 2, 3 gives 1.5 and so 2, 7
    // gives 3.5 and so 4. A single entry gives 0.5 and is reported as 0.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{6, 3}, {5, 2}, {3, 2}, {7, 4}, {1, 0}};
    for (const auto& [entries, reported] : cases) {
        Kind->SetCounts(entries, entries);
        EXPECT_EQ(Kind->GetCurentFocusObjCount(), reported) << entries;
        EXPECT_EQ(Kind->GetAllFocusObjOnSceneCount(), reported) << entries;
    }
}

TEST_F(DoubleScene, AClickOnATwinFindsBothScoresOnceAndTheCountDropsWhenBothArrive)
{
    Open(";kite/l1;globe/l1;", ";kite/l1;candle/l1;globe/l1;");
    Kind->BuildLevel();
    const auto& items = Layout->GetItems();
    // Two items for the left half and three for the right, in that order, which puts the right
    // kite at index 2 below.
    ASSERT_GE(Layout->GetItemsCount(), 5);
    H->Lab->ClearCallLog();
    EXPECT_TRUE(Click(Left("kite_l1")));
    int scores = 0;
    for (const std::string& line : Calls())
        scores += line.rfind("UpdateScores", 0) == 0;
    EXPECT_EQ(scores, 1) << "the right twin is not scored";
    EXPECT_TRUE(H->Widget("animation_group/score_kite_l1"));
    ASSERT_EQ(Kind->Falls()->GetCount(), 1);
    // Both twins travel as one falling item worth 2 entries, so the raw count later drops by a
    // whole pair in one step.
    EXPECT_EQ(Kind->Falls()->GetItems()[0].EntryCount, 2);
    // The click alone does not lower the count; that waits until the item has arrived.
    EXPECT_EQ(Kind->GetCurentFocusObjCount(), 2);
    // Without templates each phase passes at an update.
    for (int i = 0; i < 3; ++i)
        Kind->Update(16);
    EXPECT_EQ(Kind->Falls()->GetCount(), 0);
    EXPECT_EQ(Kind->GetCurentFocusObjCount(), 1);
    // Both scenes record the find, although only the left twin was clicked.
    EXPECT_EQ(Sequence(Scene), ";kite/l1;");
    EXPECT_EQ(Sequence(RightScene), ";kite/l1;");
    // The panel item goes with the left twin only (the test panel gives each half its own item).
    EXPECT_EQ(items[0].Count, 0);
    EXPECT_EQ(items[2].Obj->GetName(), "kite");
    EXPECT_EQ(items[2].Count, 1);
    // Neither twin takes the mouse any more, so a found pair cannot be clicked a second time.
    EXPECT_FALSE(Left("kite_l1")->GetMouseStop());
    EXPECT_FALSE(Right("kite_l1")->GetMouseStop());

    // The right twin of the other pair finds it too; the lonely candle answers true and finds nothing.
    EXPECT_TRUE(Click(Right("globe_l1")));
    EXPECT_EQ(Kind->Falls()->GetCount(), 1);
    H->Lab->ClearCallLog();
    // The candle was placed in the scene but has no twin. The click is accepted, so it does not
    // count as wrong, but it starts no falling item and logs no deed.
    EXPECT_TRUE(Click(Right("candle_l1")));
    EXPECT_EQ(Kind->Falls()->GetCount(), 1);
    EXPECT_TRUE(Deeds().empty());
    for (int i = 0; i < 3; ++i)
        Kind->Update(16);
    // The globe's item arrives after three updates as well, which takes the last 2 entries and
    // completes the task.
    EXPECT_EQ(Kind->GetCurentFocusObjCount(), 0);
    EXPECT_TRUE(Kind->CompleteTask());

    // A non-focus object is a wrong click.
    const IWidgetPtr rug = Left("rug_l1");
    ASSERT_TRUE(rug);
    EXPECT_FALSE(Click(rug));
    EXPECT_EQ(Kind->Wrong, std::vector<std::string>{"rug_l1"});
}

TEST_F(DoubleScene, AnAreaIsOnlyRecordedInItsHalfsSequence)
{
    Open(";kite/l1;", ";kite/l1;");
    Kind->BuildLevel();
    // Does what Click does, but calls the handler for active areas.
    const auto area = [&](const IWidgetPtr& widget) {
        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr location;
        H->Owner()->GetObjectDefAndLocationFromWidget(widget, object, location);
        return Kind->ClickActiveAreaWidget(widget, object, location, TPoint{5, 5});
    };
    EXPECT_TRUE(area(Left("door_l1")));
    // The area is already in the sequence, so a second click is refused and, as the check below
    // shows, adds no second entry.
    EXPECT_FALSE(area(Left("door_l1")));
    // The left door carries an action that would make the marker widget; its absence shows that
    // the click only records.
    EXPECT_FALSE(H->Widget("left_part/objects_group/marker")) << "no action runs";
    EXPECT_EQ(Sequence(Scene), ";door/l1;");
    EXPECT_EQ(Sequence(RightScene), ";");
    // Both doors share a name and a location, yet each half keeps its own sequence, so the right
    // one still counts as new.
    EXPECT_TRUE(area(Right("door_l1")));
    EXPECT_EQ(Sequence(RightScene), ";door/l1;");
}

TEST_F(DoubleScene, HalvesGetTheirShiftsAndBackgroundPartsUnlessAViewOpensOverThem)
{
    // The task parameter of 120 takes the place of the left scene's own shift of 200. The right
    // scene has no such parameter and keeps its 250.
    Open(";kite/l1;", ";kite/l1;", {{"scene2_app", "shelf"}, {"scene1_shiftleft", "120"}});
    Kind->BuildLevel();
    const IWidgetPtr left = H->Widget("background_group/left_background_part_widget");
    ASSERT_TRUE(left);
    // The left shift of 120 plus 171 gives 291; the position of the left close-up in a later test
    // takes the same 171 away.
    EXPECT_EQ(VarToStr(left->GetPropertyValue("resourceleft")), "291");
    // The shelf view opens over the right half, so that half gets no background part.
    EXPECT_FALSE(H->Widget("background_group/right_background_part_widget"));
    EXPECT_EQ(VarToStr(H->Widget("left_part")->GetPropertyValue("shiftleft")), "120");
    EXPECT_EQ(VarToStr(H->Widget("right_part")->GetPropertyValue("shiftleft")), "250");
    // The right zone: the view moved by the shift less 512, the right half sunk below the background.
    const IWidgetPtr shelf = H->Widget("approaches_group/shelf");
    ASSERT_TRUE(shelf);
    EXPECT_TRUE(shelf->GetVisible());
    // The template's 40 plus the shift of 250 less 512 gives -222.
    EXPECT_EQ(shelf->GetAnchorLeft(), 40 + 250 - 512);
    // The three heights work only together: the left half at 112 lies above the background at 111,
    // and the right half at 99 lies below it.
    EXPECT_EQ(H->Widget("background_group")->GetZ(), 111);
    EXPECT_EQ(H->Widget("left_part")->GetZ(), 112);
    EXPECT_EQ(H->Widget("right_part")->GetZ(), 99);
    Kind->Done();
    EXPECT_EQ(H->Widget("background_group")->GetZ(), 0);
}

TEST_F(DoubleScene, DonePutsTheBackgroundAtZeroAndLeavesTheHalvesAsTheZoneSetThem)
{
    Open(";kite/l1;", ";kite/l1;", {{"scene1_app", "desk"}});
    if (HasFatalFailure())
        return;
    // These heights are unlike any the zone sets, and Init runs again after them. If Done restored
    // what Init had found, the checks at the end would see -20 and -10.
    H->Widget("background_group")->SetZ(-20);
    H->Widget("left_part")->SetZ(-10);
    H->Widget("right_part")->SetZ(-10);
    Kind->Init(H->Owner());
    Kind->BuildLevel();
    Kind->ShowAppZone(true, "desk");
    EXPECT_EQ(H->Widget("background_group")->GetZ(), 111);
    EXPECT_EQ(H->Widget("right_part/objects_group")->GetZ(), 602);
    Kind->Done();
    // Done writes a plain 0 here, while the halves and the right object group keep the heights
    // that the zone gave them.
    EXPECT_EQ(H->Widget("background_group")->GetZ(), 0);
    EXPECT_EQ(H->Widget("left_part")->GetZ(), 99);
    EXPECT_EQ(H->Widget("right_part")->GetZ(), 112);
    EXPECT_EQ(H->Widget("right_part/objects_group")->GetZ(), 602);
}

// Mirror image of the right zone: here the left half sinks to 99, the right one rises to 112 and
// its object group goes to 602.
TEST_F(DoubleScene, TheLeftZoneRaisesTheRightHalfAndHidesTheLeftBackgroundPart)
{
    Open(";kite/l1;", ";kite/l1;", {{"scene1_app", "desk"}});
    Kind->BuildLevel();
    EXPECT_FALSE(H->Widget("background_group/left_background_part_widget"));
    Kind->ShowAppZone(false, "none");
    // The left close-up also follows the anchor of its object group. With no task parameter the
    // scene's own shift of 200 applies, so the expected anchor is 7 + 200 - 171 = 36.
    H->Widget("left_part/objects_group")->SetAnchorLeft(7);
    H->Widget("background_group/right_background_part_widget")->SetVisible(true);
    Kind->ShowAppZone(true, "desk");
    EXPECT_EQ(H->Widget("approaches_group/desk")->GetAnchorLeft(), 7 + 200 - 171);
    EXPECT_EQ(H->Widget("right_part/objects_group")->GetZ(), 602);
    EXPECT_EQ(H->Widget("right_part")->GetZ(), 112);
    EXPECT_EQ(H->Widget("left_part")->GetZ(), 99);
    EXPECT_EQ(H->Widget("background_group")->GetZ(), 111);
    // A view the scene does not have opens nothing and changes nothing.
    H->Lab->ToggleView("desk");
    // Opening a view would set this height to 111, so a value of 5 that survives shows that the
    // unknown name was ignored.
    H->Widget("background_group")->SetZ(5);
    Kind->ShowAppZone(false, "attic");
    EXPECT_EQ(H->Widget("background_group")->GetZ(), 5);
}

TEST_F(DoubleScene, TheHintIsARandomVisibleTwinLeftBeforeRight)
{
    Open(";kite/l1;globe/l1;", ";kite/l1;");
    Kind->BuildLevel();
    Left("globe_l1")->SetVisible(false);
    // Fixes the next draw at 1, the second candidate when counting from 0. The visible twins are
    // the left kite and the right kite, so the right one is chosen.
    StrictRandom()->Draws({1});
    const IWidgetPtr hint = Kind->GetHintTarget();
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint, Right("kite_l1")) << "left kite, then right kite";
    // The globe has no twin: shown, it is still no pair to point at.
    Left("globe_l1")->SetVisible(true);
    // If the globe counted, the left candidates would be kite and globe, and draw 1 would give the
    // globe instead of the right kite.
    StrictRandom()->Draws({1});
    EXPECT_EQ(Kind->GetHintTarget(), Right("kite_l1"));
}

TEST_F(DoubleScene, BothScenesResourcesLoadOnceAndAreFreedSafely)
{
    Open(";kite/l1;", ";kite/l1;");
    Def->Init(H->Engine);
    RightDef->Init(H->Engine);
    // Must come before the merge. Both scenes call their background by the same name, and on a
    // clash the first scene's definition wins, so the right background would be lost without a
    // name of its own.
    TDoubleSceneLevelManager::ChangeSceneResourceName(RightDef, "img_SceneBackground", "img_SceneBackground_right");
    const auto merged = TDoubleSceneLevelManager::CombineResources(Def->GetResourceDefs(), RightDef->GetResourceDefs());
    // The merge adds to the first scene's list and returns that same list, so the first scene now
    // owns the definitions of both.
    ASSERT_EQ(merged, Def->GetResourceDefs());
    // The left scene brings 2 definitions and the right one 3; img_Shared is in both and is kept
    // once, which leaves 4.
    ASSERT_EQ(merged->GetCount(), 4);
    EXPECT_NE(merged->GetItems(TVariant("img_SceneBackground"))->GetResourceString().find("left.jpg"), std::string::npos);
    EXPECT_NE(merged->GetItems(TVariant("img_Shared"))->GetResourceString().find("left_sheet.png"), std::string::npos)
        << "the first scene's definition wins";
    EXPECT_NE(merged->GetItems(TVariant("img_SceneBackground_right"))->GetResourceString().find("right.jpg"),
              std::string::npos);
    EXPECT_TRUE(merged->GetItems(TVariant("img_RightOnly")));
    // Without a first list there is nothing to merge into, so the result is null even though the
    // second list exists.
    EXPECT_EQ(TDoubleSceneLevelManager::CombineResources(nullptr, merged), nullptr);
    merged->LoadResources();
    // Clears what loading wrote, so the counts below see only the freeing.
    H->Engine->Log.clear();
    // Done frees the first scene (with the merged definitions) and then the second.
    Kind->Done();
    // One entry for each scene; both name their resource group "scene", so the lines are the same.
    EXPECT_EQ(std::count(H->Engine->Log.begin(), H->Engine->Log.end(), "FreeResources scene"), 2);
    EXPECT_FALSE(Supports<IResourceDefOwner>(merged)->GetEngine());
    // Done must bear a second call: TearDown calls it again after a test has already done so.
    Kind->Done();
    EXPECT_EQ(std::count(H->Engine->Log.begin(), H->Engine->Log.end(), "FreeResources scene"), 2) << "nothing twice";
}

TEST_F(DoubleScene, AFailedLoadGivesNoResourcesAndDoneFreesNothingButResetsTheBackground)
{
    Open(";kite/l1;", ";kite/l1;");
    Kind->Done();
    // A fresh level that never gets its scenes through Use, so LoadLevel has to find them from the
    // task and cannot.
    Kind = TAbstractObject::Create<TOpenPairsKind>();
    H->Lab->SetLevelManager(Kind);
    Kind->Init(H->Owner());
    EXPECT_FALSE(Kind->LoadLevel()) << "the task names no scene";
    // Building after a failed load must be harmless: with no scenes it makes no background parts.
    Kind->BuildLevel();
    EXPECT_FALSE(H->Widget("background_group/left_background_part_widget"));
    // Stands for a background that an open zone has raised; Done must lower it even when the level
    // has no scenes.
    H->Widget("background_group")->SetZ(111);
    H->Engine->Log.clear();
    Kind->Done();
    EXPECT_EQ(H->Widget("background_group")->GetZ(), 0);
    // Nothing was loaded, so Done must not ask the engine to free anything.
    EXPECT_TRUE(H->Engine->Log.empty());
}

}  // namespace
