// The inventory of a places level on the lab: the row and its arrows after ScrollInit, scrolling
// by whole items both ways, the landing place of a collected picture, the hover label, the count
// badges (a second copy, a narrow picture widened, copies counted from the activation sequence,
// the dragged copy), the slide of the row when an item is used up, and the reading of its settings.
#include "tests/levelsupport/LabHarness.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "level/FindPlacesPanel.h"
#include "model/UserGameData.h"
#include "tests/levelsupport/DemoLevelTemplates.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/levelsupport/TestPanelLayout.h"
#include "tests/widgetsupport/RecordingEngine.h"

namespace {

std::string PlacesFactory(const std::string& name, const std::string& widget)
{
    return "<widgetfactory type=\"WidgetFactory\" name=\"" + name + "\"><widgetstring>" + widget +
           "</widgetstring></widgetfactory>";
}

// An item whose picture takes the mouse, with a hidden 60-pixel badge; a recorder for the scroll
// animation (its target as "target") and a label that keeps its text as "caption".
const std::string PlacesFactories =
    PlacesFactory("panel_item_disposable_create",
                  R"(<widget type="group_widget" name="%name%" visible="yes" anchor_left="%left%" anchor_top="%top%"
        extraparams="\fly_obj=0"><widgets>
        <widget type="test_box" name="inner_widget" visible="yes" mousestop="yes" width="%width%" height="%height%"/>
        <widget type="test_box" name="count_bar" visible="no" width="60" height="10"/>
        <widget type="test_box" name="count_text" visible="no" width="10" height="10" extraparams="\text=0"/>
        </widgets></widget>)") +
    PlacesFactory("panel_item_scroll", R"(<widget type="group_widget" name="panel_item_scroll_%name%" visible="no"
        extraparams="\target=%anchor_left%"><widgets/></widget>)") +
    PlacesFactory("item_name_label", R"(<widget type="group_widget" name="item_name_label" visible="yes"
        extraparams="\x=%x%\caption=%text%"><widgets><widget type="test_box" name="text" visible="yes" width="30" height="10"/></widgets></widget>)");

IWidgetPtr PlacesWidget(const std::string& xml)
{
    return Supports<IWidget>(
        EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(xml)));
}

const std::string PlacesSettings = R"(\disposable_items_interval=10\disposable_all_items_max_width=300)"
                                   R"(\disposable_max_height=100\disposable_max_width=100)"
                                   R"(\disposable_items_add_type=1\disposable_items_move_speed=2)";

class FindPlacesPanel : public TLabTest {
protected:
    void TearDown() override
    {
        if (Manager)
            Manager->Done();
        TLabTest::TearDown();
    }
    void Start(const std::string& settings = PlacesSettings)
    {
        std::string factories = PlacesFactories + ExtraFactories;
        if (!PlacesScrollTemplate.empty()) {
            const std::size_t at = factories.find("<widgetfactory type=\"WidgetFactory\" name=\"panel_item_scroll\"");
            factories.replace(at, factories.find("</widgetfactory>", at) + 16 - at, PlacesScrollTemplate);
        }
        std::string xml = TestPanelLabXml(factories);
        const std::string panel = R"(<widget type="obj_list_panel" name="ui_obj_list_panel" visible="yes")";
        xml.replace(xml.find(panel), panel.size(), panel + " extraparams=\"" + settings + "\"");
        const std::string labels = R"(<widget type="group_widget" name="item_labels" visible="yes"><widgets/></widget>)";
        xml.replace(xml.find(labels), labels.size(),
                    labels + R"(<widget type="test_box" name="button_inventory_scroll_left" visible="yes"/>
                    <widget type="test_box" name="button_inventory_scroll_right" visible="no"/>)");
        ASSERT_TRUE(H->LoadXml(xml));
        H->Show();
        Panel = H->Owner()->GetPanelGroup();
        Manager = std::dynamic_pointer_cast<TFindPlacesPanelManager>(
            EngineGeneralClasses::CreateNamedObject("PanelManagerFindPlaces", "Panel"));
        ASSERT_TRUE(Manager);
        Panel->SetManager(Manager);
        Manager->Init(H->Owner(), -1);
    }
    std::shared_ptr<TStubSceneObjectDef> Add(const std::string& name, std::int32_t width = 100,
                                             std::int32_t height = 100, const std::string& caption = "")
    {
        auto object = TStubSceneObjectDef::Make(name, sot_DisposableObject, width, height);
        object->SetCaptionString(caption);
        Manager->AddItemForObj(object);
        Objects.push_back(object);
        return object;
    }
    void AddFive()
    {
        for (const char* name : {"a", "b", "c", "d", "e"})
            Add(name);
    }
    // Three items of 60 laid out on the started panel and settled; the first of them.
    std::shared_ptr<TStubSceneObjectDef> StartWithThreeSettled()
    {
        Start();
        const auto first = Add("a", 60, 60);
        Add("b", 60, 60);
        Add("c", 60, 60);
        Manager->ScrollInit();
        H->Frames(20);
        return first;
    }
    IWidgetPtr Item(std::int32_t index) { return Manager->GetItems().at(static_cast<std::size_t>(index)).Widget; }
    bool Active(std::int32_t index) { return Manager->GetItems().at(static_cast<std::size_t>(index)).Active; }
    // The left a scroll animation was made to send the item to.
    double Target(const std::string& name)
    {
        const IWidgetPtr scroll = Panel->GetWidget("panel_item_scroll_" + name);
        return scroll ? VarToFloat(scroll->GetPropertyValue("target")) : -1.0;
    }
    bool Arrow(const std::string& side) { return H->Widget("ui_group/button_inventory_scroll_" + side)->GetVisible(); }
    int MoveSounds()
    {
        return static_cast<int>(std::count_if(H->Engine->PlayedSounds.begin(), H->Engine->PlayedSounds.end(),
                                              [](const TSoundCall& call) { return call.Name == "sound_panel_items_move"; }));
    }
    // The demo's "panel_item_scroll" factory, or nothing.
    static std::string DemoScrollTemplate()
    {
        std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/data/widgets/level_templates.xml", std::ios::binary);
        std::ostringstream all;
        all << file.rdbuf();
        const std::string text = all.str();
        const std::size_t open = text.find("<widgetfactory type=\"WidgetFactory\" name=\"panel_item_scroll\"");
        const std::size_t close = text.find("</widgetfactory>", open);
        if (open == std::string::npos || close == std::string::npos)
            return {};
        return text.substr(open, close + 16 - open);
    }
    // A point of the screen over the panel's point (x, y).
    static TPoint OverPanel(std::int32_t x, std::int32_t y) { return TPoint{16 + x, 612 + y}; }

    // The demo's scroll template in place of the recorder, when set.
    std::string PlacesScrollTemplate;
    // Factories the lab gets besides the inventory's.
    std::string ExtraFactories;
    IItemListPanelWidgetPtr Panel;
    std::shared_ptr<TFindPlacesPanelManager> Manager;
    std::vector<std::shared_ptr<TStubSceneObjectDef>> Objects;
};

TEST_F(FindPlacesPanel, ScrollInitLaysTheRowOutAndSetsTheArrows)
{
    Start();
    AddFive();
    Manager->ScrollInit();
    EXPECT_EQ(Manager->GetShift(), 0);
    const double places[] = {10, 120, 230, 340, 450};
    for (std::int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Item(i)->GetAnchorLeft(), places[i]);
        EXPECT_EQ(Target(Item(i)->GetName()), places[i]);
        EXPECT_EQ(Active(i), i < 2);
        EXPECT_EQ(Item(i)->GetVisible(), i < 2);
    }
    EXPECT_TRUE(Arrow("right"));
    EXPECT_FALSE(Arrow("left"));
    // The items take the mouse and can be dragged.
    EXPECT_TRUE(Manager->NeedProcessMouse());
    EXPECT_TRUE(Manager->CanDragItemWidgets());
    EXPECT_TRUE(Item(0)->GetMouseStop());
}

TEST_F(FindPlacesPanel, ScrollingMovesByWholeItemsAndStopsAtTheEnd)
{
    Start();
    AddFive();
    Manager->ScrollInit();
    // At 0 the left arrow only plays the sound.
    Manager->ScrollLeft(nullptr);
    EXPECT_EQ(Manager->GetShift(), 0);
    EXPECT_EQ(MoveSounds(), 1);

    Manager->ScrollRight(nullptr);
    EXPECT_EQ(Manager->GetShift(), 1);
    EXPECT_TRUE(Arrow("left"));
    // The item scrolled out goes to the left of the panel and is hidden at once.
    EXPECT_EQ(Target("a"), -110);
    EXPECT_FALSE(Active(0));
    EXPECT_EQ(Target("b"), 10);
    EXPECT_TRUE(Active(2));
    EXPECT_TRUE(Arrow("right"));

    Manager->ScrollRight(nullptr);
    Manager->ScrollRight(nullptr);
    EXPECT_EQ(Manager->GetShift(), 3);
    // The rest fits: the right arrow hides, and pressing it scrolls nothing.
    EXPECT_FALSE(Arrow("right"));
    H->Widget("ui_group/button_inventory_scroll_right")->SetVisible(true);
    Manager->ScrollRight(nullptr);
    EXPECT_EQ(Manager->GetShift(), 3);
    EXPECT_FALSE(Arrow("right"));
    EXPECT_EQ(MoveSounds(), 5);

    Manager->ScrollLeft(nullptr);
    Manager->ScrollLeft(nullptr);
    Manager->ScrollLeft(nullptr);
    EXPECT_EQ(Manager->GetShift(), 0);
    EXPECT_FALSE(Arrow("left"));
    EXPECT_EQ(Target("a"), 10);
}

TEST_F(FindPlacesPanel, ScrollingRightNeverPassesTheLastItem)
{
    // Items of no width with no interval: the excess is never used up.
    Start(R"(\disposable_items_interval=0\disposable_all_items_max_width=-5\disposable_max_height=0)"
          R"(\disposable_max_width=0\disposable_items_add_type=1\disposable_items_move_speed=2)");
    for (const char* name : {"a", "b", "c"})
        Add(name, 0, 0);
    for (int i = 0; i < 5; ++i)
        Manager->ScrollRight(nullptr);
    EXPECT_EQ(Manager->GetShift(), 2);
}

TEST_F(FindPlacesPanel, ACollectedPictureLandsAfterTheVisibleItemsOrAtTheRightEdge)
{
    Start();
    Add("a");
    const auto b = Add("b");
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    Manager->PreparePlaceParamsForObj(b, params);
    // Inside the visible part: the centre of its place at 120 (the panel stands at 16, 612).
    EXPECT_EQ(params->GetParamValue("endposx", TVariant()).AsInteger(), 16 + 120 + 50);
    EXPECT_EQ(params->GetParamValue("endposy", TVariant()).AsInteger(), 612 + 50);
    EXPECT_DOUBLE_EQ(VarToFloat(params->GetParamValue("endzoomx", TVariant())), 1.0);
    EXPECT_DOUBLE_EQ(VarToFloat(params->GetParamValue("endzoomy", TVariant())), 1.0);
    EXPECT_FALSE(Item(1)->GetVisible());

    const auto c = Add("c");
    Manager->PreparePlaceParamsForObj(c, params);
    EXPECT_EQ(Item(2)->GetAnchorLeft(), 230);
    EXPECT_EQ(params->GetParamValue("endposx", TVariant()).AsInteger(), 16 + 300);

    // A mirrored item lands with a whole, positive zoom.
    Item(2)->SetPropertyValue("zoomx", TVariant(-0.6));
    Manager->PreparePlaceParamsForObj(c, params);
    EXPECT_DOUBLE_EQ(VarToFloat(params->GetParamValue("endzoomx", TVariant())), 1.0);
}

TEST_F(FindPlacesPanel, PlacingAnObjectScrollsBackWhenEverythingFitsAndKeepsItsName)
{
    Start();
    const auto a = Add("a");
    Add("b");
    Add("c");
    Manager->ScrollInit();
    Manager->ScrollRight(nullptr);
    ASSERT_EQ(Manager->GetShift(), 1);
    // 300 wide with three items: not all fit yet.
    Manager->HighlightItemByObj(a);
    EXPECT_EQ(Manager->GetShift(), 1);
    Manager->DeleteItemByObj(a);
    H->Frames(3);
    ASSERT_EQ(Manager->GetItemsCount(), 2);
    Manager->HighlightItemByObj(Objects[1]);
    EXPECT_EQ(Manager->GetShift(), 0);
    EXPECT_EQ(Manager->GetPlacedNames(), "a;b;");
}

TEST_F(FindPlacesPanel, TheHoverLabelNamesAKnownItemAndGoesOffThePanel)
{
    Start();
    Add("a", 100, 100, "Cup");
    Add("b", 100, 100, "unknown_item");
    Add("c", 100, 80, "%unknown_item%");
    Manager->ScrollInit();
    const IWidgetPtr labels = H->Widget("ui_group/item_labels");
    auto label = [&] { return labels->GetWidget("item_name_label"); };

    Manager->OnMouseMove(OverPanel(60, 50), 0);
    EXPECT_EQ(Manager->GetHoverName(), "a");
    ASSERT_TRUE(label());
    EXPECT_EQ(VarToStr(label()->GetPropertyValue("caption")), "Cup");
    EXPECT_DOUBLE_EQ(VarToFloat(label()->GetPropertyValue("x")), 10 + 50);

    // Neither form of the unknown item gets a label, nor keeps the last one.
    for (const TPoint point : {OverPanel(170, 50), OverPanel(20 + 230, 50)}) {
        Manager->OnMouseMove(point, 0);
        EXPECT_FALSE(label());
    }
    Manager->OnMouseMove(OverPanel(60, 50), 0);
    ASSERT_TRUE(label());
    Manager->OnMouseMove(OverPanel(60, 300), 0);
    EXPECT_FALSE(label());
    EXPECT_EQ(Manager->GetHoverName(), "");
}

TEST_F(FindPlacesPanel, ASecondCopyShowsTheBadgeAndANarrowPictureWidensItsItem)
{
    Start();
    const auto a = Add("a", 40, 40);
    Add("b");
    ASSERT_EQ(Item(1)->GetAnchorLeft(), 60);
    Manager->AddItemForObj(a);
    EXPECT_EQ(Manager->GetItems()[0].Count, 2);
    const IWidgetPtr bar = Item(0)->GetWidget("count_bar");
    const IWidgetPtr text = Item(0)->GetWidget("count_text");
    EXPECT_TRUE(bar->GetVisible());
    EXPECT_TRUE(text->GetVisible());
    EXPECT_EQ(VarToStr(text->GetPropertyValue("text")), "2");
    // The picture moves 20 to the right under the 60-pixel bar, and the item after it as well.
    EXPECT_EQ(Item(0)->GetWidget("inner_widget")->GetAnchorLeft(), 20);
    EXPECT_EQ(Item(1)->GetAnchorLeft(), 80);
    // The 40-pixel picture stands 30 lower than the row: the badge rises to the row's top.
    EXPECT_EQ(Item(0)->GetAnchorTop(), 30);
    EXPECT_EQ(bar->GetAnchorTop(), -30);
    EXPECT_EQ(text->GetAnchorTop(), -30);

    // Taken out, the item shows one less.
    Manager->GetOutWidget(Item(0));
    EXPECT_FALSE(text->GetVisible());
    EXPECT_EQ(Manager->GetItems()[0].Count, 2);
}

TEST_F(FindPlacesPanel, CopiesStillInTheSceneAreCountedFromTheSequenceAlsoOnTheDraggedCopy)
{
    Start();
    auto scene = TAbstractObject::Create<TUGDScene>();
    scene->SetParam("names_activate_sequence", TVariant(std::string(";cup/l1;")));
    H->Lab->SetUGDScene(scene);
    auto cup = TStubSceneObjectDef::Make("cup", sot_DisposableObject, 100, 100);
    cup->SetLocationsAllEnabled(true);
    for (const char* name : {"l1", "l2", "l3", "l4"})
        cup->AddLocation(TStubSceneObjectLocation::Make(name));
    // Widgets of the scene for l1 to l3; l4 has none.
    const IWidgetCollectionPtr field = H->Widget("objects_group")->GetWidgets();
    for (const char* name : {"cup_l1", "cup_l2", "cup_l3"}) {
        const IWidgetPtr box = PlacesWidget(std::string("<widget type=\"test_box\" name=\"") + name + "\"/>");
        ASSERT_TRUE(box);
        field->Add(box);
    }
    // The copy being dragged, with its own badge.
    const IWidgetPtr moving = PlacesWidget(
        R"(<widget type="group_widget" name="moving"><widgets><widget type="group_widget" name="inner"><widgets>
          <widget type="test_box" name="count_bar" visible="no"/>
          <widget type="test_box" name="count_text" visible="no" extraparams="\text=0"/></widgets></widget></widgets></widget>)");
    ASSERT_TRUE(moving);
    H->Lab->SetMovingWidget(moving);
    H->Lab->SetMovingObjDef(cup);

    Manager->AddItemForObj(cup);
    const IWidgetPtr item = Manager->GetWidgetInPanelByObj(cup);
    ASSERT_TRUE(item);
    // l2 and l3 wait: l1 is in the sequence and l4 has no widget.
    EXPECT_TRUE(item->GetWidget("count_bar")->GetVisible());
    EXPECT_EQ(VarToStr(item->GetWidget("count_text")->GetPropertyValue("text")), "2");
    EXPECT_TRUE(moving->GetWidget("inner/count_bar")->GetVisible());
    EXPECT_EQ(VarToStr(moving->GetWidget("inner/count_text")->GetPropertyValue("text")), "2");

    // One left: the item's badge goes; the dragged copy's bar stays and shows the one.
    scene->SetParam("names_activate_sequence", TVariant(std::string(";cup/l1;cup/l2;")));
    Manager->UpdateCountersOfItem();
    EXPECT_FALSE(item->GetWidget("count_bar")->GetVisible());
    EXPECT_FALSE(item->GetWidget("count_text")->GetVisible());
    EXPECT_TRUE(moving->GetWidget("inner/count_bar")->GetVisible());
    EXPECT_EQ(VarToStr(moving->GetWidget("inner/count_text")->GetPropertyValue("text")), "1");
}

TEST_F(FindPlacesPanel, TheDemoScrollTemplateMovesTheItemToItsNewPlace)
{
    PlacesScrollTemplate = DemoScrollTemplate();
    ASSERT_FALSE(PlacesScrollTemplate.empty());
    Start();
    AddFive();
    Manager->ScrollInit();
    Manager->ScrollRight(nullptr);
    Manager->ScrollRight(nullptr);
    Manager->ScrollLeft(nullptr);
    H->Frames(20);
    const double places[] = {-110, 10, 120, 230, 340};
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(Item(i)->GetAnchorLeft(), places[i]) << i;
}

// A used-up item leaves the row at once: the items behind it slide into its place one after another
// (the first at once, there being no hide animation), and a find lands on the closed row.
TEST_F(FindPlacesPanel, TheItemsBehindAUsedUpItemSlideIntoItsPlace)
{
    PlacesScrollTemplate = DemoScrollTemplate();
    ASSERT_FALSE(PlacesScrollTemplate.empty());
    // A recorder of the slides in place of the demo's scenario.
    ExtraFactories = PlacesFactory("panel_item_move", R"(<widget type="group_widget" name="%name%_move" visible="no"
        extraparams="\endposx=%endposx%\endposy=%endposy%\anim_speed=%anim_speed%\delay=%currenttime%"><widgets/></widget>)");
    const auto a = StartWithThreeSettled();
    const auto d = Add("d", 60, 60);
    Item(3)->SetVisible(false);
    auto random = StrictRandom();
    random->Draw(33, 140).Draw(33, 140).Draw(33, 140);
    Manager->DeleteItemByObj(a);
    H->Frame();
    ASSERT_EQ(Manager->GetItemsCount(), 3);
    struct TSlide {
        const char* name;
        double endX, delay;
    };
    for (const TSlide& expected : {TSlide{"b", 10, 0}, TSlide{"c", 80, -33}, TSlide{"d", 150, -66}}) {
        SCOPED_TRACE(expected.name);
        const IWidgetPtr slide = Panel->GetWidget(std::string(expected.name) + "_move");
        ASSERT_TRUE(slide);
        EXPECT_EQ(VarToFloat(slide->GetPropertyValue("endposx")), expected.endX);
        EXPECT_EQ(VarToFloat(slide->GetPropertyValue("anim_speed")), 2);
        EXPECT_EQ(VarToFloat(slide->GetPropertyValue("delay")), expected.delay);
    }
    EXPECT_EQ(MoveSounds(), 1) << "one slide sound for the removal";

    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    Manager->PreparePlaceParamsForObj(d, params);
    EXPECT_FALSE(Item(2)->GetVisible()) << "shown before it arrived";
    EXPECT_EQ(params->GetParamValue("endposx", TVariant()).AsInteger(), 16 + 150 + 30);
}

// With the demo's slide the followers end exactly at their new places.
TEST_F(FindPlacesPanel, TheDemoSlideEndsAtTheClosedRow)
{
    PlacesScrollTemplate = DemoScrollTemplate();
    ExtraFactories = DemoLevelTemplate("panel_item_move");
    const auto a = StartWithThreeSettled();
    Manager->DeleteItemByObj(a);
    for (int i = 0; i < 300 && (Panel->GetWidget("b_move") || Panel->GetWidget("c_move")); ++i)
        H->Frame();
    EXPECT_FALSE(Panel->GetWidget("b_move"));
    EXPECT_FALSE(Panel->GetWidget("c_move"));
    EXPECT_EQ(Item(0)->GetAnchorLeft(), 10);
    EXPECT_EQ(Item(1)->GetAnchorLeft(), 80);
}

TEST_F(FindPlacesPanel, AnAddTypeOtherThanZeroOrOneReadsAsReplacing)
{
    for (const char* type : {"0", "1", "2", "-3"}) {
        SCOPED_TRACE(type);
        H.reset();
        H = std::make_unique<TLabHarness>();
        Manager.reset();
        std::string settings = PlacesSettings;
        settings.replace(settings.find("add_type=1"), 10, std::string("add_type=") + type);
        Start(settings);
        EXPECT_EQ(Manager->GetAddType(), std::string(type) == "1" ? iat_MoveLeftByNum : iat_Replace);
        Manager->Done();
    }
}

}  // namespace
