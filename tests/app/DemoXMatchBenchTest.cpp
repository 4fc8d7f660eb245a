// The linked-cell match game on the running demo's bench: played to its targets by clicks whose
// swaps a small solver finds with the game's rules, then restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "minigames/XMatchWidget.h"
#include "tests/app/DemoHarness.h"

namespace {

// A swap that makes a line on the current board: the two cells, or {-1, -1}.
std::pair<std::int32_t, std::int32_t> XMatchFindSwap(const XMatchRules::TBoard& rules)
{
    for (std::int32_t i = 0; i < rules.CellCount(); ++i) {
        const XMatchRules::TCell& cell = rules.Cells[i];
        if (cell.Respawn || cell.Piece.Group < 0)
            continue;
        for (const XMatchRules::TLink& link : cell.Links) {
            if (!rules.IsCell(link.Cell) || rules.Cells[link.Cell].Respawn || rules.Cells[link.Cell].Piece.Group < 0)
                continue;
            XMatchRules::TBoard trial = rules;
            trial.SwitchBlip(i, link.Cell);
            if (trial.MarkLine())
                return {i, link.Cell};
        }
    }
    return {-1, -1};
}

class XMatchBench : public testing::Test {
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
    std::shared_ptr<TXMatchWidget> Game() const
    {
        auto bench = Bench();
        return bench ? std::dynamic_pointer_cast<TXMatchWidget>(bench->HostedGame()) : nullptr;
    }
    bool Waiting(const TXMatchWidget& game) const
    {
        return game.GetState() == TMiniGameXMatchState::sIDLE || game.GetState() == TMiniGameXMatchState::sWIN;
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
        const char* line = status == TBenchStatus::bs_Won ? "status_won" : "status_skipped";
        EXPECT_TRUE(Run->Widget("GS_MiniGameBench", line)->GetVisible()) << line;
    }

    TTempDir m_prefs;
    std::unique_ptr<TDemoRun> Run;
};

TEST_F(XMatchBench, LinkedCellsAreWonBySwapsThenRestartedAndSkipped)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }));
    Run->Frames(30);
    Diagnostics::TCapture capture;
    SetGlobalRandom(std::make_shared<TRandom>(20261215u));
    Run->ClickWidget("button_bench");
    ASSERT_EQ(Run->Top(), "GS_MiniGameBench");
    Run->Frames(30);
    Run->ClickWidget("button_game_xmatch");
    Run->Frames(2);
    auto game = Game();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().CellCount(), 19);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 200));

    const std::string path = game->GetName() + "/";
    for (int moves = 0; game->GetState() != TMiniGameXMatchState::sWIN && moves < 80; ++moves) {
        const auto [a, b] = XMatchFindSwap(game->Rules());
        ASSERT_GE(a, 0) << "no swap after " << moves << " moves";
        const std::int32_t collected = game->Rules().Elements[0].Collected + game->Rules().Elements[1].Collected +
                                       game->Rules().Elements[2].Collected + game->Rules().Elements[3].Collected;
        Run->ClickWidget(path + game->Rules().Cells[a].Piece.Widget);
        Run->ClickWidget(path + game->Rules().Cells[b].Piece.Widget);
        ASSERT_EQ(game->GetState(), TMiniGameXMatchState::sMOVE) << moves;
        ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 1000)) << moves;
        const std::int32_t after = game->Rules().Elements[0].Collected + game->Rules().Elements[1].Collected +
                                   game->Rules().Elements[2].Collected + game->Rules().Elements[3].Collected;
        EXPECT_GE(after, collected + 3) << moves;
    }
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);

    Run->ClickWidget("button_restart");
    Run->Frames(2);
    game = Game();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().Elements[0].Collected, 0);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    ASSERT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    Run->ClickWidget("button_skip");
    Run->Frames(40);
    ExpectEnded(TBenchStatus::bs_Skipped);

    Run->ClickWidget("button_back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
