// A steady frame allocates nothing: a hundred frames after a warm-up of a tree of a thousand
// widgets with a tenth of them moving, of each gallery page, and of the demo's main screen, diary,
// map, play screen idle (but for its timer's text, once a second) and during a find (but for the
// falling picture, the score's count and the frames that make widgets), and every game of the
// bench but those that make widgets all the time they run.
#include "tests/widgetsupport/WidgetHarness.h"

#include <fstream>
#include <set>
#include <sstream>

#include "effects/EffectClasses.h"
#include "engine/Surface.h"
#include "app/DemoMiniGameBench.h"
#include "foundation/core/Random.h"
#include "minigames/ThimbleWidget.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneClicks.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int SteadyFrames = 100;

std::string GalleryFileText()
{
    std::ifstream file(VELMORA_GALLERY_FILE, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The allocations of `frames` runs of `frame`.
template <class F>
long AllocationsOver(int frames, F frame)
{
    const long before = g_testAllocations.load();
    for (int i = 0; i < frames; ++i)
        frame(i);
    return g_testAllocations.load() - before;
}

class SteadyFrame : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterWidgetTestClasses();
        RegisterEffectClasses();
    }
    void TearDown() override
    {
        H.reset();
        UnregisterWidgetTestClasses();
    }
    // A frame of the host; the engine's log of areas keeps its storage.
    void Frame(std::int32_t dt)
    {
        H->Host->RunFrame(dt);
        H->Engine->DirtyRects.clear();
    }
    std::unique_ptr<TWidgetHarness> H;
};

TEST_F(SteadyFrame, AThousandWidgetTreeWithATenthMovingAllocatesNothing)
{
    H = std::make_unique<TWidgetHarness>(1024, 768);
    H->Engine->AddResource(TestResources::Image("sprite", TestResources::SolidSurface(16, 16, 0x80FF8000u)));
    std::string xml = R"(<widget type="group_widget" name="root" visible="yes"><widgets>)";
    for (int group = 0; group < 10; ++group) {
        xml += "<widget type=\"group_widget\" name=\"g" + std::to_string(group) + "\" visible=\"yes\"><widgets>";
        for (int i = 0; i < 100; ++i)
            xml += "<widget type=\"image_widget\" name=\"s" + std::to_string(i) +
                   "\" visible=\"yes\" resourcename=\"sprite\" width=\"16\" height=\"16\" anchor_left=\"" +
                   std::to_string(i * 10) + "\" anchor_top=\"" + std::to_string(group * 70) + "\"/>";
        xml += "</widgets></widget>";
    }
    ASSERT_TRUE(H->Load(xml + "</widgets></widget>"));
    std::vector<IWidgetPtr> moving;
    for (int group = 0; group < 10; ++group)
        for (int i = 0; i < 100; i += 10)
            moving.push_back(H->Widget("g" + std::to_string(group) + "/s" + std::to_string(i)));
    auto frame = [&](int n) {
        for (const IWidgetPtr& w : moving)
            w->SetAnchorTop(w->GetAnchorTop() + (n % 2 == 0 ? 3.0 : -3.0));
        Frame(20);
    };
    for (int i = 0; i < 10; ++i)
        frame(i);
    EXPECT_EQ(AllocationsOver(SteadyFrames, frame), 0);
}

TEST_F(SteadyFrame, EachGalleryPageAllocatesNothing)
{
    H = std::make_unique<TWidgetHarness>(1024, 768);
    ASSERT_GT(H->Engine->LoadResourceList(VELMORA_DEMO_RESOURCES, VELMORA_APP_FOLDER), 0);
    ASSERT_TRUE(H->Load(GalleryFileText()));
    IWidgetCollectionPtr pages = H->Widget("pages")->GetWidgets();
    ASSERT_TRUE(pages);
    for (int i = 0; i < pages->GetCount(); ++i) {
        IWidgetPtr page = pages->GetItemsI(i);
        for (int j = 0; j < pages->GetCount(); ++j)
            pages->GetItemsI(j)->ActivateWidget(i == j);
        page->Play();
        // Past the page's fade, the first cycles of what it animates and the time its particle
        // systems take to reach their full populations (new particles take new records until then).
        for (int f = 0; f < 6 * SteadyFrames; ++f)
            Frame(20);
        const long allocations = AllocationsOver(SteadyFrames, [&](int) { Frame(20); });
        EXPECT_EQ(allocations, 0) << page->GetName();
    }
}

TEST(SteadyDemoFrame, TheMainScreenAllocatesNothing)
{
    if (!TDemoRun::DataStaged())
        GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
    TTempDir prefs;
    TDemoRun run(prefs.Path());
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.FramesUntil([&] { return run.Top() == "GS_Main"; }));
    run.Frames(2 * SteadyFrames);
    EXPECT_EQ(AllocationsOver(SteadyFrames, [&](int) { run.Frame(); }), 0);
}

class SteadyDemoScreens : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TDemoRun::DataStaged())
            GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
        SetGlobalRandom(std::make_shared<TRandom>(20261215u));
        Run = std::make_unique<TDemoRun>(Prefs.Path());
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(Run->SettleOn("GS_Main"));
    }
    void TearDown() override
    {
        Run.reset();
        SetGlobalRandom(nullptr);
    }
    // The allocations of a hundred frames after a warm-up of two hundred.
    long SteadyAllocations()
    {
        Run->Frames(2 * SteadyFrames);
        return AllocationsOver(SteadyFrames, [&](int) { Run->Frame(); });
    }
    std::shared_ptr<TVelmora2GameScreenGame> Play() const { return PlayStartScreen(*Run); }

    TTempDir Prefs;
    std::unique_ptr<TDemoRun> Run;
};

TEST_F(SteadyDemoScreens, TheDiaryAndThePlayScreenIdleAndFindingAllocateNothing)
{
    Run->ClickWidget("button_start");
    ASSERT_TRUE(Run->SettleOn("GS_Diary"));
    EXPECT_EQ(SteadyAllocations(), 0) << "the diary";

    const IUserGameDataPtr story = VarSupports<IUserGameData>(Run->Game()->GetParam("user_game_data"));
    ASSERT_TRUE(story);
    story->SetPlayMode(pm_Timed);
    Run->ClickWidget("page_tasks/button_start");
    ASSERT_TRUE(PlayStartWaitLevel(*Run, 1500));
    // Past the start animation, the quest text and the start line: the clock runs.
    ASSERT_TRUE(Run->FramesUntil([&] { return !Run->Widget("GS_Game", "animation_group/start_level_anim"); }));
    if (Play()->GetQuestShown())
        Run->QueueClickWidget("animation_group/task_quest");
    ASSERT_TRUE(Run->FramesUntil([&] { return !Play()->GetQuestShown() && !Play()->GetPaused(); }));
    // The task's start line goes by itself.
    ASSERT_TRUE(Run->FramesUntil([&] { return !Run->Widget("GS_Game", "animation_group/ingame_start"); }));
    Run->Frames(2 * SteadyFrames);
    const std::int32_t before = Play()->GetLevelTime();
    const long allocations = AllocationsOver(SteadyFrames, [&](int) { Run->Frame(); });
    // The one exception: the timer's text is formatted anew when the shown second changes.
    const std::int32_t secondsShown = before / 1000 - Play()->GetLevelTime() / 1000;
    EXPECT_GT(secondsShown, 0) << "the clock ran";
    EXPECT_LE(allocations, secondsShown) << "the play screen idle";

    // A find: the click's frame, then the frames while the found object falls to the panel.
    const IWidgetPtr objects = Play()->GetWidget("objects_group");
    TPoint at{-1, -1};
    for (const IWidgetPtr& widget : PlayFindableObjects(*Play()))
        if ((at = SceneClickPoint(objects, widget)).X >= 0)
            break;
    ASSERT_GE(at.X, 0) << "an object to click";
    Run->QueueClick(at);
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 10));
    const std::int32_t since = Play()->GetLastSuccessClickPastTime();
    ASSERT_TRUE(since >= 0 && since < 100) << "the click found its object";
    // Named exceptions, measured on the demo's first task: while the found object falls its shrinking
    // picture resizes its cache and scale buffer and the score counts up, formatting each new
    // number (9 to 12 a frame); the frames that make widgets (the followers' slides when it lands,
    // the panel's next item and its shine) are not counted here but for their number.
    constexpr long FindFrameBudget = 12;
    constexpr int WidgetMakingFrames = 5;
    std::string counts;
    int over = 0;
    for (int i = 0; i < 100; ++i) {
        const long n = AllocationsOver(1, [&](int) { Run->Frame(); });
        counts += std::to_string(n) + " ";
        over += n > FindFrameBudget;
    }
    EXPECT_LE(over, WidgetMakingFrames) << "allocations of the find's frames: " << counts;
    // The find done, the play screen is steady again.
    const std::int32_t after = Play()->GetLevelTime();
    const long settled = AllocationsOver(SteadyFrames, [&](int) { Run->Frame(); });
    EXPECT_LE(settled, after / 1000 - Play()->GetLevelTime() / 1000) << "the play screen after a find";
}

TEST_F(SteadyDemoScreens, TheMapAllocatesNothing)
{
    Run->ClickWidget("button_map");
    ASSERT_TRUE(Run->SettleOn("GS_SelectTask"));
    EXPECT_EQ(SteadyAllocations(), 0);
}

TEST_F(SteadyDemoScreens, EveryBenchGameAllocatesNothing)
{
    Run->ClickWidget("button_bench");
    ASSERT_TRUE(Run->SettleOn("GS_MiniGameBench"));
    const auto bench = std::dynamic_pointer_cast<TDemoMiniGameBench>(Run->Screen("GS_MiniGameBench"));
    ASSERT_TRUE(bench);
    // The exceptions make widgets from their templates all the time they run: the gallery its
    // targets and its period's timer, the rhythm lanes their blips and the blips' scenarios.
    const std::set<std::string> makingWidgets = {"shooter_widget", "mg_guitarhero_widget",
                                                 "mg_guitarhero_widget_program", "mg_guitarhero_widget_room"};
    int games = 0;
    for (const TDemoMiniGameBench::TEntry& entry : bench->Entries()) {
        ASSERT_TRUE(bench->MakeGame(entry)) << entry.Template;
        // Begun as a player begins it, by a click on its start text.
        if (const IWidgetPtr text = bench->StartText()) {
            Run->ClickWidget(text->GetName());
            Run->Frames(2);
        }
        // The shell game is steady once its cups stop and it waits for a pick.
        if (const auto shell = std::dynamic_pointer_cast<TThimbleWidget>(bench->HostedGame())) {
            ASSERT_TRUE(Run->FramesUntil([&] { return shell->State() == TThimbleWidget::sIDLE; }, 1000));
        }
        const long allocations = SteadyAllocations();
        if (!makingWidgets.count(entry.Template)) {
            EXPECT_EQ(allocations, 0) << entry.Template;
            ++games;
        }
    }
    EXPECT_GE(games, 15) << "the bench's games";
}

}  // namespace
