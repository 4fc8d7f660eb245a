// Quiet child lists: a tree whose lists turn quiet after idle frames reports, draws and keeps
// clocks exactly as the same tree whose lists never turn quiet (each group there also holds a
// hidden test box, a kind that keeps its list awake), whatever changes it afterwards.
#include "tests/widgetsupport/WidgetHarness.h"

#include <functional>
#include <string>

#include "widgets/core/GroupWidget.h"

namespace {

const char* const kClocks[] = {"r1", "r2", "inner", "inner/r3", "inner/r4", "inner/deep", "inner/deep/r5"};

// `keep` is put into every group's list.
std::string QuietTree(const std::string& keep)
{
    auto rect = [](const char* name, const char* attrs) {
        return std::string("<widget type=\"rect_widget\" name=\"") + name +
               "\" width=\"10\" height=\"8\" color=\"$FF00FF00\" " + attrs + "/>";
    };
    return "<widget type=\"group_widget\" name=\"root\" visible=\"yes\"><widgets>" + keep +
           rect("r1", "visible=\"yes\" anchor_left=\"5\" anchor_top=\"5\"") +
           rect("r2", "visible=\"yes\" anchor_left=\"30\" anchor_top=\"5\" paused=\"yes\"") +
           "<widget type=\"group_widget\" name=\"inner\" visible=\"yes\" anchor_left=\"50\" anchor_top=\"20\"><widgets>" +
           keep + rect("r3", "visible=\"yes\" z=\"2\"") + rect("r4", "anchor_left=\"20\"") +
           "<widget type=\"group_widget\" name=\"deep\" visible=\"yes\" anchor_top=\"30\"><widgets>" + keep +
           rect("r5", "visible=\"yes\" anchor_left=\"3\"") +
           "</widgets></widget></widgets></widget></widgets></widget>";
}

bool ListQuiet(TWidgetHarness& h, const std::string& path)
{
    auto group = std::dynamic_pointer_cast<TGroupWidget>(path.empty() ? h.Root() : h.Widget(path));
    return group && group->QuietCapableList() && group->QuietCapableList()->IsQuiet();
}

struct TQuietCase {
    const char* name;
    std::function<void(TWidgetHarness&)> change;
};

class QuietList : public testing::TestWithParam<TQuietCase> {
protected:
    void SetUp() override { RegisterWidgetTestClasses(); }
    void TearDown() override { UnregisterWidgetTestClasses(); }
};

TEST_P(QuietList, BehavesAsTheTreeThatNeverTurnsQuiet)
{
    TWidgetHarness quiet, awake;
    ASSERT_TRUE(quiet.Load(QuietTree("")));
    ASSERT_TRUE(awake.Load(QuietTree(R"(<widget type="test_box" name="keep" width="1" height="1"/>)")));
    quiet.SetRepaintCheck(true);
    awake.SetRepaintCheck(true);
    for (TWidgetHarness* h : {&quiet, &awake})
        h->Frames(4, 16);
    ASSERT_TRUE(ListQuiet(quiet, "") && ListQuiet(quiet, "inner") && ListQuiet(quiet, "inner/deep"));
    ASSERT_FALSE(ListQuiet(awake, "") || ListQuiet(awake, "inner/deep"));

    GetParam().change(quiet);
    GetParam().change(awake);
    for (int frame = 0; frame < 6; ++frame) {
        const std::int32_t dt = 7 + 5 * frame;
        EXPECT_EQ(RectsText(quiet.Frame(dt)), RectsText(awake.Frame(dt))) << "frame " << frame;
    }
    for (const char* path : kClocks) {
        IWidgetPtr q = quiet.Widget(path), a = awake.Widget(path);
        ASSERT_EQ(!q, !a) << path;
        if (!q)
            continue;
        EXPECT_EQ(q->GetPropertyValue("currenttime").AsInteger(), a->GetPropertyValue("currenttime").AsInteger())
            << path;
        EXPECT_EQ(q->GetPaused(), a->GetPaused()) << path;
    }
}

const TQuietCase kQuietCases[] = {
    {"Idle", [](TWidgetHarness&) {}},
    {"DeepChildMoved", [](TWidgetHarness& h) { h.Widget("inner/deep/r5")->SetAnchorLeft(9); }},
    // The root's list wakes; the quiet groups are drawn where the moved rectangle's areas meet them.
    {"SiblingMovedOverQuietGroups",
     [](TWidgetHarness& h) {
         h.Widget("r1")->SetAnchorLeft(52);
         h.Widget("r1")->SetAnchorTop(24);
     }},
    {"SiblingMovedAway", [](TWidgetHarness& h) { h.Widget("r2")->SetAnchorTop(40); }},
    {"HiddenChildShown", [](TWidgetHarness& h) { h.Widget("inner/r4")->SetVisible(true); }},
    {"ChildHidden", [](TWidgetHarness& h) { h.Widget("r1")->SetVisible(false); }},
    {"ZChanged", [](TWidgetHarness& h) { h.Widget("inner/r3")->SetZ(-1); }},
    {"PausedChildResumed", [](TWidgetHarness& h) { h.Widget("r2")->Resume(); }},
    {"RateHalved", [](TWidgetHarness& h) { h.Widget("inner/deep/r5")->SetPropertyValue("time_rate", TVariant(0.5)); }},
    {"TimeToLiveReached",
     [](TWidgetHarness& h) {
         IWidgetPtr r3 = h.Widget("inner/r3");
         r3->SetPropertyValue("timetolive", TVariant(r3->GetPropertyValue("currenttime").AsInteger() + 30));
     }},
    {"GroupPlayed", [](TWidgetHarness& h) { h.Widget("inner")->Play(); }},
    {"GroupMoved", [](TWidgetHarness& h) { h.Widget("inner")->SetPropertyValue("anchor_left", TVariant(70)); }},
    {"GroupStopped", [](TWidgetHarness& h) { h.Widget("inner")->Stop(); }},
    {"ChildDeleted", [](TWidgetHarness& h) { h.Widget("inner")->GetWidgets()->Delete(TVariant("r3")); }},
    {"ClockWritten", [](TWidgetHarness& h) { h.Widget("inner/deep/r5")->SetPropertyValue("currenttime", TVariant(5)); }},
    {"Refreshed", [](TWidgetHarness& h) { h.Root()->Refresh(); }},
};

INSTANTIATE_TEST_SUITE_P(Table, QuietList, testing::ValuesIn(kQuietCases),
                         [](const testing::TestParamInfo<TQuietCase>& info) { return std::string(info.param.name); });

// A clock read between frames is the clock the skipped passes would have given, and the list
// turns quiet again afterwards.
TEST(QuietListClock, ReadsSettleAndTheListTurnsQuietAgain)
{
    RegisterWidgetTestClasses();
    {
        TWidgetHarness h;
        ASSERT_TRUE(h.Load(QuietTree("")));
        h.Frames(3, 10);
        ASSERT_TRUE(ListQuiet(h, "inner/deep"));
        h.Frames(5, 20);
        auto r5 = std::dynamic_pointer_cast<TAbstractWidget>(h.Widget("inner/deep/r5"));
        EXPECT_EQ(r5->GetCurrentTime(), 3 * 10 + 5 * 20);
        EXPECT_FALSE(ListQuiet(h, "inner/deep"));
        EXPECT_FALSE(ListQuiet(h, ""));
        EXPECT_EQ(h.Widget("r2")->GetPropertyValue("currenttime").AsInteger(), 0);
        h.Frames(2, 10);
        EXPECT_TRUE(ListQuiet(h, "inner/deep"));
        h.Frame(15);
        EXPECT_EQ(h.Widget("inner")->GetPropertyValue("currenttime").AsInteger(), 3 * 10 + 5 * 20 + 2 * 10 + 15);
    }
    UnregisterWidgetTestClasses();
}

}  // namespace
