// The fixed-places layout and the hidden-parts panel on the lab: the outline's zoom from its
// orientation's maxima, the centring shift, a lying outline's top shift, parts placed, scaled and
// shifted with the outline, a part without a "spec" place, found parts that never leave, the
// reading order of the "complete_…" settings, an empty outline and Done; with the demo's templates,
// outline and part drawing their object's rectangle of its image. And the hidden-parts
// level kind: its build (outline first, parts as focus objects on the scene), its settings and its
// completion when the last part's picture arrives.
#include "tests/levelsupport/LabHarness.h"

#include <cmath>

#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "level/HiddenPartsLevelManager.h"
#include "level/LevelClasses.h"
#include "level/PanelFixedPlaces.h"
#include "tests/levelsupport/DemoLevelTemplates.h"
#include "tests/levelsupport/ExactZoomBox.h"
#include "tests/levelsupport/TestLevelKind.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/levelsupport/TestPanelLayout.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "widgets/core/GroupWidget.h"

namespace {

// An outline as large as its "inner_widget".
class TPartsExactOutline : public TGroupWidget {
public:
    // The inner widget is looked up at each call, so the size follows whatever the widget reports
    // then, and an outline whose inner widget does not exist measures 0 instead of dereferencing
    // null.
    std::int32_t GetWidth() override { return GetWidget("inner_widget") ? GetWidget("inner_widget")->GetWidth() : 0; }
    std::int32_t GetHeight() override
    {
        return GetWidget("inner_widget") ? GetWidget("inner_widget")->GetHeight() : 0;
    }
};

// Both templates take name, place and size from the manager. The outline starts visible and wraps
// its picture in "inner_widget", where the tests read the zoom; a part is a single box that starts
// hidden. The part's z of 5 is the base on which the z of the "spec" place is added, so a place
// with z 7 is expected at 12.
const std::string PartsFactories =
    R"(<widgetfactory type="WidgetFactory" name="panel_item_shape_create"><widgetstring>
         <widget type="parts_test_outline" name="%name%" visible="yes" anchor_left="%left%" anchor_top="%top%"><widgets>
           <widget type="parts_test_zoom" name="inner_widget" visible="yes" width="%width%" height="%height%"/>
         </widgets></widget></widgetstring></widgetfactory>
       <widgetfactory type="WidgetFactory" name="panel_item_part_create"><widgetstring>
         <widget type="parts_test_zoom" name="%name%" visible="no" z="5" anchor_left="%left%" anchor_top="%top%"
                 width="%width%" height="%height%" extraparams="\angle=0\centerx=0\centery=0\fly_obj=0"/>
       </widgetstring></widgetfactory>)";

// A see-through sheet whose only ink is the 40 x 20 rectangle at (80, 40).
ISurfacePtr PartsSheet()
{
    const ISurfacePtr sheet = TestResources::SolidSurface(160, 80, 0x00000000u);
    // Rows 40 to 59 and columns 80 to 119 are filled, 20 x 40 = 800 opaque pixels. With everything
    // else see-through, a rectangle cut from the wrong corner of the sheet would count fewer.
    for (std::int32_t y = 40; y < 60; ++y) {
        for (std::int32_t x = 80; x < 120; ++x)
            sheet->ScanLine(y)[x] = ColorFromARGB(0xFF2040C0u);
    }
    return sheet;
}

// The pixels of a drawn picture that are not see-through.
std::int32_t PartsPictureInk(const ISurfacePtr& picture)
{
    std::int32_t ink = 0;
    // The null test sits in the loop condition, so a missing picture counts as 0 ink and fails the
    // comparison in the test instead of crashing it.
    for (std::int32_t y = 0; picture && y < picture->GetHeight(); ++y) {
        for (std::int32_t x = 0; x < picture->GetWidth(); ++x)
            ink += picture->ScanLine(y)[x].rgbAlpha != 0 ? 1 : 0;
    }
    return ink;
}

// Builds the panel's "extraparams" text. The entries stand in the order in which the manager reads
// them, with the top shift before the left one; the arguments follow the same order, so a call
// ending in "12, 0" means 12 down and nothing to the right.
std::string PartsSettings(std::int32_t vertWidth, std::int32_t vertHeight, std::int32_t horWidth, std::int32_t horHeight,
                          std::int32_t topShift, std::int32_t leftShift)
{
    return "\\complete_vertical_obj_max_width=" + std::to_string(vertWidth) +
           "\\complete_vertical_obj_max_height=" + std::to_string(vertHeight) +
           "\\complete_horizontal_obj_max_width=" + std::to_string(horWidth) +
           "\\complete_horizontal_obj_max_height=" + std::to_string(horHeight) +
           "\\complete_horizontal_obj_top_shift=" + std::to_string(topShift) +
           "\\complete_obj_left_shift=" + std::to_string(leftShift);
}

// Fixture for the panel manager alone: there is no level kind, so the tests play its part and call
// AddItemForObj, HighlightItemByObj and DeleteItemByObj themselves. Start has to run before
// anything uses Panel or Manager.
class HiddenPartsPanel : public TLabTest {
protected:
    void TearDown() override
    {
        // Done runs while the lab and its panel still exist. Manager is null here when Start
        // stopped early or when a test has already finished with it and reset it.
        if (Manager)
            Manager->Done();
        TLabTest::TearDown();
    }
    void Start(const std::string& settings, const std::string& factories = PartsFactories)
    {
        // The two test types are registered before the markup is loaded, because the factories in
        // it name them and their widgets can only be created once the names are known.
        GeneralClasses::AddClass<TExactZoomBox>("parts_test_zoom");
        GeneralClasses::AddClass<TPartsExactOutline>("parts_test_outline");
        std::string xml = TestPanelLabXml(factories);
        const std::string panel = R"(<widget type="obj_list_panel" name="ui_obj_list_panel" visible="yes")";
        // The settings are spliced into the panel's own tag. The searched text must match the tag
        // in the test layout to the letter: if it is not found, find gives npos and replace throws
        // std::out_of_range.
        xml.replace(xml.find(panel), panel.size(), panel + " extraparams=\"" + settings + "\"");
        ASSERT_TRUE(H->LoadXml(xml));
        H->Show();
        Panel = H->Owner()->GetPanelGroup();
        // The manager is created through the registry by its name, as a level would get it, and
        // the cast then checks that the name leads to the hidden-parts class. A failed assertion
        // here leaves only Start, not the calling test.
        Manager = std::dynamic_pointer_cast<THiddenPartsPanelManager>(
            EngineGeneralClasses::CreateNamedObject("PanelManagerHiddenParts", "Panel"));
        ASSERT_TRUE(Manager);
        Panel->SetManager(Manager);
        Manager->Init(H->Owner(), -1);
    }
    void Restart(const std::string& settings)
    {
        // The old manager is finished and released while its lab is still alive. The lab is then
        // destroyed before the next one is made; a plain assignment would build the new lab first,
        // and two would exist for a moment.
        if (Manager)
            Manager->Done();
        Manager.reset();
        H.reset();
        H = std::make_unique<TLabHarness>();
        Start(settings);
    }
    // The complete object, whose first location stands at (500, 300).
    std::shared_ptr<TStubSceneObjectDef> Whole(std::int32_t width, std::int32_t height)
    {
        auto whole = TStubSceneObjectDef::Make("whole", sot_CompleteObject, width, height);
        whole->AddLocation(TStubSceneObjectLocation::Make("l1", "", 500, 300));
        return whole;
    }
    // A part whose "spec" place is (left, top) in the scene; none without a place.
    std::shared_ptr<TStubSceneObjectDef> Part(const std::string& name, std::int32_t left, std::int32_t top,
                                              bool spec = true)
    {
        // A part is 20 x 10, and its "l1" place in the scene plays no role in the panel. Only
        // "spec" counts there, measured from the whole's first location: (520, 330) against (500,
        // 300) means 20 to the right and 30 down.
        auto part = TStubSceneObjectDef::Make(name, sot_HiddenPart, 20, 10);
        part->AddLocation(TStubSceneObjectLocation::Make("l1", "", 40, 40));
        if (spec)
            part->AddLocation(TStubSceneObjectLocation::Make("spec", "", left, top));
        return part;
    }

    IItemListPanelWidgetPtr Panel;
    std::shared_ptr<THiddenPartsPanelManager> Manager;
};

// With the demo's templates, the outline and a found part draw their object's rectangle of a sheet
// whose only ink is that rectangle: the whole silhouette and the whole part show.
TEST_F(HiddenPartsPanel, TheOutlineAndAFoundPartDrawTheirObjectsRectangleOfTheImage)
{
    // Maxima of 500 leave the 40 x 20 outline at zoom 1, so picture pixels can be counted one for
    // one against the sheet.
    Start(PartsSettings(500, 500, 500, 500, 0, 0),
          DemoLevelTemplate("panel_item_shape_create") + DemoLevelTemplate("panel_item_part_create"));
    H->Engine->AddResource(TestResources::Image("img_parts_sheet", PartsSheet()));
    auto whole = Whole(40, 20);
    auto part = Part("lid", 500, 300);  // 20 x 10
    // Both objects cut from the same corner, (80, 40), where the ink begins. The part's 20 x 10
    // lies wholly inside the 40 x 20 ink, so each must come out opaque all over.
    for (const auto& object : {whole, part}) {
        object->SetResourceName("img_parts_sheet");
        object->SetResourceLeft(80);
        object->SetResourceTop(40);
    }
    Manager->AddItemForObj(whole);
    Manager->AddItemForObj(part);
    Manager->HighlightItemByObj(part);
    H->Frame();
    const IWidgetPtr outline = Manager->GetCompleteWidget();
    const IWidgetPtr shown = Manager->GetWidgetInPanelByObj(part);
    ASSERT_TRUE(outline);
    ASSERT_TRUE(shown);
    // 800 pixels for the outline and 200 for the part. A picture drawn from the sheet's own corner
    // would be empty, as the ink starts only at (80, 40).
    EXPECT_EQ(PartsPictureInk(outline->GetImage()), 40 * 20);
    EXPECT_EQ(PartsPictureInk(shown->GetImage()), 20 * 10);
}

TEST_F(HiddenPartsPanel, TheOutlineIsScaledToTheMaximaOfItsOrientationHeightFirst)
{
    struct TCase {
        std::int32_t width, height;
        double zoom;
        bool lying;
    };
    // Upright 300 x 500 against 150 x 200: 0.4 from the height. Lying 600 x 200 against 300 x 150:
    // 0.75 from the height, then 450 wide, 0.75 x 300 / 450 = 0.5. A small one is not scaled.
    const TCase cases[] = {{300, 500, 0.4, false}, {600, 200, 0.5, true}, {100, 100, 1.0, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Each size gets a new lab and manager, so neither the outline nor the zoom of the
        // previous case can influence the next.
        Restart(PartsSettings(150, 200, 300, 150, 0, 0));
        Manager->AddItemForObj(Whole(c.width, c.height));
        const IWidgetPtr outline = Manager->GetCompleteWidget();
        ASSERT_TRUE(outline);
        EXPECT_EQ(outline, Panel->GetWidget("whole"));
        // The zoom is applied to the inner widget, while the manager keeps the same number for the
        // parts. Both are compared with a tolerance because the lying case reaches 0.5 through
        // several multiplications and divisions.
        EXPECT_NEAR(VarToFloat(outline->GetWidget("inner_widget")->GetPropertyValue("zoom")), c.zoom, 1e-9);
        EXPECT_NEAR(Manager->GetPartsZoom(), c.zoom, 1e-9);
        EXPECT_EQ(Manager->GetItemsCount(), 0) << "the outline is no item";
        EXPECT_EQ(Manager->GetSpecObjectsNames(), ";whole;");
    }
}

TEST_F(HiddenPartsPanel, ANarrowOutlineMovesToTheMiddleOfTheHorizontalMaximumAndScaledPartsFollow)
{
    // 100 x 250 upright, scaled to 0.4 (100 high, 40 wide); the shift: 10 + 150 - 20 = 140.
    Start(PartsSettings(150, 100, 300, 150, 0, 10));
    // The height decides: 100 / 250 = 0.4, and the resulting width of 40 is within 150. Although
    // the outline is upright, it is centred in the horizontal maximum of 300, which gives the 150
    // in the sum above.
    Manager->AddItemForObj(Whole(100, 250));
    const IWidgetPtr outline = Manager->GetCompleteWidget();
    // The 1 is the outline's own anchor before any shift. The same 1 is in the parts' origin,
    // which is why the offsets below are 51 and 101 and not 50 and 100.
    EXPECT_EQ(outline->GetAnchorLeft(), 1 + 140);
    EXPECT_EQ(outline->GetAnchorTop(), 1);
    EXPECT_EQ(Manager->GetLeftShift(), 140);
    // A part 50 right of and 100 below the whole's anchor, its place zoomed 2 and turned 30.
    auto part = Part("shard", 550, 400);
    // The lookup returns the location by its name as an interface; the cast to the stub gives
    // access to the setters. Zoom, angle and z are set before AddItemForObj, which makes the
    // widget from them.
    auto spec = std::dynamic_pointer_cast<TStubSceneObjectLocation>(part->GetLocations()->GetItems(TVariant("spec")));
    spec->SetZoomX(2.0);
    spec->SetAngle(30.0);
    spec->SetZ(7);
    Manager->AddItemForObj(part);
    const IWidgetPtr widget = Manager->GetWidgetInPanelByObj(part);
    ASSERT_TRUE(widget);
    // The offset is scaled first and the left shift added afterwards, unscaled: 51 x 0.4 + 140 =
    // 160.4. An upright outline has no top shift, so the top is just 101 x 0.4 = 40.4.
    EXPECT_DOUBLE_EQ(widget->GetAnchorLeft(), 51 * 0.4 + 140);
    EXPECT_DOUBLE_EQ(widget->GetAnchorTop(), 101 * 0.4);
    // The place's own zoom is multiplied by the common one: 2.0 x 0.4 across and 1.0 x 0.4 down.
    // The angle passes through unchanged, as scaling does not turn anything.
    EXPECT_DOUBLE_EQ(Manager->GetParamOfObjWidget(part, "zoomx"), 0.8);
    EXPECT_DOUBLE_EQ(Manager->GetParamOfObjWidget(part, "zoomy"), 0.4);
    EXPECT_DOUBLE_EQ(Manager->GetParamOfObjWidget(part, "angle"), 30.0);
    EXPECT_EQ(widget->GetZ(), 5 + 7);
}

TEST_F(HiddenPartsPanel, AnOutlineOneHundredWideMovesRightByOneHundredAndTen)
{
    Start(PartsSettings(150, 200, 300, 150, 0, 10));
    // At zoom 1 the sum is 10 + 300 / 2 - 100 / 2 = 110: the configured left shift plus what
    // centres the outline in the horizontal maximum.
    Manager->AddItemForObj(Whole(100, 100));
    EXPECT_EQ(Manager->GetCompleteWidget()->GetAnchorLeft(), 1 + 110);
    EXPECT_DOUBLE_EQ(Manager->GetPartsZoom(), 1.0);
    // Unscaled, the parts follow the outline's shift, so they sit on it.
    auto part = Part("shard", 520, 330);
    Manager->AddItemForObj(part);
    const IWidgetPtr widget = Manager->GetWidgetInPanelByObj(part);
    EXPECT_EQ(widget->GetAnchorLeft(), 1 + 20 + 110);
    EXPECT_EQ(widget->GetAnchorTop(), 1 + 30);
}

TEST_F(HiddenPartsPanel, ALyingOutlineMovesDownByTheTopShiftAndItsPartsFollow)
{
    // Unscaled: the parts' origin moves down by the shift itself.
    Start(PartsSettings(150, 200, 300, 150, 12, 0));
    // 200 x 100 fits into 300 x 150, so the zoom stays 1. Being wider than it is high, the outline
    // takes the top shift of 12, and a part placed at the whole's own location must land on the
    // same 13.
    Manager->AddItemForObj(Whole(200, 100));
    EXPECT_EQ(Manager->GetCompleteWidget()->GetAnchorTop(), 1 + 12);
    auto part = Part("shard", 500, 300);
    Manager->AddItemForObj(part);
    EXPECT_EQ(Manager->GetWidgetInPanelByObj(part)->GetAnchorTop(), 1 + 12);

    // Scaled to 0.5: the origin moves by 12 / 0.5 before the scale, so the part again lands 12 down.
    Restart(PartsSettings(150, 200, 300, 150, 12, 0));
    // 600 x 200 comes down to 0.5 as in the scaling test. The outline's shift remains a full 12,
    // since it is applied to the anchor and not to the picture.
    Manager->AddItemForObj(Whole(600, 200));
    ASSERT_DOUBLE_EQ(Manager->GetPartsZoom(), 0.5);
    EXPECT_EQ(Manager->GetCompleteWidget()->GetAnchorTop(), 1 + 12);
    auto scaled = Part("shard", 500, 300);
    Manager->AddItemForObj(scaled);
    // (1 + 24) x 0.5 = 12.5, the 12 of the shift plus half of the origin's 1. If the shift were
    // not divided by the zoom first, the part would stand at 6.5, about six units too high on its
    // outline.
    EXPECT_DOUBLE_EQ(Manager->GetWidgetInPanelByObj(scaled)->GetAnchorTop(), (1 + 24) * 0.5);
}

TEST_F(HiddenPartsPanel, FoundPartsShowInTheirPlaceAndNeverLeaveAndAPartWithoutPlaceIsCountedUnseen)
{
    Start(PartsSettings(150, 200, 300, 150, 0, 0));
    Manager->AddItemForObj(Whole(100, 100));
    auto shown = Part("shown", 500, 300);
    // Without a "spec" location there is nowhere to put a widget, yet the part must remain an
    // item: the level still has to count it and let it be found.
    auto unseen = Part("unseen", 0, 0, false);
    Manager->AddItemForObj(shown);
    Manager->AddItemForObj(unseen);
    ASSERT_EQ(Manager->GetItemsCount(), 2);
    const IWidgetPtr widget = Manager->GetWidgetInPanelByObj(shown);
    ASSERT_TRUE(widget);
    EXPECT_FALSE(widget->GetVisible()) << "a part shows only when found";
    EXPECT_FALSE(Manager->GetWidgetInPanelByObj(unseen));
    EXPECT_TRUE(Manager->IsObjActive(shown));
    EXPECT_TRUE(Manager->IsObjActive(unseen)) << "findable without a widget";

    const double left = widget->GetAnchorLeft();
    // The same two calls are made for both parts, first the showing and then the deletion.
    // DeleteItemByObj must report success for the unseen part too, though it has no widget to act
    // on.
    for (const auto& part : {shown, unseen}) {
        Manager->HighlightItemByObj(part);
        EXPECT_TRUE(Manager->DeleteItemByObj(part));
    }
    // A few frames give a delayed removal or a slide of the row the time to happen, so the checks
    // below would notice either.
    for (int frame = 0; frame < 4; ++frame)
        H->Frame();
    EXPECT_EQ(Manager->GetItemsCount(), 2) << "items never leave";
    EXPECT_EQ(Manager->GetWidgetInPanelByObj(shown), widget);
    EXPECT_FALSE(widget->GetDead());
    EXPECT_TRUE(widget->GetVisible());
    EXPECT_EQ(widget->GetAnchorLeft(), left) << "nothing slides";
    // Deletion only brings the item's count down to 0. The entry and its widget remain, so the
    // completed parts go on showing on the outline.
    EXPECT_EQ(Manager->GetItems()[0].Count, 0);
    EXPECT_EQ(Manager->GetItems()[1].Count, 0);
}

TEST_F(HiddenPartsPanel, TheSettingsAreReadInTheirOrderUntilTheFirstMissingOne)
{
    // The capture has to exist before Start, because the settings are read inside it when the
    // manager is initialised.
    Diagnostics::TCapture capture;
    // No top shift: it and the left shift stay 0, the maxima are read.
    Start("\\complete_vertical_obj_max_width=150\\complete_vertical_obj_max_height=200"
          "\\complete_horizontal_obj_max_width=300\\complete_horizontal_obj_max_height=150"
          "\\complete_obj_left_shift=10");
    // Exactly one message, for the first missing setting: reading ends there, so the left shift
    // after it is never reached even though it is given.
    EXPECT_EQ(capture.Count(), 1);
    EXPECT_NE(capture.Text().find("complete_horizontal_obj_top_shift"), std::string::npos);
    Manager->AddItemForObj(Whole(300, 500));
    EXPECT_DOUBLE_EQ(Manager->GetPartsZoom(), 0.4);
    // 300 x 500 at 0.4 is 120 wide, so centring gives 150 - 60 = 90. Had the left shift of 10 been
    // read, the result would be 100.
    EXPECT_EQ(Manager->GetLeftShift(), 150 - 60);
}

TEST_F(HiddenPartsPanel, AnEmptyOutlineGetsNoZoomAndDividesByNothing)
{
    Start(PartsSettings(150, 200, 300, 150, 12, 0));
    // One zero dimension is enough to switch scaling off. 400 x 0 is wider than the maximum of 300
    // and 0 x 400 higher than 200, so both would be reduced if only the other side were looked at;
    // the expected zoom is still 1.
    for (const auto& size : {std::pair{0, 0}, std::pair{400, 0}, std::pair{0, 400}}) {
        SCOPED_TRACE(testing::Message() << size.first << " x " << size.second);
        Restart(PartsSettings(150, 200, 300, 150, 12, 0));
        Manager->AddItemForObj(Whole(size.first, size.second));
        ASSERT_TRUE(Manager->GetCompleteWidget());
        EXPECT_DOUBLE_EQ(VarToFloat(Manager->GetCompleteWidget()->GetWidget("inner_widget")->GetPropertyValue("zoom")),
                         1.0);
        EXPECT_DOUBLE_EQ(Manager->GetPartsZoom(), 1.0);
        auto part = Part("shard", 510, 310);
        Manager->AddItemForObj(part);
        const IWidgetPtr widget = Manager->GetWidgetInPanelByObj(part);
        ASSERT_TRUE(widget);
        // In floating point a division by zero gives infinity or NaN without stopping, and it
        // would show up first in the part's anchors. The test asks only that they are finite, not
        // where the part stands.
        EXPECT_TRUE(std::isfinite(widget->GetAnchorLeft()));
        EXPECT_TRUE(std::isfinite(widget->GetAnchorTop()));
    }
}

// Done takes the parts out of the panel and lets go of the outline, which is no item: it stays
// for the play screen's clearing of the panel.
TEST_F(HiddenPartsPanel, DoneTakesThePartsOutOfThePanelAndLetsGoOfTheOutline)
{
    Start(PartsSettings(150, 200, 300, 150, 0, 0));
    Manager->AddItemForObj(Whole(100, 100));
    Manager->AddItemForObj(Part("shard", 500, 300));
    // The outline and the part's widget are both children of the panel, although only the part is
    // an item of the manager. This is the difference that Done makes visible below.
    ASSERT_EQ(Panel->GetWidgets()->GetCount(), 2);
    const IWidgetPtr outline = Manager->GetCompleteWidget();
    ASSERT_TRUE(outline);
    Manager->Done();
    EXPECT_FALSE(Manager->GetCompleteWidget());
    EXPECT_EQ(Panel->GetWidgets()->GetCount(), 1);
    EXPECT_FALSE(outline->GetDead());
    // The name survives Done, so it can still be read after the outline has been let go.
    EXPECT_EQ(Manager->GetSpecObjectsNames(), ";whole;");
    // Manager is dropped here so that TearDown does not call Done on it a second time.
    Manager.reset();
}

// --- The level kind --------------------------------------------------------------------------

// The whole (a complete object 100 x 100 at (500, 300)) and three parts: "rim" and "foot" with
// their "spec" places on it, "chip" without one; a first-generation part (no shuffle may draw), a
// doll (none in this kind) and a rug.
const std::string PartsScene = R"(<scene_def>
  <object_defs>
    <object_def name="whole" objecttype="3" width="100" height="100"><locations><location name="l1" anchor_left="500" anchor_top="300"/></locations></object_def>
    <object_def name="rim" objecttype="2" width="100" height="20" first_generation="yes"><locations>
      <location name="spec" anchor_left="500" anchor_top="300" z="3"/><location name="l1" anchor_left="100" anchor_top="100"/></locations></object_def>
    <object_def name="foot" objecttype="2" width="60" height="20"><locations>
      <location name="spec" anchor_left="520" anchor_top="380"/><location name="l1" anchor_left="200" anchor_top="100"/><location name="l2" anchor_left="300" anchor_top="100"/></locations></object_def>
    <object_def name="chip" objecttype="2" width="10" height="10" disabled_on_start="yes"><locations><location name="l1" anchor_left="400" anchor_top="100"/></locations></object_def>
    <object_def name="doll" objecttype="7"><locations><location name="l1"/></locations></object_def>
    <object_def name="rug" objecttype="5"><locations><location name="l1"/></locations></object_def>
  </object_defs>
</scene_def>)";

// The kind over a given scene.
class TPartsOpenKind : public THiddenPartsLevelManager {
public:
    // Puts the scene definition and the saved scene straight into the kind's fields, so the build
    // works on the test's data. FocusObjects and the two getters below open further inner state to
    // the checks.
    void Use(const ISceneDefPtr& sceneDef, const IUGDScenePtr& scene)
    {
        m_sceneDef = sceneDef;
        m_ugdScene = scene;
    }
    using THiddenPartsLevelManager::FocusObjects;
    std::string FindAnimation() const { return m_findAnimationName; }
    std::string ScoreFactory() const { return m_scoreFactoryName; }
};

// Fixture for the whole chain: the level kind builds from the scene's lists, creates widgets on
// the scene and hands the objects to the real panel manager. Open only prepares this; each test
// calls BuildLevel itself.
class HiddenPartsLevel : public TLabTest {
protected:
    void TearDown() override
    {
        // The kind is finished and released before the base class takes the lab down, since it was
        // initialised with the lab's owner. It is null when Open stopped at one of its assertions.
        if (Kind)
            Kind->Done();
        Kind.reset();
        TLabTest::TearDown();
    }
    void Open(const std::vector<std::pair<std::string, std::string>>& lists)
    {
        GeneralClasses::AddClass<TExactZoomBox>("parts_test_zoom");
        GeneralClasses::AddClass<TPartsExactOutline>("parts_test_outline");
        std::string xml = TestLevelLabXml(PartsFactories);
        const std::string panel = R"(<widget type="obj_list_panel" name="ui_obj_list_panel" visible="yes")";
        xml.replace(xml.find(panel), panel.size(),
                    panel + " extraparams=\"" + PartsSettings(150, 200, 300, 150, 0, 10) + "\"");
        ASSERT_TRUE(H->LoadXml(xml));
        H->Show();
        Def = SceneDefFromXml(PartsScene);
        ASSERT_TRUE(Def);
        Panel = std::dynamic_pointer_cast<THiddenPartsPanelManager>(
            EngineGeneralClasses::CreateNamedObject("PanelManagerHiddenParts", "Panel"));
        ASSERT_TRUE(Panel);
        H->Owner()->GetPanelGroup()->SetManager(Panel);
        Panel->Init(H->Owner(), -1);
        Story = TAbstractObject::Create<TUserGameData>();
        Scene = TAbstractObject::Create<TUGDScene>();
        Scene->SetName("hall");
        Scene->SetGenerated(true);
        // The lists become parameters of the scene, as "object/location" entries between
        // semicolons. They decide which objects are built and at which of their locations, so
        // "foot/l2" puts the foot at its second place.
        for (const auto& [name, value] : lists)
            Scene->SetParam(name, TVariant(value));
        Story->GetScenes()->Add(Scene);
        H->Lab->SetUserGameData(Story);
        H->Lab->SetUGDScene(Scene);
        Kind = TAbstractObject::Create<TPartsOpenKind>();
        H->Lab->SetLevelManager(Kind);
        Kind->Init(H->Owner());
        // Use comes after Init and before BuildLevel, so the build sees this definition and this
        // scene whatever Init has put into the fields.
        Kind->Use(Def, Scene);
    }
    ISceneObjectDefPtr Object(const std::string& name) const { return Def->GetSceneObjectDefs()->GetItems(TVariant(name)); }
    ISceneObjectLocationPtr Location(const std::string& object, const std::string& location) const
    {
        return Object(object)->GetLocations()->GetItems(TVariant(location));
    }
    // A scene widget is named after its object and the location chosen for it, joined by an
    // underscore: "foot" at "l2" is "foot_l2".
    IWidgetPtr Built(const std::string& name) { return H->Widget("objects_group/" + name); }
    std::vector<std::string> FocusNames() const
    {
        std::vector<std::string> names;
        for (const ISceneObjectDefPtr& object : Kind->FocusObjects())
            if (object)
                names.push_back(object->GetName());
        return names;
    }

    ISceneDefPtr Def;
    std::shared_ptr<THiddenPartsPanelManager> Panel;
    std::shared_ptr<TUserGameData> Story;
    std::shared_ptr<TUGDScene> Scene;
    std::shared_ptr<TPartsOpenKind> Kind;
};

// The generator's lists put the parts before the whole: the build still makes the outline first.
const std::vector<std::pair<std::string, std::string>> PartsLists = {
    {"hp_names", ";rim/l1;foot/l2;chip/l1;"}, {"co_names", ";whole/l1;"}, {"vd_names", ";doll/l1;"},
    {"ip_names", ";rug/l1;"}};

TEST_F(HiddenPartsLevel, TheOutlineComesFirstThenThePartsAsFocusObjectsWithVisibleWidgetsAndPanelPlaces)
{
    Open(PartsLists);
    // No draws are queued, so a build that tried to shuffle the parts would ask for a number that
    // the test has not provided.
    StrictRandom();
    Kind->BuildLevel();
    EXPECT_EQ(Kind->GetFocusObjectType(), sot_HiddenPart);
    EXPECT_EQ(Kind->FindAnimation(), "gamefield_find_obj");
    EXPECT_EQ(Kind->ScoreFactory(), "focus_object_find_score");

    // The whole: the outline, no scene widget, no focus entry, named for the statistics.
    ASSERT_TRUE(Panel->GetCompleteWidget());
    // The whole belongs to the panel only. A widget for it on the scene, or an entry among the
    // focus objects, would make it something the player has to find.
    EXPECT_FALSE(Built("whole_l1"));
    EXPECT_EQ(Panel->GetSpecObjectsNames(), ";whole;");
    EXPECT_EQ(FocusNames(), (std::vector<std::string>{"rim", "foot", "chip"})) << "in list order, no shuffle";
    EXPECT_EQ(Kind->GetAllFocusObjOnSceneCount(), 3);
    EXPECT_FALSE(Built("doll_l1"));
    EXPECT_TRUE(Built("rug_l1"));

    struct TRow {
        const char* widget;
        bool visible;
    };
    // The chip is disabled at the start, so its widget is built but hidden. It takes the mouse all
    // the same, because that depends on the panel's answer and not on visibility.
    for (const TRow& row : {TRow{"rim_l1", true}, TRow{"foot_l2", true}, TRow{"chip_l1", false}}) {
        SCOPED_TRACE(row.widget);
        const IWidgetPtr widget = Built(row.widget);
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->GetVisible(), row.visible);
        EXPECT_TRUE(widget->GetMouseStop()) << "the panel reports every part active";
    }
    // The parts sit on the outline (unscaled, shifted 10 + 150 - 50 = 110 with it); chip has no place.
    EXPECT_EQ(Panel->GetCompleteWidget()->GetAnchorLeft(), 1 + 110);
    const IWidgetPtr rim = Panel->GetWidgetInPanelByObj(Object("rim"));
    const IWidgetPtr foot = Panel->GetWidgetInPanelByObj(Object("foot"));
    ASSERT_TRUE(rim);
    ASSERT_TRUE(foot);
    // The rim's place equals the whole's, so it stands exactly on the outline's corner at 111. The
    // foot, 20 right and 80 down of it, comes to 131 and 81.
    EXPECT_EQ(rim->GetAnchorLeft(), 1 + 110);
    EXPECT_EQ(rim->GetAnchorTop(), 1);
    EXPECT_EQ(rim->GetZ(), 5 + 3);
    EXPECT_EQ(foot->GetAnchorLeft(), 1 + 20 + 110);
    EXPECT_EQ(foot->GetAnchorTop(), 1 + 80);
    EXPECT_FALSE(Panel->GetWidgetInPanelByObj(Object("chip")));
    // The chip is counted among the items although it has no widget in the panel.
    EXPECT_EQ(Panel->GetItemsCount(), 3);
}

TEST_F(HiddenPartsLevel, TheLevelCompletesWhenTheLastPartsPictureArrives)
{
    Open(PartsLists);
    StrictRandom();
    Kind->BuildLevel();
    EXPECT_FALSE(Kind->CompleteTask()) << "built with parts to find";
    // The locations repeat those in the lists, since the built widgets carry them in their names.
    const std::pair<const char*, const char*> finds[] = {{"rim", "l1"}, {"foot", "l2"}, {"chip", "l1"}};
    for (const auto& [object, location] : finds) {
        // Checked before each arrival, so completion after only one or two parts would be caught.
        // The arrival is reported directly, without playing the picture's flight, and the chip
        // counts like the others though the panel cannot show it.
        EXPECT_FALSE(Kind->CompleteTask());
        Kind->ObjectArrivedInPanel(Built(std::string(object) + "_" + location), Object(object),
                                   Location(object, location));
        H->Frame();
        EXPECT_EQ(Panel->GetItemsCount(), 3) << "items stay";
    }
    EXPECT_TRUE(Kind->CompleteTask());
    EXPECT_EQ(Kind->GetCurentFocusObjCount(), 0);
    // The found parts show in their places.
    EXPECT_TRUE(Panel->GetWidgetInPanelByObj(Object("rim"))->GetVisible());
    EXPECT_TRUE(Panel->GetWidgetInPanelByObj(Object("foot"))->GetVisible());
    EXPECT_EQ(Panel->GetItemsCount(), 3);
}

TEST(HiddenPartsKind, IsRegisteredWithItsPanelByTheirNames)
{
    // Registration comes first, as both names are looked up in the registry. No lab is used in
    // this test.
    RegisterLevelClasses();
    const ILevelManagerPtr level =
        Supports<ILevelManager>(EngineGeneralClasses::CreateNamedObject("LevelManagerHiddenParts", "Level"));
    ASSERT_TRUE(level);
    // Init gets no owner and no scene is supplied, so BuildLevel and Done must get through with
    // nothing to build, and the focus type must be known all the same.
    level->Init(nullptr);
    level->BuildLevel();
    EXPECT_EQ(level->GetFocusObjectType(), sot_HiddenPart);
    level->Done();
    EXPECT_TRUE(std::dynamic_pointer_cast<THiddenPartsPanelManager>(
        EngineGeneralClasses::CreateNamedObject("PanelManagerHiddenParts", "Panel")));
}

}  // namespace
