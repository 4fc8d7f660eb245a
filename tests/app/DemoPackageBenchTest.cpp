// The packing game on the running demo's bench: each item carried to a known solution by click,
// move, click, the board won; then restarted and skipped.
#include <gtest/gtest.h>

#include <string>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/PackageWidget.h"
#include "tests/app/BenchSupport.h"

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
    // The board's top left on the screen: its background fills it (720 × 400).
    const TPoint centre = Run->Centre(game->GetName() + "/board");
    const TPoint origin{centre.X - 360, centre.Y - 200};

    struct TMove {
        const char* item;
        TPoint target;  // the anchor that lays the item on its own group's cells
        std::size_t cell;  // a cell it then occupies
    };
    const TMove moves[] = {
        {"bar", {64, 72}, 0},        // the left column
        {"corner", {128, 72}, 1},    // the top of the second and third columns
        {"square", {192, 200}, 15},  // the bottom right
    };
    for (const TMove& move : moves) {
        SCOPED_TRACE(move.item);
        IWidgetPtr item = game->GetWidget(move.item);
        ASSERT_TRUE(item);
        // Held inside its first square, so the press hits a painted pixel.
        const TPoint grab{origin.X + static_cast<std::int32_t>(item->GetAnchorLeft()) + 32,
                          origin.Y + static_cast<std::int32_t>(item->GetAnchorTop()) + 32};
        Run->Click(grab);
        ASSERT_TRUE(game->Rules().Holding());
        EXPECT_EQ(game->Rules().HeldName(), move.item);
        // Dropped 4 px off the cells: within "infelicity" 10 it snaps.
        const TPoint to{origin.X + move.target.X + 32 + 4, origin.Y + move.target.Y + 32 - 3};
        Run->MoveTo(to);
        Run->Frames(3);
        Run->Click(to);
        Run->Frames(20);
        EXPECT_FALSE(game->Rules().Holding());
        EXPECT_EQ(game->Rules().Occupants()[move.cell], move.item);
        EXPECT_EQ(item->GetAnchorLeft(), move.target.X);
        EXPECT_EQ(item->GetAnchorTop(), move.target.Y);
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
