// Step transitions, fade and move scenarios, the butterfly test, state scenarios and the state
// machine, run frame by frame under the headless host.
#include <vector>

#include "effects/scenarios/Scenarios.h"
#include "effects/scenarios/StateMachineWidget.h"
#include "effects/scenarios/StateScenario.h"
#include "effects/scenarios/TransitionEffects.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/Params.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

// --- Transitions -------------------------------------------------------------------------

std::string Steps(int count)
{
    // Each step is marked visible in the markup, so a step found hidden after loading was hidden
    // by the transition and not by its own data. The surface1 and surface2 parameters name the two
    // properties that AStepShownAgainReceivesTheSurfacesAgain reads back.
    std::string steps;
    for (int i = 0; i < count; ++i)
        steps += R"(<widget type="test_box" name="s)" + std::to_string(i) +
                 R"(" visible="yes" width="4" height="4" extraparams="\surface1=\surface2="/>)";
    return steps;
}

// The index of the one visible step; -1 for none, -2 for more than one.
int ShownStep(const IWidgetPtr& transition)
{
    // The first visible step replaces -1 by its index and a second one turns that into -2. From
    // then on the value is no longer -1, so further visible steps leave it at -2 and a later index
    // cannot hide the error.
    int shown = -1;
    const IWidgetCollectionPtr steps = transition->GetWidgets();
    for (int i = 0; i < steps->GetCount(); ++i) {
        if (steps->GetItemsI(i)->GetVisible())
            shown = shown == -1 ? i : -2;
    }
    return shown;
}

using Transitions = TEffectTest;

// The step is the elapsed share of the duration times the step count, rounded to the nearest whole
// number. Without looping, a result equal to the step count shows nothing; with looping it is
// taken modulo the step count.
TEST_F(Transitions, FourStepsOverASecondFollowTheRoundedShare)
{
    struct TCase {
        int time, step, loopStep;
    };
    // The times sit on both sides of each rounding edge, and exact halves go to the even number:
    // 125 ms is 0.5 and gives 0, 375 ms is 1.5 and gives 2, 625 ms is 2.5 and gives 2. At 875 ms
    // the share is 3.5, which rounds to 4: no step without looping, step 4 mod 4 = 0 with it. At
    // 1126 ms it is 4.504, so 5 mod 4 = 1.
    const TCase cases[] = {{0, 0, 0},     {125, 0, 0},   {126, 1, 1},   {374, 1, 1},   {375, 2, 2}, {625, 2, 2},
                           {626, 3, 3},   {874, 3, 3},   {875, -1, 0},  {1124, -1, 0}, {1126, -1, 1}};
    for (const bool loop : {false, true}) {
        ASSERT_TRUE(H->Load(Tree(R"(<widget type="sequience_transition_effect" name="t" visible="yes" durationtime="1000")" +
                                 std::string(loop ? R"( extraparams="\loop=yes")" : "") + "><widgets>" + Steps(4) +
                                 "</widgets></widget>")));
        const IWidgetPtr transition = H->Widget("t");
        for (int i = 0; i < 4; ++i) {
            // No frame has run yet, so this checks that loading itself hides and pauses the steps,
            // before the frame at time 0 shows the first one.
            EXPECT_FALSE(transition->GetWidgets()->GetItemsI(i)->GetVisible()) << "after loading";
            EXPECT_TRUE(transition->GetWidgets()->GetItemsI(i)->GetPaused()) << "after loading";
        }
        int now = 0;
        for (const TCase& c : cases) {
            // The table holds absolute times while Frame takes the time passed since the frame
            // before, hence the difference. The cases must therefore stay in ascending order.
            H->Frame(c.time - now);
            now = c.time;
            const int want = loop ? c.loopStep : c.step;
            EXPECT_EQ(ShownStep(transition), want) << "loop " << loop << " at " << c.time << " ms";
            // A wanted -1 means that no step is shown, so there is no child to index.
            if (want >= 0) {
                EXPECT_FALSE(transition->GetWidgets()->GetItemsI(want)->GetPaused());
            }
        }
    }
}

TEST_F(Transitions, ALoopingTransitionKeepsSteppingPastTheIntegerRangeOfStepsTimesTime)
{
    // 4 steps x 600000126 ms passes 2^31: the share is still 2400000.504, step 2400001 mod 4 = 1.
    ASSERT_TRUE(H->Load(Tree(R"(<widget type="sequience_transition_effect" name="t" visible="yes" durationtime="1000"
        extraparams="\loop=yes"><widgets>)" + Steps(4) + "</widgets></widget>")));
    H->Frame(0);
    H->Frame(600000126);
    EXPECT_EQ(ShownStep(H->Widget("t")), 1);
    // The time is now 600000500 ms, so the share is exactly 2400002 and 2400002 mod 4 = 2. This
    // shows that steps still advance one by one after the large jump, not just that the first
    // result was right.
    H->Frame(374);
    EXPECT_EQ(ShownStep(H->Widget("t")), 2);
}

// The two widgets cover the two missing inputs separately: "t" has three steps but no duration,
// "empty" has a duration but no steps.
TEST_F(Transitions, NoDurationOrNoStepsShowNothing)
{
    ASSERT_TRUE(H->Load(Tree(R"(<widget type="sequience_transition_effect" name="t" visible="yes"><widgets>)" +
                             Steps(3) + R"(</widgets></widget>
        <widget type="sequience_transition_effect" name="empty" visible="yes" durationtime="100"/>)")));
    // Five frames of 40 ms add up to 200 ms, twice the duration of "empty", so its end is passed
    // as well.
    H->Frames(5, 40);
    EXPECT_EQ(ShownStep(H->Widget("t")), -1);
    EXPECT_EQ(H->WidgetAs<TSequienceTransitionEffectWidget>("empty")->GetCurrentStep(), -1);
}

TEST_F(Transitions, AStepShownAgainReceivesTheSurfacesAgain)
{
    // The transition has no duration and no frame is run, so the steps change through the direct
    // SetCurrentStep calls and not through time.
    ASSERT_TRUE(H->Load(Tree(R"(<widget type="sequience_transition_effect" name="t" visible="yes"><widgets>)" +
                             Steps(2) + "</widgets></widget>")));
    const auto transition = H->WidgetAs<TSequienceTransitionEffectWidget>("t");
    const ISurfacePtr from = TestResources::SolidSurface(2, 2, 0xFF000000);
    const ISurfacePtr to = TestResources::SolidSurface(2, 2, 0xFFFFFFFF);
    transition->SetPropertyValue("surface1", TVariant(IInterfacePtr(from)));
    transition->SetPropertyValue("surface2", TVariant(IInterfacePtr(to)));
    // A value that holds no surface replaces the stored one instead of being ignored, which is why
    // the real surface has to be set again before the steps are tried.
    transition->SetPropertyValue("surface2", TVariant("not a surface"));
    EXPECT_FALSE(VarSupports<ISurface>(transition->GetPropertyValue("surface2"))) << "a value without a surface";
    transition->SetPropertyValue("surface2", TVariant(IInterfacePtr(to)));

    const IWidgetPtr step = H->Widget("t/s1");
    transition->SetCurrentStep(1);
    EXPECT_EQ(VarSupports<ISurface>(step->GetPropertyValue("surface1")), from);
    EXPECT_EQ(VarSupports<ISurface>(step->GetPropertyValue("surface2")), to);
    // Overwriting the property by hand leaves a mark: if setting the same step delivered the
    // surfaces again, the mark would be gone at the next check.
    step->SetPropertyValue("surface1", TVariant(""));
    transition->SetCurrentStep(1);
    EXPECT_EQ(VarToStr(step->GetPropertyValue("surface1")), "") << "the same step again changes nothing";
    // Moving to another step hides and pauses step 1, so that the following call shows it anew and
    // has to hand the surfaces over again.
    transition->SetCurrentStep(0);
    EXPECT_FALSE(step->GetVisible());
    EXPECT_TRUE(step->GetPaused());
    transition->SetCurrentStep(1);
    EXPECT_EQ(VarSupports<ISurface>(step->GetPropertyValue("surface1")), from) << "shown again";
}

// --- Fade and move scenarios -------------------------------------------------------------

const char* const kTargets = R"(
    <widget type="test_box" name="box" visible="yes" width="4" height="4" transparentlevel="200"/>
    <widget type="test_box" name="other" visible="yes" width="4" height="4" transparentlevel="100"/>)";

using FadeAndMove = TEffectTest;

// The box starts at level 200, which differs from both ends of the fade. The final check can thus
// tell the restored level from the last faded one, 0, and from the first, 255.
TEST_F(FadeAndMove, AFadeReadsItsLevelAndGivesTheSavedOneBack)
{
    for (const bool invisible : {false, true}) {
        ASSERT_TRUE(H->Load(Tree(std::string(kTargets) + R"(<widget type="transparent_scenario" name="fade"
            timetolive="1000" start_trans_level="255" end_trans_level="0" makeinvisible=")" +
                                 (invisible ? "yes" : "no") + R"("/>)")));
        const IWidgetPtr box = H->Widget("box");
        const IWidgetPtr fade = H->Widget("fade");
        fade->SetPropertyValue("widget", TVariant(IInterfacePtr(box)));
        EXPECT_EQ(box->GetTransparentLevel(), 255) << "the level of time 0 at once";
        H->Frame(250);
        // The product is -63750, and dividing by 1000 truncates toward zero to -63, giving 192.
        // Rounding down to -64 would give 191.
        EXPECT_EQ(box->GetTransparentLevel(), 192) << "255 + (-255 * 250) div 1000";
        // 250 + 750 reaches the time to live exactly, and that is enough to complete. The local
        // pointer keeps the scenario readable after its owner has dropped it.
        H->Frame(750);
        EXPECT_TRUE(fade->GetDead());
        EXPECT_FALSE(H->Widget("fade")) << "its owner removed it";
        EXPECT_EQ(box->GetTransparentLevel(), 200);
        EXPECT_EQ(box->GetVisible(), !invisible);
    }
}

// With a time to live of 0, the frame at time 0 must not complete the scenario, although its time
// is already used up; one millisecond later it does. Completion still applies makeinvisible and
// leaves the box at its own level.
TEST_F(FadeAndMove, NoTimeToLiveCompletesAtTheFirstPositiveTime)
{
    ASSERT_TRUE(H->Load(Tree(std::string(kTargets) + R"(<widget type="transparent_scenario" name="fade"
        start_trans_level="0" end_trans_level="0" makeinvisible="yes"/>)")));
    const IWidgetPtr box = H->Widget("box");
    const IWidgetPtr fade = H->Widget("fade");
    fade->SetPropertyValue("widget", TVariant(IInterfacePtr(box)));
    // The start level is 0, so applying it here would show at once against the box's 200.
    EXPECT_EQ(box->GetTransparentLevel(), 200) << "no level is applied without a time to live";
    H->Frame(0);
    EXPECT_FALSE(fade->GetDead());
    H->Frame(1);
    EXPECT_TRUE(fade->GetDead());
    EXPECT_EQ(box->GetTransparentLevel(), 200);
    EXPECT_FALSE(box->GetVisible());
}

// The second frame lands on the end (1000 ms), just past it (1001 ms) and far past it (5500 ms).
// An unclamped position would be 100.1 and 550 in the last two cases, so the exact comparison with
// 100 checks that the last update uses the end point.
TEST_F(FadeAndMove, AMoveEndsAtItsEndPointWhateverTheLastTime)
{
    for (const int last : {500, 501, 5000}) {
        ASSERT_TRUE(H->Load(Tree(std::string(kTargets) + R"(<widget type="move_scenario" name="move"
            timetolive="1000" startposx="0" startposy="0" endposx="100" endposy="50"/>)")));
        const IWidgetPtr box = H->Widget("box");
        H->Widget("move")->SetPropertyValue("widget", TVariant(IInterfacePtr(box)));
        H->Frame(500);
        EXPECT_EQ(box->GetAnchorLeft(), 50.0);
        EXPECT_EQ(box->GetAnchorTop(), 25.0);
        H->Frame(last);
        EXPECT_EQ(box->GetAnchorLeft(), 100.0) << last;
        EXPECT_EQ(box->GetAnchorTop(), 50.0) << last;
        EXPECT_EQ(box->GetTransparentLevel(), 200) << "levels 255 to 255: the saved level back";
    }
}

TEST_F(FadeAndMove, ANewTargetLetsTheOldOneGoAsItStandsAndAlive)
{
    ASSERT_TRUE(H->Load(Tree(std::string(kTargets) + R"(<widget type="transparent_scenario" name="fade"
        timetolive="1000" start_trans_level="255" end_trans_level="0" makeinvisible="yes"/>)")));
    const IWidgetPtr box = H->Widget("box");
    const IWidgetPtr other = H->Widget("other");
    const IWidgetPtr fade = H->Widget("fade");
    fade->SetPropertyValue("widget", TVariant(IInterfacePtr(box)));
    H->Frame(250);
    // The target is replaced a quarter of the way through. The scenario's clock goes on, so the
    // new target joins the fade at 250 ms instead of starting from 255.
    fade->SetPropertyValue("widget", TVariant(IInterfacePtr(other)));
    EXPECT_EQ(box->GetTransparentLevel(), 192) << "the old target keeps the level it has, its saved one is not put back";
    EXPECT_TRUE(box->GetVisible()) << "re-targeting does not apply makeinvisible";
    EXPECT_TRUE(box->GetOwner()) << "the old target is not finished while still in its owner's tree";
    EXPECT_EQ(other->GetTransparentLevel(), 192) << "the new target takes the level of the current time";
    H->Frame(250);
    EXPECT_EQ(box->GetTransparentLevel(), 192) << "the old target is no longer faded";
    // At 500 ms the change is -127.5, truncated to -127, and 255 - 127 = 128.
    EXPECT_EQ(other->GetTransparentLevel(), 128);
    // An empty value detaches the target. As with a replaced target, the level stays at 128 and
    // the saved 100 is not put back.
    fade->SetPropertyValue("widget", TVariant());
    EXPECT_EQ(other->GetTransparentLevel(), 128);
    EXPECT_FALSE(VarSupports<IWidget>(fade->GetPropertyValue("widget")));
}

// Held as its own target, a finished scenario that has left its owner would keep itself alive.
TEST_F(FadeAndMove, AScenarioIsNeverItsOwnTarget)
{
    ASSERT_TRUE(H->Load(Tree(R"(<widget type="transparent_scenario" name="fade"/>)")));
    // Not const, because the test later resets this pointer to give up its own hold on the
    // scenario.
    IWidgetPtr fade = H->Widget("fade");
    H->Frame(1);
    ASSERT_FALSE(H->Widget("fade")) << "finished and removed";
    Diagnostics::TCapture capture;
    fade->SetPropertyValue("widget", TVariant(IInterfacePtr(fade)));
    EXPECT_FALSE(VarSupports<IWidget>(fade->GetPropertyValue("widget")));
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    // The weak pointer does not keep the scenario alive. Once the test's own pointer is reset it
    // expires only if nothing else, the scenario included, still holds a strong one.
    const std::weak_ptr<IWidget> held = fade;
    fade.reset();
    EXPECT_TRUE(held.expired());
}

// The move spans 4000000000, more than 32 bits signed can hold, and is multiplied by a time of
// 1000000000. The product 4 x 10^18 still fits in 64 bits. Halfway, -2000000000 + 2000000000 gives
// the expected 0.
TEST_F(FadeAndMove, LongLivesDoNotOverflow)
{
    ASSERT_TRUE(H->Load(Tree(std::string(kTargets) + R"(<widget type="move_scenario" name="move"
        timetolive="2000000000" start_trans_level="255" end_trans_level="0" startposx="-2000000000"
        endposx="2000000000"/>)")));
    const IWidgetPtr box = H->Widget("box");
    const IWidgetPtr move = H->Widget("move");
    move->SetPropertyValue("widget", TVariant(IInterfacePtr(box)));
    H->Frame(1000000000);
    EXPECT_EQ(box->GetAnchorLeft(), 0.0);
    EXPECT_EQ(box->GetTransparentLevel(), 128) << "255 - 255 / 2, truncated";
}

TEST_F(FadeAndMove, TheTestScenarioFillsTheWindowWithAHundredButterflies)
{
    ASSERT_TRUE(H->Load(R"(<widget type="group_widget" name="root" visible="yes">
      <widgetfactories>
        <widgetfactory type="WidgetFactory" name="Butterfly">
          <widgetstring><widget type="test_box" name="%name%" anchor_left="%left%" anchor_top="%top%"
              width="2" height="2" visible="yes"/></widgetstring>
        </widgetfactory>
      </widgetfactories>
      <widgets>
        <widget type="group_widget" name="page" visible="yes"><widgets>
          <widget type="scenario" name="test"/>
        </widgets></widget>
      </widgets></widget>)"));
    // The global generator and the local one start from the same seed, so the local one replays
    // the numbers the scenario draws. Any other draw from the global generator before or between
    // the butterflies would shift the sequence and fail the test.
    SetGlobalRandom(std::make_shared<TRandom>(1234));
    TRandom expected(1234);
    H->Frame(0);
    EXPECT_EQ(H->Root()->GetWidgets()->GetCount(), 1) << "nothing at time 0";
    H->Frame(20);
    // The root held one child, the page; the hundred butterflies are added beside it, not inside
    // the page where the scenario lives.
    ASSERT_EQ(H->Root()->GetWidgets()->GetCount(), 101);
    for (int i = 1; i <= 100; ++i) {
        // The order is part of the check: x is drawn before y, and the butterflies are drawn in
        // the order of their numbers, from 1.
        const std::int32_t x = expected.Random(640);
        const std::int32_t y = expected.Random(480);
        const IWidgetPtr butterfly = H->Widget("butterfly" + std::to_string(i));
        ASSERT_TRUE(butterfly) << i;
        EXPECT_EQ(butterfly->GetAnchorLeft(), x) << i;
        EXPECT_EQ(butterfly->GetAnchorTop(), y) << i;
    }
    const IWidgetPtr test = H->Widget("page/test");
    // Having made its butterflies, the scenario pauses and sets its time back to 0 instead of
    // dying, which is what lets Play run it again below.
    EXPECT_TRUE(test->GetPaused());
    EXPECT_EQ(test->GetPropertyValue("currenttime").AsInteger(), 0);
    test->Play();
    H->Frames(2, 20);  // the frame of Play counts as its update
    EXPECT_EQ(H->Root()->GetWidgets()->GetCount(), 201) << "played again: 100 more, named on from 101";
    EXPECT_TRUE(H->Widget("butterfly200"));
}

// --- State scenarios ---------------------------------------------------------------------

// A level-style scenario: its states declared in CreateStructure, a log of what it enters.
class TTestStates : public TStateScenario {
public:
    // The arguments of AddState are the name, the next state, the action on entry, the completion
    // check, the chooser of the next state and the action on each update. States are numbered in
    // the order added, from 0 for "enter" to 4 for "choose", so adding one here moves the index 5
    // that another test expects for "extra".
    void CreateStructure() override
    {
        TStateScenario::CreateStructure();
        // The completion check is true at once, so "enter" is left in the update that enters it.
        // The chooser returns EnterNext: "next" follows the declared "wait_widgets", while another
        // state's name branches there.
        AddState("enter", "wait_widgets", Bind(&TTestStates::EnterMakeSpark), Bind(&TTestStates::IsCompleteStateTrue),
                 [this](TState&) { return EnterNext; }, nullptr);
        AddState("wait_widgets", "exit", Log(), Bind(&TTestStates::IsCompleteStateWaitWidgets), nullptr,
                 [this](TState&, std::int32_t delta) { Deltas.push_back(delta); });
        AddState("exit", "", [this](TState& s) { Entered.push_back(s.Name); EnterStateDead(s); }, nullptr, nullptr,
                 nullptr);
        // With Arm at 0 no duration is prepared and the fixed-duration check completes at its
        // first call. FixedDurationAndChoosers relies on both ways.
        AddState("fixed", "choose", [this](TState& s) {
            Entered.push_back(s.Name);
            if (Arm > 0)
                PrepareFixedDurationState(Arm);
        }, Bind(&TTestStates::IsCompleteStateFixedDuration), nullptr, nullptr);
        AddState("choose", "wait_widgets", Log(), nullptr, [this](TState&) { return Choice; }, nullptr);
    }
    // Counts the calls and then hands on to the base, so that the tests can tell a completion that
    // was carried out from a flag that was merely set.
    void DoForceComplete() override
    {
        ++ForceCompletions;
        TStateScenario::DoForceComplete();
    }
    // The "id" parameter fills %id% in the factory's markup, so the widget is named "spark". The
    // last argument, true, puts it on the wait list, which keeps "wait_widgets" from completing
    // while the spark lives.
    void EnterMakeSpark(TState& state)
    {
        Entered.push_back(state.Name);
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("id", TVariant("spark"));
        Spark = AddWidget(SelfAs<IWidget>(this), "Spark", params, true);
    }
    TEnterState Log()
    {
        return [this](TState& s) { Entered.push_back(s.Name); };
    }

    std::vector<std::string> Entered;
    std::vector<std::int32_t> Deltas;
    IWidgetPtr Spark;
    // EnterNext and Choice are what the choosers of "enter" and "choose" return. The word "next"
    // takes the declared next state, a state's name takes that state, and an unknown name ends the
    // scenario.
    std::string EnterNext = "next";
    std::string Choice = "next";
    // Milliseconds for which "fixed" is held; 0 leaves it unarmed.
    std::int32_t Arm = 0;
    int ForceCompletions = 0;
};

// The factory belongs to the scenario, which is how AddWidget finds "Spark" even for a widget
// placed under another parent. The floor lies below the scenario and is large enough to reach the
// point (150, 100) used by the click test.
const char* const kStates = R"(<widget type="test_states" name="sc" visible="yes" mousestop="yes">
    <widgetfactories>
      <widgetfactory type="WidgetFactory" name="Spark">
        <widgetstring><widget type="test_box" name="%id%" width="4" height="4" visible="yes"/></widgetstring>
      </widgetfactory>
    </widgetfactories></widget>
    <widget type="test_box" name="floor" visible="yes" width="200" height="150" z="-1"/>)";

class StateScenarios : public TEffectTest {
protected:
    // The class has to be registered under its name before a test loads markup that asks for
    // "test_states".
    void SetUp() override
    {
        TEffectTest::SetUp();
        GeneralClasses::AddClass<TTestStates>("test_states");
    }
    std::shared_ptr<TTestStates> Load(const std::string& extra = "")
    {
        std::string xml = kStates;
        // The first visible="yes" in the markup is the scenario's own, so the extra attributes
        // land on it and not on the spark or the floor. A new widget put ahead of it would receive
        // them instead.
        xml.insert(xml.find("visible=\"yes\""), extra + " ");
        if (!H->Load(Tree(xml)))
            return nullptr;
        return H->WidgetAs<TTestStates>("sc");
    }
};

TEST_F(StateScenarios, EnterWaitExitDiesInTheUpdateThatEntersExit)
{
    const auto sc = Load();
    ASSERT_TRUE(sc);
    H->Frame(10);
    EXPECT_EQ(sc->Entered, (std::vector<std::string>{"enter", "wait_widgets"})) << "true leaves in the entering update";
    ASSERT_TRUE(sc->Spark);
    EXPECT_EQ(sc->GetWaitList(), "spark;");
    H->Frames(3, 10);
    EXPECT_EQ(sc->GetCurrentState()->Name, "wait_widgets") << "the spark lives";
    // There are three entries for four frames: the update that enters "wait_widgets" does not run
    // its update action.
    EXPECT_EQ(sc->Deltas, (std::vector<std::int32_t>{10, 10, 10}));
    sc->Spark->SetDead(true);
    H->Frame(10);
    EXPECT_EQ(sc->Entered.back(), "exit");
    EXPECT_TRUE(sc->GetDead());
    EXPECT_EQ(sc->GetWaitList(), "") << "emptied for the next state";
    EXPECT_EQ(sc->GetPreviosStateName(), "wait_widgets");
    EXPECT_FALSE(H->Widget("sc")) << "its owner removed it";
}

TEST_F(StateScenarios, FixedDurationAndChoosers)
{
    struct TCase {
        const char* name;
        std::int32_t arm;
        std::string choice;
        int framesInFixed;  // 20 ms updates that check "fixed" until it is left
        const char* after;  // the state after "choose"; "" when the scenario ended
    };
    const TCase cases[] = {
        {"unarmed completes at once", 0, "next", 1, "wait_widgets"},
        {"armed for 50 ms from entry", 50, "next", 3, "wait_widgets"},
        {"a chosen name", 0, "exit", 1, ""},
        {"an unknown name ends", 0, "nowhere", 1, ""},
    };
    for (const TCase& c : cases) {
        const auto sc = Load();
        ASSERT_TRUE(sc);
        // These fields have to be set between loading and the first frame, since "enter" consults
        // its chooser in the very update that enters it.
        sc->EnterNext = "fixed";
        sc->Arm = c.arm;
        sc->Choice = c.choice;
        H->Frame(20);
        ASSERT_EQ(sc->GetCurrentState()->Name, "fixed") << c.name;
        int frames = 0;
        // The limit of 10 frames turns a state that is never left into a failed count instead of
        // an endless loop. Armed for 50 ms, "fixed" is checked at 20, 40 and 60 ms after entry and
        // is left at the third check.
        while (sc->GetCurrentState()->Name == "fixed" && frames < 10) {
            H->Frame(20);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesInFixed) << c.name;
        H->Frame(20);
        if (*c.after) {
            EXPECT_EQ(sc->GetCurrentState()->Name, c.after) << c.name;
        } else {
            EXPECT_TRUE(sc->GetDead()) << c.name;
        }
    }
}

TEST_F(StateScenarios, StatesAndWidgetsAreRefusedWhereTheyCannotBe)
{
    const auto sc = Load();
    ASSERT_TRUE(sc);
    EXPECT_FALSE(sc->AddState("ENTER", "", nullptr, nullptr, nullptr, nullptr)) << "names ignore case";
    EXPECT_TRUE(sc->AddState("extra", "", nullptr, nullptr, nullptr, nullptr));
    // Five states were declared in CreateStructure, so the one just added has index 5, and index 6
    // is past the end and gives null.
    EXPECT_EQ(sc->GetState(TVariant(5))->Name, "extra");
    EXPECT_EQ(sc->GetState(TVariant(6)), nullptr);

    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("id", TVariant("made"));
    EXPECT_FALSE(sc->AddWidget(nullptr, "Spark", params, false)) << "no parent";
    EXPECT_FALSE(sc->AddWidget(H->Widget("floor"), "Spark", params, false)) << "a parent without children";
    EXPECT_FALSE(sc->AddWidget(H->Root(), "NoSuchFactory", params, false)) << "an unknown factory";
    // This widget takes the name "made" under the root, which is what makes the next call fail.
    EXPECT_TRUE(sc->AddWidget(H->Root(), "Spark", params, false)) << "the scenario's factory, another parent";
    EXPECT_FALSE(sc->AddWidget(H->Root(), "Spark", params, true)) << "a name taken";
    EXPECT_EQ(sc->GetWaitList(), "");
}

TEST_F(StateScenarios, ForceCompleteByPropertyByCallAndByClick)
{
    auto sc = Load();
    ASSERT_TRUE(sc);
    sc->SetPropertyValue("force_complete", TVariant(true));
    EXPECT_TRUE(sc->GetPropertyValue("force_complete").AsBoolean());
    EXPECT_EQ(sc->ForceCompletions, 0) << "the property sets the flag only";
    EXPECT_FALSE(sc->GetDead());
    // Clears the flag that the property set, and completes nothing. Only a call with true runs
    // DoForceComplete.
    sc->SetForceComplete(false);
    EXPECT_EQ(sc->ForceCompletions, 0);
    sc->SetForceComplete(true);
    EXPECT_EQ(sc->ForceCompletions, 1);
    EXPECT_TRUE(sc->GetDead());

    sc = Load();
    H->Frame(0);
    EXPECT_FALSE(H->Host->GetWidgetByPos(TPoint{150, 100})) << "no click-to-complete yet";
    sc->SetClickToComplete(true);
    EXPECT_EQ(H->Host->GetWidgetByPos(TPoint{150, 100}), sc) << "an empty place of the scenario";
    H->Press(TPoint{150, 100});
    EXPECT_EQ(sc->ForceCompletions, 0) << "a press alone";
    // Completion comes with the release, here of the right button, and not with the press.
    H->Release(TPoint{150, 100}, mbRight);
    EXPECT_EQ(sc->ForceCompletions, 1);
    EXPECT_TRUE(sc->GetDead());
}

TEST_F(StateScenarios, ANegativeTimeDelaysTheFirstState)
{
    const auto sc = Load(R"(currenttime="-30")");
    ASSERT_TRUE(sc);
    // -30 + 20 = -10 is still before the start, so no state is entered. The next 10 ms bring the
    // time to exactly 0, which is enough.
    H->Frame(20);
    EXPECT_TRUE(sc->Entered.empty());
    H->Frame(10);
    EXPECT_EQ(sc->Entered.front(), "enter");
}

TEST_F(StateScenarios, OneMadeFromDataHasNoStatesAndIdles)
{
    ASSERT_TRUE(H->Load(Tree(R"(<widget type="state_scenario" name="sc" visible="yes"/>)")));
    const auto sc = H->WidgetAs<TStateScenario>("sc");
    ASSERT_TRUE(sc);
    H->Frames(5, 100);
    EXPECT_FALSE(sc->GetDead());
    EXPECT_EQ(sc->GetCurrentState(), nullptr);
    EXPECT_EQ(sc->GetState(TVariant(0)), nullptr);
}

TEST_F(StateScenarios, TheControlVariantHoldsItsGameWidgetUntilDone)
{
    // The scenario is made directly and has no owner in a loaded tree, so the test calls Done
    // itself to see the game widget released.
    auto sc = TAbstractObject::Create<TControlStateScenario>();
    const IWidgetPtr box = Supports<IWidget>(GeneralClasses::CreateObjectByString("test_box"));
    ASSERT_TRUE(box);
    sc->SetPropertyValue("control_game", TVariant(IInterfacePtr(box)));
    EXPECT_EQ(VarSupports<IWidget>(sc->GetPropertyValue("control_game")), box);
    sc->SetPropertyValue("control_game", TVariant(7));
    EXPECT_FALSE(sc->GetControlGame()) << "a value without a widget clears it";
    sc->SetControlGame(box);
    sc->Done();
    EXPECT_FALSE(sc->GetControlGame());
}

// --- State machine -----------------------------------------------------------------------

std::string Machine(const std::string& defs, const std::string& extra = "")
{
    // Both children are marked visible, so a child found hidden was hidden by the machine.
    return Tree(R"(<widget type="statemachine_widget" name="m" visible="yes" )" + extra + R"(><widgets>
        <widget type="test_box" name="a" visible="yes" width="4" height="4"/>
        <widget type="test_box" name="b" visible="yes" width="4" height="4"/>
      </widgets><actiondefs>)" + defs + "</actiondefs></widget>");
}

std::string Def(const char* name, int state, int weight, int duration, int next, const char* widget)
{
    return std::string(R"(<actiondef name=")") + name + R"(" state=")" + std::to_string(state) +
           R"(" probability=")" + std::to_string(weight) + R"(" duration=")" + std::to_string(duration) +
           R"(" nextstate=")" + std::to_string(next) + R"(" widgetname=")" + widget + R"("/>)";
}

using StateMachine = TEffectTest;

// The choice adds up the weights in order and takes the first definition whose sum is not below
// the draw. With 30 and 70, draws 0 to 30 take the first, which is 31 of 100. For the same reason
// a first weight of 0 still wins draw 0.
TEST_F(StateMachine, WeightedChoiceOverEveryDraw)
{
    struct TCase {
        const char* name;
        int firstWeight, secondWeight;
        int firstChosen;  // of the draws 0 .. total - 1
    };
    const TCase cases[] = {{"30 and 70", 30, 70, 31}, {"0 first", 0, 10, 1}, {"all 0", 0, 0, 1}};
    for (const TCase& c : cases) {
        const auto random = ScriptRandom();
        ASSERT_TRUE(H->Load(Machine(Def("one", 0, c.firstWeight, 100, 0, "a") +
                                    Def("two", 0, c.secondWeight, 100, 0, "b"))));
        const auto machine = H->WidgetAs<TStateMachineWidget>("m");
        // With all weights 0 there is still one draw to try, draw 0, and it takes the first
        // definition.
        const int total = std::max(c.firstWeight + c.secondWeight, 1);
        int first = 0;
        for (int r = 0; r < total; ++r) {
            // The draw is queued just before the call, after the machine has already made the
            // choice that loading asks for.
            random->Ints.push_back(r);
            const IActionDefPtr chosen = machine->GetDefinitions()->GetCasualActionDefForState(0);
            ASSERT_TRUE(chosen) << c.name << " draw " << r;
            first += chosen->GetName() == "one";
        }
        EXPECT_EQ(first, c.firstChosen) << c.name;
    }
}

TEST_F(StateMachine, PlaysOneChildAtATimeAndFallsBackToStateZero)
{
    ScriptRandom();
    // The chain is state 0 for 100 ms, then state 5, whose "lost" lasts 0 ms and leads back to 0.
    // Nothing leads to state 7, so its child "b" must stay hidden throughout.
    ASSERT_TRUE(H->Load(Machine(Def("idle", 0, 1, 100, 5, "a") + Def("lost", 5, 0, 0, 0, "nobody") +
                                Def("away", 7, 1, 50, 0, "b"))));
    const auto machine = H->WidgetAs<TStateMachineWidget>("m");
    const IWidgetPtr a = H->Widget("m/a");
    const IWidgetPtr b = H->Widget("m/b");
    EXPECT_TRUE(a->GetVisible());
    EXPECT_FALSE(a->GetPaused());
    EXPECT_FALSE(b->GetVisible()) << "after loading every child is hidden";
    EXPECT_TRUE(b->GetPaused()) << "and paused";
    H->Frame(100);
    EXPECT_EQ(machine->GetCurrentState(), 5);
    EXPECT_FALSE(a->GetVisible());
    EXPECT_TRUE(a->GetPaused());
    EXPECT_EQ(machine->GetCurrentAction()->GetName(), "lost") << "a definition naming no child";
    // "lost" has a duration of 0, so even a frame without any time passing is enough to leave it.
    H->Frame(0);
    EXPECT_EQ(machine->GetCurrentState(), 0) << "lost's next state";
    EXPECT_TRUE(a->GetVisible());
    EXPECT_FALSE(b->GetVisible());
}

TEST_F(StateMachine, AStateWithoutDefinitionsSendsTheNextTransferToStateZero)
{
    ScriptRandom();
    ASSERT_TRUE(H->Load(Machine(Def("idle", 0, 1, 100, 3, "a"))));
    const auto machine = H->WidgetAs<TStateMachineWidget>("m");
    H->Frame(100);
    EXPECT_EQ(machine->GetCurrentState(), 3);
    EXPECT_EQ(machine->GetCurrentAction(), nullptr);
    EXPECT_FALSE(H->Widget("m/a")->GetVisible());
    // State 3 has no definition and so no duration of its own. The 100 ms of "idle" are waited out
    // once more, 99 + 1, before the machine returns to state 0.
    H->Frame(99);
    EXPECT_EQ(machine->GetCurrentState(), 3) << "the last duration still counts";
    H->Frame(1);
    EXPECT_EQ(machine->GetCurrentState(), 0);
    EXPECT_TRUE(H->Widget("m/a")->GetVisible());
}

TEST_F(StateMachine, WithoutDefinitionsNothingPlaysAndEveryUpdateTransfers)
{
    const auto random = ScriptRandom();
    ASSERT_TRUE(H->Load(Machine("")));
    EXPECT_EQ(random->Draws, 1) << "the transfer of Init";
    // No definition has set a duration, so each of the three frames transfers and draws once,
    // which takes the count from 1 to 4.
    H->Frames(3, 20);
    EXPECT_EQ(random->Draws, 4);
    EXPECT_FALSE(H->Widget("m/a")->GetVisible());
    EXPECT_FALSE(H->Widget("m/b")->GetVisible());
}

}  // namespace
