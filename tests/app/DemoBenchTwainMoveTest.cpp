// Pair-pick and free-drag on the running demo's mini-game bench, by mouse input alone: pair-pick
// played to its win, free-drag's picture dragged past its frame and found pushed back; both
// restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "minigames/MoverWidget.h"
#include "minigames/TwainPickWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/moves/MoveMoves.h"
#include "tests/app/moves/TwainPickMoves.h"

namespace {

class DemoBenchTwainMove : public TBenchTest {
protected:
    // The bench opened from the main screen with a seeded source, the game of that button made.
    IWidgetPtr OpenOn(const std::string& button)
    {
        if (!StartToMain() || !EnterBenchOn(button))
            return nullptr;
        return Bench() ? Bench()->HostedGame() : nullptr;
    }
    void ExpectPlaying()
    {
        EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
        EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
        EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "status_playing")->GetVisible());
    }
    void RestartAndSkip()
    {
        Run->ClickWidget("button_restart");
        Run->Frames(2);
        ExpectPlaying();
        Run->ClickWidget("button_skip");
        Run->Frames(40);
        ExpectEnded(TBenchStatus::bs_Skipped);
    }
};

TEST_F(DemoBenchTwainMove, PairPickIsWonByClicksOnThePairsThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    auto game = std::dynamic_pointer_cast<TTwainPickWidget>(OpenOn("button_game_twainpick"));
    ASSERT_TRUE(game);
    ExpectPlaying();
    ASSERT_TRUE(Run->FramesUntil([&] { return game->GetReady(); }));
    // A small solver: the first two items of the first group that still has a pair.
    const std::string path = game->GetName() + "/";
    for (int moves = 0; game->Rules().HaveTwain() && moves < 10; ++moves) {
        const std::size_t before = game->Rules().Groups().size();
        const auto [first, second] = BenchMoves::TwainPickNext(*game);
        Run->ClickWidget(path + first);
        Run->Frames(5);
        Run->ClickWidget(path + second);
        Run->Frames(30);
        EXPECT_EQ(game->Rules().Groups().size(), before - 1) << first << "-" << second;
    }
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);

    RestartAndSkip();
    game = std::dynamic_pointer_cast<TTwainPickWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(VarToStr(game->GetPropertyValue("list")), "a-b;c-d;e-f");
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoBenchTwainMove, FreeDragPushesAPictureDraggedPastTheFrameBackThenIsRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    auto game = std::dynamic_pointer_cast<TMoverWidget>(OpenOn("button_game_move"));
    ASSERT_TRUE(game);
    ExpectPlaying();
    IWidgetPtr key = game->GetWidget("key");
    ASSERT_TRUE(key);
    const TPoint from = Run->Centre(game->GetName() + "/key");
    // Dragged far to the right and down, past the board's edge (8, 44, 704, 348 on the board).
    Run->QueueDrag(from, TPoint{from.X + 500, from.Y + 300}, 10);
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
    Run->Frames(5);
    EXPECT_EQ(game->Rules().Dragged(), "null_widget");
    const double left = key->GetAnchorLeft();
    const double top = key->GetAnchorTop();
    EXPECT_GT(left, 80.0);
    EXPECT_GE(left, 8.0);
    EXPECT_LE(left + key->GetWidth(), 712.0);
    EXPECT_GE(top, 44.0);
    EXPECT_LE(top + key->GetHeight(), 392.0);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);

    RestartAndSkip();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The pictures start around the empty frame; each dragged into it as a player does (press, move,
// release), the board is won once all three lie inside it, and not before.
TEST_F(DemoBenchTwainMove, FreeDragIsWonByDraggingEachPictureIntoTheFrame)
{
    auto game = std::dynamic_pointer_cast<TMoverWidget>(OpenOn("button_game_move"));
    ASSERT_TRUE(game);
    const TPoint board = Run->Centre(game->GetName() + "/board");
    const IWidgetPtr inside = game->GetWidget("frame_inside");
    ASSERT_TRUE(inside);
    const auto inFrame = [&](const IWidgetPtr& item) {
        return item->GetAnchorLeft() >= inside->GetAnchorLeft() && item->GetAnchorTop() >= inside->GetAnchorTop() &&
               item->GetAnchorLeft() + item->GetWidth() <= inside->GetAnchorLeft() + inside->GetWidth() &&
               item->GetAnchorTop() + item->GetHeight() <= inside->GetAnchorTop() + inside->GetHeight();
    };
    const auto& places = BenchMoves::MovePlaces();
    for (const BenchMoves::TMovePlace& place : places) {
        SCOPED_TRACE(place.Name);
        const IWidgetPtr item = game->GetWidget(place.Name);
        ASSERT_TRUE(item);
        EXPECT_FALSE(inFrame(item));
        EXPECT_FALSE(game->GetWin());
        const auto [from, to] = BenchMoves::MoveDrag(*item, place.To, board);
        Run->QueueDrag(from, to, 8);
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
        Run->Frames(5);
        // The last one ends the game the moment it lies wholly inside, put down there.
        EXPECT_TRUE(inFrame(item));
        EXPECT_EQ(game->GetWin(), &place == &places.back());
    }
    Run->Frames(60);
    EXPECT_TRUE(game->GetWidget("win"));
}

}  // namespace
