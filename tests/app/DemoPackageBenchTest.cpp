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

// A press queued with the pointer's move onto its point in the same tick, the release a frame later.
void QueuePressWithItsMove(TDemoRun& run, TPoint at)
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
}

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
    // A press with the pointer moved onto its point in the same tick, the release a frame later; the
    // press is dispatched by the next frame.
    void Press(TPoint at) { QueuePressWithItsMove(*Run, at); }
    // Frames until the board's effects (picks, markers, full groups, refusals) have ended.
    bool Settle(TPackageWidget& game)
    {
        return Run->FramesUntil([&] { return ChildrenNamed(game, "mark_") + ChildrenNamed(game, "pick_") +
                                                 ChildrenNamed(game, "full_") + ChildrenNamed(game, "refused_") ==
                                             0; },
                                300);
    }
    // The shape whose ink the frame shows at a cell (a point on the rim of its square, beside the
    // markers' tint), or empty.
    std::string ShapeDrawnAt(TPackageWidget& game, TPoint board, const PackageRules::TCell& cell)
    {
        const TPoint at{board.X - 360 + cell.X + 2, board.Y - 200 + cell.Y + 32};
        for (const auto& item : game.Rules().Items())
            if (SceneShownAt(Run->Engine(), SceneDrawAlone(Run->Engine(), game.GetWidget(item.Name)), at))
                return item.Name;
        return std::string();
    }
    // One line for each cell that the frame draws otherwise than the board holds it; empty when all agree.
    std::string HeldAgainstDrawn(TPackageWidget& game, TPoint board)
    {
        std::string lines;
        const auto& cells = game.Rules().Cells();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string held = game.Rules().Occupants()[c], drawn = ShapeDrawnAt(game, board, cells[c]);
            if (held != drawn)
                lines += cells[c].WidgetName + " holds \"" + held + "\" but shows \"" + drawn + "\"; ";
        }
        return lines;
    }
    // The point of the widget's ink nearest the middle of its ink (drawn faint, a refused shape is
    // still pressed where its picture lies).
    TPoint InkMiddle(const IWidgetPtr& widget)
    {
        const TRect box = SceneInkBox(Run->Engine(), widget);
        const TPoint middle{(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
        TPoint best{-1, -1};
        std::int64_t bestDistance = -1;
        for (const TPoint p : SceneInkPoints(Run->Engine(), widget)) {
            const std::int64_t d = std::int64_t{p.X - middle.X} * (p.X - middle.X) + std::int64_t{p.Y - middle.Y} * (p.Y - middle.Y);
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = p;
            }
        }
        return best;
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
    QueuePressWithItsMove(run, at);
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
    const auto shapeAt = [&](const PackageRules::TCell& cell) { return ShapeDrawnAt(*game, board, cell); };
    const auto groupOf = [&](const std::string& name) {
        for (const auto& item : game->Rules().Items())
            if (item.Name == name)
                return item.Group;
        return -1;
    };
    const auto settled = [&] { return Settle(*game); };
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

// The bar dropped over the placed corner is refused and flies back to where it waited; at every frame
// of that flight it is taken up again by a press on its ink and put on its own column, and the other
// shapes are put after it. The pick ends the flight: each cell is drawn holding the shape the board
// holds there, and the board is won only with every cell drawn full.
TEST_F(PackageBench, ARefusedShapeTakenUpAtAnyFrameOfItsFlightHomeIsDrawnWhereItIsPut)
{
    TPoint board;
    auto game = EnterPacking(board);
    ASSERT_TRUE(game);
    const auto moves = BenchMoves::PackageMoves();
    const auto move = [&](const std::string& name) {
        return *std::find_if(moves.begin(), moves.end(), [&](const auto& m) { return m.Item == name; });
    };
    bool homeAtPress = false;
    for (int frame = 0; !homeAtPress && frame < 40; ++frame) {
        SCOPED_TRACE("the bar pressed " + std::to_string(frame) + " frames after the frame of its refusal");
        if (frame > 0) {
            Restart();
            game = Game();
            ASSERT_TRUE(game);
        }
        const IWidgetPtr corner = game->GetWidget("corner"), bar = game->GetWidget("bar");
        ASSERT_TRUE(corner && bar);
        const double homeLeft = bar->GetAnchorLeft(), homeTop = bar->GetAnchorTop();
        ASSERT_NO_FATAL_FAILURE(Carry(*game, "corner", BenchMoves::PackageGrabPoint(*corner, board),
                                      BenchMoves::PackageDropPoint(move("corner"), board)));
        ASSERT_TRUE(Settle(*game));
        // The bar over the corner's column: refused, nothing placed, nothing carried.
        Run->Click(BenchMoves::PackageGrabPoint(*bar, board));
        ASSERT_EQ(game->Rules().HeldName(), "bar");
        const TPoint onto = BenchMoves::PackageDropPoint(BenchMoves::TPackageMove{"bar", move("corner").Target, 0}, board);
        Run->MoveTo(onto);
        Run->Frames(3);
        Press(onto);
        Run->Frame();
        ASSERT_FALSE(game->Rules().Holding());
        ASSERT_EQ(std::count(game->Rules().Occupants().begin(), game->Rules().Occupants().end(), "bar"), 0);

        Run->Frames(frame);
        homeAtPress = bar->GetAnchorLeft() == homeLeft && bar->GetAnchorTop() == homeTop;
        const TPoint at = InkMiddle(bar);
        ASSERT_GE(at.X, 0) << "the bar draws nothing";
        const TPoint anchor{RoundHalfEven32(bar->GetAnchorLeft()), RoundHalfEven32(bar->GetAnchorTop())};
        Press(at);
        Run->Frame();
        ASSERT_TRUE(game->Rules().Holding());
        ASSERT_EQ(game->Rules().HeldName(), "bar");
        // Carried by the point it was taken at onto its column, 4 px off its cells.
        const TPoint drop{at.X + move("bar").Target.X - anchor.X + 4, at.Y + move("bar").Target.Y - anchor.Y - 3};
        Run->MoveTo(drop);
        Run->Frames(3);
        Run->Click(drop);
        ASSERT_EQ(game->Rules().Occupants()[move("bar").Cell], "bar");
        ASSERT_TRUE(Settle(*game));
        // Past the end the flight would have had.
        Run->Frames(15);
        EXPECT_EQ(HeldAgainstDrawn(*game, board), "");

        for (const char* name : {"stick", "notch", "square"}) {
            const IWidgetPtr item = game->GetWidget(name);
            ASSERT_TRUE(item);
            ASSERT_NO_FATAL_FAILURE(Carry(*game, name, BenchMoves::PackageGrabPoint(*item, board),
                                          BenchMoves::PackageDropPoint(move(name), board)));
            ASSERT_TRUE(Settle(*game));
            EXPECT_EQ(HeldAgainstDrawn(*game, board), "") << "after " << name;
        }
        EXPECT_TRUE(game->GetWin());
        for (const auto& cell : game->Rules().Cells())
            EXPECT_NE(ShapeDrawnAt(*game, board, cell), "") << cell.WidgetName << " is drawn empty at the win";
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(homeAtPress) << "the bar never came home";
}

// Refusals, frame by frame from taking the shape up until it is back where it waited: the bar dropped
// over the placed corner, the stick dropped on the amber column, the notch dropped across both colours
// (its amber square marked before its blue one refuses it). Wherever the moving shape and the pointer
// leave the mask to be seen, it is drawn as it stood (no green over the corner, which the drop did not
// move, nor under the refused shape); from the drop the refused shape is never drawn whole over the
// mask, as a shape put there is. Put on its own cells after that, the shape is greeted green there.
TEST_F(PackageBench, ARefusedDropIsDrawnAsARefusalFromItsFirstFrame)
{
    TPoint board;
    auto game = EnterPacking(board);
    ASSERT_TRUE(game);
    const TPoint origin{board.X - 360, board.Y - 200};
    const auto moves = BenchMoves::PackageMoves();
    const auto move = [&](const std::string& name) {
        return *std::find_if(moves.begin(), moves.end(), [&](const auto& m) { return m.Item == name; });
    };
    const auto underPointer = [](TPoint p, TPoint mouse) {
        return p.X >= mouse.X - 12 && p.X < mouse.X + 34 && p.Y >= mouse.Y - 4 && p.Y < mouse.Y + 34;
    };
    const auto differ = [](const TRGBQuad& a, const TRGBQuad& b) {
        return std::abs(a.rgbRed - b.rgbRed) + std::abs(a.rgbGreen - b.rgbGreen) + std::abs(a.rgbBlue - b.rgbBlue);
    };
    struct TRefusal {
        const char* Shape;
        TPoint Onto;  // the anchor the drop aims at
        int Carried;  // frames from the take-up to the drop: the bar's drop comes while its take-up still plays
    };
    const TRefusal refusals[] = {
        {"bar", move("corner").Target, 5}, {"stick", TPoint{256, 72}, 20}, {"notch", TPoint{128, 136}, 20}};
    for (const TRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.Shape);
        if (&refusal != &refusals[0]) {
            Restart();
            game = Game();
            ASSERT_TRUE(game);
        }
        const IWidgetPtr corner = game->GetWidget("corner"), shape = game->GetWidget(refusal.Shape);
        ASSERT_TRUE(corner && shape);
        ASSERT_NO_FATAL_FAILURE(Carry(*game, "corner", BenchMoves::PackageGrabPoint(*corner, board),
                                      BenchMoves::PackageDropPoint(move("corner"), board)));
        ASSERT_TRUE(Settle(*game));
        // The pointer off the mask, over the board's bare strip above it.
        Run->MoveTo(TPoint{origin.X + 8, origin.Y + 8});
        Run->Frames(2);
        // The mask's cells on the screen, and the frame over them with the corner put.
        std::vector<TRect> cells;
        for (const PackageRules::TCell& cell : game->Rules().Cells()) {
            const IWidgetPtr look = game->GetWidget(cell.WidgetName);
            ASSERT_TRUE(look);
            cells.push_back(TRect{origin.X + cell.X, origin.Y + cell.Y,
                                  origin.X + cell.X + static_cast<std::int32_t>(look->GetWidth()),
                                  origin.Y + cell.Y + static_cast<std::int32_t>(look->GetHeight())});
        }
        std::vector<std::pair<TPoint, TRGBQuad>> bare;
        for (const TRect& r : cells)
            for (std::int32_t y = r.Top; y < r.Bottom; y += 2)
                for (std::int32_t x = r.Left; x < r.Right; x += 2)
                    bare.emplace_back(TPoint{x, y}, Run->Pixel(x, y));
        const TSceneDrawing waiting = SceneDrawAlone(Run->Engine(), shape);
        ASSERT_TRUE(waiting.Alone);
        const double homeLeft = shape->GetAnchorLeft(), homeTop = shape->GetAnchorTop();
        const auto home = [&] { return shape->GetAnchorLeft() == homeLeft && shape->GetAnchorTop() == homeTop; };
        const auto look = [&](bool dropped, int frame) {
            const TSceneDrawing now = SceneDrawAlone(Run->Engine(), shape);
            const TPoint mouse = Run->MouseAt();
            int changed = 0;
            for (const auto& [p, pixel] : bare) {
                const bool underShape = now.Alone && p.X >= now.Left && p.Y >= now.Top &&
                                        p.X < now.Left + now.Alone->GetWidth() && p.Y < now.Top + now.Alone->GetHeight() &&
                                        now.Alone->GetPixel(p.X - now.Left, p.Y - now.Top).rgbAlpha > 0;
                if (!underShape && !underPointer(p, mouse))
                    changed += differ(Run->Pixel(p.X, p.Y), pixel) > 6;
            }
            EXPECT_EQ(changed, 0) << "frame " << frame << ": the mask is drawn anew";
            if (!dropped)
                return;
            // The shape's whole picture where it lies now, counted where it stands out from the mask.
            TSceneDrawing whole = waiting;
            whole.Left += RoundHalfEven32(shape->GetAnchorLeft() - homeLeft);
            whole.Top += RoundHalfEven32(shape->GetAnchorTop() - homeTop);
            int shown = 0;
            for (const auto& [p, pixel] : bare) {
                const std::int32_t x = p.X - whole.Left, y = p.Y - whole.Top;
                if (x < 0 || y < 0 || x >= whole.Alone->GetWidth() || y >= whole.Alone->GetHeight() ||
                    underPointer(p, mouse) || differ(whole.Alone->GetPixel(x, y), pixel) < 40)
                    continue;
                shown += SceneShownAt(Run->Engine(), whole, p);
            }
            EXPECT_EQ(shown, 0) << "frame " << frame << ": the refused " << refusal.Shape << " is drawn whole over the mask";
        };

        Press(BenchMoves::PackageGrabPoint(*shape, board));
        Run->Frame();
        ASSERT_EQ(game->Rules().HeldName(), refusal.Shape);
        look(false, 0);
        const TPoint onto = BenchMoves::PackageDropPoint(
            BenchMoves::TPackageMove{refusal.Shape, refusal.Onto, 0, move(refusal.Shape).First}, board);
        Run->MoveTo(onto);
        look(false, 1);
        for (int frame = 2; frame < refusal.Carried; ++frame) {
            Run->Frame();
            look(false, frame);
        }
        Press(onto);
        Run->Frame();
        ASSERT_FALSE(game->Rules().Holding());
        ASSERT_EQ(std::count(game->Rules().Occupants().begin(), game->Rules().Occupants().end(), refusal.Shape), 0);
        look(true, refusal.Carried);
        for (int frame = refusal.Carried + 1; !home() || ChildrenNamed(*game, "mark_") + ChildrenNamed(*game, "refused_") > 0; ++frame) {
            ASSERT_LT(frame, 120) << "the refused " << refusal.Shape << " did not come home";
            Run->Frame();
            look(true, frame);
            if (HasFailure())
                return;
        }

        // Put on its own cells (after its take-up has faded), its square at (0, 64), away from the
        // pointer, is drawn green in some frame, and plain again once the marker ends.
        Press(BenchMoves::PackageGrabPoint(*shape, board));
        Run->Frame();
        ASSERT_EQ(game->Rules().HeldName(), refusal.Shape);
        const TPoint drop = BenchMoves::PackageDropPoint(move(refusal.Shape), board);
        Run->MoveTo(drop);
        Run->Frames(20);
        Press(drop);
        Run->Frame();
        ASSERT_EQ(game->Rules().Occupants()[move(refusal.Shape).Cell], refusal.Shape);
        const TPoint square{origin.X + move(refusal.Shape).Target.X + 32, origin.Y + move(refusal.Shape).Target.Y + 96};
        std::vector<TRGBQuad> seen{Run->Pixel(square.X, square.Y)};
        while (ChildrenNamed(*game, "mark_") > 0 && seen.size() < 60) {
            Run->Frame();
            seen.push_back(Run->Pixel(square.X, square.Y));
        }
        ASSERT_TRUE(Settle(*game));
        const TRGBQuad plain = Run->Pixel(square.X, square.Y);
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const TRGBQuad& p) {
            return p.rgbGreen > plain.rgbGreen + 20 && p.rgbGreen - plain.rgbGreen > p.rgbRed - plain.rgbRed;
        })) << "the " << refusal.Shape << " put on its cells is not greeted green";
    }
}

}  // namespace
