// The linked-cell match game on the running demo's bench: played to its targets by clicks whose
// swaps a small solver finds with the game's rules (each selection's mark ending itself), then
// restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "minigames/XMatchWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/moves/XMatchMoves.h"

#include <vector>

namespace {

class XMatchBench : public TBenchTest {
protected:
    std::shared_ptr<TXMatchWidget> Game() const
    {
        auto bench = Bench();
        return bench ? std::dynamic_pointer_cast<TXMatchWidget>(bench->HostedGame()) : nullptr;
    }
    // The selection pulses the game has made and that have not ended yet.
    int SelectMarks(TXMatchWidget& game) const
    {
        int count = 0;
        for (int i = 0; i < game.GetWidgets()->GetCount(); ++i)
            count += game.GetWidgets()->GetItemsI(i)->GetName().rfind("select_", 0) == 0;
        return count;
    }
    bool Waiting(const TXMatchWidget& game) const
    {
        return game.GetState() == TMiniGameXMatchState::sIDLE || game.GetState() == TMiniGameXMatchState::sWIN;
    }
    // The presented frame's pixels inside the widget's box.
    std::vector<std::uint32_t> Drawn(const IWidgetPtr& widget) const
    {
        std::vector<std::uint32_t> pixels;
        const TPoint centre = WidgetScreenCentre(widget);
        const int left = centre.X - widget->GetWidth() / 2, top = centre.Y - widget->GetHeight() / 2;
        for (int y = top; y < top + widget->GetHeight(); ++y)
            for (int x = left; x < left + widget->GetWidth(); ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                pixels.push_back(std::uint32_t{p.rgbRed} << 16 | std::uint32_t{p.rgbGreen} << 8 | p.rgbBlue);
            }
        return pixels;
    }
};

// Each legend's count, as drawn, goes down with the pieces of its colour that explode, and the
// counts left are what the game still wants.
TEST_F(XMatchBench, TheLegendsCountDownAsPiecesExplode)
{
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_xmatch"));
    auto game = Game();
    ASSERT_TRUE(game);
    ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 200));
    const char* colours[] = {"red", "blue", "green", "gold"};
    std::vector<IWidgetPtr> legends;
    std::vector<std::vector<std::uint32_t>> before;
    for (const char* colour : colours) {
        legends.push_back(game->GetWidget(std::string("legend_") + colour + "_target"));
        ASSERT_TRUE(legends.back()) << colour;
        before.push_back(Drawn(legends.back()));
    }
    const std::string path = game->GetName() + "/";
    const auto& elements = game->Rules().Elements;
    const auto allScored = [&] {
        for (const auto& element : elements)
            if (element.Collected == 0)
                return false;
        return true;
    };
    for (int moves = 0; !allScored() && game->GetState() != TMiniGameXMatchState::sWIN && moves < 40; ++moves) {
        const auto [a, b] = BenchMoves::XMatchFindSwap(game->Rules());
        ASSERT_GE(a, 0);
        Run->ClickWidget(path + game->Rules().Cells[a].Piece.Widget);
        Run->ClickWidget(path + game->Rules().Cells[b].Piece.Widget);
        ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 1000)) << moves;
    }
    Run->Frames(5);
    for (std::size_t i = 0; i < legends.size(); ++i) {
        SCOPED_TRACE(colours[i]);
        const std::int32_t left = std::max(0, elements[i].Target - elements[i].Collected);
        EXPECT_EQ(VarToStr(legends[i]->GetPropertyValue("text")), std::to_string(left));
        if (elements[i].Collected > 0) {
            EXPECT_NE(Drawn(legends[i]), before[i]);
        }
    }
}

TEST_F(XMatchBench, LinkedCellsAreWonBySwapsThenRestartedAndSkipped)
{
    ASSERT_TRUE(StartToMain());
    Diagnostics::TCapture capture;
    ASSERT_TRUE(EnterBenchOn("button_game_xmatch"));
    auto game = Game();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().CellCount(), 19);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 200));

    const std::string path = game->GetName() + "/";
    for (int moves = 0; game->GetState() != TMiniGameXMatchState::sWIN && moves < 80; ++moves) {
        const auto [a, b] = BenchMoves::XMatchFindSwap(game->Rules());
        ASSERT_GE(a, 0) << "no swap after " << moves << " moves";
        const std::int32_t collected = BenchMoves::XMatchCollected(game->Rules());
        Run->ClickWidget(path + game->Rules().Cells[a].Piece.Widget);
        EXPECT_EQ(SelectMarks(*game), 1) << moves;
        Run->ClickWidget(path + game->Rules().Cells[b].Piece.Widget);
        ASSERT_EQ(game->GetState(), TMiniGameXMatchState::sMOVE) << moves;
        ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 1000)) << moves;
        // The selection's mark ends itself: no cell stays darkened.
        EXPECT_TRUE(Run->FramesUntil([&] { return SelectMarks(*game) == 0; }, 50)) << moves;
        const std::int32_t after = BenchMoves::XMatchCollected(game->Rules());
        EXPECT_GE(after, collected + 3) << moves;
    }
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);

    Run->ClickWidget("button_restart");
    Run->Frames(2);
    game = Game();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().Elements[0].Collected, 0);
    ASSERT_NO_FATAL_FAILURE(SkipWhilePlaying());

    Run->ClickWidget("button_back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
