// Controls: the control base (flags, hit test with a mask, mouse decoding, Tab among children),
// the push button (states, sound, actions) and the check box.
#include "tests/widgetsupport/WidgetHarness.h"

#include "foundation/objects/ClassRegistry.h"
#include "foundation/storage/XMLStorage.h"
#include "widgets/controls/ButtonControl.h"
#include "widgets/controls/CheckBoxControl.h"
#include "widgets/controls/ControlWidget.h"

namespace {

// Wraps the given markup in a visible group that lies at the root of the loaded tree. Tests
// address the inner widgets by paths relative to that group, such as "b/image_normal", while a
// recorded sender name spells out the whole path, "host/root/b". The group declares the two sounds
// that the tests expect to hear: the button asks for "sound_buttonclick" and the check box for
// "sound_effect".
std::string ControlTree(const std::string& widgets)
{
    return R"(<widget type="group_widget" name="root" visible="yes" mousestop="yes">
      <sounds><sound name="sound_buttonclick"/><sound name="sound_effect"/></sounds>
      <widgets>)" + widgets + "</widgets></widget>";
}

// A control that logs its decoded mouse handlers.
class TLoggingControl : public TControlWidget {
public:
    // One decoded mouse call. The handlers below fill both members, so the default button doesn't
    // show up in a logged entry.
    struct TCall {
        std::string Handler;
        TMouseButton Button = mbLeft;
    };
    // Grows in the order of the calls, and nothing clears it, so a test can index it by the
    // sequence of its messages.
    std::vector<TCall> Calls;
    // Logs first and then hands over to the base, so the caller still gets the base class's own
    // answer and its focus handling. The two handlers after it answer true without calling the
    // base, which makes the source of each result visible in the test.
    bool OnMouseDown(TPoint point, std::int32_t shift, TMouseButton button) override
    {
        Calls.push_back({"down", button});
        return TControlWidget::OnMouseDown(point, shift, button);
    }
    bool OnMouseUp(TPoint, std::int32_t, TMouseButton button) override
    {
        Calls.push_back({"up", button});
        return true;
    }
    bool OnMouseDblClick(TPoint, std::int32_t, TMouseButton button) override
    {
        Calls.push_back({"double", button});
        return true;
    }
};

// Fixture for the control, button and check box tests. The helpers only read the harness, so they
// can be called between any two steps of a test without changing its state.
class Controls : public TWidgetTest {
protected:
    // The class has to be registered before a tree naming "logging_control" is loaded, because the
    // loader finds widget kinds by that name. The base set-up runs first, as for every fixture
    // that extends it.
    void SetUp() override
    {
        TWidgetTest::SetUp();
        GeneralClasses::AddClass<TLoggingControl>("logging_control");
    }
    // Reduces the host's event log to its codes, oldest first, for comparison with a plain vector.
    // The log isn't emptied by reading, so the counts in a test add up over all of its clicks.
    std::vector<int> EventCodes() const
    {
        std::vector<int> codes;
        for (const auto& event : H->Host->GetEvents())
            codes.push_back(event.Code);
        return codes;
    }
    // Reads the widget's own visible flag. It says nothing about the parents: an image can count
    // as shown here while the button that holds it is hidden.
    bool Shown(const std::string& path) const { return H->Widget(path)->GetVisible(); }
};

// --- Control base ---------------------------------------------------------------------------

TEST_F(Controls, EnabledAndTabStopLoadFalseAndOnlyATabStopTakesTheFocusOnAPress)
{
    // The controls stand side by side, covering x from 0 to 20, 30 to 50 and 60 to 80. The first
    // has no flags, the second is enabled, and the third is also a tab stop.
    ASSERT_TRUE(H->Load(ControlTree(R"(
      <widget type="Control" name="plain" visible="yes" mousestop="yes" width="20" height="20"/>
      <widget type="Control" name="enabled" visible="yes" mousestop="yes" enabled="yes" anchor_left="30" width="20" height="20"/>
      <widget type="Control" name="tab" visible="yes" mousestop="yes" enabled="yes" tabstop="yes" anchor_left="60" width="20" height="20"/>)")));
    EXPECT_FALSE(H->Widget("plain")->GetEnabled());
    EXPECT_FALSE(H->Widget("plain")->GetTabStop());
    EXPECT_TRUE(H->Widget("enabled")->GetEnabled());
    EXPECT_FALSE(H->Widget("enabled")->GetTabStop());

    // x 40 falls in "enabled", which takes the press but isn't a tab stop, so the keyboard capture
    // must stay empty.
    EXPECT_FALSE(H->Press({40, 10})) << "the base press handler answers false";
    EXPECT_FALSE(H->Host->GetKeyboardCapture());
    // x 70 falls in "tab". The answer of this press is not checked; what matters is the capture
    // and the control's own focus flag, which have to agree.
    H->Press({70, 10});
    EXPECT_EQ(H->Host->GetKeyboardCapture(), H->Widget("tab"));
    EXPECT_TRUE(H->WidgetAs<TControlWidget>("tab")->GetKeyboardFocus());
    EXPECT_EQ(H->Widget("tab")->GetPropertyValue("width"), TVariant(20));
}

// The "tabstop" property is the field, also where a kind's GetTabStop asks more of the control.
TEST_F(Controls, TheTabStopPropertyIsTheField)
{
    // Each control fails GetTabStop for a different reason: the edit box is enabled but hidden,
    // the list box is visible but disabled. Both carry tabstop="yes", so the property has to read
    // true in spite of that.
    ASSERT_TRUE(H->Load(ControlTree(R"(
      <widget type="EditControl" name="edit" visible="no" enabled="yes" tabstop="yes" width="20" height="20"/>
      <widget type="ListBoxControl" name="list" visible="yes" enabled="no" tabstop="yes" width="20" height="20"/>)")));
    for (const char* name : {"edit", "list"}) {
        EXPECT_FALSE(H->Widget(name)->GetTabStop()) << name;
        EXPECT_EQ(H->Widget(name)->GetPropertyValue("tabstop").AsBoolean(), true) << name;
    }
}

TEST_F(Controls, WidthAndHeightAreReadAsPropertiesButNotWritten)
{
    ASSERT_TRUE(H->Load(ControlTree(R"(
      <widget type="Control" name="c" visible="yes" mousestop="yes" anchor_left="10" anchor_top="20" width="20" height="10"/>)")));
    const IWidgetPtr control = H->Widget("c");
    // Both writes are expected to have no effect. The checks that follow look at the property, the
    // bounds and the hit test, since a size could leak into one of them and not the others.
    control->SetPropertyValue("width", TVariant(200));
    control->SetPropertyValue("height", TVariant(100));
    EXPECT_EQ(control->GetPropertyValue("width"), TVariant(20));
    EXPECT_EQ(control->GetPropertyValue("height"), TVariant(10));
    TRect bounds;
    // The bounds come from the anchors plus the size in the markup: 10 + 20 = 30 on the right and
    // 20 + 10 = 30 at the bottom.
    control->GetBoundRect(bounds);
    EXPECT_EQ(bounds, (TRect{10, 20, 30, 30}));
    // With a size of 200 by 100 the control would reach from (10, 20) to (210, 120) and this point
    // would hit. It misses because the size is still 20 by 10.
    EXPECT_FALSE(control->CheckPointInWidget(TPoint{100, 50}, false));
}

TEST_F(Controls, HitTestIncludesTheEdgesAndAMaskDecidesInsideTheRectangle)
{
    // The mask picture: opaque except for a transparent left half.
    ISurfacePtr mask = TestResources::SolidSurface(20, 10, 0xFF00FF00);
    // Clears columns 0 to 9 in all ten rows and leaves columns 10 to 19 opaque, so a hit inside
    // the rectangle depends on x alone.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            mask->SetPixel(x, y, TRGBQuad{0, 0, 0, 0});
    H->Engine->AddResource(TestResources::Image("maskpic", mask));
    // Three controls of the same size lie below each other. "c" has no mask, "m" names its child
    // image as the mask, and "lost" names a path that leads to no widget, in which case the
    // rectangle decides alone.
    ASSERT_TRUE(H->Load(ControlTree(R"(
      <widget type="Control" name="c" visible="yes" anchor_left="10" anchor_top="20" width="20" height="10"/>
      <widget type="Control" name="m" visible="yes" anchor_left="10" anchor_top="40" width="20" height="10" maskwidget="shape">
        <widgets><widget type="image_widget" name="shape" resourcename="maskpic" width="20" height="10"/></widgets></widget>
      <widget type="Control" name="lost" visible="yes" anchor_left="10" anchor_top="60" width="20" height="10" maskwidget="nothing/here"/>)")));
    struct TCase {
        const char* widget;
        TPoint point;
        bool hit;
    };
    // Mask pixels count from the control's corner. For "m" at (10, 40), the point (15, 45) is
    // pixel (5, 5) in the clear half and (25, 45) is pixel (15, 5) in the opaque half. For "c" the
    // edges at x 30 and y 30 still hit, while 31 misses on either axis.
    for (const TCase& c : std::initializer_list<TCase>{
             {"c", {30, 30}, true},   // right and bottom edge
             {"c", {10, 20}, true},
             {"c", {31, 25}, false},
             {"c", {20, 31}, false},
             {"m", {15, 45}, false},  // transparent mask pixel inside the rectangle
             {"m", {25, 45}, true},   // the invisible mask still decides
             {"lost", {15, 65}, true},
         })
        EXPECT_EQ(H->Widget(c.widget)->CheckPointInWidget(c.point, false), c.hit)
            << c.widget << " at " << c.point.X << "," << c.point.Y;
    // The second argument of the hit test lifts the visibility condition: the same point misses
    // the hidden control with false and hits it with true.
    H->Widget("c")->SetVisible(false);
    EXPECT_FALSE(H->Widget("c")->CheckPointInWidget({20, 25}, false));
    EXPECT_TRUE(H->Widget("c")->CheckPointInWidget({20, 25}, true));
}

TEST_F(Controls, MouseMessagesAreDecodedWithTheirButton)
{
    ASSERT_TRUE(H->Load(ControlTree(R"(<widget type="logging_control" name="c" visible="yes" mousestop="yes" width="20" height="20"/>)")));
    auto control = H->WidgetAs<TLoggingControl>("c");
    // False is the base handler's answer, passed on by the logging override; the call is logged
    // all the same.
    EXPECT_FALSE(H->Press({5, 5}, mbMiddle));
    // The button is taken from the message code, not from the state argument, which is MB_None
    // here and still yields mbRight in the log.
    EXPECT_TRUE(H->Host->ProcessMouse(MM_RightDouble, {5, 5}, MB_None));
    EXPECT_TRUE(H->Release({5, 5}, mbLeft));
    // This message number isn't decoded to any handler. It adds no entry, which is why the count
    // that follows is three and not four.
    EXPECT_FALSE(H->Host->ProcessMouse(20, {5, 5}, MB_None));
    // An assertion that ends the test, because the lines after it index the vector and would read
    // past its end if a call were missing.
    ASSERT_EQ(control->Calls.size(), 3u);
    EXPECT_EQ(control->Calls[0].Handler, "down");
    EXPECT_EQ(control->Calls[0].Button, mbMiddle);
    EXPECT_EQ(control->Calls[1].Handler, "double");
    EXPECT_EQ(control->Calls[1].Button, mbRight);
    EXPECT_EQ(control->Calls[2].Handler, "up");
    EXPECT_EQ(control->Calls[2].Button, mbLeft);
}

TEST_F(Controls, TabMovesAmongVisibleTabStopChildrenWithoutWrapping)
{
    // Of the four children only "a" and "d" are both visible and tab stops. "b" lacks the tab stop
    // and the inner "c" isn't visible, so Tab has two kinds of child to skip. The inner "c" shares
    // its parent's name and is reached as "c/c".
    ASSERT_TRUE(H->Load(ControlTree(R"(
      <widget type="Control" name="c" visible="yes" enabled="yes" tabstop="yes" width="100" height="20"><widgets>
        <widget type="Control" name="a" visible="yes" tabstop="yes"/>
        <widget type="Control" name="b" visible="yes"/>
        <widget type="Control" name="c" tabstop="yes"/>
        <widget type="Control" name="d" visible="yes" tabstop="yes"/>
      </widgets></widget>)")));
    auto control = H->WidgetAs<TControlWidget>("c");
    // Looks the child up by path at each call and reads its own flag. That flag and the parent's
    // GetFocusedChild are kept separately, so the test compares both after each step.
    auto focused = [&](const char* name) { return H->WidgetAs<TControlWidget>(std::string("c/") + name)->GetKeyboardFocus(); };
    H->Host->SetKeyboardCapture(control);
    // With no child focused yet, an arriving key gives the focus to the first suitable child. The
    // key itself stays unhandled, hence false.
    EXPECT_FALSE(H->KeyDown('x'));
    EXPECT_EQ(control->GetFocusedChild(), H->Widget("c/a"));
    EXPECT_TRUE(focused("a"));
    // Tab acts on the key's release, not on its press. It goes from "a" straight to "d", past the
    // two children that don't qualify.
    EXPECT_TRUE(H->KeyUp(KEY_Tab));
    EXPECT_EQ(control->GetFocusedChild(), H->Widget("c/d"));
    EXPECT_FALSE(focused("a"));
    EXPECT_TRUE(focused("d"));
    // Past the last tab stop the key goes back to the screen, which moves its own focus on: to
    // the control again, its only tab stop, and the control starts over at its first child.
    EXPECT_FALSE(control->ProcessKeyboard(KK_Up, KEY_Tab, 0));
    // Leaving the last child clears both sides, the control's record and the child's flag.
    // Otherwise "d" would go on behaving as focused after the key had gone back to the screen.
    EXPECT_FALSE(control->GetFocusedChild());
    EXPECT_FALSE(focused("d"));
    // Repeats the round through the host: the letter focuses "a", the first Tab moves to "d", and
    // the second runs past the end. The host answers true to that one, because it handles the key
    // that the control has passed back.
    H->KeyDown('x');
    EXPECT_TRUE(H->KeyUp(KEY_Tab));
    EXPECT_TRUE(H->KeyUp(KEY_Tab));
    // The capture ends up on the control again but with no child chosen. The child is picked at
    // the next key, as the letter that follows shows.
    EXPECT_EQ(H->Host->GetKeyboardCapture(), control);
    EXPECT_FALSE(control->GetFocusedChild());
    EXPECT_FALSE(focused("d"));
    H->KeyDown('x');
    EXPECT_EQ(control->GetFocusedChild(), H->Widget("c/a"));

    // Releasing the capture has to reach down to the child, so that no flag is left set inside a
    // control that has lost the keyboard.
    H->Host->ReleaseKeyboardCapture();
    EXPECT_FALSE(control->GetFocusedChild());
    EXPECT_FALSE(focused("a"));
}

// --- Push button ----------------------------------------------------------------------------

std::string Button(const std::string& attributes, const std::string& extra = "")
{
    // The button covers x 10 to 50 and y 10 to 30, so (20, 20) lies on it and (100, 100) beside
    // it. The images carry no visible attribute, which leaves it to the button to show the one for
    // its state. The extra markup follows as a sibling and can be reached from the button through
    // "../".
    return R"(<widget type="ButtonControl" name="b" visible="yes" mousestop="yes" enabled="yes" anchor_left="10" anchor_top="10" width="40" height="20" )" +
           attributes + R"(><widgets>
        <widget type="test_box" name="image_normal" width="40" height="20" color="$FF0000FF"/>
        <widget type="test_box" name="image_selected" width="40" height="20" color="$FF00FF00"/>
        <widget type="test_box" name="image_disabled" width="40" height="20" color="$FF808080"/>
        <widget type="test_box" name="highlighter" width="4" height="4" color="$FFFFFF00"/>
      </widgets></widget>)" + extra;
}

TEST_F(Controls, ButtonPlaysItsSoundAtThePressOnlyWhenEnabled)
{
    ASSERT_TRUE(H->Load(ControlTree(Button(""))));
    // Sender names are recorded on request only, so this has to be switched on before the click
    // whose name is read below.
    H->Host->SetRecordSenderNames(true);
    H->Frame();
    H->Press({20, 20});
    // One sound after the press and still one after the release: the sound belongs to the press,
    // the click event to the release.
    ASSERT_EQ(H->Engine->PlayedSounds.size(), 1u);
    EXPECT_EQ(H->Engine->PlayedSounds[0].Name, "sound_buttonclick");
    H->Release({20, 20});
    EXPECT_EQ(H->Engine->PlayedSounds.size(), 1u);
    EXPECT_EQ(EventCodes(), std::vector<int>{ce_ButtonClick});
    EXPECT_EQ(H->Host->GetEvents()[0].SenderName, "host/root/b");

    H->Widget("b")->SetEnabled(false);
    // A disabled button answers neither message and leaves both logs as they were, at one sound
    // and one event.
    EXPECT_FALSE(H->Press({20, 20}));
    EXPECT_FALSE(H->Release({20, 20}));
    EXPECT_EQ(H->Engine->PlayedSounds.size(), 1u);
    EXPECT_EQ(EventCodes().size(), 1u);
}

TEST_F(Controls, TheHostKeepsTheLatestEventsAndNamesSendersOnlyWhenAsked)
{
    ASSERT_TRUE(H->Load(ControlTree(Button(""))));
    IWidgetPtr button = H->Widget("b");
    // Recording of names is off in this test, so the name is empty, but the sender itself can
    // still be reached through the stored weak reference.
    H->Host->ProcessEvent(button, 1, nullptr);
    EXPECT_EQ(H->Host->GetEvents()[0].SenderName, "");
    EXPECT_EQ(H->Host->GetEvents()[0].Sender.lock(), button);
    // Ten events more than the log holds. Codes run from 1 to this total and the first ten are
    // dropped from the front, so the oldest one left is code 11.
    const int total = static_cast<int>(TWidgetHost::MaxEvents) + 10;
    for (int code = 2; code <= total; ++code)
        H->Host->ProcessEvent(button, code, nullptr);
    ASSERT_EQ(H->Host->GetEvents().size(), TWidgetHost::MaxEvents);
    EXPECT_EQ(H->Host->GetEvents().front().Code, 11);
    EXPECT_EQ(H->Host->GetEvents().back().Code, total);
}

TEST_F(Controls, ButtonReleasedOutsideOnlyEndsThePress)
{
    ASSERT_TRUE(H->Load(ControlTree(Button(""))));
    auto button = H->WidgetAs<TButtonControl>("b");
    // Moving the engine's cursor takes effect with the next frame, which is when the button
    // notices the hover. Being hovered is enough for the selected state; no press is needed.
    H->Engine->SetCursor({20, 20});
    H->Frame();
    EXPECT_EQ(button->GetButtonState(), bs_Selected);
    EXPECT_TRUE(Shown("b/image_selected"));
    EXPECT_FALSE(Shown("b/image_normal"));
    H->Press({20, 20});
    // The press captures the mouse, and that is how the release at (100, 100), far outside the
    // button, still arrives at it and is answered with true.
    EXPECT_EQ(H->Host->GetMouseCapture(), H->Widget("b"));
    H->Move({100, 100}, MB_Left);
    EXPECT_TRUE(H->Release({100, 100}));
    EXPECT_TRUE(H->Host->GetEvents().empty());
    EXPECT_FALSE(H->Host->GetMouseCapture());
    // The pressed flag and the capture are gone as soon as the release is handled. The state and
    // its image are read after one more frame.
    EXPECT_FALSE(button->GetPressed());
    H->Frame();
    EXPECT_EQ(button->GetButtonState(), bs_Normal);
    EXPECT_TRUE(Shown("b/image_normal"));
}

TEST_F(Controls, ButtonActionsReachTheGameAndTheEngine)
{
    ASSERT_TRUE(H->Load(ControlTree(Button(R"(actiontype="ShowGameScreen" gamescreenname="GS_Options" GSParams="from=menu\level=2")"))));
    auto button = H->WidgetAs<TButtonControl>("b");
    // Loading turns the action type into lower case, and the actions are matched in that form. The
    // screen name and the parameters keep their case.
    EXPECT_EQ(button->GetActionType(), "showgamescreen");
    H->Click({20, 20});
    ASSERT_EQ(H->Game->Calls.size(), 1u);
    EXPECT_EQ(H->Game->Calls[0].Kind, "Show");
    EXPECT_EQ(H->Game->Calls[0].Screen, "GS_Options");
    EXPECT_EQ(H->Game->Calls[0].Params, "from=menu\\level=2");
    // A completed action takes the place of the click event, so the log stays empty.
    EXPECT_TRUE(H->Host->GetEvents().empty());

    button->SetPropertyValue("actiontype", TVariant("ShowGameScreen"));
    H->Click({20, 20});
    EXPECT_EQ(H->Game->Calls.size(), 1u) << "a property keeps its letter case and so matches no action";
    EXPECT_EQ(EventCodes(), std::vector<int>{ce_ButtonClick});

    // This action needs no screen name: it hides the screen the button sits on, known to the game
    // as "host", and passes the button's parameters along.
    button->SetPropertyValue("actiontype", TVariant("closegamescreen"));
    button->SetPropertyValue("GSParams", TVariant("Button=yes"));
    H->Click({20, 20});
    ASSERT_EQ(H->Game->Calls.size(), 2u);
    EXPECT_EQ(H->Game->Calls[1].Kind, "Hide");
    EXPECT_EQ(H->Game->Calls[1].Screen, "host");
    EXPECT_EQ(H->Game->Calls[1].Params, "Button=yes");
    EXPECT_EQ(H->Screen->HideCount, 1);

    // Each of these actions reads its argument from a property of its own, so changing the type
    // and that one property between clicks is enough. Neither the game nor the event log takes
    // part.
    button->SetPropertyValue("actiontype", TVariant("url"));
    button->SetPropertyValue("url", TVariant("https://example.org/"));
    H->Click({20, 20});
    button->SetPropertyValue("actiontype", TVariant("run_file"));
    button->SetPropertyValue("file_to_run", TVariant("readme.txt"));
    H->Click({20, 20});
    EXPECT_EQ(H->Engine->OpenedUrls, std::vector<std::string>{"https://example.org/"});
    EXPECT_EQ(H->Engine->RunFiles, std::vector<std::string>{"readme.txt"});
    // The single event is still the one from the type that matched no action.
    EXPECT_EQ(EventCodes().size(), 1u);

    // Without a game, or with an empty screen name, nothing is shown or hidden.
    H->Host->SetGame(nullptr);
    button->SetPropertyValue("actiontype", TVariant("closegamescreen"));
    // The click is handled as before, yet the count stays at two. The harness keeps its own game
    // object, so its calls can still be read after the host has let go of it.
    EXPECT_TRUE(H->Click({20, 20}));
    EXPECT_EQ(H->Game->Calls.size(), 2u);
}

TEST_F(Controls, ButtonChangesPropertiesInOrderAndThroughPaths)
{
    // Every assignment in the list starts with a backslash. The picture is placed beside the
    // button for the second half of the test.
    ASSERT_TRUE(H->Load(ControlTree(Button(R"(actiontype="change_props" props_to_change="\enabled=0\visible=0")",
                                    R"(<widget type="test_box" name="pic" visible="yes" width="5" height="5"/>)"))));
    auto button = H->WidgetAs<TButtonControl>("b");
    // One click carries out both assignments. The button disables itself first, and that must not
    // keep the second one from being applied.
    H->Click({20, 20});
    EXPECT_FALSE(button->GetEnabled());
    EXPECT_FALSE(button->GetVisible());
    EXPECT_EQ(button->GetButtonState(), bs_Disable);
    // The button itself is hidden by now, but its images have followed the disabled state, as the
    // image's own flag shows.
    EXPECT_TRUE(Shown("b/image_disabled"));
    EXPECT_TRUE(H->Host->GetEvents().empty());

    // In the C++ string the doubled backslash stands for one, which separates two assignments. The
    // first climbs to the parent and down to "pic". The second names an unknown property, and the
    // button has to get through it unharmed.
    button->SetPropertyValue("props_to_change", TVariant("../pic/visible=0\\nonsense=1"));
    // The first click left the button disabled and hidden, and in that state it would not take
    // another one.
    button->SetEnabled(true);
    button->SetVisible(true);
    H->Click({20, 20});
    EXPECT_FALSE(Shown("pic"));
    EXPECT_TRUE(button->GetVisible());
}

TEST_F(Controls, ButtonHighlighterShowsInEveryStateButDisabled)
{
    ASSERT_TRUE(H->Load(ControlTree(Button(R"(highlighted="yes")"))));
    auto button = H->WidgetAs<TButtonControl>("b");
    // Right after loading and before any frame, so the highlighter is set up by the load itself.
    EXPECT_TRUE(Shown("b/highlighter"));
    H->Engine->SetCursor({20, 20});
    H->Frame();
    EXPECT_EQ(button->GetButtonState(), bs_Selected);
    EXPECT_TRUE(Shown("b/highlighter"));
    // Setting the property refreshes the images at once; there is no frame between this line and
    // the check.
    button->SetPropertyValue("enabled", TVariant(false));
    EXPECT_FALSE(Shown("b/highlighter"));
    // Enabling the button first makes sure that the highlighter is hidden afterwards by its own
    // flag and not by the disabled state.
    button->SetPropertyValue("enabled", TVariant(true));
    button->SetPropertyValue("highlighted", TVariant(false));
    EXPECT_FALSE(Shown("b/highlighter"));
}

TEST_F(Controls, DisabledButtonUnderTheCursorSwitchesToSelectedWhenEnabled)
{
    ASSERT_TRUE(H->Load(ControlTree(Button(""))));
    auto button = H->WidgetAs<TButtonControl>("b");
    button->SetEnabled(false);
    H->Engine->SetCursor({20, 20});
    H->Frame();
    // Hover is tracked while the button is disabled, though the disabled image wins. That is what
    // lets the button go straight to the selected image once it is enabled.
    EXPECT_TRUE(button->GetHover());
    EXPECT_TRUE(Shown("b/image_disabled"));
    EXPECT_FALSE(Shown("b/image_selected"));
    // The text "1" is accepted for true. The image changes without another frame or any movement
    // of the cursor.
    button->SetPropertyValue("enabled", TVariant("1"));
    EXPECT_TRUE(Shown("b/image_selected"));
    EXPECT_FALSE(Shown("b/image_disabled"));
}

TEST_F(Controls, ButtonFallsBackToTheNormalImage)
{
    // The markup has no enabled attribute, so the button starts disabled. It has just one image,
    // which has to stand in first for the disabled and then for the selected state.
    ASSERT_TRUE(H->Load(ControlTree(R"(<widget type="ButtonControl" name="b" visible="yes" width="40" height="20"><widgets>
        <widget type="test_box" name="image_normal" width="40" height="20"/></widgets></widget>)")));
    auto button = H->WidgetAs<TButtonControl>("b");
    EXPECT_EQ(button->GetButtonState(), bs_Disable);
    EXPECT_TRUE(Shown("b/image_normal"));
    button->SetEnabled(true);
    H->Engine->SetCursor({5, 5});
    H->Frame();
    EXPECT_EQ(button->GetButtonState(), bs_Selected);
    EXPECT_TRUE(Shown("b/image_normal"));
}

TEST_F(Controls, ButtonWithCheckImagesHidesWhileAPictureIsEmpty)
{
    // A picture of zero size counts as not ready yet. The test keeps the pointer so that it can
    // swap the surface inside the resource the widget already uses.
    auto picture = TestResources::Image("pending", TestResources::SolidSurface(0, 0, 0));
    H->Engine->AddResource(picture);
    ASSERT_TRUE(H->Load(ControlTree(R"(<widget type="ButtonControl" name="b" visible="yes" check_images="yes" width="40" height="20"><widgets>
        <widget type="image_widget" name="image_normal" resourcename="pending"/></widgets></widget>)")));
    auto button = H->WidgetAs<TButtonControl>("b");
    H->Frame();
    EXPECT_FALSE(button->GetVisible());
    // Made visible by hand while the picture is still empty: the check is still pending and hides
    // the button again in the next frame.
    button->SetVisible(true);
    H->Frame();
    EXPECT_FALSE(button->GetVisible()) << "checked again at the next update";
    // The button has to be made visible before the picture arrives. The check is only seen to hide
    // it here, so the test does not count on being shown again by it.
    button->SetVisible(true);
    picture->SetSurface(TestResources::SolidSurface(8, 8, 0xFFFFFFFF));
    H->Frame();
    EXPECT_TRUE(button->GetVisible());
    // Emptying the picture a second time changes nothing, because a check that has passed is not
    // repeated.
    picture->SetSurface(TestResources::SolidSurface(0, 0, 0));
    H->Frame();
    EXPECT_TRUE(button->GetVisible()) << "the check ends once it passed";
}

TEST_F(Controls, ButtonSavesItsAttributes)
{
    ASSERT_TRUE(H->Load(ControlTree(Button(R"(actiontype="URL" url="https://example.org/" highlighted="yes")"))));
    auto saved = XMLStorage::CreateStorageFromUTF8("<widget/>");
    Supports<IPersistObject>(H->Widget("b"))->Save(saved);
    // Saved in the lower-case form that loading produced, not as "URL" in the markup.
    EXPECT_EQ(saved->GetAttr("actiontype", TVariant()), TVariant("url"));
    // Storage attributes are text, so the comparison is with "40" and not with the number.
    EXPECT_EQ(saved->GetAttr("width", TVariant()), TVariant("40"));
    EXPECT_TRUE(saved->GetAttr("sound_effect_name", TVariant()).IsEmpty()) << "the button's default is not written";
    // Left out although the markup had set it to yes, so this flag does not survive a save and a
    // reload.
    EXPECT_TRUE(saved->GetAttr("highlighted", TVariant()).IsEmpty());
    EXPECT_TRUE(saved->GetAttr("tabstop", TVariant()).IsEmpty());
}

// --- Check box ------------------------------------------------------------------------------

std::string CheckBox(const std::string& attributes, const std::vector<std::string>& images)
{
    // Children are made from the names passed in, so a test decides which images exist. The box
    // covers 0 to 20 on both axes, and everything the caller leaves out of the attributes, such as
    // enabled, stays at its default.
    std::string children;
    for (const std::string& image : images)
        children += R"(<widget type="test_box" name=")" + image + R"(" width="20" height="20"/>)";
    return R"(<widget type="CheckBoxControl" name="cb" visible="yes" mousestop="yes" width="20" height="20" )" + attributes +
           "><widgets>" + children + "</widgets></widget>";
}

// One image for each pairing of checked or unchecked with disabled, normal or selected. With all
// six present no fallback comes into play.
const std::vector<std::string> AllImages{"image_uncheck_disabled", "image_check_disabled", "image_uncheck_normal",
                                         "image_uncheck_selected", "image_check_normal", "image_check_selected"};

TEST_F(Controls, CheckBoxFlipsOnACompletedClickOnly)
{
    ASSERT_TRUE(H->Load(ControlTree(CheckBox(R"(enabled="yes")", AllImages))));
    auto box = H->WidgetAs<TCheckBoxControl>("cb");
    EXPECT_TRUE(Shown("cb/image_uncheck_normal"));
    H->Press({5, 5});
    ASSERT_EQ(H->Engine->PlayedSounds.size(), 1u);
    EXPECT_EQ(H->Engine->PlayedSounds[0].Name, "sound_effect");
    H->Release({5, 5});
    // The press played the sound but the flip waits for the release on the box, so a click can
    // still be called off by dragging away.
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(EventCodes(), std::vector<int>{ce_CheckBoxToggled});
    EXPECT_EQ(H->Engine->PlayedSounds.size(), 1u);

    // The same press, this time let go outside. The release is answered and the capture ends, but
    // the state and the event count stay as the first click left them.
    H->Press({5, 5});
    H->Move({100, 100}, MB_Left);
    EXPECT_TRUE(H->Release({100, 100}));
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(EventCodes().size(), 1u);
    EXPECT_FALSE(H->Host->GetMouseCapture());

    box->SetEnabled(false);
    EXPECT_TRUE(Shown("cb/image_check_disabled"));
    EXPECT_FALSE(H->Press({5, 5}));
    EXPECT_FALSE(H->Release({5, 5}));
    EXPECT_TRUE(box->GetChecked());
    // The property also works on a disabled box, which refuses the mouse, and the image follows at
    // once.
    box->SetPropertyValue("CheckBoxState", TVariant(false));
    EXPECT_TRUE(Shown("cb/image_uncheck_disabled"));
}

TEST_F(Controls, CheckBoxStatePropertyShowsTheHoverImageWithoutAnEvent)
{
    ASSERT_TRUE(H->Load(ControlTree(CheckBox(R"(enabled="yes")", AllImages))));
    H->Engine->SetCursor({5, 5});
    H->Frame();
    EXPECT_TRUE(Shown("cb/image_uncheck_selected"));
    // Under the cursor the image must change from one selected picture to the other, not to a
    // normal one, and it must do so without a frame in between.
    H->Widget("cb")->SetPropertyValue("CheckBoxState", TVariant(true));
    EXPECT_TRUE(Shown("cb/image_check_selected"));
    EXPECT_EQ(H->Widget("cb")->GetPropertyValue("CheckBoxState"), TVariant(true));
    // Text that can't be read as a truth value leaves the state alone instead of clearing it.
    H->Widget("cb")->SetPropertyValue("CheckBoxState", TVariant("maybe"));
    EXPECT_EQ(H->Widget("cb")->GetPropertyValue("CheckBoxState"), TVariant(true));
    // Changes made through the property stay silent; the toggle event is kept for clicks.
    EXPECT_TRUE(H->Host->GetEvents().empty());
}

TEST_F(Controls, CheckBoxFallsBackToTheNormalImageOfItsCheckedState)
{
    struct TCase {
        bool enabled;
        bool hover;
        bool checked;
        const char* shown;
    };
    const std::vector<std::string> normalsOnly{"image_uncheck_normal", "image_check_normal"};
    // Covers disabled and hovered, each unchecked and checked. With just the two normal images,
    // the checked state alone may decide what is shown.
    for (const TCase& c : std::initializer_list<TCase>{
             {false, false, false, "image_uncheck_normal"},
             {false, false, true, "image_check_normal"},
             {true, true, false, "image_uncheck_normal"},
             {true, true, true, "image_check_normal"},
         }) {
        // Each round loads a fresh tree, so no state carries over from the round before. Leaving
        // the attribute out is what makes the box disabled.
        ASSERT_TRUE(H->Load(ControlTree(CheckBox(c.enabled ? R"(enabled="yes")" : "", normalsOnly))));
        // The cursor stays with the engine across loads, so it is placed in every round, also when
        // it should be off the box.
        H->Engine->SetCursor(c.hover ? TPoint{5, 5} : TPoint{100, 100});
        H->Widget("cb")->SetPropertyValue("CheckBoxState", TVariant(c.checked));
        H->Frame();
        // Looks at both images, so a round also fails if the wrong one is left visible beside the
        // right one.
        for (const std::string& image : normalsOnly)
            EXPECT_EQ(Shown("cb/" + image), image == c.shown) << image << " enabled " << c.enabled << " checked " << c.checked;
    }
}

}  // namespace
