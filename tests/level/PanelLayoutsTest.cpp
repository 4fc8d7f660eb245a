// The row and column panel layouts on the lab: the zoom fit, the row's places and staggered slides,
// mirrored pictures, the flight target of the shapes panel, highlighting, the columns and their
// reserve, moving up and rising, the plural forms of a counted name, the reading rule of the panel
// settings and the mended add types; with the demo's templates, a slide and a name move as the
// level's scenarios.
#include "tests/levelsupport/LabHarness.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "foundation/text/MultiLanguages.h"
#include "level/PanelLayouts.h"
#include "level/StateScenariosPanelAnim.h"
#include "tests/levelsupport/DemoLevelTemplates.h"
#include "tests/levelsupport/ExactZoomBox.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/levelsupport/TestPanelLayout.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "widgets/transform/TransformWidget.h"

namespace {

// Wraps one widget's XML in the factory element under which the managers look up their templates.
// Placeholders such as %name% or %left% pass through untouched; they are filled in when the
// factory creates the widget.
std::string Factory(const std::string& name, const std::string& widget)
{
    return "<widgetfactory type=\"WidgetFactory\" name=\"" + name + "\"><widgetstring>" + widget +
           "</widgetstring></widgetfactory>";
}

// Items of exact size, and recorders in place of the slide and move scenarios: each keeps its
// parameters as properties.
const std::string ExactItems = Factory(
    "panel_item_shape_create", R"(<widget type="test_exact_zoom" name="%name%" visible="yes" anchor_left="%left%"
        anchor_top="%top%" width="%width%" height="%height%" extraparams="\fly_obj=0"/>)");
// The scenario's parameters are kept as plain properties and nothing is animated, so a test reads
// the planned slide while the item itself stays put. The template's currenttime value is stored
// under the name delay: -200 there is what the tests expect for a first follower.
const std::string SlideRecorder = Factory(
    "panel_item_move", R"(<widget type="group_widget" name="%name%_move" visible="no"
        extraparams="\widgetname=%widgetname%\endposx=%endposx%\endposy=%endposy%\anim_speed=%anim_speed%\delay=%currenttime%"><widgets/></widget>)");
// Unlike the slide, a name move also carries its start position and the flag change_source_place,
// stored here as change. A name that is drawn as two moves is told apart by that flag.
const std::string NameMoveRecorder = Factory(
    "panel_item_name_move", R"(<widget type="group_widget" name="%name%_move" visible="no"
        extraparams="\widgetname=%widgetname%\startposx=%startposx%\startposy=%startposy%\endposx=%endposx%\endposy=%endposy%\change=%change_source_place%\delay=%currenttime%"><widgets/></widget>)");

// With these numbers the first item stands at 1 + 10 = 11, and a picture larger than 100 x 80 is
// zoomed down. The tests swap single values by searching for text such as "add_type=1", so a
// changed value here must be changed in those searches too.
const std::string ShapeSettings = R"(\shapes_items_interval=10\shapes_all_items_max_width=400\shapes_max_height=80)"
                                  R"(\shapes_max_width=100\shapes_items_add_type=1\shapes_items_move_speed=2)";

// Two columns of four rows, each cell 150 x 20, starting 20 pixels from the left: the second
// column begins at 20 + 150 + interval. Further names become the reserve.
std::string NameSettings(std::int32_t interval = 0)
{
    return R"(\names_col_interval=)" + std::to_string(interval) +
           R"(\names_row_height=20\names_col_width=150\names_max_in_column=4\names_left_shift=20)"
           R"(\names_top_shift=0\names_max_columns_num=2\names_items_add_type=2)";
}

double PropertyNumber(const IWidgetPtr& widget, const std::string& name)
{
    return VarToFloat(widget->GetPropertyValue(name));
}

// Start must run before Add, Item, Child or Find, since it creates the panel and the manager they
// use. Objects keeps the order of adding and is not shortened by a find, while the manager's
// records shift; so Objects[1] and Item(1) may mean different names after a removal.
class PanelLayouts : public TLabTest {
protected:
    void TearDown() override
    {
        // Manager is still null when a test never called Start or when Start failed before
        // creating it. Done comes before the base teardown, while the lab the manager was
        // initialised with is still held by H.
        if (Manager)
            Manager->Done();
        TLabTest::TearDown();
    }
    // The lab with the panel settings on its panel and the templates given, and a manager made by
    // its registered name.
    void Start(const std::string& managerName, const std::string& settings, const std::string& factories)
    {
        // The class has to be registered before LoadXml and before the first item is made, because
        // ExactItems names it as its widget type.
        GeneralClasses::AddClass<TExactZoomBox>("test_exact_zoom");
        std::string xml = TestPanelLabXml(factories);
        const std::string panel = R"(<widget type="obj_list_panel" name="ui_obj_list_panel" visible="yes")";
        // The settings go in as one more attribute of the panel's opening tag, so they must hold
        // no double quotes. The searched text must match the lab XML letter for letter: if it is
        // not found, replace throws std::out_of_range.
        xml.replace(xml.find(panel), panel.size(), panel + " extraparams=\"" + settings + "\"");
        ASSERT_TRUE(H->LoadXml(xml));
        H->Show();
        Panel = H->Owner()->GetPanelGroup();
        Manager = std::dynamic_pointer_cast<TAbstractPanelManager>(
            EngineGeneralClasses::CreateNamedObject(managerName, "Panel"));
        ASSERT_TRUE(Manager);
        // The manager is attached to the panel first and initialised second; Init is where it
        // reads the panel's settings, so a capture of its messages has to exist before Start is
        // called.
        Panel->SetManager(Manager);
        Manager->Init(H->Owner(), -1);
    }
    // A fresh lab for the next case of a table.
    void Restart()
    {
        // A loop calls this before its first Start as well, when there is no manager yet.
        if (Manager)
            Manager->Done();
        Manager.reset();
        Objects.clear();
        // The old harness is destroyed before the new one is made, so two labs never exist side by
        // side. Panel still refers to the old widget until the next Start assigns it.
        H.reset();
        H = std::make_unique<TLabHarness>();
    }
    // The caption falls back to the name. That matters on the names panel, where objects with
    // equal captions share one item: leave the caption out to get an item of its own, pass the
    // same one twice to get a counted name.
    std::shared_ptr<TStubSceneObjectDef> Add(const std::string& name, std::int32_t width = 40,
                                             std::int32_t height = 40, const std::string& caption = "")
    {
        auto object = TStubSceneObjectDef::Make(name, sot_HiddenObject, width, height);
        object->SetCaptionString(caption.empty() ? name : caption);
        Manager->AddItemForObj(object);
        Objects.push_back(object);
        return object;
    }
    // The index is that of the current record, not of the order of adding, and at() throws when it
    // lies past the records.
    IWidgetPtr Item(std::int32_t index) { return Manager->GetItems().at(static_cast<std::size_t>(index)).Widget; }
    IWidgetPtr Child(const std::string& name) { return Panel->GetWidget(name); }
    // Finds the object and runs the frames of its hide and its removal.
    void Find(const ISceneObjectDefPtr& object)
    {
        ASSERT_TRUE(Manager->DeleteItemByObj(object));
        H->Frame();
    }

    IItemListPanelWidgetPtr Panel;
    std::shared_ptr<TAbstractPanelManager> Manager;
    std::vector<std::shared_ptr<TStubSceneObjectDef>> Objects;
};

// --- Rows --------------------------------------------------------------------------------

TEST_F(PanelLayouts, ZoomFitsThePictureAndCentresItVertically)
{
    Start("PanelManagerHiddenShapes", ShapeSettings, ExactItems);
    struct TCase {
        std::int32_t width, height;
        double zoom;
        std::int32_t shift;
    };
    for (const TCase& c : {TCase{200, 100, 0.5, 15}, TCase{50, 160, 0.5, 0}, TCase{60, 40, 1.0, 20}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const auto object = Add("o" + std::to_string(Objects.size()), c.width, c.height);
        const IWidgetPtr widget = Manager->GetWidgetInPanelByObj(object);
        ASSERT_TRUE(widget);
        EXPECT_DOUBLE_EQ(PropertyNumber(widget, "zoom"), c.zoom);
        // The row starts one pixel in from the panel's top.
        EXPECT_EQ(widget->GetAnchorTop(), 1 + c.shift);
    }
    // The landing place is the centre with the item's zoom.
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    Manager->PreparePlaceParamsForObj(Objects[0], params);
    const IWidgetPtr first = Item(0);
    // The zoomed picture is 100 x 50, so its centre lies 50 right of and 25 below the item's
    // corner. The corner's top is 1 + 15 = 16; the 16 and 612 in front are the offsets of the
    // scroll area on the scene.
    EXPECT_EQ(VarToFloat(params->GetParamValue("endposx", TVariant())), 16 + first->GetAnchorLeft() + 50);
    EXPECT_EQ(VarToFloat(params->GetParamValue("endposy", TVariant())), 612 + 16 + 25);
    EXPECT_DOUBLE_EQ(VarToFloat(params->GetParamValue("endzoomx", TVariant())), 0.5);
    EXPECT_DOUBLE_EQ(VarToFloat(params->GetParamValue("endangle", TVariant())), 0.0);
    EXPECT_DOUBLE_EQ(Manager->GetParamOfObjWidget(Objects[0], "zoomy"), 0.5);
    // The reported angle stays 0 even when the widget itself is turned: a picture flying in lands
    // upright.
    first->SetPropertyValue("angle", TVariant(30.0));
    EXPECT_DOUBLE_EQ(Manager->GetParamOfObjWidget(Objects[0], "angle"), 0.0);
}

// Each item starts one interval after the right edge of the one before: 1 + 10 = 11, then 11 + 80
// + 10 = 101, then 101 + 60 + 10 = 171. GetCurX is the right edge of the last item, 171 + 40 =
// 211, with no interval added.
TEST_F(PanelLayouts, RowPlacesItemsOfDifferentWidths)
{
    Start("PanelManagerHiddenShapes", ShapeSettings, ExactItems);
    Add("a", 80);
    Add("b", 60);
    Add("c", 40);
    EXPECT_EQ(Item(0)->GetAnchorLeft(), 11);
    EXPECT_EQ(Item(1)->GetAnchorLeft(), 101);
    EXPECT_EQ(Item(2)->GetAnchorLeft(), 171);
    EXPECT_EQ(std::dynamic_pointer_cast<TOneRowOfVarWidthItemsPanelManager>(Manager)->GetCurX(), 211);
}

// Removal happens in two steps: DeleteItemByObj puts up the hide animation at once, and the next
// frame drops the record and starts a slide for each follower. The end places are those of a row
// without the first item: 11, 11 + 60 + 10 = 81, 81 + 40 + 10 = 131.
TEST_F(PanelLayouts, FollowersOfARemovedItemSlideOneAfterAnother)
{
    Start("PanelManagerHiddenShapes", ShapeSettings, ExactItems + SlideRecorder + DemoLevelTemplate("panel_item_hide"));
    const auto a = Add("a", 80);
    Add("b", 60);
    Add("c", 40);
    Add("d", 30);
    Manager->DeleteItemByObj(a);
    // The hide animation stands where the item stood.
    const IWidgetPtr hide = Child("a_hide");
    ASSERT_TRUE(hide);
    EXPECT_EQ(hide->GetAnchorLeft(), 11);
    EXPECT_TRUE(VarSupports<ISurface>(hide->GetPropertyValue("surface")));
    // The scripted draws must be in place before the frame that starts the slides. Delays add up:
    // the first follower starts at -200, the second 7 later at -207, the third 100 later at -307.
    // A draw is made after the last slide too, so three followers use up three draws and the 139
    // shows in no delay.
    auto random = StrictRandom();
    random->Draw(7, 140).Draw(100, 140).Draw(139, 140);
    H->Frame();
    EXPECT_EQ(random->Left(), 0u);
    struct TCase {
        const char* name;
        std::int32_t delay;
        std::int32_t endX;
    };
    for (const TCase& c : {TCase{"b_move", -200, 11}, TCase{"c_move", -207, 81}, TCase{"d_move", -307, 131}}) {
        SCOPED_TRACE(c.name);
        const IWidgetPtr slide = Child(c.name);
        ASSERT_TRUE(slide);
        EXPECT_EQ(PropertyNumber(slide, "delay"), c.delay);
        EXPECT_EQ(PropertyNumber(slide, "endposx"), c.endX);
        // Centred in the row's height of 80.
        EXPECT_EQ(PropertyNumber(slide, "endposy"), 21);
        EXPECT_EQ(PropertyNumber(slide, "anim_speed"), 2);
        EXPECT_EQ(VarToStr(slide->GetPropertyValue("widgetname")), "ui_group/panel_scrollarea/ui_obj_list_panel/" +
                                                                      std::string(c.name).substr(0, 1));
    }
    EXPECT_EQ(Manager->GetItemsCount(), 3);
    // The row's end is brought up to date when the slides start, not when they finish: 1 + 3 * 10
    // + (60 + 40 + 30) = 161.
    EXPECT_EQ(std::dynamic_pointer_cast<TOneRowOfVarWidthItemsPanelManager>(Manager)->GetCurX(), 1 + 3 * 10 + 130);
    // The hide animation fades out and goes after its 200 ms.
    H->Frames(5);
    EXPECT_LT(Child("a_hide/picture")->GetTransparentLevel(), 255);
    H->Frames(6);
    EXPECT_FALSE(Child("a_hide"));
}

// The location lends the panel picture its mirroring but not its size: of each zoom just the sign
// is taken, so -0.5 becomes -1. ProcessLastItemLocation works on the item added last, which is why
// it directly follows Add in the loop.
TEST_F(PanelLayouts, PanelPictureIsTheObjectsRectangleMirroredLikeItsLocation)
{
    Start("PanelManagerHiddenShapes", ShapeSettings, DemoLevelTemplate("panel_item_shape_create"));
    struct TCase {
        double zoomX, zoomY;
        double wantX, wantY;
    };
    for (const TCase& c : {TCase{-1, 1, -1, 1}, TCase{1, -0.5, 1, -1}, TCase{1, 1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.zoomX << " " << c.zoomY);
        const auto object = Add("o" + std::to_string(Objects.size()), 30, 30);
        auto location = TStubSceneObjectLocation::Make("l1");
        location->SetZoomX(c.zoomX);
        location->SetZoomY(c.zoomY);
        Manager->ProcessLastItemLocation(location);
        const IWidgetPtr inner = Manager->GetWidgetInPanelByObj(object)->GetWidget("inner_widget");
        ASSERT_TRUE(inner);
        EXPECT_DOUBLE_EQ(PropertyNumber(inner, "zoomx"), c.wantX);
        EXPECT_DOUBLE_EQ(PropertyNumber(inner, "zoomy"), c.wantY);
    }
    // A null location has to be accepted as well.
    Manager->ProcessLastItemLocation(nullptr);

    // The picture is the object's rectangle of its image.
    auto sprite = TStubSceneObjectDef::Make("sprite", sot_HiddenObject, 30, 30);
    sprite->SetResourceName("img_sheet");
    sprite->SetResourceLeft(64);
    sprite->SetResourceTop(32);
    Manager->AddItemForObj(sprite);
    // In this template the picture sits two levels deep: the outer inner_widget carries the
    // mirroring, the one inside it the image rectangle.
    const IWidgetPtr picture = Manager->GetWidgetInPanelByObj(sprite)->GetWidget("inner_widget/inner_widget");
    ASSERT_TRUE(picture);
    EXPECT_EQ(VarToStr(picture->GetPropertyValue("resourcename")), "img_sheet");
    EXPECT_EQ(PropertyNumber(picture, "resourceleft"), 64);
    EXPECT_EQ(PropertyNumber(picture, "resourcetop"), 32);
    EXPECT_EQ(PropertyNumber(picture, "width"), 30);
}

// The landing place has to allow for items that will be gone on arrival. SetFindObjTime records
// when the object's item leaves, which is the time now plus the flight delay plus 200, and
// compares that with the leaving times of the items ahead.
TEST_F(PanelLayouts, FlightLandsWhereTheItemWillStandOnceTheItemsAheadHaveLeft)
{
    Start("PanelManagerHiddenShapes", ShapeSettings, ExactItems);
    const auto a = Add("a", 80);
    Add("b", 60);
    const auto c = Add("c", 40);
    // No frame runs between here and the checks, so the panel's clock stands still and the
    // recorded times can be compared exactly.
    const std::int32_t now = RoundHalfEven32(PropertyNumber(Panel, "currenttime"));
    // The first item, found earlier, is still leaving when the third one's picture arrives.
    std::int32_t delay = 100;
    double x = 0;
    double y = 0;
    Manager->SetFindObjTime(a, delay, x, y);
    EXPECT_EQ(Manager->GetItems()[0].FindTime, now + 300);
    delay = 500;
    Manager->SetFindObjTime(c, delay, x, y);
    EXPECT_EQ(Manager->GetItems()[2].FindTime, now + 700);
    // One place left of where it stands (171): the scroll area's 16, start 1, interval 10, one
    // pixel, and the second item's width and interval.
    EXPECT_EQ(x, 16 + 1 + 10 + 1 + 60 + 10);
    EXPECT_EQ(y, 612 + Item(2)->GetAnchorTop() + 1);
    // The item must first slide over the freed 80 + 10 = 90 pixels at speed setting 2, so the
    // delay passed in by reference grows by 180 to 680.
    EXPECT_EQ(delay, 500 + (80 + 10) * 2);

    // An item ahead that leaves after the picture arrives keeps its place.
    delay = 500;
    // Now the first item leaves at now + 700 and the third at now + 200, so nothing ahead has gone
    // yet: the target is the present place, 16 + 171 + 1 = 188, and the delay is left as it was.
    Manager->SetFindObjTime(a, delay, x, y);
    delay = 0;
    Manager->SetFindObjTime(c, delay, x, y);
    EXPECT_EQ(x, 16 + 1 + 10 + 1 + 80 + 10 + 60 + 10);
    EXPECT_EQ(delay, 0);
}

// Highlighting reaches for a picture two levels down. With a template of one level there is no
// such widget: the drawmode stays 1, yet the item is still repainted and nothing fails.
TEST_F(PanelLayouts, HighlightShowsThePictureAndRepaints)
{
    const std::string oneLevel = Factory("panel_item_shape_create", R"(<widget type="zoom_widget" name="%name%"
        visible="yes" anchor_left="%left%" anchor_top="%top%"><widgets><widget type="image_widget" name="inner_widget"
        visible="yes" drawmode="fillcolor" width="%width%" height="%height%"/></widgets></widget>)");
    for (const std::string& factory : {DemoLevelTemplate("panel_item_shape_create"), oneLevel}) {
        const bool twoLevels = factory != oneLevel;
        SCOPED_TRACE(twoLevels ? "two levels" : "one level");
        Restart();
        Start("PanelManagerHiddenShapes", ShapeSettings, factory);
        const auto object = Add("cup", 30, 20);
        const auto item = std::dynamic_pointer_cast<TTransformWidget>(Manager->GetWidgetInPanelByObj(object));
        ASSERT_TRUE(item);
        const IWidgetPtr picture = twoLevels ? item->GetWidget("inner_widget")->GetWidget("inner_widget")
                                             : item->GetWidget("inner_widget");
        ASSERT_TRUE(picture);
        EXPECT_EQ(PropertyNumber(picture, "drawmode"), 1);
        // Preparing the cache clears the repaint flag, so the flag seen after the highlight can
        // come from the highlight alone.
        item->PrepareCacheSurface();
        EXPECT_FALSE(item->GetNeedToRepaint());
        Manager->HighlightItemByObj(object);
        EXPECT_EQ(PropertyNumber(picture, "drawmode"), twoLevels ? 0 : 1);
        EXPECT_TRUE(item->GetNeedToRepaint());
    }
}

// Settings are read in a fixed order and reading ends at the first bad one. Here "tall" stops it,
// so the maximum width, add type and speed keep their zero defaults although valid numbers follow
// in the text, while the interval 7 and visible width 300 read earlier stay in force.
TEST_F(PanelLayouts, ReadingStopsAtTheFirstMissingOrNonNumericSetting)
{
    Diagnostics::TCapture capture;
    Start("PanelManagerHiddenShapes",
          R"(\shapes_items_interval=7\shapes_all_items_max_width=300\shapes_max_height=tall\shapes_max_width=90)"
          R"(\shapes_items_add_type=1\shapes_items_move_speed=3)",
          ExactItems);
    const auto row = std::dynamic_pointer_cast<TOneRowOfVarWidthItemsPanelManager>(Manager);
    EXPECT_EQ(row->GetMaxHeight(), 0);
    EXPECT_EQ(row->GetMaxWidth(), 0);
    EXPECT_EQ(row->GetAnimSpeed(), 0);
    EXPECT_EQ(row->GetAddType(), iat_Replace);
    EXPECT_TRUE(capture.Contains("\"shapes_max_height\" is missing or not a whole number"));
    // The interval and the visible width were read: the first item stands at 1 + 7.
    Add("a", 20, 10);
    EXPECT_EQ(Item(0)->GetAnchorLeft(), 8);
    EXPECT_TRUE(Manager->IsObjActive(Objects[0]));
}

// Add type 2 belongs to columns, so a row reports it and falls back to replacing. With one
// follower and an empty reserve, replacing acts like moving left: the second item slides from 101
// to 11.
TEST_F(PanelLayouts, RowReadsAColumnAddTypeAsReplacing)
{
    Diagnostics::TCapture capture;
    std::string settings = ShapeSettings;
    settings.replace(settings.find("add_type=1"), 10, "add_type=2");
    Start("PanelManagerHiddenShapes", settings, ExactItems + SlideRecorder);
    EXPECT_EQ(Manager->GetAddType(), iat_Replace);
    EXPECT_TRUE(capture.Contains("\"shapes_items_add_type\" 2 does not suit a row"));
    // Replacing without a reserve slides the followers back.
    const auto a = Add("a", 80);
    Add("b", 60);
    Manager->DeleteItemByObj(a);
    auto random = StrictRandom();
    random->Draw(0, 140);
    H->Frame();
    EXPECT_EQ(Manager->GetItemsCount(), 1);
    EXPECT_EQ(PropertyNumber(Child("b_move"), "endposx"), 11);
}

// With 200 visible pixels the three items of 50 end at 61, 121 and 181; the fourth would run from
// 191 to 221 and so becomes the reserve.
TEST_F(PanelLayouts, ReserveItemReplacesARemovedOneAndTheRowIsLaidOutAgain)
{
    std::string settings = ShapeSettings;
    settings.replace(settings.find("add_type=1"), 10, "add_type=0");
    settings.replace(settings.find("max_width=400"), 13, "max_width=200");
    Start("PanelManagerHiddenShapes", settings, ExactItems + SlideRecorder);
    const auto a = Add("a", 50);
    Add("b", 50);
    Add("c", 50);
    const auto reserve = Add("d", 30);
    EXPECT_FALSE(Manager->IsObjActive(reserve));
    Manager->DeleteItemByObj(a);
    H->Frame();
    // The reserve takes the freed place; the followers stand after it.
    EXPECT_EQ(Manager->GetItems()[0].Obj, reserve);
    EXPECT_TRUE(Manager->IsObjActive(reserve));
    // The new first item is 30 wide instead of 50, so the followers cannot keep their places: 11 +
    // 30 + 10 = 51, then 51 + 50 + 10 = 111. They are set there directly, with no slide.
    EXPECT_EQ(Item(0)->GetAnchorLeft(), 11);
    EXPECT_TRUE(Item(0)->GetVisible());
    EXPECT_EQ(Item(1)->GetAnchorLeft(), 51);
    EXPECT_EQ(Item(2)->GetAnchorLeft(), 111);
    EXPECT_EQ(Manager->GetItemsCount(), 3);
}

// One panel widget holds the shapes_ and the names_ settings together, and each manager must find
// its own complete set: a missing or unsuitable value would leave a message in the capture.
TEST_F(PanelLayouts, LabPanelCarriesTheSettingsOfBothPanels)
{
    ASSERT_TRUE(H->LoadFile());
    H->Show();
    struct TCase {
        const char* manager;
        TItemsAddType addType;
    };
    for (const TCase& c : {TCase{"PanelManagerHiddenShapes", iat_MoveLeftByNum},
                           TCase{"PanelManagerHiddenNames", iat_MoveUpByCol}}) {
        SCOPED_TRACE(c.manager);
        Diagnostics::TCapture capture;
        auto manager = std::dynamic_pointer_cast<TAbstractPanelManager>(
            EngineGeneralClasses::CreateNamedObject(c.manager, "Panel"));
        ASSERT_TRUE(manager);
        H->Owner()->GetPanelGroup()->SetManager(manager);
        manager->Init(H->Owner(), -1);
        EXPECT_EQ(capture.Count(), 0) << capture.Text();
        EXPECT_EQ(manager->GetAddType(), c.addType);
        // This manager is a local, which TearDown does not know about, so it is finished and
        // detached here before the next one takes its place on the panel.
        manager->Done();
        H->Owner()->GetPanelGroup()->SetManager(nullptr);
    }
}

// --- Columns -----------------------------------------------------------------------------

// A language whose strings are given in code.
class TPluralLanguage {
public:
    explicit TPluralLanguage(const std::string& strings)
    {
        // The reader answers each file request with the same text. The strings are captured by
        // value because the reader is called after the constructor's argument may be gone. It must
        // be set before ML_Initialize and ML_SetLanguage.
        ML_SetFileReader([strings](const std::string&, std::string& text) {
            text = "<l id='t' name='T'><strings>" + strings + "</strings></l>";
            return true;
        });
        ML_Initialize();
        ML_SetLanguage("");
    }
    ~TPluralLanguage()
    {
        // The strings and the reader are global to the process, so both are dropped here;
        // otherwise later tests would see this language. A local of this type in a test body goes
        // before the fixture's TearDown runs.
        ML_Finalize();
        ML_SetFileReader(nullptr);
    }
};


class PanelColumns : public PanelLayouts {
protected:
    void StartNames(std::int32_t interval = 0)
    {
        Start("PanelManagerHiddenNames", NameSettings(interval),
              DemoLevelTemplate("panel_item_name_create") + NameMoveRecorder + DemoLevelTemplate("panel_item_hide"));
    }
    void AddNames(int count)
    {
        // Names follow the number of objects added so far, so several calls in one lab still give
        // n0, n1, n2 and on without repeats.
        for (int i = 0; i < count; ++i)
            Add("n" + std::to_string(Objects.size()));
    }
    struct TMove {
        std::string name;
        std::int32_t startX, startY, endX, endY;
        std::string change;
        std::int32_t delay;
    };
    // Looks up the recorder left by NameMoveRecorder, so it suits labs that use that template; the
    // demo's own move scenario keeps no such properties for it to read.
    void ExpectMove(const TMove& want)
    {
        SCOPED_TRACE(want.name);
        const IWidgetPtr move = Child(want.name + "_move");
        ASSERT_TRUE(move);
        EXPECT_EQ(PropertyNumber(move, "startposx"), want.startX);
        EXPECT_EQ(PropertyNumber(move, "startposy"), want.startY);
        EXPECT_EQ(PropertyNumber(move, "endposx"), want.endX);
        EXPECT_EQ(PropertyNumber(move, "endposy"), want.endY);
        EXPECT_EQ(VarToStr(move->GetPropertyValue("change")), want.change);
        EXPECT_EQ(PropertyNumber(move, "delay"), want.delay);
    }
};

// The visible width is 20 + 2 * 150 + 1 = 321 and leaves out the interval. Without an interval the
// second column ends at 170 + 150 = 320 and fits; with 10 it ends at 180 + 150 = 330, so the whole
// column is hidden. The ninth name opens a third column at 320 or 340, which is reserve in both
// cases.
TEST_F(PanelColumns, ColumnsFillDownThenRightWithAHiddenReserve)
{
    struct TCase {
        std::int32_t interval;
        std::int32_t secondColumnX;
        bool secondColumnShown;
    };
    for (const TCase& c : {TCase{0, 170, true}, TCase{10, 180, false}}) {
        SCOPED_TRACE(c.interval);
        Restart();
        StartNames(c.interval);
        EXPECT_EQ(std::dynamic_pointer_cast<TFixedSizeColumnsPanelManager>(Manager)->GetVisibleWidth(), 321);
        AddNames(9);
        EXPECT_EQ(Item(3)->GetAnchorTop(), 60);
        EXPECT_EQ(Item(4)->GetAnchorLeft(), c.secondColumnX);
        EXPECT_EQ(Item(4)->GetAnchorTop(), 0);
        EXPECT_EQ(Manager->IsObjActive(Objects[4]), c.secondColumnShown);
        EXPECT_EQ(Item(4)->GetVisible(), c.secondColumnShown);
        EXPECT_EQ(Item(8)->GetAnchorLeft(), 2 * c.secondColumnX - 20);
        EXPECT_FALSE(Manager->IsObjActive(Objects[8]));
        EXPECT_FALSE(Item(8)->GetVisible());
        EXPECT_TRUE(Manager->IsObjActive(Objects[3]));
        EXPECT_EQ(Item(0)->GetWidth(), 150);
    }
}

// Just the column with the gap moves. The two names below the gap go up one row each, and the
// first reserve name rises into the freed last row from 80, one row under the column's four,
// starting 120 later than the others. Its record moves from index 8 to 3, so the second column
// keeps its indices 4 to 7 and needs no move.
TEST_F(PanelColumns, NamesBelowAGapMoveUpAndAReserveNameRisesIntoIt)
{
    StartNames();
    AddNames(9);
    Find(Objects[1]);
    H->Frame();
    ExpectMove({"n2", 20, 40, 20, 20, "yes", -200});
    ExpectMove({"n3", 20, 60, 20, 40, "yes", -200});
    ExpectMove({"n8", 20, 80, 20, 60, "yes", -320});
    EXPECT_FALSE(Child("n4_move"));
    EXPECT_EQ(Manager->GetItemsCount(), 8);
    const std::vector<std::string> order = {"n0", "n2", "n3", "n8", "n4", "n5", "n6", "n7"};
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(Manager->GetItems()[i].Obj->GetName(), order[i]) << i;
}

// Records and widgets part ways here: the records close up across the column border, so Item(3) is
// now the name heading the second column, yet its widget still stands at 170, 0. An index
// therefore no longer tells the place. The slot behind the last record is emptied.
TEST_F(PanelColumns, WithoutAReserveTheGapStaysWhileTheRecordsMoveBack)
{
    StartNames();
    AddNames(6);
    Find(Objects[1]);
    H->Frame();
    ExpectMove({"n2", 20, 40, 20, 20, "yes", -200});
    ExpectMove({"n3", 20, 60, 20, 40, "yes", -200});
    EXPECT_FALSE(Child("n4_move"));
    EXPECT_FALSE(Child("n5_move"));
    EXPECT_EQ(Manager->GetItemsCount(), 5);
    EXPECT_EQ(Manager->GetItems()[3].Obj, Objects[4]);
    EXPECT_EQ(Manager->GetItems()[4].Obj, Objects[5]);
    EXPECT_FALSE(Manager->GetItems()[5].Obj);
    // Their widgets keep their places.
    EXPECT_EQ(Item(3)->GetAnchorLeft(), 170);
    EXPECT_EQ(Item(3)->GetAnchorTop(), 0);
    EXPECT_EQ(Item(4)->GetAnchorTop(), 20);
}

// Moving up must end at the last record even when the column is not full. Finding the very last
// name starts no move at all, and the manager must not be left with work pending, or it would wait
// for a move that never comes.
TEST_F(PanelColumns, MovingUpStopsAtTheLastItem)
{
    StartNames();
    AddNames(6);
    // In the last column: the one name below moves up and the loop ends with the items.
    Find(Objects[4]);
    H->Frame();
    ExpectMove({"n5", 170, 20, 170, 0, "yes", -200});
    EXPECT_EQ(Manager->GetItemsCount(), 5);
    EXPECT_EQ(Manager->GetItems()[4].Obj, Objects[5]);
    // The very last name has nothing below it.
    Find(Objects[5]);
    H->Frame();
    EXPECT_EQ(Manager->GetItemsCount(), 4);
    EXPECT_FALSE(Manager->GetWorkPending());
}

// With add type 1 the names flow across columns, so the head of the second column must become the
// foot of the first. That is shown as two moves: the name leaves upwards from 0 to -20, while a
// copy with the suffix _dupl rises from 80 to 60 in the first column. The copy's move is the one
// marked to change the place.
TEST_F(PanelColumns, TopRowNameLeavesUpwardsWhileItsCopyRisesIntoTheColumnBefore)
{
    std::string settings = NameSettings();
    settings.replace(settings.find("add_type=2"), 10, "add_type=1");
    Start("PanelManagerHiddenNames", settings, DemoLevelTemplate("panel_item_name_create") + NameMoveRecorder);
    AddNames(6);
    Find(Objects[3]);
    H->Frame();
    ExpectMove({"n4", 170, 0, 170, -20, "no", -200});
    ExpectMove({"n4_dupl", 20, 80, 20, 60, "yes", -200});
    ExpectMove({"n5", 170, 20, 170, 0, "yes", -200});
}

// With the demo's templates the layouts' animations are the level's scenarios: a row's slide ends
// exactly at the item's place, and a name moving up its column sends a picture.
TEST_F(PanelLayouts, DemoSlideIsASlidingItemScenarioThatEndsExactlyAtTheItemsPlace)
{
    Start("PanelManagerHiddenShapes", ShapeSettings,
          ExactItems + DemoLevelTemplate("panel_item_move") + DemoLevelTemplate("panel_item_hide") +
              DemoLevelTemplate("fly_picture"));
    const auto a = Add("a", 80);
    Add("b", 60);
    Manager->DeleteItemByObj(a);
    auto random = StrictRandom();
    // One follower means one draw, although no second slide uses the value.
    random->Draw(7, 140);
    H->Frame();
    const IWidgetPtr slide = Child("b_move");
    ASSERT_TRUE(slide);
    EXPECT_TRUE(std::dynamic_pointer_cast<TStateScenarioMovePanelItem>(slide));
    // The limit of 100 frames keeps a slide that never ends from hanging the test; the check after
    // the loop then fails instead.
    for (int i = 0; i < 100 && Child("b_move"); ++i)
        H->Frame();
    EXPECT_FALSE(Child("b_move"));
    EXPECT_EQ(Child("b")->GetAnchorLeft(), 11);
    EXPECT_TRUE(Child("b")->GetVisible());
}

// The scenario's picture is a child of the move widget and bears the name of the item, hence the
// path n2_move/n2. It does not appear at once, so frames run until it is seen. When the move has
// gone, the name itself must stand one row higher, at 20 instead of 40.
TEST_F(PanelColumns, DemoNameMoveSendsAPicture)
{
    Start("PanelManagerHiddenNames", NameSettings(),
          DemoLevelTemplate("panel_item_name_create") + DemoLevelTemplate("panel_item_name_move") +
              DemoLevelTemplate("panel_item_hide") + DemoLevelTemplate("fly_picture"));
    AddNames(3);
    Find(Objects[1]);
    const IWidgetPtr move = Child("n2_move");
    ASSERT_TRUE(move);
    EXPECT_TRUE(std::dynamic_pointer_cast<TStateScenarioMovePanelItemPicture>(move));
    bool sent = false;
    for (int i = 0; i < 100 && Child("n2_move") && !sent; ++i) {
        H->Frame();
        sent = Child("n2_move/n2") != nullptr;
    }
    EXPECT_TRUE(sent);
    for (int i = 0; i < 100 && Child("n2_move"); ++i)
        H->Frame();
    EXPECT_FALSE(Child("n2_move"));
    EXPECT_EQ(Child("n2")->GetAnchorTop(), 20);
}

// Objects are joined by caption, not by name: either object of the pair leads to the same item.
// The count picks the text, "2 Coins" from n_coin as there is no form for 2, and plain "Coin"
// without a number once one is left. The hide animation is named after the object found, not after
// the item.
TEST_F(PanelColumns, SharedCaptionGivesOneCountedNameWithTheLookOfItsState)
{
    // The language has to exist before the names are added, since their captions are looked up in
    // it.
    TPluralLanguage language("<string name='coin'>Coin</string><string name='n_coin'>Coins</string>");
    StartNames();
    const auto gold = Add("coin_gold", 40, 40, "%coin%");
    const auto silver = Add("coin_silver", 40, 40, "%coin%");
    // A caption that is no language reference is its own plural.
    Add("drum", 40, 40, "Drum");
    Add("drum2", 40, 40, "Drum");
    EXPECT_EQ(Manager->GetItemsCount(), 2);
    EXPECT_EQ(Manager->GetItems()[0].Count, 2);
    const IWidgetPtr name = Manager->GetWidgetInPanelByObj(silver);
    EXPECT_EQ(name, Item(0));
    EXPECT_EQ(VarToStr(name->GetPropertyValue("text_utf8")), "2 Coins");
    EXPECT_EQ(VarToStr(Item(1)->GetPropertyValue("text_utf8")), "2 Drum");
    const TVariant normalColor = name->GetPropertyValue("fillcolor");
    Manager->HighlightItemByObj(gold);
    EXPECT_NE(name->GetPropertyValue("fillcolor"), normalColor);
    EXPECT_EQ(PropertyNumber(name, "fillcolor"), static_cast<std::int32_t>(0xFF7A6A58u));
    // A find counts down, shows the number and brings the normal look back.
    Manager->DeleteItemByObj(gold);
    EXPECT_EQ(VarToStr(name->GetPropertyValue("text_utf8")), "Coin");
    EXPECT_EQ(name->GetPropertyValue("fillcolor"), normalColor);
    EXPECT_TRUE(Child("coin_gold_hide"));

    // The landing place is the centre of the name; the names exchange places.
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    Manager->PreparePlaceParamsForObj(Objects[2], params);
    EXPECT_EQ(VarToFloat(params->GetParamValue("endposx", TVariant())), 16 + 20 + 75);
    EXPECT_EQ(VarToFloat(params->GetParamValue("endposy", TVariant())), 612 + 20 + 10);
    // The first coin has been found already but still leads to the shared item, which the second
    // coin keeps on the panel. The widgets trade places along with the records, so index 0 still
    // stands at the top.
    Manager->SwitchItem(gold, Objects[2]);
    EXPECT_EQ(Manager->GetItems()[0].Obj, Objects[2]);
    EXPECT_EQ(Item(0)->GetAnchorTop(), 0);
    EXPECT_EQ(Item(1)->GetAnchorTop(), 20);
}

// The forms are tried from the most exact to the most general: the whole count, its last digit,
// the n_ form, the caption itself. So 11 takes 11_apple before the digit 1 is looked at, 21 takes
// the base form through its 1, 25 takes 5_apple, 6 falls to n_apple, and pear has just its base
// form. A count of 1 shows no number.
TEST(PanelNamesPlural, CountTextTakesThePluralFormOfTheCountOrItsLastDigit)
{
    TPluralLanguage language(
        "<string name='apple'>Apple</string><string name='2_apple'>Apples2</string>"
        "<string name='3_apple'>Apples3</string><string name='4_apple'>Apples4</string>"
        "<string name='5_apple'>Apples5</string><string name='11_apple'>Apples11</string>"
        "<string name='n_apple'>ApplesN</string><string name='pear'>Pear</string>");
    struct TCase {
        std::int32_t count;
        const char* key;
        const char* want;
    };
    for (const TCase& c : {TCase{1, "%apple%", "Apple"}, TCase{2, "%apple%", "2 Apples2"},
                           TCase{3, "%apple%", "3 Apples3"}, TCase{4, "%apple%", "4 Apples4"},
                           TCase{11, "%apple%", "11 Apples11"}, TCase{21, "%apple%", "21 Apple"},
                           TCase{25, "%apple%", "25 Apples5"}, TCase{6, "%apple%", "6 ApplesN"},
                           TCase{2, "%pear%", "2 Pear"}}) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.key);
        EXPECT_EQ(THiddenNamesPanelManager::CountText(c.count, ML_ExpandString(c.key), c.key), c.want);
    }
}

}  // namespace
