// The widget clock: time to live, time rate down the tree, Play, and the attached function.
#include "tests/widgetsupport/WidgetHarness.h"

#include "foundation/core/Diagnostics.h"
#include "widgets/core/GroupWidget.h"

namespace {

using WidgetClock = TWidgetTest;

// An attached sum function: anchor_left := currenttime at every update.
constexpr const char* kFollowTime = R"(
      <function_widget type="function_sum">
        <paramspace><paramdefs>
          <paramdef name="anchor_left" col="0" row="0" static="yes"/>
          <paramdef name="currenttime" col="1" row="0" static="yes"/>
        </paramdefs></paramspace>
      </function_widget>)";

// Builds a root group with a single 4 by 4 box. The attribute strings are appended to fixed ones,
// and XML forbids repeating an attribute, so callers must not pass type, name, visible, or the
// box's width and height again. The box body becomes child elements, which is how a function gets
// attached.
std::string Tree(const std::string& boxAttrs, const std::string& boxBody = "", const std::string& rootAttrs = "")
{
    return "<widget type=\"group_widget\" name=\"root\" visible=\"yes\" " + rootAttrs +
           "><widgets><widget type=\"test_box\" name=\"box\" visible=\"yes\" width=\"4\" height=\"4\" " + boxAttrs +
           ">" + boxBody + "</widget></widgets></widget>";
}

// The steps add up to 400, 800 and 1000, so the limit is met exactly in the third frame. The
// anchor follows the clock, and its value of 1000 shows that the function ran in the same update
// that killed the box.
TEST_F(WidgetClock, TimeToLiveKillsInTheUpdateThatReachesItAndTheFunctionStillRuns)
{
    ASSERT_TRUE(H->Load(Tree("timetolive=\"1000\"", kFollowTime)));
    // This pointer keeps the box alive after its group drops it, so its final state can still be
    // read.
    auto box = H->WidgetAs<TTestBoxWidget>("box");
    H->Frame(400);
    H->Frame(400);
    EXPECT_FALSE(box->GetDead());
    EXPECT_EQ(box->GetAnchorLeft(), 800.0);
    H->Frame(200);
    EXPECT_TRUE(box->GetDead());
    EXPECT_EQ(box->GetAnchorLeft(), 1000.0);
    // Removed by its group in the same update.
    EXPECT_FALSE(H->Widget("box"));
}

TEST_F(WidgetClock, TimeToLiveZeroNeverKills)
{
    ASSERT_TRUE(H->Load(Tree("timetolive=\"0\"")));
    // The clock gets 2500 in total; a limit of zero means no limit, not immediate death.
    H->Frames(5, 500);
    ASSERT_TRUE(H->Widget("box"));
    EXPECT_FALSE(H->Widget("box")->GetDead());
}

// Rates are kept as attribute text because they are pasted into the tree; dt is what the frame
// gets and want is the step the box receives.
struct TRateCase {
    const char* name;
    const char* rootRate;
    const char* boxRate;
    std::int32_t dt;
    std::int32_t want;
};

// The step is dt times both rates, cut toward zero: 40 * 0.5 * 0.5 is 10, 15 * 0.5 = 7.5 becomes
// 7, and -7.5 becomes -7 rather than -8.
const TRateCase kRates[] = {
    {"HalfTruncates", "1", "0.5", 15, 7},
    {"ExactlyOnePassesDt", "1", "1", 15, 15},
    {"RatesMultiplyDownTheTree", "0.5", "0.5", 40, 10},
    {"NegativeTruncatesTowardZero", "1", "-0.5", 15, -7},
};

class WidgetTimeRate : public TWidgetTest, public testing::WithParamInterface<TRateCase> {};

TEST_P(WidgetTimeRate, ScalesTheInterfaceUpdate)
{
    const TRateCase& c = GetParam();
    ASSERT_TRUE(H->Load(Tree(std::string("time_rate=\"") + c.boxRate + "\"", "",
                             std::string("time_rate=\"") + c.rootRate + "\"")));
    auto box = H->WidgetAs<TTestBoxWidget>("box");
    H->Frame(c.dt);
    // One entry after one frame also shows that loading records no update of its own.
    ASSERT_EQ(box->Updates.size(), 1u);
    EXPECT_EQ(box->Updates[0], c.want);
}

INSTANTIATE_TEST_SUITE_P(Table, WidgetTimeRate, testing::ValuesIn(kRates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetClock, PlayRestartsAtZeroAndReappliesRedefinedParameters)
{
    // The redefinition takes z from the parent, so the box starts with the root's 6 instead of a
    // value of its own.
    ASSERT_TRUE(H->Load(Tree("paused=\"yes\" redefinedparams=\"\\z=../z\"", "", "z=\"6\"")));
    auto box = H->WidgetAs<TTestBoxWidget>("box");
    EXPECT_EQ(box->GetZ(), 6);
    // Both the clock and z are moved off their starting values, so that the reset to 0 and the
    // return to 6 can only come from Play.
    box->SetPropertyValue("currenttime", TVariant(700));
    box->SetZ(1);
    H->Frame(100);
    EXPECT_TRUE(box->Updates.empty()) << "a paused widget is not updated";
    box->Play();
    EXPECT_FALSE(box->GetPaused());
    EXPECT_EQ(box->GetCurrentTime(), 0);
    EXPECT_EQ(box->GetZ(), 6);
    // Play ran Update(0), so the widget counts as updated until the end of the next frame.
    H->Frame(30);
    EXPECT_EQ(box->GetCurrentTime(), 0);
    H->Frame(30);
    EXPECT_EQ(box->GetCurrentTime(), 30);
}

TEST_F(WidgetClock, FunctionOfWrongKindLeavesNoFunction)
{
    // The capture has to exist before the load, since the message is raised while the tree is
    // read.
    Diagnostics::TCapture capture;
    // A group is a valid widget but no function: the load still succeeds, the box is left without
    // a function, and the anchor stays at 0 after a frame.
    ASSERT_TRUE(H->Load(Tree("", "<function_widget type=\"group_widget\"/>")));
    auto box = H->WidgetAs<TTestBoxWidget>("box");
    EXPECT_FALSE(box->GetFunction());
    EXPECT_TRUE(capture.Contains("function_widget")) << capture.Text();
    H->Frame(10);
    EXPECT_EQ(box->GetAnchorLeft(), 0.0);
}

TEST_F(WidgetClock, FunctionRunsAtInitUnlessPaused)
{
    ASSERT_TRUE(H->Load(Tree("currenttime=\"50\"", kFollowTime)));
    // No frame has run yet, so the 50 comes from the computation made during initialisation.
    EXPECT_EQ(H->Widget("box")->GetAnchorLeft(), 50.0);
    ASSERT_TRUE(H->Load(Tree("currenttime=\"50\" paused=\"yes\" anchor_left=\"3\"", kFollowTime)));
    // Preparation copies the outputs back unchanged; only a computation moves the widget.
    EXPECT_EQ(H->Widget("box")->GetAnchorLeft(), 3.0);
}

}  // namespace
