// Activating a scene object through the level manager base: the points, the click point, the
// score popup and its right margin, who is scored, "hide_on_activation", the parameters and the
// order of the actions; and the start of a found widget's fall.
#include "tests/levelsupport/TestLevelKind.h"

#include "foundation/core/Variant.h"
#include "level/FallObjManager.h"

namespace {

// "cup" is the focus type; the scene's "marker" factory shows the parameters it is made with.
const std::string ActivationScene = R"(<scene_def identical_part_shift="256">
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="marker"><widgetstring><widget type="group_widget" name="marker_%widgetname%" visible="yes"
      extraparams="\p_anchor_left=%anchor_left%\p_anchor_top=%anchor_top%\p_name=%name%\p_x=%x%\p_y=%y%\p_caption=%caption%\p_zoom=%zoom%\p_angle=%angle%"><widgets/></widget></widgetstring></widgetfactory>
  </widgetfactories>
  <actions><action condition_type="1" action_type="3" action_string="from_scene"/></actions>
  <object_defs>
    <object_def name="cup" objecttype="0" caption="Tea cup" width="40" height="20" hide_on_activation="yes">
      <actions><action condition_type="1" action_type="3" action_string="from_object"/></actions>
      <locations>
        <location name="l1" anchor_left="100" anchor_top="200" zoom="0.5" angle="12.5">
          <actions><action condition_type="1" action_type="3" action_string="from_location"/></actions>
        </location>
      </locations>
    </object_def>
    <object_def name="doll" objecttype="7" width="40" height="20"><locations><location name="l1" anchor_left="400" anchor_top="100"/></locations></object_def>
    <object_def name="door" objecttype="6" width="40" height="20"><locations><location name="l1" anchor_left="600" anchor_top="100"/></locations></object_def>
  </object_defs>
</scene_def>)";

class LevelActivation : public TLevelKindTest {
protected:
    void SetUp() override
    {
        TLevelKindTest::SetUp();
        Start(ActivationScene);
        // The focus type decides who is scored, the empty second argument leaves the find
        // animation unnamed, and "score_popup" names the template the popup is made from. Tests
        // that look for a popup depend on this call.
        Level->SetSpecificParams(sot_HiddenObject, "", "score_popup");
    }
    // Places the object's widget at "l1" and keeps it in the fixture, because the visibility
    // checks need the very widget the level was given. The defaults stand for a click in the main
    // scene without a shift.
    void Activate(const std::string& object, TPoint point, TGroupType group = gt_MainScene, bool clicked = true,
                  std::int32_t shift = 0)
    {
        Widget = Place(object, "l1");
        Level->ActivateObject(Def, Object(object), Location(object, "l1"), shift, Widget, point, group, "", clicked);
    }
    IWidgetPtr Popup(const std::string& object) { return H->Widget("animation_group/score_" + object + "_l1"); }

    IWidgetPtr Widget;
};

TEST_F(LevelActivation, PointsFallWithTheTimeSinceTheLastFind)
{
    // The rows fit the square root of 50000000 / t, rounded to the nearest whole number: t = 1000
    // gives 223.6, so 224, and t = 5000 gives exactly 100. Zero and negative times score 0.
    const std::pair<std::int32_t, std::int32_t> table[] = {{1, 7071},    {500, 316},  {1000, 224}, {2000, 158},
                                                           {5000, 100},  {10000, 71}, {20000, 50}, {60000, 29},
                                                           {0, 0},       {-5, 0}};
    for (const auto& [t, points] : table) {
        SCOPED_TRACE(t);
        // The last two rows both expect 0 points, so without clearing the log the call made for t
        // = 0 would also satisfy the check for t = -5.
        H->Lab->ClearCallLog();
        H->Lab->SetLastSuccessClickPastTime(t);
        Activate("cup", {100, 100});
        EXPECT_TRUE(Called("UpdateScores " + std::to_string(points)));
        EXPECT_TRUE(Popup("cup")) << "the popup shows also for 0 points";
        if (const IWidgetPtr popup = Popup("cup")) {
            // Each row's popup has the same name. Marking it dead and then removing dead widgets
            // keeps the next row's lookup from finding this one.
            popup->SetDead(true);
            H->Widget("animation_group")->GetWidgets()->RemoveDeadWidgets();
        }
    }
}

TEST_F(LevelActivation, ClickPointIsRaisedOrReplaced)
{
    struct TCase {
        TPoint point;
        double x, y;
    };
    // A height below 30 is raised to 30 and the left coordinate stays. One negative coordinate is
    // enough to replace both, so -1, 200 loses its usable 200 as well. Zero is still a valid
    // coordinate: 0, 40 is kept.
    const TCase cases[] = {{{100, 12}, 100, 30}, {{-1, 200}, 683, 384}, {{100, -3}, 683, 384}, {{0, 40}, 0, 40}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.X) + "," + std::to_string(c.point.Y));
        Activate("cup", c.point);
        const IWidgetPtr popup = Popup("cup");
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->GetAnchorLeft(), c.x);
        EXPECT_EQ(popup->GetAnchorTop(), c.y);
        EXPECT_EQ(VarToStr(popup->GetPropertyValue("caption")), "Tea cup");
        popup->SetDead(true);
        H->Widget("animation_group")->GetWidgets()->RemoveDeadWidgets();
    }
}

TEST_F(LevelActivation, PopupTextEndsThirtyPixelsInsideTheDesignWidth)
{
    // The popup's text is 200 wide: at 900 it ends at 1130, 106 beyond 1024 - 30.
    Activate("cup", {900, 300});
    ASSERT_TRUE(Popup("cup"));
    EXPECT_EQ(Popup("cup")->GetAnchorLeft(), 794);
    Popup("cup")->SetDead(true);
    H->Widget("animation_group")->GetWidgets()->RemoveDeadWidgets();
    // 794 + 200 + 30 is exactly 1024, so nothing has to move. The earlier popup is removed first,
    // since it has the same name and already stands at 794.
    Activate("cup", {794, 300});
    EXPECT_EQ(Popup("cup")->GetAnchorLeft(), 794) << "exactly at the margin it stays";
}

TEST_F(LevelActivation, OnlyTheFocusTypeAndTheDollOutsideTheRightHalfAreScored)
{
    struct TCase {
        std::string object;
        TGroupType group;
        bool clicked;
        bool scored;
    };
    // Each unscored row differs from the scored cup in one thing: the group, the object or the
    // clicked flag. The doll is scored although its type is not the focus type.
    const TCase cases[] = {
        {"cup", gt_MainScene, true, true},   {"doll", gt_LeftScene, true, true},
        {"cup", gt_RightScene, true, false}, {"door", gt_MainScene, true, false},
        {"cup", gt_MainScene, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.object + " " + std::to_string(c.group) + (c.clicked ? " clicked" : ""));
        H->Lab->ClearCallLog();
        Activate(c.object, {100, 100}, c.group, c.clicked);
        EXPECT_EQ(Called("UpdateScores 224"), c.scored);
        EXPECT_EQ(Popup(c.object) != nullptr, c.scored);
        if (const IWidgetPtr popup = Popup(c.object)) {
            popup->SetDead(true);
            H->Widget("animation_group")->GetWidgets()->RemoveDeadWidgets();
        }
        // Scored or not, the widget follows "hide_on_activation" and the click's actions run.
        EXPECT_EQ(Widget->GetVisible(), c.object != "cup");
        // A click in the right half is not scored but still runs the scene's action once. Without
        // a click no action runs, yet the cup is hidden all the same.
        EXPECT_EQ(CallCount("ProcessSceneObjectNearWidgetShowing " + c.object + "_l1 from_scene  0 true false"),
                  c.clicked ? 1 : 0);
    }
}

TEST_F(LevelActivation, ActionsRunForTheLocationThenTheObjectThenTheScene)
{
    Activate("cup", {100, 100});
    std::vector<std::string> shown;
    for (const std::string& line : Deeds())
        if (line.rfind("ProcessSceneObjectNearWidgetShowing", 0) == 0)
            shown.push_back(line);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "ProcessSceneObjectNearWidgetShowing cup_l1 from_location  0 true false",
                         "ProcessSceneObjectNearWidgetShowing cup_l1 from_object  0 true false",
                         "ProcessSceneObjectNearWidgetShowing cup_l1 from_scene  0 true false",
                     }));
}

TEST_F(LevelActivation, ParametersReachTheActions)
{
    // Turns the scene's own action into a factory action that makes "marker", whose template
    // copies the parameters into properties that can be read back.
    Def->GetActions()->GetItems(TVariant(std::int32_t(0)))->SetActionType(at_Factory);
    Def->GetActions()->GetItems(TVariant(std::int32_t(0)))->SetActionString("marker");
    // The height 12 is raised to 30 before the parameters are filled in, so p_y is 30. The shift
    // of 7 is added to the location's 100, which gives 107 for p_anchor_left.
    Activate("cup", {120, 12}, gt_LeftScene, true, 7);
    const IWidgetPtr marker = H->Widget("left_part/objects_group/marker_cup_l1");
    ASSERT_TRUE(marker);
    const std::pair<const char*, const char*> expected[] = {
        {"p_anchor_left", "107"}, {"p_anchor_top", "200"}, {"p_name", "cup_l1"}, {"p_x", "120"},
        {"p_y", "30"},           {"p_caption", "Tea cup"}, {"p_zoom", "0.5"},   {"p_angle", "12.5"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(VarToStr(marker->GetPropertyValue(name)), value) << name;
    // Outside the main scene the factory's widget is moved left by the identical-part shift.
    EXPECT_EQ(marker->GetAnchorLeft(), -256);
}

TEST_F(LevelActivation, WithoutALocationOrAnObject)
{
    const IWidgetPtr widget = Place("cup", "l1");
    widget->SetAnchorLeft(10.5);
    // A missing location does not stop the activation: the popup still appears and the widget is
    // still hidden.
    Level->ActivateObject(Def, Object("cup"), nullptr, 0, widget, {100, 100}, gt_MainScene, "", true);
    const IWidgetPtr popup = H->Widget("animation_group/score_cup");
    ASSERT_TRUE(popup) << "named after the object alone";
    EXPECT_FALSE(widget->GetVisible());
    EXPECT_FALSE(Called("ProcessSceneObjectNearWidgetShowing cup_l1 from_scene  0 true false"));
    // Cleared so that the empty log below speaks for the second activation alone. Without an
    // object that call must log nothing, although the definition, the location and the widget are
    // all given.
    H->Lab->ClearCallLog();
    Level->ActivateObject(Def, nullptr, Location("cup", "l1"), 0, widget, {100, 100}, gt_MainScene, "", true);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(LevelActivation, FallStartsOnlyWithAnAnimationNameAndAPanelItem)
{
    auto fall = std::dynamic_pointer_cast<TAbstractFallObjManager>(Level->FallManager());
    ASSERT_TRUE(fall);
    const IWidgetPtr widget = Place("cup", "l1");
    Level->SetSpecificParams(sot_HiddenObject, "", "score_popup");
    Level->FindSceneObjectAnimStart(widget, nullptr, "");
    EXPECT_EQ(fall->GetCount(), 0) << "no animation name";
    // The name passed in meets the first condition, so here the missing panel item alone holds the
    // fall back.
    Level->FindSceneObjectAnimStart(widget, nullptr, "given");
    EXPECT_EQ(fall->GetCount(), 0) << "no panel item";
    Layout->AddItemForObj(Object("cup"));
    // The name set here takes the place of the empty argument below, and with the panel item added
    // above both conditions now hold.
    Level->SetSpecificParams(sot_HiddenObject, "find_anim", "score_popup");
    Level->FindSceneObjectAnimStart(widget, nullptr, "");
    ASSERT_EQ(fall->GetCount(), 1);
    EXPECT_EQ(fall->GetItems()[0].Name, "kill_cup_l1");
    EXPECT_TRUE(widget->GetDead()) << "without a source the found widget leaves the scene";
}

}  // namespace
