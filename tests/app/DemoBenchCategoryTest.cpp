// The category test on the running demo's mini-game bench, by mouse input alone: the bench writes
// the page's set-up, a wrong pick flashes and changes nothing, picks on the client's own card count
// nothing, then the client's categories picked on the candidate whose card lists them all win the
// test; then restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/MiniGameCategoryWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/moves/CategoryMoves.h"

namespace {

class DemoBenchCategory : public TBenchTest {};

TEST_F(DemoBenchCategory, TheClientsCategoriesPickedOnHerIdealMatchWinTheTestThenItIsRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_category"));
    auto game = std::dynamic_pointer_cast<TMiniGameCategoryWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    // The bench's writes set the test up and started it.
    EXPECT_TRUE(game->GetActive());
    EXPECT_EQ(game->Rules().Client(), "Cleo");
    EXPECT_EQ(game->Rules().Control(), (std::vector<std::string>{"music", "travel", "books"}));
    ASSERT_EQ(game->Rules().Groups().size(), 3u);
    Run->FramesUntil([&] { return !game->IsAnimate(); });
    EXPECT_EQ(game->GetWidget("task")->GetPropertyValue("transparentlevel").AsInteger(), 255);

    const std::string path = game->GetName() + "/";
    const std::string wrong = BenchMoves::CategoryWrongPick(*game);
    ASSERT_FALSE(wrong.empty());
    Run->ClickWidget(path + wrong);
    Run->Frames(3);
    EXPECT_GT(game->GetWidget(wrong + "/miss")->GetPropertyValue("transparentlevel").AsInteger(), 0);
    for (const auto& group : game->Rules().Groups())
        EXPECT_TRUE(group.List.empty()) << group.Name;
    // Her own lines, clicked where they are drawn, count nothing: no card grows, none turns green.
    for (const char* line : {"music", "travel", "books"}) {
        SCOPED_TRACE(line);
        const TPoint at = SceneShownPoint(Run->Engine(), game->GetWidget(std::string("Cleo/category/") + line));
        ASSERT_GE(at.X, 0) << "the line is not drawn";
        Run->Click(at);
        Run->Frames(5);
        const IWidgetPtr tick = game->GetWidget(std::string("Cleo/category/") + line + "/tick");
        EXPECT_EQ(tick->GetPropertyValue("transparentlevel").AsInteger(), 0);
    }
    ASSERT_EQ(game->Rules().Groups().size(), 3u) << "no card of hers joins the test";
    for (const auto& group : game->Rules().Groups())
        EXPECT_TRUE(group.List.empty()) << group.Name;

    const std::vector<std::string> picks = BenchMoves::CategoryPicks(*game);
    ASSERT_EQ(picks.size(), 3u);
    for (const std::string& pick : picks) {
        SCOPED_TRACE(pick);
        EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
        Run->ClickWidget(path + pick);
        Run->Frames(5);
    }
    EXPECT_EQ(game->Rules().IdealMatch(), "Bob");
    Run->FramesUntil([&] { return !game->IsAnimate(); });
    Run->Frames(5);
    ExpectEnded(TBenchStatus::bs_Won);
    for (const std::string& pick : picks)
        EXPECT_EQ(game->GetWidget(pick + "/tick")->GetPropertyValue("transparentlevel").AsInteger(), 255) << pick;

    Restart();
    game = std::dynamic_pointer_cast<TMiniGameCategoryWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->Rules().IdealMatch().empty());
    for (const auto& group : game->Rules().Groups())
        EXPECT_TRUE(group.List.empty()) << group.Name;
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
