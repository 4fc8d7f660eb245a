// The bench's jigsaw and sliding tiles in the running demo, each with a seeded random source:
// the jigsaw solved by drags a few pixels off the solved offsets read from the data, ending in its
// frame, where no two of its pieces look alike, and laid with pieces, columns or rows swapped, which
// breaks its drawn picture; its deals read from the frame; the tiles by clicks found
// by a breadth-first search over the seeded board; then each restarted and skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <string>
#include <utility>
#include <vector>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "minigames/Puzzle15Widget.h"
#include "minigames/PuzzleWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/JigsawDrawn.h"
#include "tests/app/SceneDrawn.h"
#include "tests/support/TestSupport.h"
#include "tests/app/moves/JigsawMoves.h"
#include "tests/app/moves/TilesMoves.h"

namespace {

using S = TMiniGame15PuzzleState;

class DemoBenchPuzzles : public TBenchTest {
protected:
    // The bench shown, then the game of that button made with a seeded source.
    void OpenGame(const std::string& button)
    {
        ASSERT_TRUE(StartToMain());
        Run->ClickWidget("button_bench");
        ASSERT_EQ(Run->Top(), "GS_MiniGameBench");
        Run->Frames(30);
        SetGlobalRandom(std::make_shared<TRandom>(20261215u));
        Run->ClickWidget(button);
        Run->Frames(2);
        ASSERT_TRUE(Bench());
        ASSERT_TRUE(BeginGame());
        EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
        EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    }
    // Restart, then skip: ended as skipped, then back to the main screen.
    void RestartAndSkip()
    {
        Restart();
        EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
        EXPECT_FALSE(Bench()->HostedGame()->GetPropertyValue("win").AsBoolean());
        ASSERT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
        Run->ClickWidget("button_skip");
        Run->Frames(40);
        ExpectEnded(TBenchStatus::bs_Skipped);
        Run->ClickWidget("button_back");
        EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    }
};

TEST_F(DemoBenchPuzzles, JigsawIsSolvedByDragsThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    OpenGame("button_game_jigsaw");
    auto game = std::dynamic_pointer_cast<TPuzzleWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    const PuzzleRules::TBoard& rules = game->Rules();
    ASSERT_EQ(rules.Count(), 9);
    const std::int32_t anchor = rules.GetElementNo("piece_0");
    ASSERT_GE(anchor, 0);

    // The first drag takes the corner piece into the frame; each later one a free piece beside its
    // group to its solved offset from its neighbour there, the first of them a few pixels off as a
    // hand drops it (within the join's tolerance), which moves the group, and the picture with it,
    // off the frame.
    for (int drags = 0; drags < 40 && !rules.IsComplete(); ++drags) {
        bool dragged = false;
        for (const BenchMoves::TJigsawDrag& drag : BenchMoves::JigsawDrags(*game, anchor)) {
            const TPoint from =
                BenchMoves::JigsawGrabPoint(*game, drag.Piece, Run->Centre(game->GetName() + "/" + drag.Piece));
            if (from.X < 0)
                continue;
            const TPoint off = drags == 1 ? TPoint{6, -4} : TPoint{0, 0};
            Run->QueueDrag(from, TPoint{from.X + drag.Offset.X + off.X, from.Y + drag.Offset.Y + off.Y});
            Run->Frames(12);
            dragged = true;
            break;
        }
        ASSERT_TRUE(dragged) << "no piece to drag";
    }
    EXPECT_TRUE(rules.IsComplete());
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);
    // The finished picture stands in its frame: the frame's 4 px border shows on every side.
    const TPoint frame = Run->Centre(game->GetName() + "/picture_frame");
    const auto border = [&](std::int32_t x, std::int32_t y) {
        const TRGBQuad p = Run->Pixel(x, y);
        return std::abs(p.rgbRed - 0x1A) < 8 && std::abs(p.rgbGreen - 0x24) < 8 && std::abs(p.rgbBlue - 0x20) < 8;
    };
    for (const std::int32_t d : {-100, 100}) {
        EXPECT_TRUE(border(frame.X - 146, frame.Y + d)) << "left " << d;
        EXPECT_TRUE(border(frame.X + 145, frame.Y + d)) << "right " << d;
        EXPECT_TRUE(border(frame.X + d, frame.Y - 146)) << "top " << d;
        EXPECT_TRUE(border(frame.X + d, frame.Y + 145)) << "bottom " << d;
        EXPECT_FALSE(border(frame.X - 140, frame.Y + d)) << "the picture's left " << d;
        EXPECT_FALSE(border(frame.X + 139, frame.Y + d)) << "the picture's right " << d;
    }
    // No two pieces draw alike, so a picture that looks whole is the won one: every two ninths of the
    // finished picture on the frame differ strongly in at least a quarter of their pixels.
    const TPoint picture{frame.X - 144, frame.Y - 144};
    std::vector<std::vector<TRGBQuad>> ninths(9);
    for (int k = 0; k < 9; ++k)
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                ninths[k].push_back(Run->Pixel(picture.X + 96 * (k % 3) + x, picture.Y + 96 * (k / 3) + y));
    for (int a = 0; a < 9; ++a)
        for (int b = a + 1; b < 9; ++b) {
            int apart = 0;
            for (std::size_t i = 0; i < ninths[a].size(); ++i) {
                const TRGBQuad p = ninths[a][i], q = ninths[b][i];
                apart += std::abs(p.rgbRed - q.rgbRed) + std::abs(p.rgbGreen - q.rgbGreen) +
                             std::abs(p.rgbBlue - q.rgbBlue) > 60;
            }
            EXPECT_GE(apart * 4, static_cast<int>(ninths[a].size())) << "pieces " << a << " and " << b << " look alike";
        }
    RestartAndSkip();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// A picture that looks whole is the won one. The other eight pieces are put together in the frame
// by drags, each but the last dropped a few pixels off as a hand drops it (within the join's
// tolerance, toward its place in the frame): they show as one whole picture, with no stripe of the board or the frame
// between any two of them.
// Then the piece left out is dropped, by a drag on its drawn self, at every offset round its place
// in that picture from just past the tolerance to 3 px further: it stays loose, and its own place in
// the picture shows a stripe of the board or the frame as wide as the offset. Within the tolerance
// (at the square's corners, the middles of its sides and its centre, the game restarted for each)
// the drop wins the game. Every piece is tried so.
TEST_F(DemoBenchPuzzles, EveryPieceNearItsPlaceIsJoinedOrPlainlyOff)
{
    Diagnostics::TCapture capture;
    OpenGame("button_game_jigsaw");
    std::shared_ptr<TPuzzleWidget> game = std::dynamic_pointer_cast<TPuzzleWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    // The join's tolerance as the game's data sets it.
    const std::string data = ReadTestFile(std::string(VELMORA_APP_FOLDER) + "/data/widgets/minigames/puzzle_widget.xml");
    const std::size_t at = data.find("infelicity=\"");
    ASSERT_NE(at, std::string::npos);
    const std::int32_t tolerance = std::atoi(data.c_str() + at + 12);
    ASSERT_GT(tolerance, 2);
    const std::int32_t anchor = game->Rules().GetElementNo("piece_0");
    ASSERT_GE(anchor, 0);
    const std::vector<TPoint> places = BenchMoves::JigsawPlaces(*game, anchor);
    const std::int32_t count = game->Rules().Count();
    // The game's top left corner on the screen, from where its frame is drawn.
    const IWidgetPtr frameWidget = game->GetWidget("picture_frame");
    ASSERT_TRUE(frameWidget);
    const TPoint frame = Run->Centre(game->GetName() + "/picture_frame");
    const TPoint origin{frame.X - static_cast<std::int32_t>(frameWidget->GetAnchorLeft() + frameWidget->GetWidth() / 2),
                        frame.Y - static_cast<std::int32_t>(frameWidget->GetAnchorTop() + frameWidget->GetHeight() / 2)};
    // The piece put together first; the others' places in the picture are taken from where it lies.
    std::int32_t first = anchor;
    const auto placeOf = [&](std::int32_t piece) {
        const PuzzleRules::TElement& f = game->Rules().At(first);
        const auto i = static_cast<std::size_t>(piece), j = static_cast<std::size_t>(first);
        return TPoint{f.X + places[i].X - places[j].X, f.Y + places[i].Y - places[j].Y};
    };
    // The piece dragged by a point on its drawn self to `to` (a press that the game gives to a piece
    // lying over it is tried again until the piece stands there or, for a loose piece, has joined
    // another); false when neither.
    const auto dragTo = [&](std::int32_t piece, TPoint to) {
        const PuzzleRules::TElement& e = game->Rules().At(piece);
        const auto groupSize = [&] {
            int size = 0;
            for (std::int32_t i = 0; i < count; ++i)
                size += game->Rules().At(i).Group == e.Group;
            return size;
        };
        const int before = groupSize();
        const auto joined = [&] { return groupSize() > before; };
        for (int tries = 0; tries < 3 && (e.X != to.X || e.Y != to.Y) && !joined(); ++tries) {
            const TPoint from = BenchMoves::JigsawGrabPoint(*game, e.Name, Run->Centre(game->GetName() + "/" + e.Name));
            if (from.X < 0)
                return false;
            Run->QueueDrag(from, TPoint{from.X + to.X - e.X, from.Y + to.Y - e.Y});
            if (!Run->FramesUntil([&] { return Run->InputDone() && !game->IsDragging(); }, 50))
                return false;
        }
        return (e.X == to.X && e.Y == to.Y) || joined();
    };
    // Pixels of the board's or the frame's colour at a piece's place (the game's coordinates).
    const auto backShown = [&](TPoint place) {
        int shown = 0;
        for (std::int32_t y = 0; y < 96; ++y)
            for (std::int32_t x = 0; x < 96; ++x) {
                const TRGBQuad p = Run->Pixel(origin.X + place.X + x, origin.Y + place.Y + y);
                const auto near = [&](int r, int g, int b) {
                    return std::abs(p.rgbRed - r) < 8 && std::abs(p.rgbGreen - g) < 8 && std::abs(p.rgbBlue - b) < 8;
                };
                shown += near(0x1A, 0x24, 0x20) || near(0x2E, 0x3B, 0x34);
            }
        return shown;
    };
    // Every piece but `left` dragged beside one put together before, the first onto its place in
    // the frame, each other a few pixels off (the group closes up round each), then the
    // eight dragged back into the frame; true when the eight are joined, no stripe shows between
    // them and `left` lies loose.
    const auto putTogether = [&](std::int32_t left) {
        first = left == anchor ? game->Rules().GetElementNo("piece_1") : anchor;
        std::vector<std::int32_t> order{first};
        for (std::size_t k = 0; k < order.size(); ++k)
            for (const PuzzleRules::TNeighbour& n : game->Rules().At(order[k]).Neighbours)
                if (n.Index != left && std::find(order.begin(), order.end(), n.Index) == order.end())
                    order.push_back(n.Index);
        const TPoint start = places[static_cast<std::size_t>(first)];
        if (order.size() != static_cast<std::size_t>(count - 1) || !dragTo(first, start) ||
            game->Rules().At(first).X != start.X || game->Rules().At(first).Y != start.Y)
            return false;
        for (std::size_t k = 1; k < order.size(); ++k) {
            // Its place beside a neighbour put together before, as a player aims it.
            TPoint place{};
            for (const PuzzleRules::TNeighbour& n : game->Rules().At(order[k]).Neighbours)
                if (std::find(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k), n.Index) !=
                    order.begin() + static_cast<std::ptrdiff_t>(k)) {
                    place = TPoint{game->Rules().At(n.Index).X + n.Offset.X, game->Rules().At(n.Index).Y + n.Offset.Y};
                    break;
                }
            // Off toward the piece's place in the frame, so the group, which closes up round the
            // piece, stays near the frame.
            const TPoint home = places[static_cast<std::size_t>(order[k])];
            if (!dragTo(order[k], TPoint{place.X + (place.X > home.X ? 2 - tolerance : tolerance - 2),
                                         place.Y + (place.Y > home.Y ? -tolerance / 2 : tolerance / 2)}))
                return false;
        }
        Run->Frames(2);
        const PuzzleRules::TBoard& rules = game->Rules();
        for (const std::int32_t piece : order) {
            if (rules.At(piece).Group != rules.At(first).Group || rules.At(left).Group == rules.At(first).Group)
                return false;
            EXPECT_LT(backShown(placeOf(piece)), 96) << "a stripe where " << rules.At(piece).Name << " belongs";
        }
        // The eight, dragged by the first, into the frame.
        const TPoint home = places[static_cast<std::size_t>(first)];
        return dragTo(first, home) && rules.At(first).X == home.X && rules.At(first).Y == home.Y &&
               rules.At(left).Group != rules.At(first).Group;
    };
    // A fresh game (its start text begun) with all but `left` put together; a deal that joins
    // `left` by chance is dealt again.
    const auto fresh = [&](std::int32_t left) {
        for (int deal = 0; deal < 5; ++deal) {
            Restart();
            game = std::dynamic_pointer_cast<TPuzzleWidget>(Bench()->HostedGame());
            if (game && putTogether(left))
                return true;
        }
        return false;
    };

    for (std::int32_t left = 0; left < count; ++left) {
        const std::string name = game->Rules().At(left).Name;
        SCOPED_TRACE(name);
        ASSERT_TRUE(fresh(left));
        const TPoint place = placeOf(left);
        std::vector<std::string> faults;
        for (std::int32_t r = tolerance + 1; r <= tolerance + 3; ++r)
            for (std::int32_t dy = -r; dy <= r; ++dy)
                for (std::int32_t dx = -r; dx <= r; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != r)
                        continue;
                    const std::string off = std::to_string(dx) + "," + std::to_string(dy);
                    if (!dragTo(left, TPoint{place.X + dx, place.Y + dy})) {
                        faults.push_back(off + ": not dragged");
                        continue;
                    }
                    const PuzzleRules::TElement& e = game->Rules().At(left);
                    if (game->Rules().IsComplete() || e.X != place.X + dx || e.Y != place.Y + dy)
                        faults.push_back(off + ": joined or moved");
                    else if (const int shown = backShown(place); shown < r * (96 - r))
                        faults.push_back(off + ": only " + std::to_string(shown) + " pixels of the board or frame show");
                }
        EXPECT_EQ(faults, std::vector<std::string>{});
        const std::int32_t t = tolerance;
        for (const TPoint off : {TPoint{0, 0}, TPoint{-t, -t}, TPoint{t, -t}, TPoint{-t, t}, TPoint{t, t}, TPoint{0, -t},
                                 TPoint{0, t}, TPoint{-t, 0}, TPoint{t, 0}}) {
            SCOPED_TRACE(std::to_string(off.X) + "," + std::to_string(off.Y));
            if (off.X != 0 || off.Y != 0) {
                ASSERT_TRUE(fresh(left));
            }
            const TPoint to = placeOf(left);
            ASSERT_TRUE(dragTo(left, TPoint{to.X + off.X, to.Y + off.Y}));
            EXPECT_TRUE(game->Rules().IsComplete());
            ASSERT_TRUE(Run->FramesUntil([&] { return Bench()->Status() == TBenchStatus::bs_Won; }, 60));
            Run->Frames(30);
            // The finished picture slid into its frame: no stripe where the left-out piece belongs
            // (a stray pixel of the picture may have the frame's colour).
            EXPECT_LT(backShown(places[static_cast<std::size_t>(left)]), 96);
        }
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// Every piece fits only its own place: laid in the frame with any two pieces swapped, or two
// columns, or two rows, the drawn picture breaks plainly along some cut; laid as the goal, its cuts
// are thin seams and the goal drawn over the frame is that picture, small. Each layout is laid by
// drags on a fresh deal (dealt again when a piece stays covered).
TEST_F(DemoBenchPuzzles, EverySwapOfPiecesColumnsOrRowsBreaksTheDrawnPicture)
{
    Diagnostics::TCapture capture;
    OpenGame("button_game_jigsaw");
    std::vector<std::vector<std::int32_t>> layouts;
    const std::vector<std::int32_t> goal{0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (std::int32_t a = 0; a < 9; ++a)
        for (std::int32_t b = a + 1; b < 9; ++b) {
            std::vector<std::int32_t> at = goal;
            std::swap(at[static_cast<std::size_t>(a)], at[static_cast<std::size_t>(b)]);
            layouts.push_back(at);
        }
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
        std::vector<std::int32_t> columns = goal, rows = goal;
        for (std::int32_t k = 0; k < 3; ++k) {
            std::swap(columns[static_cast<std::size_t>(3 * k + a)], columns[static_cast<std::size_t>(3 * k + b)]);
            std::swap(rows[static_cast<std::size_t>(3 * a + k)], rows[static_cast<std::size_t>(3 * b + k)]);
        }
        layouts.push_back(columns);
        layouts.push_back(rows);
    }
    layouts.push_back(goal);
    for (const std::vector<std::int32_t>& at : layouts) {
        std::string name;
        for (const std::int32_t k : at)
            name += std::to_string(k);
        SCOPED_TRACE(name);
        bool laid = false;
        for (int deal = 0; deal < 5 && !laid; ++deal) {
            Restart();
            auto game = std::dynamic_pointer_cast<TPuzzleWidget>(Bench()->HostedGame());
            ASSERT_TRUE(game);
            laid = JigsawLaidInFrame(*Run, *game, at);
        }
        ASSERT_TRUE(laid);
        auto game = std::dynamic_pointer_cast<TPuzzleWidget>(Bench()->HostedGame());
        Run->Frames(30);
        if (at == goal) {
            EXPECT_TRUE(game->Rules().IsComplete());
            EXPECT_LE(JigsawWorstCut(*Run, *game), 0.1);
            EXPECT_LE(JigsawGoalUnlike(*Run, *game), 0.03);
        } else {
            EXPECT_FALSE(game->Rules().IsComplete());
            EXPECT_GE(JigsawWorstCut(*Run, *game), 0.25);
        }
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoBenchPuzzles, DealsOfTheJigsawSeenFromTheFrame)
{
    OpenGame("button_game_jigsaw");
    const int deals = 1000;
    int hidden = 0, wholly = 0;
    for (int deal = 0; deal < deals; ++deal) {
        Restart();
        Run->Frames(2);
        auto game = std::dynamic_pointer_cast<TPuzzleWidget>(Bench()->HostedGame());
        ASSERT_TRUE(game);
        EXPECT_GE(SceneShownShare(Run->Engine(), game->GetWidget("goal")), 0.99) << deal;
        bool quarter = false, whole = false;
        for (std::int32_t k = 0; k < game->Rules().Count(); ++k) {
            const double seen = SceneShownShare(Run->Engine(), game->GetWidget(game->Rules().At(k).Name));
            quarter = quarter || seen < 0.75;
            whole = whole || seen <= 0.0;
        }
        hidden += quarter;
        wholly += whole;
    }
    RecordProperty("deals_with_a_piece_a_quarter_hidden", hidden);
    RecordProperty("deals_with_a_piece_wholly_hidden", wholly);
    EXPECT_LE(hidden * 100, deals * 99);
    EXPECT_LE(wholly * 100, deals * 2);
}

TEST_F(DemoBenchPuzzles, SlidingTilesAreSolvedByClicksThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    OpenGame("button_game_tiles");
    auto game = std::dynamic_pointer_cast<T15PuzzleWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetState(), S::sIDLE);
    // Every tile widget stands in its cell: the shuffle's exchanges have placed them.
    auto ExpectTilesInTheirCells = [&] {
        for (std::int32_t x = 0; x < 3; ++x) {
            for (std::int32_t y = 0; y < 3; ++y) {
                IWidgetPtr tile = game->GetWidget(game->Rules().At(TPoint{x, y}).Name);
                ASSERT_TRUE(tile);
                EXPECT_EQ((TPoint{RoundHalfEven32(tile->GetAnchorLeft()), RoundHalfEven32(tile->GetAnchorTop())}),
                          game->CellPos(TPoint{x, y})) << tile->GetName();
            }
        }
    };
    Run->Frames(2);
    ExpectTilesInTheirCells();
    const std::vector<int> clicks = BenchMoves::SolveTiles(BenchMoves::TilesState(game->Rules()));
    ASSERT_LT(clicks.size(), 40u);
    for (const int tile : clicks) {
        ASSERT_FALSE(game->GetWin());
        Run->ClickWidget(game->GetName() + "/tile_" + std::to_string(tile));
        EXPECT_EQ(game->GetState(), S::sMOVE) << tile;
        ASSERT_TRUE(Run->FramesUntil([&] { return game->GetState() != S::sMOVE; }, 100)) << tile;
    }
    EXPECT_EQ(game->GetState(), S::sFIN);
    EXPECT_GT(clicks.size(), 1u);
    ExpectTilesInTheirCells();
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);
    RestartAndSkip();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
