// The untangling graph on the running demo's mini-game bench, by mouse input alone: the tangled
// vertices dragged one by one onto a layout without crossings until the game is won; then
// restarted and skipped. The story's solver wins a board where one vertex lies over another.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/GraphWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/MiniGameSolve.h"
#include "tests/app/moves/GraphMoves.h"

namespace {

class DemoBenchGraph : public TBenchTest {};

TEST_F(DemoBenchGraph, TheScatteredGraphIsDraggedToAPlanarLayoutAndWonThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_graph"));
    auto game = std::dynamic_pointer_cast<TGraphWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    ASSERT_EQ(game->Graph().Vertices().size(), 6u);
    ASSERT_EQ(game->Graph().Edges().size(), 8u);
    EXPECT_FALSE(game->Graph().NoneCrossed()) << "the seeded scatter is not tangled";
    const std::string path = game->GetName() + "/";
    for (const auto& [vertex, target] : BenchMoves::GraphPlanarLayout()) {
        SCOPED_TRACE(vertex);
        if (game->GetWin())
            break;
        const TPoint grab = BenchMoves::GraphGrabPoint(*game, vertex, Run->Centre(path + vertex));
        ASSERT_GE(grab.X, 0);
        Run->QueueDrag(grab, BenchMoves::GraphDropPoint(*game, vertex, grab, target), 6);
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 50));
        Run->Frames(3);
        const auto& v = game->Graph().Vertices()[static_cast<std::size_t>(game->Graph().GetVertexByWidget(vertex))];
        EXPECT_EQ(v.X, target.X);
        EXPECT_EQ(v.Y, target.Y);
        EXPECT_FALSE(game->Dragging());
    }
    EXPECT_TRUE(game->Graph().NoneCrossed());
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);
    // Every edge drawn in the uncrossed colour, every vertex without its ring.
    for (std::size_t i = 0; i < game->Graph().Edges().size(); ++i) {
        IWidgetPtr edge = game->GetWidget(game->Graph().Edges()[i].WidgetName);
        ASSERT_TRUE(edge);
        EXPECT_EQ(static_cast<std::uint32_t>(edge->GetPropertyValue("fillcolor").AsInteger()), 0xFF70D890u);
    }
    for (const auto& v : game->Graph().Vertices())
        EXPECT_EQ(VarToStr(game->GetWidget(v.Name)->GetPropertyValue("resourcename")), "img_graph_vertex_False") << v.Name;

    Restart();
    game = std::dynamic_pointer_cast<TGraphWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->GetWin());
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// Dealt with many seeds (the tangle is the data's own, dealt as laid out), the board shows crossed
// edges in their colour on the drawn frame, and no single vertex's drag wins it: each vertex dropped
// by mouse on points all over the area leaves the game going (and is put back).
TEST_F(DemoBenchGraph, EveryDealIsTangledBeyondOneDrag)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_graph"));
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        SetGlobalRandom(std::make_shared<TRandom>(seed));
        Restart();
        Run->Frames(1);
        auto game = std::dynamic_pointer_cast<TGraphWidget>(Bench()->HostedGame());
        ASSERT_TRUE(game);
        const std::string path = game->GetName() + "/";
        // The crossed edges' red ($E04030) on the board.
        const IWidgetPtr board = game->GetWidget("board");
        ASSERT_TRUE(board);
        const TPoint centre = Run->Centre(path + "board");
        int red = 0;
        for (int y = centre.Y - 200; y < centre.Y + 200; ++y)
            for (int x = centre.X - 360; x < centre.X + 360; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                red += std::abs(p.rgbRed - 0xE0) + std::abs(p.rgbGreen - 0x40) + std::abs(p.rgbBlue - 0x30) < 30;
            }
        EXPECT_GT(red, 100) << "no crossed edge drawn";
        if (seed > 3)
            continue;
        const GraphRules::TArea area = game->Area();
        for (const auto& [vertex, unused] : BenchMoves::GraphPlanarLayout()) {
            const auto& v = game->Graph().Vertices()[static_cast<std::size_t>(game->Graph().GetVertexByWidget(vertex))];
            const TPoint home{v.X, v.Y};
            for (int gy = 0; gy <= 2; ++gy)
                for (int gx = 0; gx <= 4; ++gx) {
                    const TPoint target{area.Left + area.Width * gx / 4, area.Top + area.Height * gy / 2};
                    const TPoint grab = BenchMoves::GraphGrabPoint(*game, vertex, Run->Centre(path + vertex));
                    ASSERT_GE(grab.X, 0) << vertex;
                    Run->QueueDrag(grab, BenchMoves::GraphDropPoint(*game, vertex, grab, target), 3);
                    ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 50));
                    Run->Frames(2);
                    ASSERT_FALSE(game->GetWin()) << vertex << " dropped at " << target.X << ", " << target.Y;
                    const TPoint back = BenchMoves::GraphGrabPoint(*game, vertex, Run->Centre(path + vertex));
                    ASSERT_GE(back.X, 0) << vertex;
                    Run->QueueDrag(back, BenchMoves::GraphDropPoint(*game, vertex, back, home), 3);
                    ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 50));
                    Run->Frames(2);
                    ASSERT_TRUE(BenchMoves::GraphOnPlace(*game, vertex, home)) << vertex;
                }
        }
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The solver grabbed each vertex at its centre: where a vertex lay over it, the press took that one
// instead, and the story's graph was left tangled. The player lays v3 over v1's centre first.
TEST_F(DemoBenchGraph, TheSolverWinsABoardWhereAVertexCoversAnotherOnesCentre)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_graph"));
    auto game = std::dynamic_pointer_cast<TGraphWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    const IWidgetPtr v1 = game->GetWidget("v1");
    const IWidgetPtr v3 = game->GetWidget("v3");
    ASSERT_TRUE(v1 && v3);
    const std::string path = game->GetName() + "/";
    const TPoint cover{static_cast<std::int32_t>(v1->GetAnchorLeft()) + 8, static_cast<std::int32_t>(v1->GetAnchorTop()) + 8};
    const TPoint grab = BenchMoves::GraphGrabPoint(*game, "v3", Run->Centre(path + "v3"));
    ASSERT_GE(grab.X, 0);
    Run->QueueDrag(grab, BenchMoves::GraphDropPoint(*game, "v3", grab, cover), 6);
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 50));
    Run->Frames(3);
    ASSERT_FALSE(game->GetWin());
    const double cx = v1->GetAnchorLeft() + v1->GetWidth() / 2.0;
    const double cy = v1->GetAnchorTop() + v1->GetHeight() / 2.0;
    ASSERT_TRUE(v3->GetAnchorLeft() <= cx && cx < v3->GetAnchorLeft() + v3->GetWidth() && v3->GetAnchorTop() <= cy &&
                cy < v3->GetAnchorTop() + v3->GetHeight());

    ASSERT_TRUE(MiniGameSolve(*Run, std::static_pointer_cast<IWidget>(game)));
    EXPECT_TRUE(Run->FramesUntil([&] { return game->GetWin(); }, 300));
    for (const auto& [vertex, target] : BenchMoves::GraphPlanarLayout())
        EXPECT_TRUE(BenchMoves::GraphOnPlace(*game, vertex, target)) << vertex;
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
