// The match-three board on the mini-game bench in the running demo: played to its targets by
// clicks whose moves a small solver finds with the game's rule core, its solved line then drawn in
// place of the instruction, clear of the board; then restarted and skipped;
// the first board as drawn, frame by frame, before any move.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "minigames/Match3Widget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/moves/Match3Moves.h"

namespace {

class DemoMatch3Bench : public TBenchTest {
protected:
    // The screen point of a visible cell's centre.
    TPoint CellCentre(T3MatchWidget& game, Match3Rules::TCellPos cell) const
    {
        return BenchMoves::Match3CellCentre(game, Run->Centre(game.GetName() + "/board"), cell);
    }
};

TEST_F(DemoMatch3Bench, PlayedToItsTargetsByClicksThenRestartedAndSkipped)
{
    ASSERT_TRUE(StartToMain());
    Diagnostics::TCapture capture;
    SetGlobalRandom(std::make_shared<TRandom>(20261215u));
    Run->ClickWidget("button_bench");
    ASSERT_EQ(Run->Top(), "GS_MiniGameBench");
    Run->Frames(30);
    Run->ClickWidget("button_game_match3");
    Run->Frames(2);
    ASSERT_TRUE(BeginGame());
    auto bench = Bench();
    ASSERT_TRUE(bench);
    auto game = std::dynamic_pointer_cast<T3MatchWidget>(bench->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(bench->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    ASSERT_TRUE(Run->FramesUntil([&] { return game->GetState() == sIDLE; }));
    // The first board stands without a line.
    Match3Rules::TBoard first = game->Board();
    EXPECT_FALSE(first.Check(3));
    EXPECT_EQ(VarToStr(game->GetWidget("t0")->GetPropertyValue("text")), "10");

    int moves = 0;
    for (; game->GetState() != sFIN && moves < 150; ++moves) {
        const BenchMoves::TMatch3Swap swap = BenchMoves::BestMatch3Swap(*game, 3);
        ASSERT_GE(swap.Gain, 0) << "no move on an idle board";
        const std::int32_t score = game->GetScore();
        Run->Click(CellCentre(*game, swap.First));
        Run->Click(CellCentre(*game, swap.Second));
        ASSERT_TRUE(Run->FramesUntil([&] { return game->GetState() == sIDLE || game->GetState() == sFIN; }, 1000));
        EXPECT_GE(game->GetScore(), score + 3);
    }
    EXPECT_EQ(game->GetState(), sFIN) << moves << " moves";
    EXPECT_EQ(game->Targets()[0].Count, 0);
    EXPECT_EQ(game->Targets()[1].Count, 0);
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);
    // "Game ended" stands where the instruction stood, which is no longer drawn; the board stays clear.
    EXPECT_EQ(SceneDrawnShare(*Run, game->GetWidget("win/caption"), "the solved line", 0.9), "");
    EXPECT_LT(SceneShownShare(Run->Engine(), game->GetWidget("instruction/text")), 0.05) << "the instruction is drawn";
    EXPECT_EQ(SolvedLineCrossesBoard(Run->Engine(), game), "");

    Restart();
    game = std::dynamic_pointer_cast<T3MatchWidget>(bench->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetScore(), 0);
    ASSERT_NO_FATAL_FAILURE(SkipWhilePlaying());

    Run->ClickWidget("button_back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// For several seeds, every frame from the restart until the board waits for a move, read from the
// drawn pixels: the pieces' colours learnt from the board at rest, each cell's centre matched to one
// of them. No frame shows three alike in a row or a column, and no cell shows one piece and later
// another (nothing bursts or falls before the first move).
// Skipped while its start text still shows, the board is drawn with the verdict: the board, its
// pieces on their cells, shows on the frame outside the verdict's band (the board is dealt unseen
// and faded in by its start).
TEST_F(DemoMatch3Bench, ABoardSkippedUnderItsStartTextShows)
{
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_match3", false));
    auto bench = Bench();
    ASSERT_TRUE(bench);
    auto game = std::dynamic_pointer_cast<T3MatchWidget>(bench->HostedGame());
    ASSERT_TRUE(game);
    const IWidgetPtr board = game->GetWidget("board");
    ASSERT_TRUE(board);
    Run->ClickWidget("button_skip");
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Skipped);
    Run->MoveTo(TPoint{40, 40});
    Run->Frames(2);
    EXPECT_EQ(SceneDrawnShare(*Run, board, "the board", 0.7), "");
}

TEST_F(DemoMatch3Bench, TheFirstBoardDrawnHoldsNoLineAndNothingBurstsBeforeTheFirstMove)
{
    ASSERT_TRUE(StartToMain());
    Diagnostics::TCapture capture;
    ASSERT_TRUE(EnterBenchOn("button_game_match3"));
    constexpr int Side = 6;
    using TFrameCells = std::array<TRGBQuad, Side * Side>;
    const auto near = [](TRGBQuad a, TRGBQuad b) {
        return std::abs(a.rgbRed - b.rgbRed) <= 8 && std::abs(a.rgbGreen - b.rgbGreen) <= 8 &&
               std::abs(a.rgbBlue - b.rgbBlue) <= 8;
    };
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        SetGlobalRandom(std::make_shared<TRandom>(seed));
        Run->ClickWidget("button_restart");
        Run->Frames(2);
        auto bench = Bench();
        const IWidgetPtr startText = bench->StartText();
        ASSERT_TRUE(startText);
        Run->QueueClickWidget(startText->GetName());
        // The pointer then leaves the board, so it hides no cell.
        Run->QueueMove(TPoint{8, 8});
        std::vector<TFrameCells> frames;
        std::shared_ptr<T3MatchWidget> game;
        TPoint origin;
        const auto record = [&] {
            TFrameCells cells;
            for (int y = 0; y < Side; ++y)
                for (int x = 0; x < Side; ++x)
                    cells[static_cast<std::size_t>(y * Side + x)] = Run->Pixel(origin.X + 48 * x + 24, origin.Y + 48 * y + 24);
            frames.push_back(cells);
        };
        for (int i = 0; i < 400 && !(game && game->GetState() == sIDLE); ++i) {
            Run->Frame();
            auto hosted = std::dynamic_pointer_cast<T3MatchWidget>(bench->HostedGame());
            if (hosted != game && Run->InputDone() && hosted && hosted->GetScore() == 0) {
                game = hosted;
                const TPoint centre = Run->Centre(game->GetName() + "/board");
                origin = TPoint{centre.X - 144, centre.Y - 144};
            }
            if (game)
                record();
        }
        ASSERT_TRUE(game && game->GetState() == sIDLE);
        Run->Frames(30);
        record();
        // The kinds' colours: the distinct centres of the board at rest.
        std::vector<TRGBQuad> palette;
        for (const TRGBQuad& c : frames.back())
            if (std::none_of(palette.begin(), palette.end(), [&](TRGBQuad p) { return near(p, c); }))
                palette.push_back(c);
        ASSERT_LE(palette.size(), 5u);
        const auto kindOf = [&](TRGBQuad c) {
            for (std::size_t k = 0; k < palette.size(); ++k)
                if (near(palette[k], c))
                    return static_cast<int>(k);
            return -1;
        };
        std::array<int, Side * Side> seen;
        seen.fill(-1);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            std::array<int, Side * Side> kinds;
            for (std::size_t i = 0; i < kinds.size(); ++i)
                kinds[i] = kindOf(frames[f][i]);
            for (int y = 0; y < Side; ++y)
                for (int x = 0; x < Side; ++x) {
                    const int k = kinds[static_cast<std::size_t>(y * Side + x)];
                    if (k < 0)
                        continue;
                    const auto at = [&](int cx, int cy) { return kinds[static_cast<std::size_t>(cy * Side + cx)]; };
                    EXPECT_FALSE(x + 2 < Side && at(x + 1, y) == k && at(x + 2, y) == k)
                        << "frame " << f << ": a row of three from (" << x << ", " << y << ")";
                    EXPECT_FALSE(y + 2 < Side && at(x, y + 1) == k && at(x, y + 2) == k)
                        << "frame " << f << ": a column of three from (" << x << ", " << y << ")";
                    int& first = seen[static_cast<std::size_t>(y * Side + x)];
                    EXPECT_TRUE(first < 0 || first == k) << "frame " << f << ": cell (" << x << ", " << y << ") changed";
                    first = k;
                }
            if (HasFailure())
                break;
        }
        if (HasFailure())
            break;
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
