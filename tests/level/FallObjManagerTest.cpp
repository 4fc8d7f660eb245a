// The fall manager on the lab with the level's fall templates: clones, zooms, the phases and their
// order, missing templates, the panel item's "fly_obj", pairs of twins, and Done.
#include "tests/levelsupport/LabHarness.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "foundation/core/Variant.h"
#include "foundation/objects/ObjectLoading.h"
#include "level/FallObjManager.h"
#include "tests/levelsupport/RecordingLevelManager.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/levelsupport/TestPanelLayout.h"

namespace {

// The flying picture, show and fall widgetfactory elements of data/widgets/level_templates.xml (its
// last three).
std::string FallTemplates()
{
    std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/data/widgets/level_templates.xml", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    const std::size_t open = all.find("<widgetfactory type=\"WidgetFactory\" name=\"fly_picture\"");
    const std::size_t close = all.find("</widgetfactories>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return {};
    return all.substr(open, close - open);
}

// The one fall template only.
std::string FallTemplateOnly()
{
    const std::string all = FallTemplates();
    return all.substr(all.find("<widgetfactory type=\"WidgetFactory\" name=\"gamefield_find_obj_fall\""));
}

// A level manager that logs the arrivals and answers its focus type; nothing else.
class TArrivalLog : public TRecordingLevelManager {
public:
    TSceneObjectType GetFocusObjectType() override { return FocusType; }
    void ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                              const ISceneObjectLocationPtr& location) override
    {
        Arrivals.push_back((widget ? widget->GetName() : "nil") + " " + (object ? object->GetName() : "nil") + " " +
                           (location ? location->GetName() : "nil"));
    }

    TSceneObjectType FocusType = sot_HiddenObject;
    std::vector<std::string> Arrivals;
};

class FallManager : public TLabTest {
protected:
    void SetUp() override { TLabTest::SetUp(); }
    void TearDown() override
    {
        if (Fall)
            Fall->Done();
        if (Layout)
            Layout->Done();
        TLabTest::TearDown();
    }
    // The lab with the given templates, a test panel layout, the level manager stand-in and a fall
    // manager made by its registered name.
    void Start(const std::string& factories = FallTemplates())
    {
        ASSERT_TRUE(H->LoadXml(TestPanelLabXml(factories)));
        H->Show();
        Layout = TAbstractObject::Create<TTestPanelLayout>();
        H->Owner()->GetPanelGroup()->SetManager(Layout);
        Layout->Init(H->Owner(), -1);
        Level = TAbstractObject::Create<TArrivalLog>();
        H->Lab->SetLevelManager(Level);
        Fall = std::dynamic_pointer_cast<TAbstractFallObjManager>(
            EngineGeneralClasses::CreateNamedObject("AbstractFallObjManager", "FallManager"));
        ASSERT_TRUE(Fall);
        Fall->Init(H->Owner());
    }
    // A scene object's widget made by the lab in a group, with the object at a location.
    IWidgetPtr Place(const std::string& name, TGroupType group, std::int32_t left, std::int32_t top,
                     double zoomX = 1.0)
    {
        auto object = TStubSceneObjectDef::Make(name);
        auto location = object->AddLocation(TStubSceneObjectLocation::Make("l1", "", left, top));
        location->SetZoomX(zoomX);
        Objects.push_back(object);
        return H->Owner()->CreateWidgetForObjectAndLocation(object, location, group, 0);
    }
    // Frames with the fall manager's update, as a level manager runs it, until `done` or a limit.
    template <typename F>
    int RunUntil(F done, int limit = 200)
    {
        for (int i = 1; i <= limit; ++i) {
            H->Frame();
            Fall->Update();
            if (done())
                return i;
        }
        return -1;
    }
    IWidgetPtr Anim(const std::string& name) { return H->Widget("animation_group/" + name); }
    static double Number(const IWidgetPtr& widget, const std::string& name)
    {
        return VarToFloat(widget->GetPropertyValue(name));
    }

    std::shared_ptr<TTestPanelLayout> Layout;
    std::shared_ptr<TArrivalLog> Level;
    std::shared_ptr<TAbstractFallObjManager> Fall;
    std::vector<std::shared_ptr<TStubSceneObjectDef>> Objects;
};

TEST_F(FallManager, ClickedObjectLeavesItsStaticCloneAndItsMovingCloneStartsTransparentAtItsScreenPlace)
{
    Start();
    const IWidgetPtr cup = Place("cup", gt_MainScene, 100, 50, -1.5);
    auto location = Objects.back()->GetLocations()->GetItems(TVariant("l1"));
    location->SetZ(7);
    cup->SetZ(7);
    cup->SetTransparentLevel(200);
    cup->SetPropertyValue("angle", TVariant(30.0));
    Fall->AddFallObj(cup, nullptr);

    EXPECT_TRUE(cup->GetDead());
    const IWidgetPtr still = H->Widget("objects_group/kill_cup_l1_clone0");
    ASSERT_TRUE(still);
    EXPECT_EQ(still->GetZ(), 7);
    EXPECT_EQ(still->GetTransparentLevel(), 200);
    EXPECT_EQ(Number(still, "angle"), 30.0);
    EXPECT_EQ(Number(still, "zoomx"), -1.5);
    EXPECT_EQ(still->GetAnchorLeft(), 100);

    const IWidgetPtr moving = Anim("kill_cup_l1_clone0");
    ASSERT_TRUE(moving);
    EXPECT_EQ(moving->GetTransparentLevel(), 0);
    // The objects group lies at (10, 20).
    EXPECT_EQ(moving->GetAnchorLeft(), 110);
    EXPECT_EQ(moving->GetAnchorTop(), 70);
    EXPECT_TRUE(Anim("kill_cup_l1_0_show"));
    ASSERT_EQ(Fall->GetCount(), 1);
    EXPECT_TRUE(Fall->GetItems()[0].Showing);

    // The static clone swells in the show and its picture flies to the panel (no item: the target is
    // the origin) while the moving clone stays transparent, joins the target and arrives.
    int opaque = 0;
    double swell = 0;
    bool picture = false;
    double lowestLeft = 110;
    EXPECT_GT(RunUntil([&] {
                  opaque = std::max<int>(opaque, moving->GetTransparentLevel());
                  lowestLeft = std::min(lowestLeft, moving->GetAnchorLeft());
                  if (const IWidgetPtr still = H->Widget("objects_group/kill_cup_l1_clone0"))
                      swell = std::max(swell, std::abs(Number(still, "zoomx")));
                  picture = picture || H->Widget("animation_group/kill_cup_l1_0_show/kill_cup_l1_clone0");
                  return !Level->Arrivals.empty();
              }),
              0);
    EXPECT_EQ(opaque, 0);
    EXPECT_GT(swell, 1.9);
    EXPECT_TRUE(picture);
    EXPECT_LT(lowestLeft, 10);
    EXPECT_TRUE(moving->GetDead());
    EXPECT_EQ(Level->Arrivals, (std::vector<std::string>{"cup_l1 cup l1"}));
    EXPECT_EQ(Fall->GetCount(), 0);
    EXPECT_FALSE(H->Widget("objects_group/kill_cup_l1_clone0")) << "the static clone leaves in the show";
}

TEST_F(FallManager, SourceGivesTheStartAndItsZoomMadeWholeAndPositive)
{
    Start();
    struct TCase {
        double zoom;
        double whole;
    };
    for (const TCase& c : {TCase{0.5, 0}, TCase{1.5, 2}, TCase{-1, 1}, TCase{2.5, 2}}) {
        SCOPED_TRACE(c.zoom);
        const IWidgetPtr found = Place("key" + std::to_string(Objects.size()), gt_Approaches, 5, 5);
        const IWidgetPtr source = Place("src" + std::to_string(Objects.size()), gt_MainScene, 200, 300, c.zoom);
        ASSERT_TRUE(found && source);
        Fall->AddFallObj(found, source);
        const TFallItem::TItem& entry = (*Fall->GetItems().back().Entries)[0];
        EXPECT_EQ(entry.ZoomX, c.whole);
        EXPECT_EQ(entry.ZoomY, 1.0);
        EXPECT_EQ(entry.X, 210);
        EXPECT_EQ(entry.Y, 320);
        EXPECT_FALSE(found->GetDead());
        EXPECT_FALSE(source->GetDead());
    }
}

TEST_F(FallManager, ItemsArriveInTheOrderTheirAnimationsEnd)
{
    Start();
    Fall->AddFallObj(Place("cup", gt_MainScene, 10, 10), nullptr);
    Fall->AddFallObj(Place("book", gt_MainScene, 60, 10), nullptr);
    ASSERT_EQ(Fall->GetCount(), 2);
    // The second item's phases end first.
    Fall->GetItems()[1].ShowWidget->SetDead(true);
    Fall->Update();
    ASSERT_TRUE(Fall->GetItems()[1].Falling);
    EXPECT_TRUE(Fall->GetItems()[0].Showing);
    Fall->GetItems()[1].FallWidget->SetDead(true);
    Fall->Update();
    EXPECT_EQ(Level->Arrivals, (std::vector<std::string>{"book_l1 book l1"}));
    EXPECT_GT(RunUntil([&] { return Level->Arrivals.size() == 2; }), 0);
    EXPECT_EQ(Level->Arrivals.back(), "cup_l1 cup l1");
}

TEST_F(FallManager, MissingTemplatesArePassedAtTheNextUpdate)
{
    Start(FallTemplateOnly());
    Fall->AddFallObj(Place("cup", gt_MainScene, 10, 10), nullptr);
    ASSERT_EQ(Fall->GetCount(), 1);
    EXPECT_FALSE(Fall->GetItems()[0].ShowWidget);
    Fall->Update();
    ASSERT_EQ(Fall->GetCount(), 1);
    EXPECT_TRUE(Fall->GetItems()[0].Falling);
    EXPECT_TRUE(Anim("kill_cup_l1_0_fall"));
    EXPECT_TRUE(Level->Arrivals.empty());

    Fall->Done();
    ASSERT_TRUE(H->LoadXml(TestPanelLabXml()));
    H->Show();
    H->Lab->SetLevelManager(Level);
    Fall->Init(H->Owner());
    Fall->AddFallObj(Place("book", gt_MainScene, 10, 10), nullptr);
    EXPECT_TRUE(Level->Arrivals.empty());
    Fall->Update();
    EXPECT_EQ(Level->Arrivals, (std::vector<std::string>{"book_l1 book l1"}));
    EXPECT_EQ(Fall->GetCount(), 0);
}

// A panel check during the flight keeps the item out of view; on arrival it is judged again where it
// stands, so an item that stays in the panel (its count above 0, as the stand-in level manager
// leaves it) can be found again, and one beyond the visible width stays out of view.
TEST_F(FallManager, PanelItemFliesFromTheFindToTheArrival)
{
    const struct {
        TSceneObjectType focus;
        std::int32_t itemLeft;
        bool activeAfter;
    } cases[] = {{sot_HiddenObject, 0, true}, {sot_DisposableObject, 0, true}, {sot_HiddenObject, 450, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.focus) + " at " + std::to_string(c.itemLeft));
        Start();
        Level->FocusType = c.focus;
        const IWidgetPtr cup = Place("cup", gt_MainScene, 10, 10);
        Layout->SetCurX(c.itemLeft);
        Layout->AddItemForObj(Objects.back());
        const IWidgetPtr item = Layout->GetWidgetInPanelByObj(Objects.back());
        ASSERT_TRUE(item);
        Fall->AddFallObj(cup, nullptr);
        EXPECT_EQ(Number(item, "fly_obj"), 1);
        EXPECT_EQ(item->GetVisible(), c.focus != sot_DisposableObject);
        // The panel keeps a flying item out of view.
        Layout->CheckVisibleItemByWidget(item, 0);
        EXPECT_FALSE(Layout->IsObjActive(Objects.back()));
        ASSERT_GT(RunUntil([&] {
                      EXPECT_EQ(Number(item, "fly_obj"), Level->Arrivals.empty() ? 1 : 0);
                      return !Level->Arrivals.empty();
                  }),
                  0);
        EXPECT_TRUE(item->GetVisible());
        EXPECT_EQ(Layout->IsObjActive(Objects.back()), c.activeAfter);
        Fall->Done();
        Layout->Done();
        Objects.clear();
    }
}

TEST_F(FallManager, PairsClonesFaceTheSameWayAndArriveLeftFirst)
{
    Start();
    Level->FocusType = sot_IdenticalObject;
    const IWidgetPtr left = Place("vase", gt_LeftScene, 40, 30, -1.0);
    const IWidgetPtr right = Place("twin", gt_RightScene, 40, 30, 1.0);
    ASSERT_TRUE(left && right);
    Fall->AddDoubleFallObj(left, right, nullptr, nullptr);
    const IWidgetPtr clone0 = Anim("kill_vase_l1_clone0");
    const IWidgetPtr clone1 = Anim("kill_vase_l1_clone1");
    ASSERT_TRUE(clone0 && clone1);
    EXPECT_EQ(Number(clone0, "zoomx"), -1);
    EXPECT_EQ(Number(clone1, "zoomx"), -1);
    EXPECT_TRUE(H->Widget("left_part/objects_group/kill_vase_l1_clone0"));
    EXPECT_TRUE(H->Widget("right_part/objects_group/kill_vase_l1_clone1"));
    EXPECT_GT(RunUntil([&] { return !Level->Arrivals.empty(); }), 0);
    EXPECT_EQ(Level->Arrivals, (std::vector<std::string>{"vase_l1 vase l1", "twin_l1 twin l1"}));

    // With the twins as their own sources both zooms come out whole and positive.
    const IWidgetPtr second = Place("bowl", gt_LeftScene, 80, 30, -1.0);
    const IWidgetPtr secondTwin = Place("bowl2", gt_RightScene, 80, 30, 1.0);
    Fall->AddDoubleFallObj(second, secondTwin, second, secondTwin);
    EXPECT_EQ(Number(Anim("kill_bowl_l1_clone0"), "zoomx"), 1);
    EXPECT_EQ(Number(Anim("kill_bowl_l1_clone1"), "zoomx"), 1);
    Fall->AddDoubleFallObj(nullptr, secondTwin, nullptr, nullptr);
    EXPECT_EQ(Fall->GetCount(), 1);
}

// A right-half twin's clones stand on it and its flight starts where the screen shows it; the show
// finds each static clone by its half's path.
TEST_F(FallManager, RightHalfClonesStandOnTheTwinAndTheShowFindsThemByTheirHalf)
{
    Start(R"(<widgetfactory type="WidgetFactory" name="gamefield_find_obj_show"><widgetstring>
        <widget type="group_widget" name="%name_clone0%_show" visible="no" extraparams="\near0=%near_clone0%\near1=%near_clone1%"><widgets/></widget>
        </widgetstring></widgetfactory>)");
    Level->FocusType = sot_IdenticalObject;
    H->Widget("right_part")->AddProperty("shiftleft", TVariant(std::int32_t(100)));
    const IWidgetPtr left = Place("vase", gt_LeftScene, 140, 30);
    const IWidgetPtr right = Place("vase", gt_RightScene, 150, 40);
    Fall->AddDoubleFallObj(left, right, left, right);
    const IWidgetPtr still = H->Widget("right_part/objects_group/kill_vase_l1_clone1");
    ASSERT_TRUE(still);
    EXPECT_EQ(still->GetAnchorLeft(), 150);
    EXPECT_EQ(H->Widget("left_part/objects_group/kill_vase_l1_clone0")->GetAnchorLeft(), 140);
    EXPECT_EQ(Anim("kill_vase_l1_clone1")->GetAnchorLeft(), 512 + 150 - 100);
    EXPECT_EQ(Anim("kill_vase_l1_clone0")->GetAnchorLeft(), 140);
    const IWidgetPtr show = Anim("kill_vase_l1_0_show");
    ASSERT_TRUE(show);
    EXPECT_EQ(VarToStr(show->GetPropertyValue("near0")), "left_part/objects_group/kill_vase_l1_clone0");
    EXPECT_EQ(VarToStr(show->GetPropertyValue("near1")), "right_part/objects_group/kill_vase_l1_clone1");
    EXPECT_EQ(H->Widget(VarToStr(show->GetPropertyValue("near1"))), still);
}

TEST_F(FallManager, DoneEndsEveryItemWithoutReportingAndIsSafeTwice)
{
    Start();
    Fall->AddFallObj(Place("cup", gt_MainScene, 10, 10), nullptr);
    Fall->AddFallObj(Place("book", gt_MainScene, 60, 10), nullptr);
    const IWidgetPtr show = Fall->GetItems()[0].ShowWidget;
    ASSERT_TRUE(show);
    Fall->Done();
    EXPECT_EQ(Fall->GetCount(), 0);
    EXPECT_TRUE(show->GetDead());
    EXPECT_FALSE(Anim("kill_cup_l1_0_show"));
    Fall->Done();
    Fall->Update();
    H->Frames(50);
    EXPECT_TRUE(Level->Arrivals.empty());
    // Without an owner nothing is bound and nothing happens.
    Fall->AddFallObj(Place("key", gt_MainScene, 10, 10), nullptr);
    Fall->Update();
    EXPECT_TRUE(Level->Arrivals.empty());
}

}  // namespace
