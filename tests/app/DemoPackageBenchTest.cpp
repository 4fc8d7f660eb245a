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
    // The item taken up by a click, carried by the mouse and dropped by a second click.
    void Carry(TPackageWidget& game, const std::string& item, TPoint from, TPoint to)
    {
        Run->Click(from);
        ASSERT_TRUE(game.Rules().Holding());
        EXPECT_EQ(game.Rules().HeldName(), item);
        Run->MoveTo(to);
        Run->Frames(3);
        Run->Click(to);
        Run->Frames(20);
        EXPECT_FALSE(game.Rules().Holding());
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
        // Dropped a few pixels off the cells: it snaps.
        const TPoint grab = BenchMoves::PackageGrabPoint(*item, board);
        ASSERT_NO_FATAL_FAILURE(Carry(*game, move.Item, grab, BenchMoves::PackageDropPoint(move, board)));
        EXPECT_EQ(game->Rules().Occupants()[move.Cell], move.Item);
        EXPECT_EQ(item->GetAnchorLeft(), move.Target.X);
        EXPECT_EQ(item->GetAnchorTop(), move.Target.Y);
    }
    Run->Frames(80);
    ExpectEnded(TBenchStatus::bs_Won);
    // The pick, marker and full-group effects play one after another and end themselves.
    const auto effects = [&] {
        int count = 0;
        for (int i = 0; i < game->GetWidgets()->GetCount(); ++i) {
            const std::string name = game->GetWidgets()->GetItemsI(i)->GetName();
            for (const char* effect : {"pick_", "mark_", "full_"})
                count += name.rfind(effect, 0) == 0;
        }
        return count;
    };
    EXPECT_TRUE(Run->FramesUntil([&] { return effects() == 0; }, 1500)) << effects() << " effects left";

    Restart();
    game = Game();
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->Rules().Won());
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// A piece dropped over the mask lands on the cells nearest the drop, not elsewhere; a piece dropped
// off the board, over the panel below it, is pulled back onto the board.
TEST_F(PackageBench, ADropLandsWhereItFallsAndNeverOffTheBoard)
{
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_package"));
    auto game = Game();
    ASSERT_TRUE(game);
    const TPoint board = Run->Centre(game->GetName() + "/board");
    const BenchMoves::TPackageMove move = BenchMoves::PackageMoves().front();
    IWidgetPtr item = game->GetWidget(move.Item);
    ASSERT_TRUE(item);
    // Carried and dropped 25 px right of and 20 px above its place, as a hand by sight would.
    const TPoint grab = BenchMoves::PackageGrabPoint(*item, board);
    const TPoint drop{grab.X + move.Target.X - static_cast<std::int32_t>(item->GetAnchorLeft()) + 25,
                      grab.Y + move.Target.Y - static_cast<std::int32_t>(item->GetAnchorTop()) - 20};
    ASSERT_NO_FATAL_FAILURE(Carry(*game, move.Item, grab, drop));
    EXPECT_EQ(item->GetAnchorLeft(), move.Target.X);
    EXPECT_EQ(item->GetAnchorTop(), move.Target.Y);
    EXPECT_EQ(game->Rules().Occupants()[move.Cell], move.Item);

    // Another piece carried below the board and dropped there: it lies on the board.
    item = game->GetWidget(move.Item == "square" ? "bar" : "square");
    ASSERT_TRUE(item);
    const TPoint from = BenchMoves::PackageGrabPoint(*item, board);
    ASSERT_NO_FATAL_FAILURE(Carry(*game, item->GetName(), from, TPoint{board.X + 100, board.Y + 240}));
    EXPECT_GE(item->GetAnchorTop(), 0);
    EXPECT_LE(item->GetAnchorTop() + item->GetHeight(), 400);
    EXPECT_LE(item->GetAnchorLeft() + item->GetWidth(), 720);
}

// A group filled by a drop made right after taking its item up, while the item's pick effect still
// plays, shows its "group full" band on the drawn frame once the pick effect has ended.
TEST_F(PackageBench, AGroupFilledRightAfterTakingItsItemShowsItsFullBand)
{
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_package"));
    auto game = Game();
    ASSERT_TRUE(game);
    const TPoint board = Run->Centre(game->GetName() + "/board");
    // The band's middle on the screen: the board is 720 x 400, the band stands at (60, 24), 264 x 40.
    const TPoint band{board.X - 360 + 192, board.Y - 200 + 44};
    const auto bright = [&] {
        const TRGBQuad p = Run->Pixel(band.X, band.Y);
        return p.rgbRed + p.rgbGreen + p.rgbBlue > 300;
    };
    ASSERT_FALSE(bright()) << "the band's place is bright before any drop";
    // The square alone makes up its group.
    for (const BenchMoves::TPackageMove& move : BenchMoves::PackageMoves()) {
        if (move.Item != "square")
            continue;
        IWidgetPtr item = game->GetWidget(move.Item);
        ASSERT_TRUE(item);
        Run->Click(BenchMoves::PackageGrabPoint(*item, board));
        ASSERT_TRUE(game->Rules().Holding());
        const TPoint drop = BenchMoves::PackageDropPoint(move, board);
        Run->MoveTo(drop);
        Run->Frames(2);
        Run->Click(drop);
        ASSERT_EQ(game->Rules().Occupants()[move.Cell], move.Item);
        EXPECT_TRUE(Run->FramesUntil(bright, 100)) << "no \"group full\" band was drawn";
        return;
    }
    FAIL() << "no move for the square";
}

}  // namespace
