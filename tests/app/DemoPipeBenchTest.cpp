// The pipe game on the running demo's bench: the shuffled board turned back piece by piece with
// left and right clicks by the turns it reads, the line closed by a right click and the bench's own
// "win" read after it starting the flow, the board then ended by its own data, standing still (a
// cover over the joined board takes the presses), then restarted and skipped (the skip leaves the
// pieces as they stand). The inlet and the outlet are ends that no turn changes.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/PipeWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/SolvedLine.h"
#include "tests/app/moves/PipeMoves.h"

namespace {

class PipeBench : public TBenchTest {
protected:
    std::shared_ptr<TPipeWidget> Game() const
    {
        auto bench = Bench();
        return bench ? std::dynamic_pointer_cast<TPipeWidget>(bench->HostedGame()) : nullptr;
    }
    int PassCount(const IWidgetPtr& game) const { return ChildrenNamed(*game, "pass_"); }
    // The inlet's neighbour (the line's first piece) turned away first, every other piece back to
    // its start by the mouse, then that piece back by a right click: the last press joins the line
    // and the bench takes the win.
    void JoinTheLine(const std::shared_ptr<TPipeWidget>& game)
    {
        const std::string path = game->GetName() + "/desk/p";
        while (((game->Rules().Elements[1].Turns % 4) + 4) % 4 != 1)
            Run->Click(Run->Centre(path + "1"));
        for (const BenchMoves::TPipeClicks& click : BenchMoves::PipeClicksBack(*game))
            for (int k = 0; click.Piece != 1 && k < click.Count; ++k)
                Run->Click(Run->Centre(path + std::to_string(click.Piece)), click.Right ? pb_Right : pb_Left);
        EXPECT_FALSE(game->GetWin());
        Run->Click(Run->Centre(path + "1"), pb_Right);
        ASSERT_EQ(Bench()->Status(), TBenchStatus::bs_Won);
    }
    // The bench's pipes entered from the main screen and their line joined by the mouse.
    void EnterAndJoin(std::shared_ptr<TPipeWidget>& game)
    {
        ASSERT_TRUE(StartToMain());
        ASSERT_TRUE(EnterBenchOn("button_game_pipe"));
        game = Game();
        ASSERT_TRUE(game);
        Run->Frames(20);
        ASSERT_NO_FATAL_FAILURE(JoinTheLine(game));
    }
    // On the screen the inlet (its tile's centre at 488, 152) carries water from left to right.
    bool WaterAt(int x, int y) const
    {
        const TRGBQuad p = Run->Pixel(x, y);
        return p.rgbBlue > p.rgbRed + 60;
    }
};

TEST_F(PipeBench, PipesAreTurnedBackUntilTheWaterFlowsThenRestartedAndSkipped)
{
    ASSERT_TRUE(StartToMain());
    Diagnostics::TCapture capture;
    ASSERT_TRUE(EnterBenchOn("button_game_pipe"));
    auto game = Game();
    ASSERT_TRUE(game);
    ASSERT_EQ(game->Rules().Elements.size(), 16u);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    Run->Frames(20);

    // The inlet's neighbour turned away first, so the line stays broken; then every other piece
    // back to its start by the turns "turns" reads, with left and right clicks.
    const std::string path = game->GetName() + "/desk/p";
    const auto firstTurns = [&] { return ((game->Rules().Elements[1].Turns % 4) + 4) % 4; };
    while (firstTurns() != 1)
        Run->Click(Run->Centre(path + "1"));
    const std::vector<BenchMoves::TPipeClicks> clicks = BenchMoves::PipeClicksBack(*game);
    ASSERT_FALSE(clicks.empty()) << VarToStr(game->GetPropertyValue("turns"));
    int left = 0;
    int right = 0;
    for (const BenchMoves::TPipeClicks& click : clicks) {
        if (click.Piece == 1)
            continue;
        for (int k = 0; k < click.Count; ++k)
            Run->Click(Run->Centre(path + std::to_string(click.Piece)), click.Right ? pb_Right : pb_Left);
        (click.Right ? right : left) += click.Count;
    }
    EXPECT_GT(left + right, 0);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);

    // A right click turns that piece back and closes the line: the bench takes the win at once and
    // the water runs through the seven pieces of the line.
    Run->Click(Run->Centre(path + "1"), pb_Right);
    for (const PipeRules::TElement& element : game->Rules().Elements)
        EXPECT_EQ(element.Turns % 4, 0) << element.Widget;
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Won);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "status_won")->GetVisible());
    EXPECT_EQ(PassCount(game), 7);

    // The board's own data ends it, no skip offered, and its line says it was solved.
    ASSERT_TRUE(Run->FramesUntil([&] { return game->GetWin(); }, 600));
    EXPECT_TRUE(game->GetWidget("win"));
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Won);
    EXPECT_EQ(SolvedLineText(game), "Game ended");
    ASSERT_TRUE(Run->FramesUntil([&] { return PassCount(game) == 0 && ChildrenNamed(*game, "shuffle_") == 0; }, 200));
    Run->Frames(5);
    // On the screen the inlet carries water from left to right, and a right click on the ended
    // board reaches no piece (the cover takes it).
    EXPECT_TRUE(WaterAt(488 - 36, 152));
    EXPECT_FALSE(WaterAt(488, 152 - 36));
    Run->Click(Run->Centre(path + "0"), pb_Right);
    Run->Frames(20);
    EXPECT_TRUE(WaterAt(488 - 36, 152));
    EXPECT_FALSE(WaterAt(488, 152 - 36));

    // Restarted and skipped: the host keeps the skip's zeros; the pieces stand as they were dealt.
    Restart();
    game = Game();
    ASSERT_TRUE(game);
    const std::string dealt = game->GetTurns();
    ASSERT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    Run->ClickWidget("button_skip");
    Run->Frames(40);
    // Ended by the skip; its "win" keeps reading the live search of the unjoined pieces.
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Skipped);
    EXPECT_TRUE(game->GetWin());
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_FALSE(game->GetPropertyValue("win").AsBoolean());
    EXPECT_EQ(SolvedLineText(game), "Skipped");
    EXPECT_EQ(game->GetTurns(), dealt);
    EXPECT_EQ(VarToStr(game->GetWidget("win")->GetPropertyValue("turns")), dealt);

    Run->ClickWidget("button_back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// What the frame shows agrees with what the search reads: after a few turns by the mouse, the first
// ones while the random start still turns the pieces, each tile shows a pipe at the middle of an
// edge exactly where one of its channels has an opening (directions 0 right, 1 up, 2 left, 3 down).
TEST_F(PipeBench, EachTileShowsThePipeEndsItsChannelsHave)
{
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_pipe"));
    auto game = Game();
    ASSERT_TRUE(game);
    const std::string path = game->GetName() + "/desk/p";
    for (const int piece : {1, 2, 5, 5, 9, 12, 14})
        Run->Click(Run->Centre(path + std::to_string(piece)));
    Run->Click(Run->Centre(path + "6"), pb_Right);
    ASSERT_TRUE(Run->FramesUntil([&] { return !game->IsAnimate(); }, 200));
    Run->Frames(30);
    const auto& elements = game->Rules().Elements;
    ASSERT_EQ(elements.size(), 16u);
    // A pipe's dark core, against the lighter plates of the tiles.
    const auto pipe = [&](TPoint at) {
        const TRGBQuad p = Run->Pixel(at.X, at.Y);
        return p.rgbRed + p.rgbGreen + p.rgbBlue < 170;
    };
    const TPoint steps[4] = {{38, 0}, {0, -38}, {-38, 0}, {0, 38}};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const TPoint centre = Run->Centre(path + std::to_string(i) + "/tile");
        for (int d = 0; d < 4; ++d) {
            bool open = false;
            // The ends, whatever their turns: the inlet from the left edge to the right, the outlet up.
            if (i == 0 || i == 15)
                open = i == 0 ? d == 0 || d == 2 : d == 1;
            for (const PipeRules::TLink& link : elements[i].Links)
                open = open || (i != 0 && i != 15 && PipeRules::TElement::Apertain(d, link));
            const TPoint at{centre.X + steps[d].X, centre.Y + steps[d].Y};
            EXPECT_EQ(pipe(at), open) << "piece " << i << " direction " << d << " turns " << elements[i].Turns;
        }
    }
}

// The inlet and the outlet are ends dealt in place: pressed any number of times they still draw
// their pipes where they were (the inlet across, the outlet up), and the drawn pieces turned by the
// mouse to join them up to the drawn outlet win, whatever turns the ends were given.
TEST_F(PipeBench, JoiningTheDrawnPiecesUpToTheDrawnOutletWins)
{
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_pipe"));
    auto game = Game();
    ASSERT_TRUE(game);
    Run->Frames(20);
    const std::string path = game->GetName() + "/desk/p";
    const auto pipeAt = [&](int piece, int dx, int dy) {
        const TPoint centre = Run->Centre(path + std::to_string(piece) + "/tile");
        const TRGBQuad p = Run->Pixel(centre.X + dx, centre.Y + dy);
        return p.rgbRed + p.rgbGreen + p.rgbBlue < 170;
    };
    const auto ends = [&] {
        return std::vector<bool>{pipeAt(0, -38, 0), pipeAt(0, 38, 0), pipeAt(0, 0, -38), pipeAt(0, 0, 38),
                                 pipeAt(15, 0, -38), pipeAt(15, 38, 0), pipeAt(15, -38, 0), pipeAt(15, 0, 38)};
    };
    const std::vector<bool> drawn{true, true, false, false, true, false, false, false};
    EXPECT_EQ(ends(), drawn);
    const auto turnsOf = [&](int piece) { return ((game->Rules().Elements[piece].Turns % 4) + 4) % 4; };
    for (int i = 0; i < 4 && turnsOf(15) != 2; ++i)
        Run->Click(Run->Centre(path + "15"));
    for (int i = 0; i < 4 && turnsOf(0) != 1; ++i)
        Run->Click(Run->Centre(path + "0"));
    ASSERT_EQ(turnsOf(15), 2);
    ASSERT_TRUE(Run->FramesUntil([&] { return !game->IsAnimate() && ChildrenNamed(*game, "turn_") == 0; }, 200));
    Run->Frames(5);
    EXPECT_EQ(ends(), drawn);
    for (const BenchMoves::TPipeClicks& click : BenchMoves::PipeClicksBack(*game))
        for (int k = 0; click.Piece != 0 && click.Piece != 15 && k < click.Count; ++k)
            Run->Click(Run->Centre(path + std::to_string(click.Piece)), click.Right ? pb_Right : pb_Left);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Won);
    ASSERT_TRUE(Run->FramesUntil([&] { return game->GetWin(); }, 300));
    EXPECT_EQ(SolvedLineText(game), "Game ended");
}

// A board won by the player stands still: the line joined by the last press, the water runs through
// it, and from then on the board's pixels stay as they are until its solved line has shown and
// after; no piece turns (a skip's turns back to the start would spin each a whole turn or more).
TEST_F(PipeBench, ABoardWonByThePlayerStandsStill)
{
    std::shared_ptr<TPipeWidget> game;
    ASSERT_NO_FATAL_FAILURE(EnterAndJoin(game));
    const std::string path = game->GetName() + "/desk/p";
    ASSERT_TRUE(Run->FramesUntil([&] { return PassCount(game) == 0 && !game->IsAnimate(); }, 300));
    Run->Frames(2);

    // The board's square of tiles, every other pixel.
    const TPoint first = Run->Centre(path + "0/tile");
    const TPoint last = Run->Centre(path + "15/tile");
    const auto board = [&] {
        std::vector<TRGBQuad> pixels;
        for (int y = first.Y - 48; y < last.Y + 48; y += 2)
            for (int x = first.X - 48; x < last.X + 48; x += 2)
                pixels.push_back(Run->Pixel(x, y));
        return pixels;
    };
    const std::vector<TRGBQuad> joined = board();
    int shown = -1;
    for (int frame = 0; frame < 400 && (shown < 0 || frame < shown + 60); ++frame) {
        Run->Frame();
        if (shown < 0 && game->GetWidget("win"))
            shown = frame;
        ASSERT_EQ(ChildrenNamed(*game, "shuffle_"), 0) << "frame " << frame;
        ASSERT_TRUE(board() == joined) << "the board moved at frame " << frame << " after the water ran";
    }
    EXPECT_GE(shown, 0) << "no solved line";
    EXPECT_TRUE(game->GetWin());
    EXPECT_EQ(SolvedLineText(game), "Game ended");
}

// Once the line is joined a cover lies over the pieces: presses on pieces of the line and beside it
// while the water runs reach none, and the board ends solved with its line joined, on the frame and
// by its own search.
TEST_F(PipeBench, APressOnTheJoinedBoardReachesNoPieceAndTheBoardEndsJoined)
{
    std::shared_ptr<TPipeWidget> game;
    ASSERT_NO_FATAL_FAILURE(EnterAndJoin(game));
    const std::string path = game->GetName() + "/desk/p";
    const std::string joined = game->GetTurns();
    ASSERT_GT(PassCount(game), 0) << "the water runs";
    for (const int piece : {0, 1, 5, 15, 10})
        Run->Click(Run->Centre(path + std::to_string(piece)), piece % 2 == 0 ? pb_Left : pb_Right);
    EXPECT_GT(PassCount(game), 0) << "the presses came while the water ran";
    EXPECT_EQ(game->GetTurns(), joined);
    EXPECT_EQ(ChildrenNamed(*game, "turn_"), 0);

    ASSERT_TRUE(Run->FramesUntil([&] { return game->GetWin(); }, 600));
    ASSERT_TRUE(Run->FramesUntil([&] { return PassCount(game) == 0 && !game->IsAnimate(); }, 300));
    Run->Frames(5);
    EXPECT_EQ(SolvedLineText(game), "Game ended");
    EXPECT_EQ(game->GetTurns(), joined);
    EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean()) << "the ended board's line is broken";
    EXPECT_TRUE(WaterAt(488 - 36, 152));
    EXPECT_FALSE(WaterAt(488, 152 - 36));
}

}  // namespace
