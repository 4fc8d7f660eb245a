// The objects panel widget (item widgets, name clashes, hover labels, the manager's frame call)
// and the fly widget's sine flight.
#include "tests/levelsupport/LabHarness.h"

#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "level/ItemListPanelWidget.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/levelsupport/TestPanelLayout.h"

namespace {

// A hover label: a group whose child "text" reports a text width and whose child "left" is 8 wide.
constexpr const char* kLabelFactory = R"(
      <widgetfactory type="WidgetFactory" name="item_label_test">
        <widgetstring><widget type="group_widget" name="%name%" visible="yes"
            extraparams="\middle_width=0\middle_x=0\right_x=0\left_x=0"><widgets>
          <widget type="test_box" name="text" visible="yes" extraparams="\textwidth=%textwidth%"/>
          <widget type="test_box" name="left" visible="yes" width="8" height="4"/>
        </widgets></widget></widgetstring>
      </widgetfactory>)";

// Loads the lab with its panel and the label template above, then takes the panel from the owner.
// The tests call the panel directly and read the results back from the widget tree.
class ObjectsPanel : public TLabTest {
protected:
    void SetUp() override
    {
        TLabTest::SetUp();
        ASSERT_TRUE(H->LoadXml(TestPanelLabXml(kLabelFactory)));
        H->Show();
        Panel = H->Owner()->GetPanelGroup();
        ASSERT_TRUE(Panel) << "the lab's panel is no \"obj_list_panel\"";
    }
    // Counts by walking the children, because a lookup by name returns one widget and would not
    // show a second of the same name.
    int PanelChildren(const std::string& name)
    {
        int count = 0;
        const IWidgetCollectionPtr children = Panel->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i)
            count += children->GetItemsI(i)->GetName() == name ? 1 : 0;
        return count;
    }
    IItemListPanelWidgetPtr Panel;
};

TEST_F(ObjectsPanel, ItemWidgetsComeFromTheTemplateAndTheNewestNamesakeStays)
{
    // Neither an empty nor an unknown template name makes a widget, and the panel stays empty.
    EXPECT_EQ(Panel->CreateItemWidget("cup", "img_cup", 1, 2, 30, 40, ""), nullptr);
    EXPECT_EQ(Panel->GetWidgets()->GetCount(), 0);
    EXPECT_EQ(Panel->CreateItemWidget("cup", "img_cup", 1, 2, 30, 40, "no_such_template"), nullptr);

    // The two numbers after the image are the anchor, and 30 and 40 are the size, which goes to
    // the "box" child inside the item. The image name ends up in "item_source".
    const IWidgetPtr first = Panel->CreateItemWidget("cup", "img_cup", 5, 6, 30, 40, "panel_item_test");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetAnchorLeft(), 5);
    EXPECT_EQ(first->GetAnchorTop(), 6);
    EXPECT_EQ(VarToStr(first->GetPropertyValue("item_source")), "img_cup");
    EXPECT_EQ(first->GetWidget("box")->GetWidth(), 30);

    const IWidgetPtr second = Panel->CreateItemWidget("cup", "img_cup", 50, 6, 30, 40, "panel_item_test");
    ASSERT_TRUE(second);
    EXPECT_EQ(PanelChildren("cup"), 1);
    EXPECT_EQ(Panel->GetWidgets()->GetItemsK("cup"), second);
    // The old widget is out of the panel but still readable, because the test holds a pointer to
    // it.
    EXPECT_TRUE(first->GetDead());

    // The namesake goes with every dead child of the panel, at once.
    const IWidgetPtr tea = Panel->CreateItemWidget("tea", "img_tea", 0, 0, 10, 10, "panel_item_test");
    ASSERT_TRUE(tea);
    // Only marks the widget; it stays among the children until the next item is created.
    tea->SetDead(true);
    ASSERT_TRUE(Panel->CreateItemWidget("cup", "img_cup", 60, 6, 30, 40, "panel_item_test"));
    EXPECT_EQ(Panel->GetWidgets()->GetItemsK("tea"), nullptr);
    // The newest cup is alone: the dead "tea" went together with the cup it replaced.
    EXPECT_EQ(Panel->GetWidgets()->GetCount(), 1);

    // The name is looked up as a path inside the panel: "cup/box" is the cup's box.
    const IWidgetPtr box = Panel->GetWidget("cup/box");
    ASSERT_TRUE(box);
    ASSERT_TRUE(Panel->CreateItemWidget("cup/box", "img_cup", 0, 0, 10, 10, "panel_item_test"));
    EXPECT_TRUE(box->GetDead());

    // A name that reads as the panel or a widget above it kills nothing.
    for (const char* name : {"..", ""}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Panel->CreateItemWidget(name, "img_cup", 0, 0, 10, 10, "panel_item_test"));
        EXPECT_FALSE(H->Widget("ui_group/panel_scrollarea")->GetDead());
        EXPECT_FALSE(Supports<IWidget>(Panel)->GetDead());
    }
}

TEST_F(ObjectsPanel, HoverLabelIsLaidOutAroundItsTextAndReplacedByTheNext)
{
    // The doubled backslash is a single one in the string and separates the two parameters.
    // "textwidth" fills the placeholder in the template and so sets the width the text reports.
    const IParamCollectionPtr params = Params::CreateParamsByString("name=label\\textwidth=100");
    ASSERT_TRUE(Panel->CreateItemNameWidget("item_label_test", params));
    const IWidgetPtr label = H->Widget("ui_group/item_labels/label");
    ASSERT_TRUE(label);
    // For a text 100 wide the middle is one wider, 101, and starts at -100 / 2 = -50; the right
    // part begins at 50. The left part is 8 wide and overlaps the middle by one: -50 - 8 + 1 =
    // -57.
    EXPECT_EQ(VarToFloat(label->GetPropertyValue("middle_width")), 101);
    EXPECT_EQ(VarToFloat(label->GetPropertyValue("middle_x")), -50);
    EXPECT_EQ(VarToFloat(label->GetPropertyValue("right_x")), 50);
    EXPECT_EQ(VarToFloat(label->GetPropertyValue("left_x")), -57);

    // An odd width is halved, not made whole.
    ASSERT_TRUE(Panel->CreateItemNameWidget("item_label_test", Params::CreateParamsByString("name=next\\textwidth=25")));
    EXPECT_TRUE(label->GetDead());
    const IWidgetPtr next = H->Widget("ui_group/item_labels/next");
    ASSERT_TRUE(next);
    // -25 / 2 keeps its fraction; whole-number division would give -12.
    EXPECT_EQ(VarToFloat(next->GetPropertyValue("middle_x")), -12.5);
    // The group holds one label at a time, so the replaced one is already gone and not just
    // marked.
    EXPECT_EQ(H->Widget("ui_group/item_labels")->GetWidgets()->GetCount(), 1);

    Panel->RemoveItemNameWidget();
    EXPECT_EQ(H->Widget("ui_group/item_labels")->GetWidgets()->GetCount(), 0);
    EXPECT_FALSE(Panel->CreateItemNameWidget("no_such_template", params));
}

TEST_F(ObjectsPanel, LabelWithoutLabelGroupIsRefused)
{
    // This screen has the label template but no "item_labels" group, so the refusal can only come
    // from the missing group.
    ASSERT_TRUE(H->LoadXml(R"(<gamescreen name="GS_Lab"><window><widgetfactories>)" + std::string(kLabelFactory) +
                           R"(</widgetfactories><widgets>
          <widget type="obj_list_panel" name="panel" visible="yes"><widgets/></widget>
        </widgets></window></gamescreen>)"));
    const auto panel = Supports<IItemListPanelWidget>(H->Widget("panel"));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->CreateItemNameWidget("item_label_test", Params::CreateParamsByString("name=l\\textwidth=4")));
    // Removing has to cope with the missing group as well.
    panel->RemoveItemNameWidget();
}

// The panel gives its manager the frame call before its children update: a found item's removal
// starts in the panel's next frame.
TEST_F(ObjectsPanel, EachFrameStartsTheManagersPendingWork)
{
    auto layout = TAbstractObject::Create<TTestPanelLayout>();
    // The panel must know its manager before the frame below, since that is how the manager gets
    // its call.
    Panel->SetManager(layout);
    EXPECT_EQ(Panel->GetManager(), layout);
    layout->Init(H->Owner(), -1);
    const auto cup = TStubSceneObjectDef::Make("cup");
    layout->AddItemForObj(cup);
    // Only notes the removal: the answer is true, but the item is still counted until the frame
    // runs.
    EXPECT_TRUE(layout->DeleteItemByObj(cup));
    EXPECT_EQ(layout->GetItemsCount(), 1);
    H->Frame();
    EXPECT_EQ(layout->GetItemsCount(), 0);
    EXPECT_EQ(PanelChildren("cup"), 0);
    layout->Done();
}

class FlyWidgetTest : public TLabTest {};

TEST_F(FlyWidgetTest, EasesInAlongTheSineAndDiesPastItsTime)
{
    ASSERT_TRUE(H->LoadXml(TestPanelLabXml()));
    H->Show();
    const auto fly = std::dynamic_pointer_cast<IWidget>(GeneralClasses::CreateObjectByString("fly_widget"));
    ASSERT_TRUE(fly);
    Supports<IPersistObject>(fly)->Load(XMLStorage::CreateStorageFromUTF8(R"(<widget name="fly" visible="yes" startposx="100" startposy="50"
        endposx="300" endposy="-150" timetolive="1000"/>)"));
    // Only a widget inside the shown screen gets the frames, so the flight starts with its place
    // in this group.
    H->Widget("animation_group")->GetWidgets()->Add(fly);
    EXPECT_EQ(fly->GetAnchorLeft(), 100);
    EXPECT_EQ(fly->GetAnchorTop(), 50);
    // k = 0.5: 0.5 × sin(π / 4) = 0.354 of the way, made whole.
    H->Frame(500);
    // The way is 200 in both directions, and 0.354 of it is 70.7, made 71. The vertical part runs
    // upwards, so it is subtracted.
    EXPECT_EQ(fly->GetAnchorLeft(), 100 + 71);
    EXPECT_EQ(fly->GetAnchorTop(), 50 - 71);
    // At 990 of 1000 the widget is almost at its end and must still be alive.
    H->Frame(490);
    EXPECT_FALSE(fly->GetDead());
    EXPECT_NEAR(fly->GetAnchorLeft(), 299, 1.0);
    // Brings the time to 1010, past the 1000 allowed.
    H->Frame(20);
    EXPECT_TRUE(fly->GetDead());
}

// "freeze_on_finish" keeps a move widget at its end; a fly widget past its time dies all the same.
TEST_F(FlyWidgetTest, FrozenFlightStillDiesPastItsTime)
{
    ASSERT_TRUE(H->LoadXml(TestPanelLabXml()));
    H->Show();
    const auto fly = std::dynamic_pointer_cast<IWidget>(GeneralClasses::CreateObjectByString("fly_widget"));
    Supports<IPersistObject>(fly)->Load(XMLStorage::CreateStorageFromUTF8(R"(<widget name="fly" visible="yes" startposx="0" startposy="0"
        endposx="40" endposy="0" timetolive="100" freeze_on_finish="yes"/>)"));
    H->Widget("animation_group")->GetWidgets()->Add(fly);
    // Half of the 100 has passed here; the next frame brings it to 120, and the widget dies
    // although it is set to freeze.
    H->Frame(50);
    EXPECT_FALSE(fly->GetDead());
    H->Frame(70);
    EXPECT_TRUE(fly->GetDead());
}

}  // namespace
