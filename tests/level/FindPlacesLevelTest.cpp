// The places level kind: registered with its panel for quest tasks, a click that starts no fall and
// no popup, "do_names" kept in step with where an object was really put, and the hint that prefers
// active areas which give or take an object.
#include "tests/levelsupport/TestLevelKind.h"

#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "level/FallObjManager.h"
#include "level/FindPlacesLevelManager.h"
#include "level/FindPlacesPanel.h"
#include "level/LevelClasses.h"
#include "model/ManagerClassNames.h"
#include "tests/levelsupport/DemoLevelLab.h"

namespace {

// The places kind over a scene given instead of loaded.
class TOpenPlacesKind : public TFindPlacesLevelManager {
public:
    void Use(const ISceneDefPtr& sceneDef, const IUGDScenePtr& scene)
    {
        m_sceneDef = sceneDef;
        m_ugdScene = scene;
    }
    using TFindPlacesLevelManager::FallManager;
    using TFindPlacesLevelManager::SetAsDiscoveredObjInScene;
};

// A cup to put on its places; a door whose object takes and whose place adds to the panel (two
// chances), a hatch whose place drags (one), a gate that only shows something (none).
const std::string PlacesScene = R"(<scene_def>
  <object_defs>
    <object_def name="cup" objecttype="4" width="20" height="20">
      <locations><location name="shelf"/><location name="table"/><location name="window"/></locations>
    </object_def>
    <object_def name="door" objecttype="6">
      <actions><action condition_type="1" action_type="3" action_string="x"/><action condition_type="1" action_type="7" action_string="cup"/></actions>
      <locations><location name="l1"><actions><action condition_type="1" action_type="6" action_string="cup"/></actions></location></locations>
    </object_def>
    <object_def name="hatch" objecttype="6">
      <locations><location name="l1"><actions><action condition_type="1" action_type="5" action_string="cup"/></actions></location></locations>
    </object_def>
    <object_def name="gate" objecttype="6">
      <actions><action condition_type="1" action_type="3" action_string="x"/></actions>
      <locations><location name="l1"/></locations>
    </object_def>
  </object_defs>
</scene_def>)";

class FindPlacesLevel : public TLevelKindTest {
protected:
    void TearDown() override
    {
        if (Kind)
            Kind->Done();
        Kind.reset();
        TLevelKindTest::TearDown();
    }
    void Open(const std::vector<std::pair<std::string, std::string>>& lists)
    {
        Start(PlacesScene);
        if (HasFatalFailure())
            return;
        Scene->SetGenerated(true);
        for (const auto& [name, value] : lists)
            Scene->SetParam(name, TVariant(value));
        Kind = TAbstractObject::Create<TOpenPlacesKind>();
        H->Lab->SetLevelManager(Kind);
        Kind->Init(H->Owner());
        Kind->Use(Def, Scene);
        StrictRandom();
        Kind->BuildLevel();
    }
    std::string Text(const std::string& name) { return VarToStr(Scene->GetParam(name)); }

    std::shared_ptr<TOpenPlacesKind> Kind;
};

TEST(FindPlacesKind, AQuestTaskIsPlayedByThePlacesKindAndItsInventory)
{
    RegisterLevelClasses();
    const ILevelManagerPtr level = Supports<ILevelManager>(
        EngineGeneralClasses::CreateNamedObject(std::string(LevelManagerClassName(tt_Quest)), "Level"));
    ASSERT_TRUE(std::dynamic_pointer_cast<TFindPlacesLevelManager>(level));
    level->Init(nullptr);
    level->BuildLevel();
    EXPECT_EQ(level->GetFocusObjectType(), sot_DisposableObject);
    level->Done();
    EXPECT_TRUE(std::dynamic_pointer_cast<TFindPlacesPanelManager>(
        EngineGeneralClasses::CreateNamedObject(std::string(PanelManagerClassName(tt_Quest)), "Panel")));
}

TEST_F(FindPlacesLevel, AClickStartsNoFallAndNoPopup)
{
    Open({{"do_names", ";cup/shelf;"}, {"aa_names", ";door/l1;"}});
    const IWidgetPtr place = H->Widget("objects_group/cup_shelf");
    ASSERT_TRUE(place);
    Kind->ClickSceneObjectWidget(place, Object("cup"), Location("cup", "shelf"), TPoint{100, 100});
    EXPECT_EQ(std::dynamic_pointer_cast<TAbstractFallObjManager>(Kind->FallManager())->GetCount(), 0);
    const IWidgetCollectionPtr animations = H->Owner()->GetGroupWidget(gt_LevelAnim)->GetWidgets();
    EXPECT_EQ(animations->GetCount(), 0);
}

TEST_F(FindPlacesLevel, OnArrivalTheItemIsShownAgainWhereItIsInView)
{
    Open({{"do_names", ";cup/shelf;"}});
    const IWidgetPtr item = Layout->GetWidgetInPanelByObj(Object("cup"));
    ASSERT_TRUE(item);
    item->SetVisible(false);
    Kind->ObjectArrivedInPanel(nullptr, Object("cup"), Location("cup", "shelf"));
    EXPECT_TRUE(item->GetVisible());
    // Its flying picture lands: the item is no longer flying and is shown, usable.
    item->SetPropertyValue("fly_obj", TVariant(1));
    Kind->ObjectArrivedInPanel(nullptr, Object("cup"), Location("cup", "shelf"));
    EXPECT_TRUE(item->GetVisible());
    EXPECT_TRUE(Layout->IsObjActive(Object("cup")));
    // A copy still carried: it stays out of view.
    const auto lab = H->Lab;
    ASSERT_TRUE(lab);
    lab->SetMovingObjDef(Object("cup"));
    item->SetPropertyValue("fly_obj", TVariant(1));
    Kind->ObjectArrivedInPanel(nullptr, Object("cup"), Location("cup", "shelf"));
    EXPECT_FALSE(item->GetVisible());
    lab->SetMovingObjDef(nullptr);
}

TEST_F(FindPlacesLevel, DoNamesFollowsWhereTheObjectWasReallyPut)
{
    struct TCase {
        const char* names;
        const char* sequence;
        const char* place;
        const char* expected;
    };
    const TCase cases[] = {
        // A listed place: nothing changes.
        {";cup/shelf;cup/table;", ";", "table", ";cup/shelf;cup/table;"},
        // An unlisted place takes the first listed one still free.
        {";cup/shelf;cup/table;", ";", "window", ";cup/table;cup/window;"},
        {";cup/shelf;cup/table;", ";cup/shelf;", "window", ";cup/shelf;cup/window;"},
        // The only listed one is already in the sequence.
        {";cup/shelf;", ";cup/shelf;", "window", ";cup/shelf;"},
    };
    Open({{"do_names", ";cup/shelf;"}});
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.names) + " " + c.sequence + " " + c.place);
        Scene->SetParam("do_names", TVariant(std::string(c.names)));
        Scene->SetParam("names_activate_sequence", TVariant(std::string(c.sequence)));
        Kind->SetAsDiscoveredObjInScene(Scene, Object("cup"), Location("cup", c.place));
        EXPECT_EQ(Text("do_names"), c.expected);
    }
    // Without a scene record or a location nothing changes.
    EXPECT_FALSE(Kind->SetAsDiscoveredObjInScene(nullptr, Object("cup"), Location("cup", "table")));
    EXPECT_FALSE(Kind->SetAsDiscoveredObjInScene(Scene, Object("cup"), nullptr));
}

TEST_F(FindPlacesLevel, TheHintPrefersAreasThatGiveOrTakeAnObjectCountingObjectAndPlaceApart)
{
    Open({{"aa_names", ";gate/l1;door/l1;hatch/l1;"}, {"do_names", ";cup/shelf;"}});
    ASSERT_TRUE(H->Widget("objects_group/door_l1"));
    ASSERT_TRUE(H->Widget("objects_group/cup_shelf")->GetMouseStop());
    // The candidates: door, door, hatch; also with the cup in the hand and a place of it free.
    auto random = StrictRandom();
    random->Draw(1, 3).Draw(2, 3).Draw(0, 3);
    EXPECT_EQ(Kind->GetHintTarget()->GetName(), "door_l1");
    EXPECT_EQ(Kind->GetHintTarget()->GetName(), "hatch_l1");
    H->Lab->SetMovingObjDef(Object("cup"));
    EXPECT_EQ(Kind->GetHintTarget()->GetName(), "door_l1");
    H->Lab->SetMovingObjDef(nullptr);
    EXPECT_EQ(random->Left(), 0u);
}

TEST_F(FindPlacesLevel, WithoutAnAreaThatHandsObjectsTheHintIsTheSingleSceneTarget)
{
    Open({{"aa_names", ";gate/l1;"}, {"do_names", ";cup/shelf;"}});
    auto random = StrictRandom();
    // The single-scene search: the cup's panel item is visible, its place takes the mouse.
    random->Draw(0, 3);
    const IWidgetPtr target = Kind->GetHintTarget();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetName(), "cup_shelf");
}

}  // namespace
