// Scripted scene actions through the level manager base: when each condition fires, the Exist
// and drag tests, and the deeds (factories, hints, journal notes, calls, scripted finds, drags).
#include "tests/levelsupport/TestLevelKind.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "level/FallObjManager.h"

namespace {

// One action is declared, and the tests fetch it as "loaded1". The "plain" factory fills the name
// from a parameter, while "sparkle" has a fixed name and a left anchor of 40, so a shift by the
// identical part of 256 can be read off as 40 - 256 = -216. The cup has a single location, so
// recording it closes the cup; the lamp has two and enables them all.
const std::string ActionsScene = R"(<scene_def identical_part_shift="256">
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="plain"><widgetstring><widget type="group_widget" name="%name%" visible="yes"><widgets/></widget></widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="sparkle"><widgetstring><widget type="group_widget" name="sparkle" visible="yes" anchor_left="40"><widgets/></widget></widgetstring></widgetfactory>
  </widgetfactories>
  <actions>
    <action condition_type="0" action_type="3" action_string="lid"/>
  </actions>
  <object_defs>
    <object_def name="cup" objecttype="0" width="40" height="20">
      <locations><location name="l1" anchor_left="100" anchor_top="100"/></locations>
    </object_def>
    <object_def name="lamp" objecttype="0" width="40" height="20" locations_all_enabled="yes">
      <locations><location name="l1" anchor_left="200" anchor_top="100"/><location name="l2" anchor_left="300" anchor_top="100"/></locations>
    </object_def>
    <object_def name="key" objecttype="4" width="40" height="20"/>
  </object_defs>
</scene_def>)";

// The tests rewrite one loaded action in place, run it, and read the outcome from the lab's call
// log or from the widgets. Action belongs to the scene that is loaded, so a test that calls
// Restart has to fetch it again.
class LevelActions : public TLevelKindTest {
protected:
    // The order matters: the base fixture comes first, then the scene is started, and only then
    // can the action be looked up. The assert stops a test before it uses a null action.
    void SetUp() override
    {
        TLevelKindTest::SetUp();
        Start(ActionsScene);
        Level->SetSpecificParams(sot_HiddenObject, "", "score_popup");
        Action = SceneAction("loaded1");
        ASSERT_TRUE(Action);
    }
    // A plain widget of that name in a group of the lab.
    IWidgetPtr AddPlain(const std::string& name, bool visible = true, const std::string& group = "objects_group")
    {
        // The factory puts this parameter in place of %name%, which is what makes the widget
        // findable by path later, as in "approaches_group/desk".
        const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
        params->Replace("name", TVariant(name));
        const IWidgetPtr widget = Def->CreateWidget("plain", params);
        H->Widget(group)->GetWidgets()->Add(widget);
        widget->SetVisible(visible);
        return widget;
    }
    // Overwrites all five settings, so nothing leaks from an earlier use of the same action.
    // Leaving out the delay resets it: a 1500 set before becomes 0.
    void Set(TSceneObjectActionConditionType condition, const std::string& conditionText,
             TSceneObjectActionType type, const std::string& text, std::int32_t delay = 0)
    {
        Action->SetConditionType(condition);
        Action->SetConditionString(conditionText);
        Action->SetActionType(type);
        Action->SetActionString(text);
        Action->SetDelayTime(delay);
    }
    // The action at the build (not clicked), on a click, or through a call.
    enum TWay { Build, Click, Call };
    // The way becomes the last two flags: Click sets the first, Call the second, and Build leaves
    // both false. No activated widget is passed; tests that need one call ActivateAction
    // themselves.
    void Run(TWay way, const std::string& approach = "", const std::string& sequence = ";",
             TGroupType group = gt_MainScene)
    {
        Level->ActivateAction(Action, Def, approach, nullptr, group, sequence, nullptr, way == Click, way == Call);
    }
    // Compares a complete log line, so the double space before the 0 is part of the match and must
    // stay.
    bool Showed(const std::string& name = "lid")
    {
        return Called("ProcessSceneObjectNearWidgetShowing nil " + name + "  0 true false");
    }

    ISceneObjectActionPtr Action;
};

// The condition string is empty and nothing is being dragged, so the Exist and drag tests all pass
// and only the way of running decides. That gives 15 conditions times 3 ways.
TEST_F(LevelActions, EachConditionFiresByBuildClickOrCall)
{
    // build, click, call
    const std::tuple<TSceneObjectActionConditionType, bool, bool, bool> table[] = {
        {ct_Activation, true, true, true},        {ct_Click, false, true, false},
        {ct_OnStart, true, false, true},          {ct_Call, false, false, true},
        {ct_Exist, true, true, true},             {ct_ClickExist, false, true, false},
        {ct_OnStartExist, true, false, true},     {ct_CallExist, false, false, true},
        {ct_NotExist, true, true, true},          {ct_ClickNotExist, false, true, false},
        {ct_OnStartNotExist, true, false, true},  {ct_CallNotExist, false, false, true},
        {ct_DragObj, false, true, false},         {ct_IsMovingObj, false, true, false},
        {ct_IsNotMovingObj, false, true, false},
    };
    for (const auto& [condition, build, click, call] : table) {
        Set(condition, "", at_ShowObj, "lid");
        const std::pair<TWay, bool> ways[] = {{Build, build}, {Click, click}, {Call, call}};
        for (const auto& [way, fires] : ways) {
            SCOPED_TRACE(std::to_string(condition) + " way " + std::to_string(way));
            // Without this, the line logged by a click would still be there for the call that
            // follows, and ct_Click would seem to fire on both.
            H->Lab->ClearCallLog();
            Run(way);
            EXPECT_EQ(Showed(), fires);
        }
    }
}

// The two conditions are not opposites. Exist needs every listed widget visible and NotExist needs
// every one missing or hidden, so with only the lid or only the box neither fires.
TEST_F(LevelActions, ExistTestsNeedEveryListedWidget)
{
    struct TCase {
        bool lid, box;  // present and visible
        bool exist, notExist;
    };
    const TCase cases[] = {{true, true, true, false}, {true, false, false, false}, {false, true, false, false},
                           {false, false, false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lid) + std::to_string(c.box));
        // Starts each case without the widgets of the one before; the action is then fetched from
        // the new scene.
        Restart(ActionsScene);
        Action = SceneAction("loaded1");
        // The lid is always added and at most hidden, while the box is left out altogether, so
        // both kinds of absence are covered.
        AddPlain("lid", c.lid);
        if (c.box)
            AddPlain("box");
        // The first pair is spelled out because the list takes its element type from it; two bare
        // braces could not be deduced.
        for (const auto& [condition, fires] : {std::pair{ct_Exist, c.exist}, {ct_NotExist, c.notExist}}) {
            Set(condition, "lid;box", at_ShowObj, "x");
            H->Lab->ClearCallLog();
            Run(Click);
            EXPECT_EQ(Showed("x"), fires) << condition;
            // With no listed name the mode alone decides.
            Set(condition, ";", at_ShowObj, "y");
            // The log still holds the earlier run, which is why this one shows "y" and not "x": an
            // old line cannot satisfy the check.
            Run(Click);
            EXPECT_TRUE(Showed("y")) << condition;
        }
    }
}

// With the key dragged, "box;key" matches but "key2;box" does not, although "key2" begins with
// "key". An empty list turns ct_DragObj around: it fires only while nothing is dragged.
TEST_F(LevelActions, DraggedNamesAreWholeEntries)
{
    const IWidgetPtr key = AddPlain("key");
    struct TCase {
        TSceneObjectActionConditionType condition;
        std::string names;
        bool dragging;
        bool fires;
    };
    const TCase cases[] = {
        {ct_DragObj, "", false, true},           {ct_DragObj, "", true, false},
        {ct_DragObj, "box;key", true, true},     {ct_DragObj, "key2;box", true, false},
        {ct_DragObj, "key", false, false},       {ct_IsMovingObj, "key", true, true},
        {ct_IsMovingObj, "key2;box", true, false}, {ct_IsMovingObj, "key", false, false},
        {ct_IsNotMovingObj, "key2;box", true, true}, {ct_IsNotMovingObj, "key", true, false},
        {ct_IsNotMovingObj, "key", false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.condition) + " '" + c.names + "'" + (c.dragging ? " dragging" : ""));
        // The moving widget and its object definition are set or cleared as a pair, so no case
        // runs with the drag state of the previous one.
        H->Lab->SetMovingWidget(c.dragging ? key : nullptr);
        H->Lab->SetMovingObjDef(c.dragging ? Object("key") : nullptr);
        Set(c.condition, c.names, at_ShowObj, "lid");
        H->Lab->ClearCallLog();
        Run(Click);
        EXPECT_EQ(Showed(), c.fires);
    }
}

// The factory's own text says visible="yes", so the hidden and paused state checked here comes
// from the delayed action, which hands the widget over to be shown after 1500.
TEST_F(LevelActions, DelayedFactoryWidgetIsHiddenPausedAndHandedOver)
{
    Set(ct_Activation, "", at_Factory, "sparkle", 1500);
    Run(Build, "", ";", gt_MainScene);
    const IWidgetPtr made = H->Widget("objects_group/sparkle");
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->GetVisible());
    EXPECT_TRUE(made->GetPaused());
    EXPECT_EQ(made->GetAnchorLeft(), 40) << "no shift in the main scene";
    EXPECT_TRUE(Called("AddDelayedShowObject sparkle true 1500 false"));

    // In a close-up view it joins the view, unshifted; without a delay it is shown at once.
    AddPlain("desk", true, "approaches_group");
    Set(ct_Activation, "", at_Factory, "sparkle");
    H->Lab->ClearCallLog();
    Run(Click, "desk", "", gt_LeftScene);
    const IWidgetPtr inView = H->Widget("approaches_group/desk/sparkle");
    ASSERT_TRUE(inView);
    EXPECT_TRUE(inView->GetVisible());
    EXPECT_EQ(inView->GetAnchorLeft(), 40);
    // A delayed showing would have been logged, so the empty log proves the widget was not handed
    // over.
    EXPECT_TRUE(Calls().empty());

    // Elsewhere it moves left by the identical-part shift; a missing factory makes nothing.
    Run(Click, "", "", gt_RightScene);
    ASSERT_TRUE(H->Widget("right_part/objects_group/sparkle"));
    // Gives -216: the factory's 40 less the scene's shift of 256.
    EXPECT_EQ(H->Widget("right_part/objects_group/sparkle")->GetAnchorLeft(), 40 - 256);
    Set(ct_Activation, "", at_Factory, "nothing");
    Run(Click);
    // The log was last cleared before the close-up run, so this also covers the run in the right
    // scene.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(LevelActions, HintAtTheBuildOnlyWithOnStart)
{
    const IWidgetPtr text = H->Widget("texthint/text");
    // ct_Activation fires in all three ways for a showing, so its two false rows are a restriction
    // of the hint itself and not of the condition.
    const std::tuple<TSceneObjectActionConditionType, TWay, bool> table[] = {
        {ct_OnStart, Build, true}, {ct_Activation, Build, false}, {ct_Activation, Click, true},
        {ct_Activation, Call, false}};
    for (const auto& [condition, way, shows] : table) {
        SCOPED_TRACE(std::to_string(condition) + " way " + std::to_string(way));
        // Put back for each row; otherwise the second would still read the hint written by the
        // first and look as if it had fired.
        text->SetPropertyValue("text", TVariant(std::string("old")));
        Set(condition, "", at_Hint, "hint_key");
        Run(way);
        EXPECT_EQ(VarToStr(text->GetPropertyValue("text")), shows ? "%hint_key%" : "old");
    }
}

// Notes are appended to one string, each with a leading semicolon. Running at the build records
// the note too, but adds no shine.
TEST_F(LevelActions, JournalNoteWithTheShineOnlyOnAClick)
{
    Set(ct_Activation, "", at_Journal, "note1");
    Run(Build);
    EXPECT_EQ(Story->GetJournalNotes(), ";note1");
    EXPECT_FALSE(H->Widget("ui_group/diary_shine"));

    Set(ct_Activation, "", at_Journal, "note2");
    Run(Click);
    Set(ct_Activation, "", at_Journal, "note3");
    Run(Click);
    EXPECT_EQ(Story->GetJournalNotes(), ";note1;note2;note3");
    // Counted by walking the group, because a lookup by name would find a shine whether there were
    // one or two.
    int shines = 0;
    const IWidgetCollectionPtr ui = H->Widget("ui_group")->GetWidgets();
    for (int i = 0; i < ui->GetCount(); ++i)
        shines += ui->GetItemsI(i)->GetName() == "diary_shine";
    EXPECT_EQ(shines, 1) << "a second shine replaces the first";
}

// A scene whose actions are given as "action" elements.
std::string SceneWithActions(const std::string& actions)
{
    // The actions are found as loaded1, loaded2 and so on, in the order of the elements.
    return "<scene_def><actions>" + actions + "</actions></scene_def>";
}

TEST_F(LevelActions, CallsRunOnceAndEndOnACycle)
{
    // "LOADED1" is in capitals on purpose: the call still reaches loaded1, so names are matched
    // without regard to case.
    Restart(SceneWithActions(R"(
      <action condition_type="0" action_type="9" action_string="loaded2"/>
      <action condition_type="3" action_type="9" action_string="LOADED1"/>
      <action condition_type="3" action_type="3" action_string="lid"/>
      <action condition_type="0" action_type="9" action_string="loaded9"/>)"));
    // A missing action: nothing.
    Action = SceneAction("loaded4");
    Run(Click);
    EXPECT_TRUE(Deeds().empty());

    // loaded1 -> loaded2 -> loaded1: the cycle is cut with one line.
    Action = SceneAction("loaded1");
    {
        // The capture lives only in this block, so its count covers the cycle run alone.
        Diagnostics::TCapture capture;
        Run(Click);
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains("'loaded2' calls 'loaded1', which is already running")) << capture.Text();
    }
    // A call reaches the called action with "called" set, and an action may run again once done.
    SceneAction("loaded2")->SetActionString("loaded3");
    // Now loaded1 calls loaded2, which calls loaded3, which shows the lid. The second run would
    // show nothing if an action stayed marked as running after it ended, hence the expected count
    // of 2.
    Run(Click);
    Run(Click);
    EXPECT_EQ(CallCount("ProcessSceneObjectNearWidgetShowing nil lid  0 true false"), 2);
}

TEST_F(LevelActions, LongCallChainsStopAtTheDepthLimit)
{
    // Longer than the limit, so the last action, the only one that shows the lid, lies out of
    // reach. If the limit were 10, loaded1 to loaded13 would each call the next and loaded14 would
    // show the lid.
    const int chain = TAbstractLevelManager::MaxCallDepth + 4;
    std::string actions;
    // No condition type is given, so the chain relies on the default firing both on a click and on
    // a call.
    for (int i = 1; i < chain; ++i)
        actions += R"(<action action_type="9" action_string="loaded)" + std::to_string(i + 1) + R"("/>)";
    actions += R"(<action action_type="3" action_string="lid"/>)";
    Restart(SceneWithActions(actions));
    Action = SceneAction("loaded1");
    Diagnostics::TCapture capture;
    Run(Click);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("beyond the call depth limit")) << capture.Text();
    EXPECT_FALSE(Showed());
}

// Adds what a scripted find works with: a placed cup whose widget is named "cup_l1", a separate
// activated widget, and access to the list of falling objects.
class LevelFinds : public LevelActions {
protected:
    void SetUp() override
    {
        LevelActions::SetUp();
        Named = Place("cup", "l1");
        Activated = AddPlain("drawer");
        Fall = std::dynamic_pointer_cast<TAbstractFallObjManager>(Level->FallManager());
        ASSERT_TRUE(Fall);
    }
    // Calls the level directly because Run cannot pass an activated widget. Clearing the log first
    // means that checks after a Find see that find alone.
    void Find(TSceneObjectActionType type, bool clicked, const std::string& sequence,
              const std::string& name = "cup_l1")
    {
        Set(ct_Activation, "", type, name);
        H->Lab->ClearCallLog();
        Level->ActivateAction(Action, Def, "", Activated, gt_MainScene, sequence, nullptr, clicked, false);
    }
    // Null while the object has no item in the panel, which the tests use to tell whether one was
    // added.
    IWidgetPtr Item(const std::string& object = "cup") { return Layout->GetWidgetInPanelByObj(Object(object)); }

    // The widget the action names, from which the fall is expected to start.
    IWidgetPtr Named;
    // Passed as the widget that set off the action; it shows up as "drawer" in the logged drags.
    IWidgetPtr Activated;
    std::shared_ptr<TAbstractFallObjManager> Fall;
};

TEST_F(LevelFinds, ClickedFindHidesTheItemAndFallsFromTheNamedWidget)
{
    Find(at_FindObj, true, "");
    ASSERT_TRUE(Item());
    EXPECT_EQ(VarToStr(Item()->GetPropertyValue("fly_obj")), "1") << "the falling copy flies to the new item";
    ASSERT_EQ(Fall->GetCount(), 1);
    // Compares the widget pointers, so a fall that started from the drawer would fail here.
    EXPECT_EQ((*Fall->GetItems()[0].Entries)[0].Widget, Named);
    EXPECT_FALSE(Named->GetDead()) << "with a source the named widget stays";
    EXPECT_TRUE(Called("SoundPlay sound_success_click"));
    EXPECT_TRUE(Called("CheckMouseStopForObjectWidgets cup true"));
}

TEST_F(LevelFinds, RecordedObjectGivesNothingUnlessAllLocationsAreEnabled)
{
    // The sequence lists object/location entries. The cup's only location is in it, so the click
    // adds no item, starts no fall and does nothing else.
    Find(at_FindObj, true, ";cup/l1;");
    EXPECT_FALSE(Item());
    EXPECT_EQ(Fall->GetCount(), 0);
    EXPECT_TRUE(Deeds().empty());

    Place("lamp", "l1");
    Find(at_FindObj, true, ";lamp/l1;", "lamp_l1");
    EXPECT_TRUE(Item("lamp"));
    // Still 1 and not 2, because the cup's find before it started no fall.
    EXPECT_EQ(Fall->GetCount(), 1);
}

TEST_F(LevelFinds, NotClickedAddsTheItemWhileALocationIsOpen)
{
    struct TCase {
        std::string recorded;
        bool added;
    };
    // Whole entries only: cup/l10 and teacup/l1 do not record cup/l1.
    const TCase cases[] = {{";", true}, {";cup/l10;teacup/l1;", true}, {";door/x;cup/l1;", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.recorded);
        // Removes the item added by the previous case and sets the panel up again, so that Item()
        // reflects this case only.
        Layout->DeleteItemByObj(Object("cup"));
        Layout->Done();
        Layout->Init(H->Owner(), -1);
        // Here the record is read from the scene's parameter; the sequence passed to Find stays
        // empty.
        Scene->SetParam("names_activate_sequence", TVariant(c.recorded));
        Find(at_FindObj, false, "");
        EXPECT_EQ(Item() != nullptr, c.added);
        if (Item()) {
            EXPECT_TRUE(Item()->GetVisible());
        }
        EXPECT_EQ(Fall->GetCount(), 0);
        EXPECT_FALSE(Called("SoundPlay sound_success_click"));
        // Expected in every case, including the last, where the location is closed and no item is
        // added.
        EXPECT_TRUE(Called("CheckMouseStopForObjectWidgets cup true"));
    }
}

// Adds the item and starts the fall as a clicked find does, but without the mouse check.
TEST_F(LevelFinds, PanelAddLeavesTheMouseAlone)
{
    Find(at_PanelAdd, true, "");
    EXPECT_TRUE(Item());
    EXPECT_EQ(Fall->GetCount(), 1);
    EXPECT_FALSE(Called("CheckMouseStopForObjectWidgets cup true"));
    // A name that is no scene object's widget: nothing.
    Find(at_PanelAdd, true, "", "drawer");
    EXPECT_TRUE(Deeds().empty());
}

TEST_F(LevelFinds, ClickOnlyDeeds)
{
    // The last column is only the beginning of the expected log line. The 250 in the first row is
    // the delay set below, which ShowApproach receives.
    const std::tuple<TSceneObjectActionType, std::string, std::string> table[] = {
        {at_Approach, "desk", "ShowApproach desk 250"},
        {at_DragObj, "cup_l1", "TryDragWidget cup_l1 drawer"},
        {at_TakeObj, "cup_l1", "TryDragWidget cup_l1 drawer"},
    };
    for (const auto& [type, text, call] : table) {
        SCOPED_TRACE(call);
        for (const bool clicked : {false, true}) {
            Set(ct_Activation, "", type, text, 250);
            H->Lab->ClearCallLog();
            Level->ActivateAction(Action, Def, "", Activated, gt_MainScene, "", nullptr, clicked, false);
            const std::vector<std::string> deeds = Deeds();
            // An assert, since the checks below read deeds[0], which does not exist if nothing was
            // logged.
            ASSERT_EQ(deeds.size(), clicked ? 1u : 0u);
            if (clicked) {
                // Searching backwards from position 0 can match only at the start, which makes
                // this a prefix test.
                EXPECT_EQ(deeds[0].rfind(call, 0), 0u) << deeds[0];
                // at_DragObj and at_TakeObj share the same prefix and differ only in the final
                // flag, so the end of the line is what tells them apart.
                if (type != at_Approach) {
                    EXPECT_TRUE(deeds[0].ends_with(type == at_DragObj ? " 0 0 true" : " 0 0 false")) << deeds[0];
                }
            }
        }
    }
}

}  // namespace
