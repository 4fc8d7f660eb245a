// The level lab as the level code sees it: its window answers the play screen's interface, its
// groups sit at the play screen's paths, scene-object widgets are made, found and read back as on
// the play screen, and the calls it only records show in its log line. And the kit's strict
// random source fails a test that draws past its script.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/Params.h"
#include "tests/levelsupport/LabHarness.h"
#include "tests/levelsupport/SceneStubs.h"

namespace {

// The lab's groups with a close-up view "drawer" (anchored at 300, 200) and a template that
// makes a plain group, so no picture is needed.
constexpr const char* kLabWithDrawer = R"(
<gamescreen name="GS_Lab">
  <window>
    <widgetfactories>
      <widgetfactory type="WidgetFactory" name="widget_sceneobject">
        <widgetstring><widget type="group_widget" name="%name%" visible="yes" mousestop="yes"
            anchor_left="%anchor_left%" anchor_top="%anchor_top%" width="%width%" height="%height%"><widgets/></widget></widgetstring>
      </widgetfactory>
    </widgetfactories>
    <widgets>
      <widget type="group_widget" name="background_group" visible="yes"><widgets/></widget>
      <widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget>
      <widget type="group_widget" name="left_part" visible="yes">
        <widgets><widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget></widgets>
      </widget>
      <widget type="group_widget" name="right_part" visible="yes">
        <widgets><widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget></widgets>
      </widget>
      <widget type="group_widget" name="approaches_group" visible="yes">
        <widgets>
          <widget type="group_widget" name="drawer" visible="yes" anchor_left="300" anchor_top="200"><widgets/></widget>
        </widgets>
      </widget>
      <widget type="group_widget" name="ui_group" visible="yes"><widgets/></widget>
      <widget type="group_widget" name="animation_group" visible="yes"><widgets/></widget>
      <widget type="text_widget" name="lab_log" visible="yes" width="600" height="20"/>
    </widgets>
  </window>
</gamescreen>)";

// A scene list that holds nothing.
class TLabSceneDefRefs : public TCollection, public virtual ISceneDefRefCollection {
public:
    // The tests tell two such lists apart by identity alone, so a lookup answers null whatever the
    // key, and adding or saving does nothing.
    ISceneDefRefPtr GetItems(const TVariant&) override { return nullptr; }
    void Add(const ISceneDefRefPtr&) override {}
    void SaveSceneDefRefs(const std::shared_ptr<IEngine>&) override {}
};

// Makes a widget through the class registry, so "test_box" must be registered before the call. The
// function puts it in no group: a test either adds it through the owner or uses it loose, and two
// widgets may carry the same name.
IWidgetPtr LabTestWidget(const std::string& name)
{
    auto widget = std::dynamic_pointer_cast<IWidget>(GeneralClasses::CreateObjectByString("test_box"));
    widget->SetName(name);
    return widget;
}

using DemoLevelLab = TLabTest;

// Loads the lab's own screen file instead of the XML above, so a group moved or renamed in that
// file fails here. The owner's group lookup is checked against a plain lookup by path, and then
// one object is made from the file's template and drawn.
TEST_F(DemoLevelLab, TheScreenFileGivesAWindowAnsweringTheOwnerInterfaceWithEveryGroupAtItsPath)
{
    ASSERT_TRUE(H->LoadFile());
    const IGameManagersOwnerPtr owner = H->Owner();
    // Asserted rather than expected, because the rest of the test calls through this pointer.
    ASSERT_TRUE(owner) << "the window answers IGameManagersOwner";
    EXPECT_EQ(owner->GetGame(), H->Game);
    struct TCase {
        TGroupType group;
        const char* path;
    };
    // A null path means that the group must have no widget. Full paths are compared because three
    // groups end in the same name, "objects_group": the main, left and right scenes differ only in
    // what stands before it.
    const TCase cases[] = {
        {gt_NoGroup, nullptr},
        {gt_LevelAnim, "animation_group"},
        {gt_MainScene, "objects_group"},
        {gt_Approaches, "approaches_group"},
        {gt_LeftScene, "left_part/objects_group"},
        {gt_RightScene, "right_part/objects_group"},
        {gt_Background, "background_group"},
        {gt_UIGroup, "ui_group"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.group);
        const IWidgetPtr widget = owner->GetGroupWidget(c.group);
        if (!c.path) {
            EXPECT_FALSE(widget);
            continue;
        }
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget, H->Widget(c.path));
        EXPECT_TRUE(widget->GetWidgets()) << "a group that takes children";
    }
    // Except for the panel, these have no group type in the table above, so they are checked by
    // path alone.
    for (const char* path : {"left_part", "right_part", "ui_group/panel_scrollarea/ui_obj_list_panel",
                             "ui_group/item_labels", "lab_log", "button_back"})
        EXPECT_TRUE(H->Widget(path)) << path;
    // The panel is the objects panel widget, found at its path.
    EXPECT_EQ(owner->GetPanelGroup(), Supports<IItemListPanelWidget>(H->Widget("ui_group/panel_scrollarea/ui_obj_list_panel")));
    // The comparison above would also hold with null on both sides; this line rules that out.
    EXPECT_TRUE(owner->GetPanelGroup());

    // The file's own template makes a scene object's widget.
    auto vase = TStubSceneObjectDef::Make("vase");
    // The location is "l2" with no close-up view, anchored at 140, 90. With the shift of 0 passed
    // below, the widget must be called "vase_l2" and keep exactly that anchor.
    auto place = vase->AddLocation(TStubSceneObjectLocation::Make("l2", "", 140, 90));
    // Capturing starts after the file is loaded and lasts past the three frames, so a diagnostic
    // from making the widget or from drawing it fails the count at the end.
    Diagnostics::TCapture capture;
    const IWidgetPtr widget = owner->CreateWidgetForObjectAndLocation(vase, place, gt_MainScene, 0);
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->GetName(), "vase_l2");
    EXPECT_EQ(H->Widget("objects_group/vase_l2"), widget);
    EXPECT_EQ(widget->GetAnchorLeft(), 140);
    EXPECT_EQ(widget->GetAnchorTop(), 90);
    H->Show();
    H->Frames(3);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// One object gets a location in each kind of place. Its widget is made, read back to the same
// object and location, and asked for again; the cases after the loop then use the widgets left
// standing by it.
TEST_F(DemoLevelLab, SceneObjectWidgetsAreMadeOnceNamedObjectLocationAndReadBack)
{
    ASSERT_TRUE(H->LoadXml(kLabWithDrawer));
    const IGameManagersOwnerPtr owner = H->Owner();
    ASSERT_TRUE(owner);
    auto vase = TStubSceneObjectDef::Make("vase");
    struct TCase {
        const char* location;
        const char* approach;
        TGroupType group;
        const char* path;
        double left;  // anchor 100 less the shift, but not inside a close-up view
    };
    // Each location is anchored at 100, 50 and made with a shift of 30, so a scene gives 100 - 30
    // = 70. The "l2" case asks for the main scene, yet its close-up view decides: the widget goes
    // into "drawer" and keeps 100.
    const TCase cases[] = {
        {"l1", "", gt_MainScene, "objects_group/vase_l1", 70},
        {"l2", "drawer", gt_MainScene, "approaches_group/drawer/vase_l2", 100},
        {"l3", "", gt_LeftScene, "left_part/objects_group/vase_l3", 70},
        {"l4", "", gt_RightScene, "right_part/objects_group/vase_l4", 70},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.location);
        // The location has to belong to the object before the widget is read back: a widget whose
        // location name the object does not know is refused, as a later test shows.
        auto location = vase->AddLocation(TStubSceneObjectLocation::Make(c.location, c.approach, 100, 50));
        const IWidgetPtr widget = owner->CreateWidgetForObjectAndLocation(vase, location, c.group, 30);
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->GetName(), std::string("vase_") + c.location);
        EXPECT_EQ(H->Widget(c.path), widget);
        EXPECT_EQ(widget->GetAnchorLeft(), c.left);
        // The shift is horizontal only, so the top anchor stays 50 in each case.
        EXPECT_EQ(widget->GetAnchorTop(), 50);

        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr where;
        EXPECT_TRUE(owner->GetObjectDefAndLocationFromWidget(widget, object, where));
        EXPECT_EQ(object, vase);
        EXPECT_EQ(where, location);
        EXPECT_EQ(owner->GetObjectDefFromWidget(widget), vase);
        EXPECT_EQ(owner->GetWidgetByObjectDefAndLocation(vase, location, c.group), widget);

        // A second request hands the same widget back and adds nothing.
        const IWidgetPtr parent = H->Widget(std::string(c.path).substr(0, std::string(c.path).rfind('/')));
        // The parent's path is the widget's path up to its last slash:
        // "left_part/objects_group/vase_l3" gives "left_part/objects_group". The count is taken
        // after the first request, so a duplicate would show as one more child.
        const int children = parent->GetWidgets()->GetCount();
        EXPECT_EQ(owner->CreateWidgetForObjectAndLocation(vase, location, c.group, 30), widget);
        EXPECT_EQ(parent->GetWidgets()->GetCount(), children);
    }
    // Without a location: the first widget of the object's locations that takes the mouse.
    H->Widget("objects_group/vase_l1")->SetMouseStop(false);
    // "vase_l1" no longer takes the mouse, so the search passes on to "l2". That widget stands in
    // a close-up view, which shows that a request for the main scene covers the views too.
    EXPECT_EQ(owner->GetOneOfObjectWidgets(vase, gt_MainScene, nullptr), H->Widget("approaches_group/drawer/vase_l2"));
    // A close-up view that does not exist: the widget is made but belongs nowhere.
    auto lost = vase->AddLocation(TStubSceneObjectLocation::Make("l5", "cellar"));
    const IWidgetPtr unplaced = owner->CreateWidgetForObjectAndLocation(vase, lost, gt_MainScene, 0);
    ASSERT_TRUE(unplaced);
    // The widget is returned without an owner, so only the caller's pointer leads to it: the
    // lookup by object and location on the next line finds nothing.
    EXPECT_FALSE(unplaced->GetOwner());
    EXPECT_FALSE(owner->GetWidgetByObjectDefAndLocation(vase, lost, gt_MainScene));
    // A missing object or a missing location gives null instead of a half-filled widget.
    EXPECT_FALSE(owner->CreateWidgetForObjectAndLocation(nullptr, lost, gt_MainScene, 0));
    EXPECT_FALSE(owner->CreateWidgetForObjectAndLocation(vase, nullptr, gt_MainScene, 0));
}

// The screen has the target group but no widget factory, so the missing template is the one reason
// for the failure. The request must answer null, leave the group empty and report exactly one
// diagnostic that names the template.
TEST_F(DemoLevelLab, WithoutTheTemplateNoWidgetIsMadeAndTheLabSaysWhy)
{
    ASSERT_TRUE(H->LoadXml(R"(<gamescreen name="GS_Lab"><window><widgets>
        <widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget>
        </widgets></window></gamescreen>)"));
    auto vase = TStubSceneObjectDef::Make("vase");
    auto place = vase->AddLocation(TStubSceneObjectLocation::Make("l1"));
    Diagnostics::TCapture capture;
    EXPECT_FALSE(H->Owner()->CreateWidgetForObjectAndLocation(vase, place, gt_MainScene, 0));
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("widget_sceneobject")) << capture.Text();
    EXPECT_EQ(H->Widget("objects_group")->GetWidgets()->GetCount(), 0);
}

TEST_F(DemoLevelLab, AWidgetWithoutAnObjectOrWithAForeignLocationIsNoSceneObject)
{
    ASSERT_TRUE(H->LoadXml(kLabWithDrawer));
    const IGameManagersOwnerPtr owner = H->Owner();
    auto vase = TStubSceneObjectDef::Make("vase");
    const IWidgetPtr plain = LabTestWidget("plain");
    const IWidgetPtr noLocation = LabTestWidget("no_location");
    // The object is stored on the widget as an interface, whereas the location below is stored as
    // text, by its name.
    noLocation->AddProperty("sceneobjectdef", TVariant(IInterfacePtr(vase)));
    const IWidgetPtr foreign = LabTestWidget("foreign");
    foreign->AddProperty("sceneobjectdef", TVariant(IInterfacePtr(vase)));
    // "l1" is never added to the vase. The loop below adds only locations called "old", so this
    // name stays unknown throughout the test.
    foreign->AddProperty("location", TVariant(std::string("l1")));
    const IWidgetPtr background = LabTestWidget("background_widget");
    background->AddProperty("sceneobjectdef", TVariant(IInterfacePtr(vase)));
    struct TCase {
        IWidgetPtr widget;
        bool answer;
        bool object;
    };
    // The columns are the widget, the call's answer and whether an object comes back. The two can
    // differ: a widget with an unknown location answers false and still hands out its object, so a
    // caller must not take false to mean a null object.
    const TCase cases[] = {
        {nullptr, false, false}, {plain, false, false}, {noLocation, true, true}, {foreign, false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.widget ? c.widget->GetName() : "nil");
        // Both results start out filled, so the checks prove that the call clears them. For
        // "plain", the object goes in as the vase and must come back null.
        ISceneObjectDefPtr object = vase;
        ISceneObjectLocationPtr location = vase->AddLocation(TStubSceneObjectLocation::Make("old"));
        EXPECT_EQ(owner->GetObjectDefAndLocationFromWidget(c.widget, object, location), c.answer);
        EXPECT_EQ(object != nullptr, c.object);
        EXPECT_FALSE(location);
    }
    // This widget holds the vase in the same property as "foreign" does, yet it answers null while
    // "foreign" answers the vase.
    EXPECT_FALSE(owner->GetObjectDefFromWidget(background)) << "the backdrop is never an object";
    EXPECT_EQ(owner->GetObjectDefFromWidget(foreign), vase);
}

TEST_F(DemoLevelLab, AddingToAGroupReplacesANamesakeAndAnimationNamesAreMadeUnique)
{
    ASSERT_TRUE(H->LoadXml(kLabWithDrawer));
    const IGameManagersOwnerPtr owner = H->Owner();
    const IWidgetPtr first = LabTestWidget("spark");
    const IWidgetPtr second = LabTestWidget("spark");
    owner->AddWidgetToGroup(first, gt_LevelAnim, "");
    owner->AddWidgetToGroup(second, gt_LevelAnim, "");
    EXPECT_EQ(H->Widget("animation_group")->GetWidgets()->GetCount(), 1);
    EXPECT_EQ(H->Widget("animation_group/spark"), second);
    // The replaced widget is marked dead as well as removed; the test's own pointer keeps it alive
    // long enough to ask.
    EXPECT_TRUE(first->GetDead());
    // Into a close-up view by its name; nowhere for a view that is not there.
    owner->AddWidgetToGroup(LabTestWidget("key"), gt_Approaches, "drawer");
    EXPECT_TRUE(H->Widget("approaches_group/drawer/key"));
    owner->AddWidgetToGroup(LabTestWidget("coin"), gt_Approaches, "cellar");
    owner->AddWidgetToGroup(LabTestWidget("coin"), gt_NoGroup, "");
    // An unknown view must not fall back to the group that holds the views.
    EXPECT_FALSE(H->Widget("approaches_group/coin"));

    owner->AddWidgetToGroup(LabTestWidget("spark1"), gt_LevelAnim, "");
    // "spark" and "spark1" both stand by now, so the first free number is 2. A name not in use
    // comes back unchanged, and so does an empty one.
    EXPECT_EQ(owner->FindUniqueAnimName("spark"), "spark2");
    EXPECT_EQ(owner->FindUniqueAnimName("glow"), "glow");
    EXPECT_EQ(owner->FindUniqueAnimName(""), "");
}

// A named scenario is made from its template under a name no animation has yet, into the animation
// group; a template that is not there is one warning and nothing made.
TEST_F(DemoLevelLab, NamedScenariosStandSideBySideInTheAnimationGroupAndAMissingTemplateIsOneWarning)
{
    ASSERT_TRUE(H->LoadFile());
    H->Show();
    const IGameManagersOwnerPtr owner = H->Owner();
    const IWidgetPtr animations = H->Widget("animation_group");
    // Kept in a variable because the call writes into it, as read back below.
    const IParamCollectionPtr given = Params::CreateParamsByString("x=5");
    owner->CreateNamedScenario("wrong_clicks_penalty", nullptr);
    owner->CreateNamedScenario("wrong_clicks_penalty", given);
    // The log holds the parameters as they were passed, without the name the lab adds.
    EXPECT_EQ(H->Lab->GetCallLog().back(), "CreateNamedScenario wrong_clicks_penalty x=5");
    // The chosen name is written into the caller's own collection. The first scenario took the
    // plain name, so this one gets the suffix 1.
    EXPECT_EQ(VarToStr(given->GetParamValue("name", TVariant())), "wrong_clicks_penalty1");
    EXPECT_TRUE(H->Widget("animation_group/wrong_clicks_penalty"));
    EXPECT_TRUE(H->Widget("animation_group/wrong_clicks_penalty1"));
    EXPECT_EQ(animations->GetWidgets()->GetCount(), 2);

    Diagnostics::TCapture capture;
    owner->CreateNamedScenario("bonus", Params::CreateParamsByString("points=300"));
    EXPECT_EQ(capture.Count(), 1);
    EXPECT_TRUE(capture.Contains("\"bonus\" is missing")) << capture.Text();
    // Still the two from before: the failed request added nothing.
    EXPECT_EQ(animations->GetWidgets()->GetCount(), 2);
}

TEST_F(DemoLevelLab, NearWidgetsAreLookedForInTheViewTheScenesAndAtLastEveryView)
{
    ASSERT_TRUE(H->LoadXml(kLabWithDrawer));
    const IGameManagersOwnerPtr owner = H->Owner();
    owner->AddWidgetToGroup(LabTestWidget("lid"), gt_Approaches, "drawer");
    owner->AddWidgetToGroup(LabTestWidget("lid"), gt_MainScene, "");
    owner->AddWidgetToGroup(LabTestWidget("rope"), gt_RightScene, "");
    owner->AddWidgetToGroup(LabTestWidget("hook"), gt_Approaches, "drawer");
    // Taken only after the widgets are added, since the path leads nowhere before that.
    const IWidgetPtr near = H->Widget("objects_group/lid");
    struct TCase {
        IWidgetPtr near;
        const char* name;
        const char* approach;
        const char* found;  // nullptr: none
    };
    // "lid" stands in both the drawer and the main scene, so the view given decides which is
    // found. "rope" is not in the drawer and is found in the right scene. "hook" is in no scene,
    // so without a view it is found in the drawer as the last resort.
    const TCase cases[] = {
        {nullptr, "lid", "drawer", "approaches_group/drawer/lid"},
        {nullptr, "rope", "drawer", "right_part/objects_group/rope"},
        {nullptr, "lid", "", "objects_group/lid"},
        {near, "lid", "", "objects_group/lid"},
        {nullptr, "hook", "", "approaches_group/drawer/hook"},
        {nullptr, "nothing", "drawer", nullptr},
        {nullptr, "", "", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " near " + (c.near ? "a widget" : "nothing") + " in '" + c.approach + "'");
        const IWidgetPtr found = owner->FindNearWidgetByName(c.near, c.name, c.approach);
        EXPECT_EQ(found, c.found ? H->Widget(c.found) : nullptr);
    }
    EXPECT_EQ(owner->GetApproachWidget("drawer"), H->Widget("approaches_group/drawer"));
    EXPECT_FALSE(owner->GetApproachWidget("cellar"));
}

// The parameter is absent, set, replaced, and then given two unsuitable values, all on one loaded
// lab. An answer remembered from an earlier call would fail the second comparison.
TEST_F(DemoLevelLab, TheSceneListIsTheGameParameterReadAtEveryCall)
{
    ASSERT_TRUE(H->LoadFile());
    const IGameManagersOwnerPtr owner = H->Owner();
    EXPECT_FALSE(owner->GetSceneDefRefs()) << "no parameter";
    auto first = TAbstractObject::Create<TLabSceneDefRefs>();
    H->Game->SetParam("scene_defs", TVariant(IInterfacePtr(first)));
    EXPECT_EQ(owner->GetSceneDefRefs(), first);
    auto second = TAbstractObject::Create<TLabSceneDefRefs>();
    H->Game->SetParam("scene_defs", TVariant(IInterfacePtr(second)));
    EXPECT_EQ(owner->GetSceneDefRefs(), second);
    // A valid object that is not a scene list must give null, just as the text below must.
    H->Game->SetParam("scene_defs", TVariant(IInterfacePtr(TAbstractObject::Create<TParamCollection>())));
    EXPECT_FALSE(owner->GetSceneDefRefs()) << "another kind of object";
    H->Game->SetParam("scene_defs", TVariant(std::string("data\\ini\\scenes.ini")));
    EXPECT_FALSE(owner->GetSceneDefRefs()) << "a text";
}

TEST_F(DemoLevelLab, RecordedCallsShowInTheLogLineAndTheStatesKeepWhatIsSet)
{
    ASSERT_TRUE(H->LoadFile());
    H->Show();
    const IGameManagersOwnerPtr owner = H->Owner();
    owner->UpdateScores(224);
    owner->ShowApproach("drawer", 0);
    EXPECT_EQ(H->Lab->GetCallLog(), (std::vector<std::string>{"UpdateScores 224", "ShowApproach drawer 0"}));
    // The log widget takes its text during a frame and shows the newest entry only, while the call
    // log keeps both.
    H->Frame();
    EXPECT_EQ(VarToStr(H->Widget("lab_log")->GetPropertyValue("text")), "ShowApproach drawer 0");

    EXPECT_FALSE(owner->GetPaused());
    owner->SetPaused(true);
    EXPECT_TRUE(owner->GetPaused());
    EXPECT_FALSE(owner->GetBlockGameField());
    owner->SetBlockGameField(true);
    EXPECT_TRUE(owner->GetBlockGameField());
    EXPECT_FALSE(owner->IsVoodooMode());
    owner->VoodooModeOn();
    EXPECT_TRUE(owner->IsVoodooMode());
    owner->VoodooModeOff();
    EXPECT_FALSE(owner->IsVoodooMode());
    const IWidgetPtr doll = LabTestWidget("doll");
    owner->SetVoodoo(doll);
    EXPECT_EQ(H->Lab->GetVoodooWidget(), doll);
    // 1000 is the value answered before anything is set; the lab's own setter then replaces it.
    EXPECT_EQ(owner->GetLastSuccessClickPastTime(), 1000);
    H->Lab->SetLastSuccessClickPastTime(250);
    EXPECT_EQ(owner->GetLastSuccessClickPastTime(), 250);
}

TEST(LabStrictRandom, HandsOutItsScriptAndFailsADrawItDoesNotExpect)
{
    TStrictRandom random;
    // The second argument of Draw is the range the caller must ask for. Without it, any range is
    // accepted: the scripted 0 answers Random(9).
    random.Draw(2, 5).Draw(0).DrawFloat(0.25);
    EXPECT_EQ(random.Random(5), 2);
    EXPECT_EQ(random.Random(9), 0);
    EXPECT_EQ(random.RandomFloat(), 0.25);
    EXPECT_EQ(random.Left(), 0u);
    EXPECT_NONFATAL_FAILURE(random.Random(6), "past the script");
    EXPECT_NONFATAL_FAILURE(random.RandomFloat(), "past the script");

    TStrictRandom checked;
    // Each entry is wrong in its own way: the first expects range 3 but is asked for 7, the second
    // scripts 4 where Random(4) allows 0 to 3, and the third holds a float where a whole number is
    // drawn.
    checked.Draw(1, 3).Draw(4, 4).DrawFloat(0.5);
    EXPECT_NONFATAL_FAILURE(checked.Random(7), "script gives Random(3)");
    EXPECT_NONFATAL_FAILURE(checked.Random(4), "outside Random(4)");
    EXPECT_NONFATAL_FAILURE(checked.Random(2), "script gives RandomFloat");
    // A refused draw still uses up its entry, so three failures move the script three steps on.
    EXPECT_EQ(checked.Drawn(), 3);
}

TEST_F(DemoLevelLab, AStrictSourceInstalledForATestAnswersTheGlobalDraws)
{
    // One entry is scripted and two global draws follow: the first gets 3, and the second must
    // fail the test instead of falling back to another source.
    StrictRandom()->Draw(3, 4);
    EXPECT_EQ(Random(4), 3);
    EXPECT_NONFATAL_FAILURE(Random(4), "past the script");
}

}  // namespace
