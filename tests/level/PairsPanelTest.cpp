// The identical-pairs panel on the variable-interval row: its settings, one item a pair, the gap
// shrunk at each add, the spread at the first landing, the found row and the landing place a pair
// keeps however often it is asked; with the demo's template, a found pair's picture.
#include "tests/levelsupport/LabHarness.h"

#include <cmath>

#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "level/PanelLayouts.h"
#include "tests/levelsupport/DemoLevelTemplates.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/levelsupport/TestPanelLayout.h"
#include "tests/widgetsupport/WidgetHarness.h"

namespace {

const std::string PairsItems = R"(<widgetfactory type="WidgetFactory" name="panel_item_place_only_create"><widgetstring>
    <widget type="test_box" name="%name%" visible="no" anchor_left="%left%" anchor_top="%top%" width="%width%"
            height="%height%" extraparams="\fly_obj=0"/></widgetstring></widgetfactory>)";

std::string PairsSettings(std::int32_t left = 20, std::int32_t visible = 600)
{
    return R"(\identical_items_interval=7\identical_left_coord=)" + std::to_string(left) +
           R"(\identical_top_coord=4\identical_all_items_max_width=)" + std::to_string(visible) +
           R"(\identical_max_height=100\identical_max_width=100)";
}

class PairsPanel : public TLabTest {
protected:
    void TearDown() override
    {
        if (Manager)
            Manager->Done();
        TLabTest::TearDown();
    }
    void Start(const std::string& settings = PairsSettings(), const std::string& factories = PairsItems)
    {
        std::string xml = TestPanelLabXml(factories);
        const std::string panel = R"(<widget type="obj_list_panel" name="ui_obj_list_panel" visible="yes")";
        xml.replace(xml.find(panel), panel.size(), panel + " extraparams=\"" + settings + "\"");
        ASSERT_TRUE(H->LoadXml(xml));
        H->Show();
        Panel = H->Owner()->GetPanelGroup();
        Manager = std::dynamic_pointer_cast<TFindIdenticalPanelManager>(
            EngineGeneralClasses::CreateNamedObject("PanelManagerFindIdentical", "Panel"));
        ASSERT_TRUE(Manager);
        Panel->SetManager(Manager);
        Manager->Init(H->Owner(), -1);
    }
    // Both halves of a pair: two objects of one name.
    std::shared_ptr<TStubSceneObjectDef> AddPair(const std::string& name, std::int32_t width = 80)
    {
        auto left = TStubSceneObjectDef::Make(name, sot_IdenticalObject, width, 40);
        auto right = TStubSceneObjectDef::Make(name, sot_IdenticalObject, width, 40);
        Manager->AddItemForObj(left);
        Manager->AddItemForObj(right);
        Lefts.push_back(left);
        Rights.push_back(right);
        return left;
    }
    IWidgetPtr Item(std::size_t index) { return Manager->GetItems().at(index).Widget; }
    double EndPosX(const ISceneObjectDefPtr& object)
    {
        const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
        Manager->PreparePlaceParamsForObj(object, params);
        return VarToFloat(params->GetParamValue("endposx", TVariant()));
    }

    IItemListPanelWidgetPtr Panel;
    std::shared_ptr<TFindIdenticalPanelManager> Manager;
    std::vector<std::shared_ptr<TStubSceneObjectDef>> Lefts, Rights;
};

// With the demo's template, a found pair draws its object's rectangle of a sheet whose only ink is
// that rectangle: the whole picture shows.
TEST_F(PairsPanel, AFoundPairDrawsItsObjectsRectangleOfTheImage)
{
    Start(PairsSettings(), DemoLevelTemplate("panel_item_place_only_create"));
    const ISurfacePtr sheet = TestResources::SolidSurface(160, 80, 0x00000000u);
    for (std::int32_t y = 40; y < 60; ++y) {
        for (std::int32_t x = 80; x < 120; ++x)
            sheet->ScanLine(y)[x] = ColorFromARGB(0xFF2040C0u);
    }
    H->Engine->AddResource(TestResources::Image("img_pairs_sheet", sheet));
    for (int half = 0; half < 2; ++half) {
        auto twin = TStubSceneObjectDef::Make("vase", sot_IdenticalObject, 40, 20);
        twin->SetResourceName("img_pairs_sheet");
        twin->SetResourceLeft(80);
        twin->SetResourceTop(40);
        Manager->AddItemForObj(twin);
        Lefts.push_back(twin);
    }
    double x = 0;
    double y = 0;
    std::int32_t delay = 0;
    Manager->SetFindObjTime(Lefts[0], delay, x, y);
    Manager->HighlightItemByObj(Lefts[0]);
    H->Frame();
    const IWidgetPtr item = Item(0);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->GetVisible());
    const ISurfacePtr picture = item->GetImage();
    ASSERT_TRUE(picture);
    std::int32_t ink = 0;
    for (std::int32_t row = 0; row < picture->GetHeight(); ++row) {
        for (std::int32_t column = 0; column < picture->GetWidth(); ++column)
            ink += picture->ScanLine(row)[column] == ColorFromARGB(0xFF2040C0u) ? 1 : 0;
    }
    EXPECT_EQ(ink, 40 * 20);
}

TEST_F(PairsPanel, APairSharesOneHiddenItemAtTheRowStart)
{
    Start();
    EXPECT_EQ(Manager->GetStartX(), 20);
    EXPECT_EQ(Manager->GetRowWidth(), 20);
    AddPair("kite");
    ASSERT_EQ(Manager->GetItemsCount(), 1) << "the second object of a pair adds nothing";
    EXPECT_EQ(Panel->GetWidgets()->GetCount(), 1);
    EXPECT_EQ(Manager->GetItems()[0].AnotherObj, Rights[0]);
    EXPECT_EQ(Manager->GetWidgetInPanelByObj(Rights[0]), Item(0));
    EXPECT_EQ(Manager->GetAnotherSceneObj(Lefts[0]), Rights[0]);
    EXPECT_TRUE(Manager->IsObjActive(Rights[0]));
    EXPECT_FALSE(Item(0)->GetVisible()) << "shown only when found";
    EXPECT_EQ(Item(0)->GetAnchorLeft(), 20);
    EXPECT_EQ(Item(0)->GetAnchorTop(), 4 + 30) << "centred in the 100-pixel height";
    EXPECT_EQ(Manager->GetRowWidth(), 20 + 95);
    // A found pair never leaves the row.
    EXPECT_TRUE(Manager->DeleteItemByObj(Lefts[0]));
    H->Frames(3);
    EXPECT_EQ(Manager->GetItemsCount(), 1);
    EXPECT_TRUE(Panel->GetWidget("kite"));
}

TEST_F(PairsPanel, TheGapStartsFromFifteenAndShrinksToTheOverflowOfTheLatestAdd)
{
    Start();
    const std::int32_t intervals[] = {15, 15, 15, 15, 15, 15, 1, 2, 4, 5};
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i + 1);
        AddPair("p" + std::to_string(i));
        EXPECT_EQ(Manager->GetInterval(), intervals[i]);
        EXPECT_EQ(Manager->GetRowWidth(), i < 6 ? 20 + 95 * static_cast<std::int32_t>(i + 1) : 600);
    }
}

// A level adds every left object before the right ones: the twins keep the last shrink.
TEST_F(PairsPanel, TheRightScenesTwinsKeepTheShrink)
{
    Start();
    std::vector<std::shared_ptr<TStubSceneObjectDef>> lefts;
    for (int i = 0; i < 10; ++i) {
        lefts.push_back(TStubSceneObjectDef::Make("p" + std::to_string(i), sot_IdenticalObject, 80, 40));
        Manager->AddItemForObj(lefts.back());
    }
    for (int i = 0; i < 10; ++i)
        Manager->AddItemForObj(TStubSceneObjectDef::Make("p" + std::to_string(i), sot_IdenticalObject, 80, 40));
    EXPECT_EQ(Manager->GetItemsCount(), 10);
    EXPECT_EQ(Manager->GetInterval(), 5);
}

TEST_F(PairsPanel, ASinglePairWiderThanThePanelKeepsItsGap)
{
    Start(PairsSettings(20, 50));
    Diagnostics::TCapture capture;
    AddPair("wardrobe", 90);
    EXPECT_EQ(Manager->GetInterval(), 15);
    EXPECT_EQ(Manager->GetRowWidth(), 50);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(PairsPanel, TheFirstLandingSpreadsSpareRoomAndFoundPairsLineUpInTheOrderFound)
{
    Start();
    for (const char* name : {"a", "b", "c"})
        AddPair(name);
    EXPECT_EQ(Manager->GetRowWidth(), 305);
    // The third pair lands first: the spare 295 pixels spread over four gaps.
    std::int32_t delay = 300;
    double x = 0, y = 0;
    Manager->SetFindObjTime(Rights[2], delay, x, y);
    EXPECT_EQ(delay, 300);
    EXPECT_EQ(Manager->GetInterval(), 89);
    EXPECT_EQ(Manager->GetStartX(), 94);
    EXPECT_EQ(Manager->GetRowWidth(), 600);
    EXPECT_DOUBLE_EQ(x, 16 + 94);
    EXPECT_DOUBLE_EQ(y, 612 + 4 + 30);
    // Only once; the next landing counts the pair on its way.
    Manager->SetFindObjTime(Lefts[0], delay, x, y);
    EXPECT_EQ(Manager->GetStartX(), 94);
    EXPECT_DOUBLE_EQ(x, 16 + 94 + 80 + 89);
    // An object without an item changes no record.
    const auto stranger = TStubSceneObjectDef::Make("stranger", sot_IdenticalObject, 10, 10);
    Manager->SetFindObjTime(stranger, delay, x, y);
    EXPECT_EQ(Manager->GetItems().at(3).FindTime, -1);

    Manager->HighlightItemByObj(Lefts[2]);
    Manager->HighlightItemByObj(Rights[0]);
    EXPECT_TRUE(Item(2)->GetVisible());
    EXPECT_EQ(Item(2)->GetAnchorLeft(), 94);
    EXPECT_EQ(Item(0)->GetAnchorLeft(), 94 + 80 + 89);
    // A pair already shown does not move.
    Manager->HighlightItemByObj(Lefts[2]);
    EXPECT_EQ(Item(2)->GetAnchorLeft(), 94);
    EXPECT_FALSE(Item(1)->GetVisible());
}

TEST_F(PairsPanel, APairKeepsOneLandingPlaceHoweverOftenItIsAsked)
{
    Start();
    AddPair("a", 80);
    AddPair("b", 60);
    // Both halves of a pair ask, in the show twice and in the fall: one place each time.
    for (int ask = 0; ask < 3; ++ask) {
        EXPECT_DOUBLE_EQ(EndPosX(Lefts[1]), 16 - 30) << ask;
        EXPECT_DOUBLE_EQ(EndPosX(Rights[1]), 16 - 30) << ask;
    }
    EXPECT_FALSE(Item(1)->GetVisible());
    EXPECT_EQ(Manager->GetFoundNames(), ";b");
    // The next pair comes after it, with gaps of 15.
    EXPECT_DOUBLE_EQ(EndPosX(Lefts[0]), 16 + 60 + 15 - 40);
    EXPECT_EQ(Item(0)->GetAnchorLeft(), 75);
    EXPECT_EQ(Manager->GetFoundNames(), ";b;a");
}

}  // namespace
