// The packing game on the running demo's bench: each item carried to a known solution (BenchMoves)
// by click, move, click, the board won; then restarted and skipped.
#include <gtest/gtest.h>

#include <string>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/PackageWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/moves/PackageMoves.h"

namespace {

class PackageBench : public TBenchTest {
protected:
    std::shared_ptr<TPackageWidget> Game() const
    {
        auto bench = Bench();
        return bench ? std::dynamic_pointer_cast<TPackageWidget>(bench->HostedGame()) : nullptr;
    }
};

TEST_F(PackageBench, TheItemsAreCarriedIntoTheMaskToAWinThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_package"));
    auto game = Game();
    ASSERT_TRUE(game);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    const TPoint board = Run->Centre(game->GetName() + "/board");
    for (const BenchMoves::TPackageMove& move : BenchMoves::PackageMoves()) {
        SCOPED_TRACE(move.Item);
        IWidgetPtr item = game->GetWidget(move.Item);
        ASSERT_TRUE(item);
        Run->Click(BenchMoves::PackageGrabPoint(*item, board));
        ASSERT_TRUE(game->Rules().Holding());
        EXPECT_EQ(game->Rules().HeldName(), move.Item);
        // Dropped a few pixels off the cells: within "infelicity" 10 it snaps.
        const TPoint to = BenchMoves::PackageDropPoint(move, board);
        Run->MoveTo(to);
        Run->Frames(3);
        Run->Click(to);
        Run->Frames(20);
        EXPECT_FALSE(game->Rules().Holding());
        EXPECT_EQ(game->Rules().Occupants()[move.Cell], move.Item);
        EXPECT_EQ(item->GetAnchorLeft(), move.Target.X);
        EXPECT_EQ(item->GetAnchorTop(), move.Target.Y);
    }
    Run->Frames(80);
    ExpectEnded(TBenchStatus::bs_Won);
    // The pick, marker and full-group effects end themselves.
    for (int i = 0; i < game->GetWidgets()->GetCount(); ++i) {
        const std::string name = game->GetWidgets()->GetItemsI(i)->GetName();
        for (const char* effect : {"pick_", "mark_", "full_"})
            EXPECT_NE(name.rfind(effect, 0), 0u) << name;
    }

    Run->ClickWidget("button_restart");
    Run->Frames(2);
    game = Game();
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->Rules().Won());
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
