// Quiet child lists: a tree whose lists turn quiet after idle frames, wholly or item by item
// (each group there also holds a hidden test box, a kind that keeps its list awake), reports,
// draws and keeps clocks exactly as the same tree whose lists never hold anything back,
// whatever changes it afterwards.
#include "tests/widgetsupport/WidgetHarness.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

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

TWidgetCollection* QuietListAt(TWidgetHarness& h, const std::string& path)
{
    auto group = std::dynamic_pointer_cast<TGroupWidget>(path.empty() ? h.Root() : h.Widget(path));
    return group ? group->QuietCapableList() : nullptr;
}

bool ListQuiet(TWidgetHarness& h, const std::string& path)
{
    TWidgetCollection* list = QuietListAt(h, path);
    return list && list->IsQuiet();
}

// The lists of the groups at these paths never hold anything back.
void NeverQuiet(TWidgetHarness& h, std::initializer_list<const char*> paths)
{
    for (const char* path : paths) {
        TWidgetCollection* list = QuietListAt(h, path);
        ASSERT_TRUE(list) << path;
        list->SetQuietHolder(nullptr);
    }
}

const char* const kKeepBox = R"(<widget type="test_box" name="keep" width="1" height="1"/>)";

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
    // Wholly quiet lists; lists that hold back all but the test box; lists that hold nothing back.
    TWidgetHarness quiet, partial, awake;
    ASSERT_TRUE(quiet.Load(QuietTree("")));
    ASSERT_TRUE(partial.Load(QuietTree(kKeepBox)));
    ASSERT_TRUE(awake.Load(QuietTree(kKeepBox)));
    NeverQuiet(awake, {"", "inner", "inner/deep"});
    for (TWidgetHarness* h : {&quiet, &partial, &awake}) {
        h->SetRepaintCheck(true);
        h->Frames(4, 16);
    }
    ASSERT_TRUE(ListQuiet(quiet, "") && ListQuiet(quiet, "inner") && ListQuiet(quiet, "inner/deep"));
    ASSERT_FALSE(ListQuiet(partial, "") || ListQuiet(partial, "inner/deep"));
    ASSERT_EQ(QuietListAt(partial, "")->GetQuietItemCount(), 2);  // r1, r2; "inner" holds the box
    ASSERT_EQ(QuietListAt(partial, "inner/deep")->GetQuietItemCount(), 1);

    for (TWidgetHarness* h : {&quiet, &partial, &awake})
        GetParam().change(*h);
    for (int frame = 0; frame < 6; ++frame) {
        const std::int32_t dt = 7 + 5 * frame;
        const std::string expected = RectsText(awake.Frame(dt));
        EXPECT_EQ(RectsText(quiet.Frame(dt)), expected) << "frame " << frame;
        EXPECT_EQ(RectsText(partial.Frame(dt)), expected) << "frame " << frame;
    }
    for (const char* path : kClocks) {
        IWidgetPtr a = awake.Widget(path);
        for (TWidgetHarness* h : {&quiet, &partial}) {
            IWidgetPtr q = h->Widget(path);
            ASSERT_EQ(!q, !a) << path;
            if (!q)
                continue;
            EXPECT_EQ(q->GetPropertyValue("currenttime").AsInteger(), a->GetPropertyValue("currenttime").AsInteger())
                << path;
            EXPECT_EQ(q->GetPaused(), a->GetPaused()) << path;
        }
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

// Held items woken in the middle of their own list's update and end-of-frame passes, before and
// after the pass reaches them: what the waking code reads, the areas, the pixels and the clocks
// are those of the tree that holds nothing back.
TEST(QuietListMidPass, ItemsWokenDuringTheirListsPassBehaveAsNeverHeld)
{
    RegisterWidgetTestClasses();
    {
        auto rect = [](const char* name, const char* attrs) {
            return std::string("<widget type=\"rect_widget\" name=\"") + name +
                   "\" width=\"6\" height=\"6\" color=\"$FF0000FF\" visible=\"yes\" " + attrs + "/>";
        };
        const std::string tree =
            "<widget type=\"group_widget\" name=\"root\" visible=\"yes\"><widgets>" +
            rect("early", "anchor_left=\"2\"") +
            "<widget type=\"group_widget\" name=\"g\" visible=\"yes\" anchor_top=\"20\"><widgets>" +
            rect("g1", "") + "</widgets></widget>" +
            R"(<widget type="test_box" name="driver" z="1" width="1" height="1" visible="yes"/>)" +
            rect("late", "z=\"2\" anchor_left=\"40\"") +
            "<widget type=\"group_widget\" name=\"h\" visible=\"yes\" z=\"3\" anchor_top=\"40\"><widgets>" +
            rect("h1", "anchor_left=\"10\"") + "</widgets></widget></widgets></widget>";
        const char* const targets[] = {"early", "g", "g/g1", "late", "h/h1", "h"};

        TWidgetHarness held, awake;
        ASSERT_TRUE(held.Load(tree));
        ASSERT_TRUE(awake.Load(tree));
        NeverQuiet(awake, {"", "g", "h"});
        std::vector<std::string> seen[2];
        int frame[2] = {0, 0};
        int side = 0;
        for (TWidgetHarness* h : {&held, &awake}) {
            auto driver = std::dynamic_pointer_cast<TTestBoxWidget>(h->Widget("driver"));
            ASSERT_TRUE(driver);
            // Reads each target's updated flag and clock, then moves it.
            auto touch = [h, &targets, log = &seen[side], at = &frame[side]](const char* pass) {
                for (const char* path : targets) {
                    IWidgetPtr w = h->Widget(path);
                    log->push_back(std::string(pass) + " " + std::to_string(*at) + " " + path + " " +
                                   (w->GetUpdated() ? "updated " : "- ") +
                                   std::to_string(w->GetPropertyValue("currenttime").AsInteger()));
                    w->SetAnchorLeft(w->GetAnchorLeft() + 3);
                }
            };
            driver->OnUpdate = [touch, at = &frame[side]] {
                if (*at == 5)
                    touch("update");
            };
            driver->OnAfterUpdate = [touch, at = &frame[side]] {
                if (*at == 8)
                    touch("end");
            };
            ++side;
        }
        for (int f = 0; f < 12; ++f) {
            if (f == 4) {
                ASSERT_EQ(QuietListAt(held, "")->GetQuietItemCount(), 4);  // all but the driver
                ASSERT_TRUE(ListQuiet(held, "g") && ListQuiet(held, "h"));
            }
            frame[0] = frame[1] = f;
            // What the end-of-frame pass moves behind its report shows at the next frame.
            held.SetRepaintCheck(f != 8);
            awake.SetRepaintCheck(f != 8);
            const std::int32_t dt = 5 + 3 * f;
            EXPECT_EQ(RectsText(held.Frame(dt)), RectsText(awake.Frame(dt))) << "frame " << f;
        }
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(seen[0].size(), 12u);
        for (const char* path : targets)
            EXPECT_EQ(held.Widget(path)->GetPropertyValue("currenttime").AsInteger(),
                      awake.Widget(path)->GetPropertyValue("currenttime").AsInteger())
                << path;
    }
    UnregisterWidgetTestClasses();
}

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
