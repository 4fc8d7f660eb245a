// The scenarios that frame a level and give feedback in it, on the lab with the demo's own templates
// and explicit time steps: the hint's phases, swelling and giving back, the fly bonus's alignment,
// the penalty's block, the end-level and close-screen requests and the start level's handover.
#include "tests/levelsupport/LabHarness.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/InputCodes.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/Params.h"
#include "level/FlyWidget.h"
#include "level/StateScenariosBonuses.h"
#include "level/StateScenariosHint.h"
#include "level/StateScenariosLevel.h"
#include "tests/levelsupport/DemoLevelTemplates.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/levelsupport/TestPanelLayout.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// Runs the level's feedback scenarios as widgets made from the demo's templates and steps them
// with frames of a stated length. Start loads the templates and a hint button, Place puts scene
// objects into groups, and Make builds a scenario and adds it to the animation group, where frames
// update it. RunUntil then advances until a condition holds, often with a lambda that samples
// states, zoom or positions in each frame. Results are read from those samples, from the widgets
// left behind and from the lab's call log, which shows the requests sent to the play screen.
const char* const FeedbackTemplateNames[] = {
    "start_level_anim", "win_level_anim",      "loose_level_anim",         "close_gamescreen_anim",
    "wrong_clicks_penalty", "hint_scenario",   "hint_arrow",               "hint_arrow_move",
    "ps_star_line",     "ps_star_circle_wide", "gamefield_fly_bonus_text", "gamefield_fly_bonus",
    "focus_object_find_score"};

// A fly bonus standing at screen x "%x%" (the animation group is at the screen's origin).
const char* const FlyBonusTestTemplate = R"(<widgetfactory type="WidgetFactory" name="fly_bonus_test">
  <widgetstring><widget type="state_scenario_fly_bonus" name="%name%" visible="yes" mousestop="no"
    anchor_left="%x%" anchor_top="300" text="+250" width="%width%"><widgets/></widget></widgetstring>
</widgetfactory>
)";

using TFeedbackParams = std::vector<std::pair<std::string, std::string>>;

// Start must come before Place, Make and Hint, which need its loaded lab. It isn't part of SetUp
// because some tests leave templates out and the last one runs without a loaded screen.
class LevelFeedback : public TLabTest {
protected:
    // The lab with the demo's templates, less those named in `without`, and a hint button.
    void Start(const std::vector<std::string>& without = {})
    {
        std::string factories = FlyBonusTestTemplate;
        // A name in `without` leaves its template undefined, so a scenario that asks for it gets
        // no widget. That is how tests reach the paths without an arrow or a text.
        for (const char* name : FeedbackTemplateNames)
            if (std::find(without.begin(), without.end(), name) == without.end())
                factories += DemoLevelTemplate(name);
        // A failed ASSERT returns from Start alone, not from the calling test, which goes on with
        // Button still null.
        ASSERT_TRUE(H->LoadXml(TestPanelLabXml(factories)));
        H->Show();
        auto button = std::dynamic_pointer_cast<IWidget>(GeneralClasses::CreateObjectByString("rect_widget"));
        ASSERT_TRUE(button);
        button->SetPropertyValue("name", TVariant("hint_button"));
        // Away from where the arrow sets off, (53, 726): the flight does not start at the drawn button.
        button->SetPropertyValue("anchor_left", TVariant(std::int32_t{218}));
        button->SetPropertyValue("anchor_top", TVariant(std::int32_t{658}));
        button->SetPropertyValue("width", TVariant(std::int32_t{70}));
        button->SetPropertyValue("height", TVariant(std::int32_t{56}));
        button->SetVisible(true);
        H->Owner()->AddWidgetToGroup(button, gt_UIGroup, "");
        // Looked up again by its path, the one the hint gets as button_widgetname, so a button in
        // the wrong group fails here and not later inside a hint.
        Button = H->Widget("ui_group/hint_button");
        ASSERT_TRUE(Button);
        // Drops what loading and showing logged, so that tests can compare the whole log with just
        // their own calls.
        H->Lab->ClearCallLog();
    }
    // A scene object's widget at (left, top) of the objects group, which stands at (10, 20), or of
    // another group, or of the close-up view of that name.
    IWidgetPtr Place(const std::string& name, std::int32_t left, std::int32_t top, TGroupType group = gt_MainScene,
                     const std::string& approach = "")
    {
        // The location is named "l1" and the widget's name joins both: the object "cup" gives
        // "cup_l1". Tests that spell out widget names depend on this.
        auto object = TStubSceneObjectDef::Make(name);
        auto location = object->AddLocation(TStubSceneObjectLocation::Make("l1", approach, left, top));
        // Keeps the objects owned for the length of the test. The size of this list also serves
        // the looping tests as a number for names, so that "cup0" and "cup1" don't clash.
        Objects.push_back(object);
        return H->Owner()->CreateWidgetForObjectAndLocation(object, location, group, 0);
    }
    // A widget from the template added to the animation group.
    template <class T>
    std::shared_ptr<T> Make(const std::string& factory, const TFeedbackParams& given = {})
    {
        // The values replace the template's %name% marks. They are passed as strings, numbers too.
        const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
        for (const auto& [name, value] : given)
            params->Replace(name, TVariant(value));
        const IWidgetPtr widget = H->Owner()->CreateWidget(factory, params);
        // ASSERT can't be used in a function that returns a value, so a failed creation is handed
        // to the caller as null. A widget of another class than T also gives null, but stands in
        // the group by then.
        if (!widget)
            return nullptr;
        H->Owner()->AddWidgetToGroup(widget, gt_LevelAnim, "");
        return std::dynamic_pointer_cast<T>(widget);
    }
    // Takes the widget's name, such as "cup_l1", not the object's. The path covers only the main
    // objects group; hints for other groups are made with Make directly.
    std::shared_ptr<TStateScenarioHint> Hint(const std::string& object)
    {
        return Make<TStateScenarioHint>("hint_scenario", {{"name", "hint_scenario_" + object},
                                                          {"hint_object_widgetname", "objects_group/" + object},
                                                          {"button_widgetname", "ui_group/hint_button"}});
    }
    // Frames of `ms` until `done` or a limit; the frames run, or -1.
    template <typename F>
    int RunUntil(F done, std::int32_t ms = 10, int limit = 1000)
    {
        // The frame runs before the check, so the smallest result is 1 and `done` is called
        // exactly once per frame. Lambdas rely on that to add up time or collect samples. The
        // defaults allow 1000 frames of 10 ms, which is 10 seconds; callers detect the -1 by
        // asking for more than 0.
        for (int i = 1; i <= limit; ++i) {
            H->Frame(ms);
            if (done())
                return i;
        }
        return -1;
    }
    // The lab's log lines that start with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // The arguments behind the name stay in the returned line.
        for (const std::string& line : H->Lab->GetCallLog())
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }
    static double Zoom(const IWidgetPtr& widget) { return VarToFloat(widget->GetPropertyValue("zoomx")); }
    static std::string StateOf(const std::shared_ptr<TStateScenarioHint>& hint)
    {
        // A hint without a current state gives an empty name, which equals none of the states the
        // tests wait for.
        return hint->GetCurrentState() ? hint->GetCurrentState()->Name : "";
    }

    IWidgetPtr Button;
    std::vector<std::shared_ptr<TStubSceneObjectDef>> Objects;
};

TEST_F(LevelFeedback, HintPhasesFollowTheArrowsFlightTime)
{
    Start();
    // The arrow covers 0.7 pixels per ms: 420 pixels take 600 ms and 840 take 1200. The arrow
    // phase lasts at most 700 ms, and the activation phase takes the rest: 600 leaves nothing and
    // passes in one frame of 10, while 1200 splits into 700 and 500.
    struct TCase {
        std::int32_t left;
        std::int32_t top;
        double flight;
        int arrowMs;
        int activationMs;
    };
    // Centres on the screen (the objects group stands at (10, 20)) 420 and 840 pixels from (53, 726),
    // and one at the start itself (the arrow takes no time: both phases pass in one frame each, no
    // step divides by 0).
    for (const TCase& c : {TCase{295, 370, 600, 600, 10}, TCase{547, 34, 1200, 700, 500}, TCase{43, 706, 0, 10, 10}}) {
        // Centres work out from the anchor plus the group's offset: 295 + 10 and 370 + 20 give
        // (305, 390), which is 252 and 336 away from (53, 726), so 420 in a straight line.
        SCOPED_TRACE(c.flight);
        const std::string name = "cup" + std::to_string(Objects.size());
        const IWidgetPtr cup = Place(name, c.left, c.top);
        ASSERT_TRUE(cup);
        const auto hint = Hint(cup->GetName());
        ASSERT_TRUE(hint);
        std::vector<std::pair<std::string, int>> entered;
        int t = 0;
        int starLines = 0;
        TPoint lastLine{-1, -1};
        ASSERT_GT(RunUntil([&] {
                      // Has to match RunUntil's default frame of 10 ms, as the phase lengths below
                      // are differences of these times.
                      t += 10;
                      // Notes a state only in the first frame that shows it. The dead check comes
                      // first, because a finished hint's state no longer matters.
                      if (!hint->GetDead() && (entered.empty() || entered.back().first != StateOf(hint))) {
                          entered.emplace_back(StateOf(hint), t);
                          // The star lines set off with the arrow (and go when it arrives).
                          for (int i = 0; i < 5 && StateOf(hint) == "release_arrow"; ++i) {
                              const IWidgetPtr stars =
                                  H->Widget("animation_group/" + cup->GetName() + "_hint" + std::to_string(i));
                              // Runs once, in the frame that enters release_arrow, so five lines
                              // found add up to exactly 5.
                              starLines += stars != nullptr;
                              // The fifth line's position is kept for the flight of length 0,
                              // where a division by the distance would spoil it. It must stand at
                              // the start point (53, 726).
                              if (stars && i == 4)
                                  lastLine = {RoundHalfEven32(stars->GetAnchorLeft()),
                                              RoundHalfEven32(stars->GetAnchorTop())};
                          }
                      }
                      return hint->GetDead();
                  }),
                  0);
        EXPECT_DOUBLE_EQ(hint->GetFlightTime(), c.flight);
        // Gives -1 for a state that was never entered. A skipped phase then makes the difference
        // below negative, which fails the comparison.
        const auto at = [&](const std::string& state) {
            const auto found = std::find_if(entered.begin(), entered.end(), [&](auto& e) { return e.first == state; });
            return found == entered.end() ? -1 : found->second;
        };
        ASSERT_GT(at("release_arrow"), 0);
        EXPECT_EQ(at("activation_hint") - at("release_arrow"), c.arrowMs);
        EXPECT_EQ(at("zoom_in_obj") - at("activation_hint"), c.activationMs);
        EXPECT_EQ(starLines, 5);
        if (c.flight == 0) {
            EXPECT_EQ(lastLine.X, 53);
            EXPECT_EQ(lastLine.Y, 726);
        }
        EXPECT_TRUE(Button->GetVisible());
    }
}

// The arrow flies to the object's centre on the screen and the star circle stands at its anchor on
// the screen, whatever group holds it: the main objects group at (10, 20), the right half at
// (512, 0), a close-up view at (212, 174).
TEST_F(LevelFeedback, HintAimsAtItsObjectOnTheScreenWhereverItsGroupStands)
{
    Start();
    // The close-up group has to exist before Place, since the third case puts its object into the
    // view named "desk".
    auto view = std::dynamic_pointer_cast<IWidget>(GeneralClasses::CreateObjectByString("group_widget"));
    ASSERT_TRUE(view);
    view->SetPropertyValue("name", TVariant("desk"));
    view->SetAnchorLeft(212);
    view->SetAnchorTop(174);
    view->SetVisible(true);
    H->Owner()->AddWidgetToGroup(view, gt_Approaches, "");
    struct TCase {
        const char* path;
        TGroupType group;
        const char* approach;
        TPoint offset;
    };
    for (const TCase& c : {TCase{"objects_group/", gt_MainScene, "", {10, 20}},
                           TCase{"right_part/objects_group/", gt_RightScene, "", {512, 0}},
                           TCase{"approaches_group/desk/", gt_MainScene, "desk", {212, 174}}}) {
        SCOPED_TRACE(c.path);
        const std::string name = "cup" + std::to_string(Objects.size());
        const IWidgetPtr cup = Place(name, 100, 300, c.group, c.approach);
        ASSERT_TRUE(cup);
        // Makes sure the object really stands in the group of this case; otherwise the offset used
        // below would belong to another group.
        ASSERT_EQ(H->Widget(c.path + cup->GetName()), cup);
        // The widget's position is relative to its group, so the group's offset on the screen is
        // added to get the point the arrow must reach.
        const double cx = cup->GetLeft() + cup->GetWidth() / 2 + c.offset.X;
        const double cy = cup->GetTop() + cup->GetHeight() / 2 + c.offset.Y;
        const auto hint = Make<TStateScenarioHint>("hint_scenario",
                                                   {{"name", "hint_scenario_" + cup->GetName()},
                                                    {"hint_object_widgetname", c.path + cup->GetName()},
                                                    {"button_widgetname", "ui_group/hint_button"}});
        ASSERT_TRUE(hint);
        // Holds the arrow's centre from the last frame in which the arrow existed. A frame of 10
        // ms moves it 7 pixels, so it may stop that far short of the target; the limit of 8 leaves
        // one pixel for rounding.
        TPoint arrowEnd{-1, -1};
        IWidgetPtr circle;
        ASSERT_GT(RunUntil([&] {
                      if (const IWidgetPtr arrow = hint->GetDead() ? nullptr : hint->GetWidget("hint_arrow_move"))
                          arrowEnd = {RoundHalfEven32(arrow->GetAnchorLeft()) + arrow->GetWidth() / 2,
                                      RoundHalfEven32(arrow->GetAnchorTop()) + arrow->GetHeight() / 2};
                      circle = circle ? circle : H->Widget("animation_group/" + cup->GetName() + "_hint5");
                      return hint->GetDead();
                  }),
                  0);
        // Flight time times speed gives back the distance. The expected centre is rounded to whole
        // pixels first, as the flight is measured between whole pixels.
        EXPECT_NEAR(hint->GetFlightTime() * StateScenariosHint::ArrowSpeed,
                    std::hypot(std::round(cx) - StateScenariosHint::ArrowStartX,
                               std::round(cy) - StateScenariosHint::ArrowStartY),
                    1e-6);
        // The last frame's arrow: within a frame's flight (10 ms) of the centre.
        EXPECT_LE(std::hypot(arrowEnd.X - cx, arrowEnd.Y - cy), 8.0) << arrowEnd.X << "," << arrowEnd.Y;
        ASSERT_TRUE(circle) << "the star circle";
        // The circle is compared with the anchor and not with the centre: an object at (100, 300)
        // in the main group gives (110, 320).
        EXPECT_DOUBLE_EQ(circle->GetAnchorLeft(), 100.0 + c.offset.X);
        EXPECT_DOUBLE_EQ(circle->GetAnchorTop(), 300.0 + c.offset.Y);
    }
}

TEST_F(LevelFeedback, HintSwellsItsObjectAndGivesItBackAsItWas)
{
    Start();
    // The first case is an ordinary visible object, the second a hidden one with its own
    // transparency level of 200. Both values must come back, so a fixed "visible, 255" at the end
    // would fail the second case.
    struct TCase {
        bool visible;
        std::uint8_t transparency;
    };
    for (const TCase& c : {TCase{true, 255}, TCase{false, 200}}) {
        SCOPED_TRACE(c.visible);
        const IWidgetPtr cup = Place("cup" + std::to_string(Objects.size()), 305, 390);
        cup->SetVisible(c.visible);
        cup->SetTransparentLevel(c.transparency);
        const auto hint = Hint(cup->GetName());
        ASSERT_TRUE(hint);
        double peak = 0.0;
        bool peakHeld = false;
        bool shown = false;
        bool buttonHidden = false;
        int faded = 0;
        ASSERT_GT(RunUntil([&] {
                      // A dead hint has already given the object back, so sampling stops first;
                      // otherwise the restored values would mix with those of the swelling.
                      if (hint->GetDead())
                          return true;
                      buttonHidden = buttonHidden || !Button->GetVisible();
                      // Only the two zoom phases count, as the object isn't changed by the flight
                      // before them.
                      if (StateOf(hint) == "zoom_in_obj" || StateOf(hint) == "zoom_out_obj") {
                          peak = std::max(peak, Zoom(cup));
                          // Asks for the exact peak in at least one frame. A maximum alone could
                          // also come from a step that overshoots.
                          peakHeld = peakHeld || std::abs(Zoom(cup) - 1.44) < 1e-9;
                          shown = shown || cup->GetVisible();
                          faded = std::max<int>(faded, cup->GetTransparentLevel());
                      }
                      return false;
                  }),
                  0);
        // 1.2 × 1.2: the transparency step 1 is below 100. The step that passes it is applied once.
        EXPECT_TRUE(peakHeld);
        // The allowed excess is one per cent of the peak, 0.0144, for the single step beyond it.
        EXPECT_LE(peak, 1.44 + 0.0144 + 1e-9);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(buttonHidden);
        if (!c.visible) {
            EXPECT_GT(faded, 0) << "a hidden object fades in from 0";
            // The hint ends the fade before the object's own level of 200 is reached; the
            // restoring below sets that level again.
            EXPECT_LT(faded, 200);
        }
        // From here the object is compared with its state before the hint: zoom 1, visibility and
        // level of this case.
        EXPECT_DOUBLE_EQ(Zoom(cup), 1.0);
        EXPECT_EQ(cup->GetVisible(), c.visible);
        EXPECT_EQ(cup->GetTransparentLevel(), c.transparency);
        EXPECT_TRUE(Button->GetVisible());
        // The circle belongs to the animation group, so it is still there once the hint is dead.
        EXPECT_TRUE(H->Widget("animation_group/" + cup->GetName() + "_hint5")) << "the star circle";
    }
}

TEST_F(LevelFeedback, HintCutShortGivesObjectAndButtonBackAndItsStarsStay)
{
    Start();
    // A widget already named as the first star line: the line takes the next free name.
    auto taken = std::dynamic_pointer_cast<IWidget>(GeneralClasses::CreateObjectByString("group_widget"));
    taken->SetPropertyValue("name", TVariant("cup_l1_hint0"));
    H->Owner()->AddWidgetToGroup(taken, gt_LevelAnim, "");
    // One break comes while the arrow flies and the button is hidden, the other while the object
    // is swollen. Together they cover both things that a hint borrows.
    for (const char* state : {"release_arrow", "zoom_in_obj"}) {
        SCOPED_TRACE(state);
        const IWidgetPtr cup = Place("cup", 557, 54);
        cup->SetTransparentLevel(180);
        const auto hint = Hint("cup_l1");
        ASSERT_TRUE(hint);
        ASSERT_GT(RunUntil([&] { return StateOf(hint) == state; }), 0);
        // Ten frames of 10 ms go 100 ms into the phase. The object lies about 830 pixels from the
        // arrow's start, so the arrow phase runs its full 700 ms and the break falls within the
        // flight.
        H->Frames(10, 10);
        const bool arrowFlying = std::string(state) == "release_arrow";
        if (arrowFlying) {
            EXPECT_FALSE(Button->GetVisible());
        }
        // No frame runs between this and the checks, so everything must be given back inside
        // SetDead and not in a later update.
        hint->SetDead(true);
        EXPECT_TRUE(hint->GetDead());
        EXPECT_DOUBLE_EQ(Zoom(cup), 1.0);
        EXPECT_EQ(cup->GetTransparentLevel(), 180);
        EXPECT_TRUE(cup->GetVisible());
        EXPECT_TRUE(Button->GetVisible());
        // The star lines belong to the animation group, not to the hint (they follow the arrow only
        // while it flies).
        for (const char* line : {"cup_l1_hint01", "cup_l1_hint1", "cup_l1_hint4"})
            if (arrowFlying) {
                EXPECT_TRUE(H->Widget(std::string("animation_group/") + line)) << line;
            }
        // Lets the group go through two updates with the dead hint before the next pass starts
        // another one.
        H->Frames(2, 10);
    }
}

TEST_F(LevelFeedback, HintWithoutObjectOrArrowStillEndsWithTheButtonBack)
{
    Start({"hint_arrow"});
    // The path names no widget, so there is nothing to aim at or to swell. The hint must still
    // reach its end and show the button, or the player could ask for no further hint.
    const auto lost = Hint("nothing");
    ASSERT_TRUE(lost);
    EXPECT_GT(RunUntil([&] { return lost->GetDead(); }), 0);
    EXPECT_TRUE(Button->GetVisible());
    // Star lines are named after the object's widget, so this is the name the first one would have
    // had.
    EXPECT_FALSE(H->Widget("animation_group/nothing_hint0"));

    // No arrow: nothing to wait for after the swelling, which still runs, stars and all.
    const IWidgetPtr cup = Place("cup", 305, 390);
    const auto hint = Hint("cup_l1");
    bool peakHeld = false;
    bool stars = false;
    ASSERT_GT(RunUntil([&] {
                  if (!hint->GetDead())
                      peakHeld = peakHeld || std::abs(Zoom(cup) - 1.44) < 1e-9;
                  // Checked in the hint's last frame too, because the stars don't depend on the
                  // hint being alive.
                  stars = stars || H->Widget("animation_group/cup_l1_hint0");
                  return hint->GetDead();
              }),
              0);
    EXPECT_TRUE(peakHeld);
    EXPECT_TRUE(stars);
    EXPECT_TRUE(Button->GetVisible());
}

TEST_F(LevelFeedback, FlyBonusAlignsBySpaceLeftOnScreenAndFliesAfterASecond)
{
    // At 1000 too little room is left on the right: the text is aligned right and its picture
    // starts a full width of 400 further left, at -400. At 900 there is room, so it is aligned
    // left and starts at 0.
    struct TCase {
        const char* x;
        const char* align;
        std::int32_t x1;
    };
    Start();
    for (const TCase& c : {TCase{"1000", "right", -400}, TCase{"900", "left", 0}}) {
        SCOPED_TRACE(c.x);
        const auto bonus = Make<TStateScenarioFlyBonus>(
            "fly_bonus_test", {{"x", c.x}, {"name", std::string("b") + c.x}, {"width", "400"}});
        ASSERT_TRUE(bonus);
        // One frame is enough for the whole setup: the text widget is made and drawn, its surface
        // goes to the flying widget, and the text widget is killed.
        H->Frame(10);
        const IWidgetPtr text = bonus->GetTextWidget();
        const auto flying = std::dynamic_pointer_cast<TFlyWidget>(bonus->GetFlyingWidget());
        ASSERT_TRUE(text);
        ASSERT_TRUE(flying);
        EXPECT_EQ(VarToStr(text->GetPropertyValue("textalign")), c.align);
        EXPECT_EQ(VarToStr(text->GetPropertyValue("text_utf8")), "+250");
        EXPECT_TRUE(text->GetDead()) << "only its picture lives on";
        // Start and end are relative to the bonus: the picture begins 50 above it and rises by
        // another 50.
        EXPECT_EQ(flying->GetStartX(), c.x1);
        EXPECT_EQ(flying->GetStartY(), -50);
        EXPECT_EQ(flying->GetEndY(), -100);
        EXPECT_TRUE(VarSupports<ISurface>(flying->GetPropertyValue("surface")));
        // With the frame above this makes 910 ms, just short of the second for which the picture
        // stands still.
        H->Frames(90, 10);
        EXPECT_EQ(flying->GetAnchorTop(), -50) << "the picture waits a second";
        EXPECT_GT(RunUntil([&] { return bonus->GetDead(); }), 0);
    }
}

// The bonus's text is its element's, read when it enters: it has no "text" or "textwidth" property
// through which a template could change it after creation.
TEST_F(LevelFeedback, FlyBonusTakesItsTextFromItsElement)
{
    Start();
    const auto bonus =
        Make<TStateScenarioFlyBonus>("fly_bonus_test", {{"x", "100"}, {"name", "bonus"}, {"width", "400"}});
    ASSERT_TRUE(bonus);
    // The default of -1 comes back because there is no such property to read.
    EXPECT_EQ(WidgetRoutines::DoubleProperty(bonus, "textwidth", -1.0), -1.0);
    // No such property: the write is refused or ignored, and never reaches the bonus's text.
    try {
        bonus->SetPropertyValue("text", TVariant("changed"));
    } catch (const std::exception&) {
    }
    // The bonus reads its text in this first frame. The write above came earlier, so a changed
    // text would show here if it had been taken over.
    H->Frame(10);
    ASSERT_TRUE(bonus->GetTextWidget());
    EXPECT_EQ(VarToStr(bonus->GetTextWidget()->GetPropertyValue("text_utf8")), "+250");
}

// The demo's score popup puts the caption into its fly bonus as text, so markup in a caption is
// text; the popup lives until its bonus has flown.
TEST_F(LevelFeedback, ScorePopupFliesItsCaptionAsPlainTextAndOutlivesTheFlight)
{
    Start();
    // Holds the characters that would break or extend the template's XML if they were put in
    // unescaped. The "%x%" is also the name of a parameter given here and must not turn into 300.
    const std::string caption = "Tom & \"Jerry\" <cat/> %x%";
    const auto popup = Make<IWidget>("focus_object_find_score",
                                     {{"name", "vase_l1"}, {"x", "300"}, {"y", "200"}, {"caption", caption}});
    ASSERT_TRUE(popup);
    // The popup's child named "text" is the fly bonus itself; the widget that draws the caption is
    // the bonus's own text widget.
    const auto bonus = std::dynamic_pointer_cast<TStateScenarioFlyBonus>(popup->GetWidget("text"));
    ASSERT_TRUE(bonus);
    EXPECT_EQ(popup->GetAnchorLeft(), 300);
    H->Frame(10);
    ASSERT_TRUE(bonus->GetTextWidget());
    EXPECT_EQ(VarToStr(bonus->GetTextWidget()->GetPropertyValue("text_utf8")), caption);
    ASSERT_TRUE(bonus->GetFlyingWidget());
    // First the bonus dies with the popup still alive, then the popup follows. The order matters
    // because a popup that ended first would take its child along in mid-flight.
    EXPECT_GT(RunUntil([&] { return bonus->GetDead(); }), 0);
    EXPECT_FALSE(popup->GetDead()) << "the flight is not cut short";
    EXPECT_GT(RunUntil([&] { return popup->GetDead(); }), 0);
}

TEST_F(LevelFeedback, FlyBonusWithoutItsTextTemplateSendsNothing)
{
    // Without the text widget there is no surface to fly, so the flying widget stays empty and the
    // one-second wait has no picture to hold.
    Start({"gamefield_fly_bonus_text"});
    const auto bonus =
        Make<TStateScenarioFlyBonus>("fly_bonus_test", {{"x", "100"}, {"name", "bonus"}, {"width", "400"}});
    ASSERT_TRUE(bonus);
    EXPECT_LE(RunUntil([&] { return bonus->GetDead(); }), 3);
    EXPECT_FALSE(bonus->GetFlyingWidget());
}

TEST_F(LevelFeedback, FlyBonusOfAnExtremeWidthStaysInRange)
{
    Start();
    // The ends of the 32-bit range. Minus -2147483648 doesn't fit into 32 bits, nor does 1000 +
    // 2147483647, and at x 1000 the start is worked out from the width. The bonus has to come to
    // its normal end with both.
    for (const char* width : {"-2147483648", "2147483647"}) {
        SCOPED_TRACE(width);
        const auto bonus = Make<TStateScenarioFlyBonus>(
            "fly_bonus_test", {{"x", "1000"}, {"name", std::string("b") + width}, {"width", width}});
        ASSERT_TRUE(bonus);
        EXPECT_GT(RunUntil([&] { return bonus->GetDead(); }, 100), 0);
    }
}

TEST_F(LevelFeedback, PenaltyBlocksTheFieldForItsDurationWhileItsChildrenOutlastIt)
{
    Start();
    const auto penalty = Make<TStateScenarioPenalty>("wrong_clicks_penalty", {{"name", "wrong_clicks_penalty"}});
    ASSERT_TRUE(penalty);
    // The block is set in the first update and not on creation, so one frame runs before it is
    // checked.
    H->Frame(100);
    EXPECT_TRUE(H->Owner()->GetBlockGameField());
    const int unblocked = RunUntil([&] { return !H->Owner()->GetBlockGameField(); }, 100);
    // Thirty frames of 100 ms after the entering one, so the block lasts 3 seconds.
    EXPECT_EQ(unblocked, 30);
    EXPECT_FALSE(penalty->GetDead()) << "its text still plays";
    // The penalty waits for its children: the field is free again while the text still plays, and
    // the scenario ends after it.
    EXPECT_GT(RunUntil([&] { return penalty->GetDead(); }, 100), 0);
    // Exactly one call each way over the whole life, so the end of the penalty doesn't lift the
    // block a second time.
    EXPECT_EQ(Calls("SetBlockGameField"),
              (std::vector<std::string>{"SetBlockGameField true", "SetBlockGameField false"}));
}

TEST_F(LevelFeedback, EndLevelAsksForTheStatisticsTwiceAfterItsDelay)
{
    Start();
    for (const auto& [factory, flag] : {std::pair{"win_level_anim", "true"}, std::pair{"loose_level_anim", "false"}}) {
        SCOPED_TRACE(factory);
        // The second pass would otherwise count the lines of the first.
        H->Lab->ClearCallLog();
        const auto end = Make<TStateScenarioEndLevel>(factory);
        ASSERT_TRUE(end);
        // Nineteen frames of 100 ms make 1900 ms, still without a request. The next frame reaches
        // 2000 ms, sends both requests and ends the scenario.
        H->Frames(19, 100);
        EXPECT_TRUE(Calls("ShowLevelStat").empty());
        H->Frame(100);
        const std::string line = std::string("ShowLevelStat ") + flag;
        EXPECT_EQ(Calls("ShowLevelStat"), (std::vector<std::string>{line, line}));
        EXPECT_TRUE(end->GetDead());
        // A finished scenario sends nothing more, so the count stays at two.
        H->Frames(3, 100);
        EXPECT_EQ(Calls("ShowLevelStat").size(), 2u);
    }
}

TEST_F(LevelFeedback, CloseScreenAsksForTheStatisticsThenToCloseWithNothing)
{
    Start();
    // Closing by hand with empty parameters shows how the lab logs such a call. The line serves as
    // the expected text, so the test doesn't depend on how parameters are written out.
    H->Lab->CloseGameScreen(TAbstractObject::Create<TParamCollection>());
    const std::string emptyClose = H->Lab->GetCallLog().back();
    H->Lab->ClearCallLog();
    const auto close = Make<TStateScenarioCloseGameScreen>("close_gamescreen_anim");
    ASSERT_TRUE(close);
    ASSERT_GT(RunUntil([&] { return close->GetDead(); }, 100), 0);
    std::vector<std::string> requests = Calls("ShowLevelStat");
    // Lines of both kinds are gathered into one list, so an extra request of either kind would
    // fail the comparison as well.
    for (const std::string& line : Calls("CloseGameScreen"))
        requests.push_back(line);
    EXPECT_EQ(requests, (std::vector<std::string>{"ShowLevelStat true", emptyClose}));
    // The scenario has let go of the play screen by its end and can't reach it after asking it to
    // close.
    EXPECT_FALSE(close->GetGameScreen());
}

TEST_F(LevelFeedback, StartLevelHandsOverOnceWhetherItEndsByItselfOrByAClick)
{
    Start();
    const TFeedbackParams task{{"task_quest", "Find the cup"}};
    const auto start = Make<TStateScenarioGameStartLevel>("start_level_anim", task);
    ASSERT_TRUE(start);
    // The first update pauses the game, hands over and resumes, all within one frame. The opening
    // itself is still on the screen and goes on without holding up play.
    H->Frame(10);
    EXPECT_EQ(H->Lab->GetCallLog(),
              (std::vector<std::string>{"SetPaused true", "AfterStartLevelAnimation", "SetPaused false"}));
    EXPECT_TRUE(start->GetClickToComplete());
    EXPECT_FALSE(start->GetDead()) << "the opening plays on";
    // A click after the handover only ends it.
    start->ProcessMouse(MM_LeftUp, TPoint{500, 500}, 0);
    EXPECT_TRUE(start->GetDead());
    // The count stays at 1: the handover is remembered, so ending by a click doesn't repeat it.
    EXPECT_EQ(Calls("AfterStartLevelAnimation").size(), 1u);
    EXPECT_FALSE(H->Owner()->GetPaused());

    // Forced before its first update: the handover comes with the end.
    H->Lab->ClearCallLog();
    const auto early = Make<TStateScenarioGameStartLevel>("start_level_anim", task);
    // No update has run, so the log lacks "SetPaused true". The handover and the resume must still
    // come, or the level would never start after an early skip.
    early->SetForceComplete(true);
    EXPECT_TRUE(early->GetDead());
    EXPECT_EQ(H->Lab->GetCallLog(), (std::vector<std::string>{"AfterStartLevelAnimation", "SetPaused false"}));

    // Unclicked, it lives as long as its opening (400 ms).
    H->Lab->ClearCallLog();
    const auto plain = Make<TStateScenarioGameStartLevel>("start_level_anim", task);
    // Four frames of 100 ms cover the 400 ms of the opening. The comparison is "at least", since
    // ending may take a further frame.
    EXPECT_GE(RunUntil([&] { return plain->GetDead(); }, 100), 4);
    EXPECT_EQ(Calls("AfterStartLevelAnimation").size(), 1u);
}

// Start isn't called: the scenarios are created by their class names, without a template, a group
// or a play screen around them.
TEST_F(LevelFeedback, EachScenarioMadeOutsideThePlayScreenDiesWithoutARequest)
{
    for (const char* kind : {"state_scenario_fly_bonus", "state_scenario_penalty", "state_scenario_hint",
                             "state_scenario_game_start_level", "state_scenario_end_level",
                             "state_scenario_close_screen"}) {
        SCOPED_TRACE(kind);
        auto scenario = std::dynamic_pointer_cast<TStateScenarioGameManager>(
            GeneralClasses::CreateObjectByString(kind));
        ASSERT_TRUE(scenario);
        // With no play screen to work for, the scenario kills itself in Init. The calls that
        // follow are those a group or a click could still make on it, and each has to cope with
        // the play screen being null.
        scenario->Init(nullptr);
        EXPECT_TRUE(scenario->GetDead());
        scenario->Update(100);
        scenario->SetForceComplete(true);
        EXPECT_FALSE(scenario->GetGameScreen());
        scenario->Done();
    }
}

}  // namespace
