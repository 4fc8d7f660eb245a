// The mini-game bench in the running demo: repeat-the-sequence and the shooting gallery are each
// played to their win by mouse input alone (moves read from the games' rule cores), then
// restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "minigames/SequenceWidget.h"
#include "minigames/ShootingGalleryWidget.h"
#include "tests/app/DemoHarness.h"

namespace {

class SequenceGalleryBench : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TDemoRun::DataStaged())
            GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
        Run = std::make_unique<TDemoRun>(m_prefs.Path());
    }
    void TearDown() override
    {
        Run.reset();
        SetGlobalRandom(nullptr);
    }
    std::shared_ptr<TDemoMiniGameBench> Bench() const
    {
        return std::dynamic_pointer_cast<TDemoMiniGameBench>(Run->Screen("GS_MiniGameBench"));
    }
    // The bench opened on the game of that button with a seeded source.
    IWidgetPtr Open(const std::string& button)
    {
        EXPECT_TRUE(Run->Start());
        EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }));
        Run->Frames(30);
        SetGlobalRandom(std::make_shared<TRandom>(20261215u));
        Run->ClickWidget("button_bench");
        EXPECT_EQ(Run->Top(), "GS_MiniGameBench");
        Run->Frames(30);
        Run->ClickWidget(button);
        Run->Frames(2);
        auto bench = Bench();
        if (!bench)
            return nullptr;
        EXPECT_EQ(bench->Status(), TBenchStatus::bs_Playing);
        EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
        return bench->HostedGame();
    }
    void ExpectEnded(TBenchStatus status)
    {
        auto bench = Bench();
        ASSERT_TRUE(bench);
        IWidgetPtr game = bench->HostedGame();
        ASSERT_TRUE(game);
        EXPECT_EQ(bench->Status(), status);
        EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean());
        EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
        int wins = 0;
        for (int i = 0; i < game->GetWidgets()->GetCount(); ++i)
            wins += game->GetWidgets()->GetItemsI(i)->GetName() == "win";
        EXPECT_EQ(wins, 1);
        EXPECT_FALSE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    }
    // Restart, then skip: ended as skipped.
    void RestartAndSkip()
    {
        Run->ClickWidget("button_restart");
        Run->Frames(2);
        auto bench = Bench();
        ASSERT_TRUE(bench);
        EXPECT_EQ(bench->Status(), TBenchStatus::bs_Playing);
        ASSERT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
        Run->ClickWidget("button_skip");
        Run->Frames(40);
        ExpectEnded(TBenchStatus::bs_Skipped);
    }

    TTempDir m_prefs;
    std::unique_ptr<TDemoRun> Run;
};

TEST_F(SequenceGalleryBench, TheSequenceIsRepeatedToItsWinThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    auto game = std::dynamic_pointer_cast<TSequenceWidget>(Open("button_game_sequence"));
    ASSERT_TRUE(game);
    const std::string path = game->GetName() + "/";
    using S = TSequenceWidget::TState;
    for (int stage = 0; stage < 3; ++stage) {
        ASSERT_TRUE(Run->FramesUntil([&] { return game->State() == S::Idle && !game->Rules().Complete(); }))
            << "stage " << stage;
        const std::vector<std::string> names = game->Rules().SequenceNames();
        EXPECT_EQ(names.size(), static_cast<std::size_t>(3 + stage));
        for (const std::string& name : names)
            Run->ClickWidget(path + name);
        ASSERT_TRUE(Run->FramesUntil([&] { return game->State() != S::Idle; }));
    }
    Run->Frames(60);
    EXPECT_EQ(game->State(), S::Win);
    ExpectEnded(TBenchStatus::bs_Won);
    RestartAndSkip();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(SequenceGalleryBench, TheTargetsAreShotToMaxscoreThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    auto game = std::dynamic_pointer_cast<TShootingGalleryWidget>(Open("button_game_gallery"));
    ASSERT_TRUE(game);
    const std::string path = game->GetName() + "/";
    using GalleryRules::TTargetState;
    for (int frames = 0; !game->GetWin() && frames < 3000; ++frames) {
        bool shot = false;
        for (const GalleryRules::TTarget& target : game->Rules().Targets) {
            // Only a target that has just come up: it stands for the whole click.
            if (target.State == TTargetState::Init && game->GetWidget(target.Name)) {
                Run->ClickWidget(path + target.Name);
                shot = true;
                break;
            }
        }
        if (!shot)
            Run->Frame();
    }
    EXPECT_GE(game->Rules().Score(), 8);
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);
    RestartAndSkip();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
