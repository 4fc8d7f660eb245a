// The packing game on the running demo's bench: each item carried to a known solution (BenchMoves)
// by click, move, click, the board won; then restarted and skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/PackageWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/moves/PackageMoves.h"

namespace {

class PackageBench : public TBenchTest {
protected:
    std::shared_ptr<TPackageWidget> Game() const
    {
        auto bench = Bench();
        return bench ? std::dynamic_pointer_cast<TPackageWidget>(bench->HostedGame()) : nullptr;
    }
    // The demo started and the packing game entered from the bench; the game and its board's screen
    // centre (the board is 720 x 400).
    std::shared_ptr<TPackageWidget> EnterPacking(TPoint& board)
    {
        if (!StartToMain() || !EnterBenchOn("button_game_package"))
            return nullptr;
        auto game = Game();
        if (game)
            board = Run->Centre(game->GetName() + "/board");
        return game;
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

// A press that comes with the pointer's last move, before the carried piece has followed it: the
// piece is judged where it was last drawn, as a hand that presses while still moving meets it.
void PressBeforeTheFollow(TDemoRun& run, TPoint at)
{
    TPlatformEvent move;
    move.Kind = pe_MouseMove;
    move.Position = run.ToWindow(at);
    run.Push(move);
    TPlatformEvent press = move;
    press.Kind = pe_MouseDown;
    press.Button = pb_Left;
    run.Push(press);
    TPlatformEvent release = press;
    release.Kind = pe_MouseUp;
    run.Push(release, 1);
    run.Frames(3);
}

// Every drawn pixel over a carried piece's own cells takes the drop: its rim and the seams between its
// squares drop it onto the cells under it as its middle does, never reaching the board or another
// piece under it.
TEST_F(PackageBench, APressAnywhereOnTheCarriedPiecesCellsDropsIt)
{
    TPoint board;
    auto game = EnterPacking(board);
    ASSERT_TRUE(game);
    const TPoint origin{board.X - 360, board.Y - 200};
    // Points of a piece's squares, from its top left: rims, corners and the seams between squares.
    const std::vector<TPoint> rims{{1, 1}, {32, 1}, {62, 62}, {63, 32}, {64, 32}, {32, 64}, {64, 64}, {1, 126},
                                   {126, 66}, {66, 126}, {127, 127}, {1, 190}, {32, 255}};
    // The square (seams across its middle) and the corner; the bar stays out, so no drop wins the board.
    for (const BenchMoves::TPackageMove& move : BenchMoves::PackageMoves()) {
        if (move.Item == "bar")
            continue;
        IWidgetPtr item = game->GetWidget(move.Item);
        ASSERT_TRUE(item);
        for (const TPoint rim : rims) {
            if (rim.X >= item->GetWidth() || rim.Y >= item->GetHeight())
                continue;
            // Only points over the piece's own squares (the corner's fourth square is not one).
            bool own = false;
            for (const auto& rules : game->Rules().Items())
                if (rules.Name == move.Item)
                    for (const TPoint cell : rules.Cells)
                        own = own || (rim.X >= cell.X && rim.X < cell.X + 64 && rim.Y >= cell.Y && rim.Y < cell.Y + 64);
            if (!own)
                continue;
            SCOPED_TRACE(move.Item + " pressed at " + std::to_string(rim.X) + "," + std::to_string(rim.Y));
            const TPoint grab = BenchMoves::PackageGrabPoint(*item, board);
            Run->Click(grab);
            ASSERT_TRUE(game->Rules().Holding());
            // Carried over its place, 5 px off, then pressed at that point of the piece as drawn.
            const TPoint over{grab.X - static_cast<std::int32_t>(item->GetAnchorLeft()) + move.Target.X + 5,
                              grab.Y - static_cast<std::int32_t>(item->GetAnchorTop()) + move.Target.Y - 4};
            Run->MoveTo(over);
            Run->Frames(3);
            PressBeforeTheFollow(*Run, TPoint{origin.X + move.Target.X + 5 + rim.X, origin.Y + move.Target.Y - 4 + rim.Y});
            EXPECT_FALSE(game->Rules().Holding());
            EXPECT_EQ(game->Rules().Occupants()[move.Cell], move.Item);
            EXPECT_EQ(item->GetAnchorLeft(), move.Target.X);
            EXPECT_EQ(item->GetAnchorTop(), move.Target.Y);
            if (HasFailure())
                return;
            Run->Frames(20);
        }
    }
}

// A piece dropped over the mask lands on the cells nearest the drop, not elsewhere; a piece dropped
// off the board, over the panel below it, goes back to where it waited, on the board.
TEST_F(PackageBench, ADropLandsWhereItFallsAndOneOffTheMaskGoesBack)
{
    TPoint board;
    auto game = EnterPacking(board);
    ASSERT_TRUE(game);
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

    // Another piece carried below the board and dropped there: it is drawn where it waited.
    item = game->GetWidget(move.Item == "square" ? "bar" : "square");
    ASSERT_TRUE(item);
    const TSceneDrawing waiting = SceneDrawAlone(Run->Engine(), item);
    const double left = item->GetAnchorLeft(), top = item->GetAnchorTop();
    const TPoint from = BenchMoves::PackageGrabPoint(*item, board);
    ASSERT_NO_FATAL_FAILURE(Carry(*game, item->GetName(), from, TPoint{board.X + 100, board.Y + 240}));
    EXPECT_TRUE(Run->FramesUntil([&] { return item->GetAnchorLeft() == left && item->GetAnchorTop() == top; }, 200))
        << "it lies at " << item->GetAnchorLeft() << "," << item->GetAnchorTop();
    Run->Frames(2);
    int opaque = 0, shown = 0;
    for (std::int32_t y = 0; waiting.Alone && y < waiting.Alone->GetHeight(); y += 4)
        for (std::int32_t x = 0; x < waiting.Alone->GetWidth(); x += 4)
            if (waiting.Alone->GetPixel(x, y).rgbAlpha == 255) {
                ++opaque;
                shown += SceneShownAt(Run->Engine(), waiting, TPoint{x + waiting.Left, y + waiting.Top});
            }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(shown, opaque) << "the piece is not drawn where it waited";
}

// A group filled by a drop made right after taking its item up, while the item's pick effect still
// plays, lights its own cells on the drawn frame once the pick effect has ended.
TEST_F(PackageBench, AGroupFilledRightAfterTakingItsItemLightsItsCells)
{
    TPoint board;
    auto game = EnterPacking(board);
    ASSERT_TRUE(game);
    // A corner of the amber group's top right cell (at 256, 72 on the board): under the group's light,
    // beside the markers' tint.
    const TPoint cell{board.X - 360 + 258, board.Y - 200 + 74};
    const auto shade = [&] {
        const TRGBQuad p = Run->Pixel(cell.X, cell.Y);
        return p.rgbRed + p.rgbGreen + p.rgbBlue;
    };
    const auto moves = BenchMoves::PackageMoves();
    const auto move = [&](const std::string& name) {
        return *std::find_if(moves.begin(), moves.end(), [&](const auto& m) { return m.Item == name; });
    };
    // The notch put on its cells first; the square then fills the group.
    IWidgetPtr notch = game->GetWidget("notch");
    ASSERT_TRUE(notch);
    ASSERT_NO_FATAL_FAILURE(Carry(*game, "notch", BenchMoves::PackageGrabPoint(*notch, board),
                                  BenchMoves::PackageDropPoint(move("notch"), board)));
    ASSERT_EQ(game->Rules().Occupants()[move("notch").Cell], "notch");
    ASSERT_TRUE(Run->FramesUntil([&] { return ChildrenNamed(*game, "mark_") + ChildrenNamed(*game, "pick_") == 0; }, 300));
    const int before = shade();
    IWidgetPtr item = game->GetWidget("square");
    ASSERT_TRUE(item);
    Run->Click(BenchMoves::PackageGrabPoint(*item, board));
    ASSERT_TRUE(game->Rules().Holding());
    const TPoint drop = BenchMoves::PackageDropPoint(move("square"), board);
    Run->MoveTo(drop);
    Run->Frames(2);
    Run->Click(drop);
    ASSERT_EQ(game->Rules().Occupants()[move("square").Cell], "square");
    EXPECT_TRUE(Run->FramesUntil([&] { return shade() > before + 60; }, 100))
        << "the full group's cells were not lit (" << shade() << " against " << before << ")";
    EXPECT_TRUE(Run->FramesUntil([&] { return shade() == before; }, 200)) << "the light stays";
}

// The board is won only when its line is true: each coloured area full of the shapes of its colour.
// A shape dropped on the other colour goes back to where it waited; with one shape still waiting the
// board is not won and a cell of the mask shows no shape; at the win every cell of the mask shows the
// ink of a shape of its own colour.
TEST_F(PackageBench, TheBoardIsWonOnlyWithEachAreaFilledByTheShapesOfItsColour)
{
    TPoint board;
    auto game = EnterPacking(board);
    ASSERT_TRUE(game);
    const TPoint origin{board.X - 360, board.Y - 200};
    // The shape whose ink the frame shows at a cell (a point on the rim of its square, beside the
    // markers' tint), or empty.
    const auto shapeAt = [&](const PackageRules::TCell& cell) {
        const TPoint at{origin.X + cell.X + 2, origin.Y + cell.Y + 32};
        for (const auto& item : game->Rules().Items())
            if (SceneShownAt(Run->Engine(), SceneDrawAlone(Run->Engine(), game->GetWidget(item.Name)), at))
                return item.Name;
        return std::string();
    };
    const auto groupOf = [&](const std::string& name) {
        for (const auto& item : game->Rules().Items())
            if (item.Name == name)
                return item.Group;
        return -1;
    };
    const auto settled = [&] {
        return Run->FramesUntil([&] { return ChildrenNamed(*game, "mark_") + ChildrenNamed(*game, "pick_") +
                                                 ChildrenNamed(*game, "full_") + ChildrenNamed(*game, "refused_") ==
                                             0; },
                                300);
    };
    const auto moves = BenchMoves::PackageMoves();

    // The stick (blue) dropped on the amber column at the right: refused, back where it waited.
    IWidgetPtr stick = game->GetWidget("stick");
    ASSERT_TRUE(stick);
    const double left = stick->GetAnchorLeft(), top = stick->GetAnchorTop();
    ASSERT_NO_FATAL_FAILURE(Carry(*game, "stick", BenchMoves::PackageGrabPoint(*stick, board),
                                  BenchMoves::PackageDropPoint(BenchMoves::TPackageMove{"stick", {256, 72}, 3}, board)));
    EXPECT_TRUE(Run->FramesUntil([&] { return stick->GetAnchorLeft() == left && stick->GetAnchorTop() == top; }, 200))
        << "the stick lies at " << stick->GetAnchorLeft() << "," << stick->GetAnchorTop();
    EXPECT_EQ(std::count(game->Rules().Occupants().begin(), game->Rules().Occupants().end(), "stick"), 0);

    for (std::size_t i = 0; i < moves.size(); ++i) {
        const BenchMoves::TPackageMove& move = moves[i];
        SCOPED_TRACE(move.Item);
        const IWidgetPtr item = game->GetWidget(move.Item);
        ASSERT_TRUE(item);
        ASSERT_NO_FATAL_FAILURE(Carry(*game, move.Item, BenchMoves::PackageGrabPoint(*item, board),
                                      BenchMoves::PackageDropPoint(move, board)));
        ASSERT_TRUE(settled());
        if (i + 1 < moves.size()) {
            EXPECT_FALSE(game->GetWin()) << "won with a shape still waiting";
            int empty = 0;
            for (const auto& cell : game->Rules().Cells())
                empty += shapeAt(cell).empty();
            EXPECT_GT(empty, 0) << "every cell shows a shape before the last is put";
        }
    }
    EXPECT_TRUE(game->GetWin());
    for (const auto& cell : game->Rules().Cells()) {
        const std::string shape = shapeAt(cell);
        EXPECT_FALSE(shape.empty()) << cell.WidgetName << " shows no shape at the win";
        EXPECT_EQ(groupOf(shape), cell.Group) << cell.WidgetName << " shows " << shape;
    }
}

// From the winning drop until "Game ended" stands, every drawn frame shows the bare board above the mask
// and around it: no bar, caption-less or not, flashes over the board.
TEST_F(PackageBench, FromTheWinningDropToDoneTheBoardAroundTheMaskStaysBare)
{
    TPoint board;
    auto game = EnterPacking(board);
    ASSERT_TRUE(game);
    const TPoint origin{board.X - 360, board.Y - 200};
    const TRGBQuad bare = Run->Pixel(origin.X + 8, origin.Y + 8);
    // The board's empty strip above the mask (the mask starts 72 down, the pieces stand right of 440).
    const auto marks = [&] {
        int count = 0;
        for (int y = 4; y < 68; y += 2)
            for (int x = 4; x < 430; x += 2) {
                const TRGBQuad p = Run->Pixel(origin.X + x, origin.Y + y);
                count += std::abs(p.rgbRed - bare.rgbRed) + std::abs(p.rgbGreen - bare.rgbGreen) +
                             std::abs(p.rgbBlue - bare.rgbBlue) > 24;
            }
        return count;
    };
    ASSERT_EQ(marks(), 0) << "the strip is not bare before any drop";
    const std::vector<BenchMoves::TPackageMove> moves = BenchMoves::PackageMoves();
    for (const BenchMoves::TPackageMove& move : moves) {
        SCOPED_TRACE(move.Item);
        IWidgetPtr item = game->GetWidget(move.Item);
        ASSERT_TRUE(item);
        Run->Click(BenchMoves::PackageGrabPoint(*item, board));
        const TPoint drop = BenchMoves::PackageDropPoint(move, board);
        Run->MoveTo(drop);
        Run->Frames(3);
        Run->Click(drop);
        ASSERT_EQ(game->Rules().Occupants()[move.Cell], move.Item);
        // Each drop's effects, to the solved line's full ink after the last.
        for (int frame = 0; frame < 200; ++frame) {
            ASSERT_EQ(marks(), 0) << "frame " << frame << " after the drop draws over the board above the mask";
            const IWidgetPtr shown = game->GetWidget("win/caption");
            if (shown && shown->GetTransparentLevel() == 255)
                break;
            if (&move != &moves.back() && frame > 60)
                break;
            Run->Frame();
        }
    }
    EXPECT_TRUE(game->GetWin());
    const IWidgetPtr caption = game->GetWidget("win/caption");
    ASSERT_TRUE(caption) << "no solved line";
    EXPECT_EQ(caption->GetTransparentLevel(), 255) << "the solved line did not come";
}

}  // namespace
