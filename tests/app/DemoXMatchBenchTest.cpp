// The linked-cell match game on the running demo's bench: played to its targets by clicks whose
// swaps a small solver finds with the game's rules (each selection's mark ending itself), then
// restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "minigames/XMatchWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/XMatchDrawn.h"
#include "tests/app/moves/XMatchMoves.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <set>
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
    // The game's children whose names begin with the prefix.
    std::vector<IWidgetPtr> Children(TXMatchWidget& game, const std::string& prefix) const
    {
        std::vector<IWidgetPtr> found;
        for (int i = 0; i < game.GetWidgets()->GetCount(); ++i) {
            const IWidgetPtr child = game.GetWidgets()->GetItemsI(i);
            if (child->GetName().rfind(prefix, 0) == 0 && !child->GetDead())
                found.push_back(child);
        }
        return found;
    }
    bool Waiting(const TXMatchWidget& game) const
    {
        return game.GetState() == TMiniGameXMatchState::sIDLE || game.GetState() == TMiniGameXMatchState::sWIN;
    }
    bool Living(TXMatchWidget& game, const std::string& name) const
    {
        const IWidgetPtr widget = game.GetWidgets()->GetItemsK(name);
        return widget && !widget->GetDead();
    }
    // Every straight line of three cells that the frame shows (`seen`): two equal steps of a
    // neighbour's distance (sideways or slanting), each line once.
    static std::vector<std::array<std::int32_t, 3>> DrawnLines(const XMatchRules::TBoard& rules,
                                                               const std::vector<bool>& seen)
    {
        std::vector<std::array<std::int32_t, 3>> lines;
        const auto& cells = rules.Cells;
        const std::int32_t n = rules.CellCount();
        for (std::int32_t a = 0; a < n; ++a)
            for (std::int32_t b = 0; b < n; ++b)
                for (std::int32_t c = a + 1; c < n; ++c) {
                    if (b == a || b == c || !seen[a] || !seen[b] || !seen[c])
                        continue;
                    const double dx = cells[b].AnchorLeft - cells[a].AnchorLeft;
                    const double dy = cells[b].AnchorTop - cells[a].AnchorTop;
                    const double step = std::hypot(dx, dy);
                    if (step < 40 || step > 80 || std::abs(cells[c].AnchorLeft - cells[b].AnchorLeft - dx) > 2 ||
                        std::abs(cells[c].AnchorTop - cells[b].AnchorTop - dy) > 2)
                        continue;
                    lines.push_back({a, b, c});
                }
        return lines;
    }
    // The picture each cell shows on the frame, by the piece drawn there ("" for none or unseen).
    std::vector<std::string> Shown(TXMatchWidget& game) const
    {
        const std::vector<bool> seen = XMatchSeenCells(Run->Engine(), game);
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const IWidgetPtr piece = game.GetWidgets()->GetItemsK(game.Rules().Cells[i].Piece.Widget);
            shown.push_back(seen[i] && piece ? VarToStr(piece->GetPropertyValue("resourcename")) : "");
        }
        return shown;
    }
    // The drawn lines of one picture after swapping two cells' pieces.
    static std::vector<std::array<std::int32_t, 3>> LinesAfterSwap(const XMatchRules::TBoard& rules,
                                                                   std::vector<std::string> shown, std::int32_t a,
                                                                   std::int32_t b)
    {
        std::swap(shown[a], shown[b]);
        std::vector<std::array<std::int32_t, 3>> made;
        std::vector<bool> seen;
        for (const std::string& picture : shown)
            seen.push_back(!picture.empty());
        for (const auto& line : DrawnLines(rules, seen))
            if (!shown[line[0]].empty() && shown[line[0]] == shown[line[1]] && shown[line[1]] == shown[line[2]])
                made.push_back(line);
        return made;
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

// Each legend's count, as drawn, goes down with the pieces of its colour that explode, on the
// quiet board that follows the move (not a move later), and the counts left are what the game
// still wants.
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
    std::vector<std::int32_t> shownLeft;
    for (const auto& element : elements)
        shownLeft.push_back(element.Target);
    for (int moves = 0; !allScored() && game->GetState() != TMiniGameXMatchState::sWIN && moves < 40; ++moves) {
        const auto [a, b] = BenchMoves::XMatchFindSwap(game->Rules());
        ASSERT_GE(a, 0);
        Run->ClickWidget(path + game->Rules().Cells[a].Piece.Widget);
        Run->ClickWidget(path + game->Rules().Cells[b].Piece.Widget);
        ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 1000)) << moves;
        Run->Frames(3);
        // The quiet board's legends: a count that changed is drawn changed now.
        for (std::size_t i = 0; i < legends.size(); ++i) {
            SCOPED_TRACE(std::string(colours[i]) + " after move " + std::to_string(moves));
            const std::int32_t left = std::max(0, elements[i].Target - elements[i].Collected);
            EXPECT_EQ(VarToStr(legends[i]->GetPropertyValue("text")), std::to_string(left));
            const std::vector<std::uint32_t> now = Drawn(legends[i]);
            EXPECT_EQ(now != before[i], left != shownLeft[i]);
            before[i] = now;
            shownLeft[i] = left;
        }
    }
    EXPECT_TRUE(allScored() || game->GetState() == TMiniGameXMatchState::sWIN);
}

// A selection moves to a piece that is no neighbour; a swap that makes no row is crossed out where the
// piece went and said beside the board, and the pieces go back.
TEST_F(XMatchBench, ASelectionMovesAndARefusedSwapIsCrossedOut)
{
    ASSERT_TRUE(StartToMain());
    Diagnostics::TCapture capture;
    ASSERT_TRUE(EnterBenchOn("button_game_xmatch"));
    auto game = Game();
    ASSERT_TRUE(game);
    ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 200));
    const std::string path = game->GetName() + "/";
    const auto& cells = game->Rules().Cells;
    // A swap between two playing cells that makes no row; a third cell linked to neither.
    std::int32_t a = -1, b = -1, far = -1;
    for (std::int32_t i = 0; i < game->Rules().CellCount() && a < 0; ++i) {
        for (const XMatchRules::TLink& link : cells[i].Links) {
            if (cells[i].Respawn || cells[link.Cell].Respawn)
                continue;
            XMatchRules::TBoard trial = game->Rules();
            trial.SwitchBlip(i, link.Cell);
            if (!trial.MarkLine()) {
                a = i;
                b = link.Cell;
                break;
            }
        }
    }
    ASSERT_GE(a, 0);
    for (std::int32_t i = 0; i < game->Rules().CellCount() && far < 0; ++i)
        if (i != a && !game->Rules().Linked(a, i) && !cells[i].Respawn)
            far = i;
    ASSERT_GE(far, 0);

    Run->ClickWidget(path + cells[far].Piece.Widget);
    Run->Frames(2);
    EXPECT_EQ(game->GetFirstCell(), far);
    // A piece that is no neighbour takes the selection.
    Run->ClickWidget(path + cells[a].Piece.Widget);
    Run->Frames(2);
    EXPECT_EQ(game->GetFirstCell(), a);

    const std::string moved = cells[a].Piece.Widget;
    Run->ClickWidget(path + cells[b].Piece.Widget);
    Run->Frames(1);
    ASSERT_TRUE(Run->FramesUntil([&] { return !Children(*game, "refused_").empty(); }, 100));
    const IWidgetPtr refused = Children(*game, "refused_").front();
    const IWidgetPtr cross = refused->GetWidget("mark");
    ASSERT_TRUE(cross);
    EXPECT_EQ(cross->GetAnchorLeft(), cells[b].AnchorLeft);
    EXPECT_EQ(cross->GetAnchorTop(), cells[b].AnchorTop);
    // The pointer that made the swap stands on the cross: it moves off to let the whole cross be seen.
    Run->MoveTo(TPoint{40, 40});
    EXPECT_EQ(SceneDrawnShare(*Run, cross, "the cross", 0.9), "");
    EXPECT_EQ(HiddenGlyph(*Run, refused->GetWidget("say")), "");
    ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 200));
    EXPECT_EQ(cells[a].Piece.Widget, moved) << "the pieces went back";
    EXPECT_EQ(game->GetFirstCell(), -1);
    EXPECT_TRUE(Run->FramesUntil([&] { return Children(*game, "refused_").empty(); }, 300)) << "the cross ends";

    // A swap that makes a row is not crossed out.
    const auto [c, d] = BenchMoves::XMatchFindSwap(game->Rules());
    ASSERT_GE(c, 0);
    Run->ClickWidget(path + cells[c].Piece.Widget);
    Run->ClickWidget(path + cells[d].Piece.Widget);
    ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 1000));
    EXPECT_TRUE(Children(*game, "refused_").empty());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// Every cell a player sees is an ordinary cell (the respawn row lies under the band above the board),
// and every straight line of three the frame shows, in each of its three directions and its top row
// included, is a line to the game: three pieces of one kind there and nothing else make a line, and
// exactly its three cells burst.
TEST_F(XMatchBench, EveryStraightLineOfThreeTheBoardDrawsIsALine)
{
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_xmatch"));
    auto game = Game();
    ASSERT_TRUE(game);
    ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 200));
    const XMatchRules::TBoard& rules = game->Rules();
    const std::vector<bool> seen = XMatchSeenCells(Run->Engine(), *game);
    double top = 1e9;
    for (std::int32_t i = 0; i < rules.CellCount(); ++i) {
        EXPECT_EQ(seen[i], !rules.Cells[i].Respawn) << "cell " << i;
        if (seen[i])
            top = std::min(top, rules.Cells[i].AnchorTop);
    }
    const auto lines = DrawnLines(rules, seen);
    EXPECT_GE(lines.size(), 20u);
    std::set<std::pair<long, long>> directions;
    bool topRow = false;
    for (const auto& line : lines) {
        SCOPED_TRACE("cells " + std::to_string(line[0]) + ", " + std::to_string(line[1]) + ", " +
                     std::to_string(line[2]));
        // Rows lie 57 or 58 px apart: a direction is its step to the nearest 10 px.
        directions.insert({std::lround((rules.Cells[line[1]].AnchorLeft - rules.Cells[line[0]].AnchorLeft) / 10),
                           std::lround((rules.Cells[line[1]].AnchorTop - rules.Cells[line[0]].AnchorTop) / 10)});
        topRow = topRow || (rules.Cells[line[0]].AnchorTop == top && rules.Cells[line[2]].AnchorTop == top);
        XMatchRules::TBoard trial = rules;
        for (std::int32_t i = 0; i < trial.CellCount(); ++i)
            trial.Cells[i].Piece.Group = 100 + i;
        for (const std::int32_t cell : line)
            trial.Cells[cell].Piece.Group = 0;
        EXPECT_TRUE(trial.MarkLine());
        for (std::int32_t i = 0; i < trial.CellCount(); ++i)
            EXPECT_EQ(trial.Cells[i].Mark, std::count(line.begin(), line.end(), i) ? -1 : 0) << "cell " << i;
    }
    EXPECT_EQ(directions.size(), 3u);
    EXPECT_TRUE(topRow);
}

// By mouse on the dealt board: a swap that makes three of a kind along the top row, or along a
// slanting line, is taken and its three pieces burst; a swap that makes no drawn line is refused
// and the pieces go back.
TEST_F(XMatchBench, ASwapMakingAnyDrawnLineBurstsAndOneMakingNoneGoesBack)
{
    ASSERT_TRUE(StartToMain());
    Diagnostics::TCapture capture;
    ASSERT_TRUE(EnterBenchOn("button_game_xmatch"));
    struct TCase {
        const char* Label;
        // Which of the lines a swap makes is the one wanted; none wanted: the swap must make none.
        std::function<bool(const XMatchRules::TBoard&, const std::array<std::int32_t, 3>&)> Wanted;
    };
    // The top row the player sees.
    const auto top = [](const XMatchRules::TBoard& rules) {
        double top = 1e9;
        for (const XMatchRules::TCell& cell : rules.Cells)
            if (!cell.Respawn)
                top = std::min(top, cell.AnchorTop);
        return top;
    };
    const TCase cases[] = {
        {"the top row",
         [&](const XMatchRules::TBoard& r, const std::array<std::int32_t, 3>& l) {
             return r.Cells[l[0]].AnchorTop == top(r) && r.Cells[l[2]].AnchorTop == top(r);
         }},
        {"a slanting line",
         [](const XMatchRules::TBoard& r, const std::array<std::int32_t, 3>& l) {
             return r.Cells[l[0]].AnchorTop != r.Cells[l[1]].AnchorTop;
         }},
        {"no line", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        std::shared_ptr<TXMatchWidget> game;
        std::int32_t a = -1, b = -1;
        std::array<std::int32_t, 3> line{};
        // Deals until one offers such a swap between a piece and a neighbour.
        for (int deal = 0; deal < 100 && a < 0; ++deal) {
            if (deal > 0) {
                Restart();
            }
            game = Game();
            ASSERT_TRUE(game);
            ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 200));
            const auto& rules = game->Rules();
            const std::vector<std::string> shown = Shown(*game);
            for (std::int32_t i = 0; i < rules.CellCount() && a < 0; ++i)
                for (const XMatchRules::TLink& link : rules.Cells[i].Links) {
                    if (shown[i].empty() || shown[link.Cell].empty())
                        continue;
                    const auto made = LinesAfterSwap(rules, shown, i, link.Cell);
                    const auto wanted = std::find_if(made.begin(), made.end(), [&](const auto& l) { return c.Wanted && c.Wanted(rules, l); });
                    if (c.Wanted ? wanted != made.end() : made.empty()) {
                        a = i;
                        b = link.Cell;
                        if (c.Wanted)
                            line = *wanted;
                        break;
                    }
                }
        }
        ASSERT_GE(a, 0) << "no deal offered such a swap";
        const auto& cells = game->Rules().Cells;
        const std::string path = game->GetName() + "/";
        const std::string pieceA = cells[a].Piece.Widget, pieceB = cells[b].Piece.Widget;
        // The pieces that stand on the line once the two have changed places.
        std::vector<std::string> onLine;
        for (const std::int32_t cell : line)
            onLine.push_back(cell == a ? pieceB : cell == b ? pieceA : cells[cell].Piece.Widget);
        Run->ClickWidget(path + pieceA);
        Run->ClickWidget(path + pieceB);
        bool refused = false;
        const auto burst = [&] {
            refused = refused || !Children(*game, "refused_").empty();
            return std::none_of(onLine.begin(), onLine.end(), [&](const std::string& n) { return Living(*game, n); });
        };
        if (c.Wanted) {
            EXPECT_TRUE(Run->FramesUntil(burst, 300)) << "the line's pieces burst";
            EXPECT_FALSE(refused);
        } else {
            EXPECT_TRUE(Run->FramesUntil([&] { return !Children(*game, "refused_").empty(); }, 100)) << "refused";
        }
        ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 1000));
        if (!c.Wanted) {
            EXPECT_EQ(cells[a].Piece.Widget, pieceA) << "the pieces went back";
            EXPECT_EQ(cells[b].Piece.Widget, pieceB);
        }
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// On the drawn frame, each cell shows one piece picture: on the first deal, on many seeded deals
// after Restart, and on the quiet board after each of a few swaps and their cascades.
// How many pixels of the board as presented differ from a whole fresh draw of the game: the window
// repaints only what changed, so a piece left drawn where nothing repainted it shows here.
int StaleBoardPixels(const TDemoRun& run, TXMatchWidget& game)
{
    const auto engine = run.Engine();
    const ISurfacePtr& screen = engine->GetScreenSurface();
    ISurfacePtr fresh = engine->CreateSurface();
    fresh->SetSize(screen->GetWidth(), screen->GetHeight());
    EngineGame(engine)->Draw(fresh, engine->GetShiftLeft(), engine->GetShiftTop());
    TRect bounds;
    game.GetBoundRect(bounds);
    const TPoint origin = game.ScreenToWidget(TPoint{0, 0});
    int stale = 0;
    for (int y = bounds.Top - origin.Y; y < bounds.Bottom - origin.Y; ++y)
        for (int x = bounds.Left - origin.X; x < bounds.Right - origin.X; ++x) {
            const TRGBQuad p = screen->GetPixel(x + engine->GetShiftLeft(), y + engine->GetShiftTop());
            const TRGBQuad q = fresh->GetPixel(x + engine->GetShiftLeft(), y + engine->GetShiftTop());
            stale += p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue;
        }
    return stale;
}

TEST_F(XMatchBench, EachCellShowsOnePieceOverDealsCascadesAndRestarts)
{
    ASSERT_TRUE(StartToMain());
    Diagnostics::TCapture capture;
    ASSERT_TRUE(EnterBenchOn("button_game_xmatch"));
    for (unsigned seed = 0; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (seed > 0) {
            SetGlobalRandom(std::make_shared<TRandom>(seed));
            Restart();
        }
        auto game = Game();
        ASSERT_TRUE(game);
        ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 200));
        // The pointer off the board, so it covers no piece.
        Run->MoveTo(TPoint{40, 40});
        Run->Frames(2);
        EXPECT_EQ(XMatchOnePiecePerCell(Run->Engine(), *game), "") << "dealt";
        EXPECT_EQ(StaleBoardPixels(*Run, *game), 0) << "dealt";
        const std::string path = game->GetName() + "/";
        for (int move = 0; move < (seed % 4 == 0 ? 4 : 1) && game->GetState() != TMiniGameXMatchState::sWIN; ++move) {
            const auto [a, b] = BenchMoves::XMatchFindSwap(game->Rules());
            ASSERT_GE(a, 0);
            Run->ClickWidget(path + game->Rules().Cells[a].Piece.Widget);
            Run->ClickWidget(path + game->Rules().Cells[b].Piece.Widget);
            ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 1000));
            Run->MoveTo(TPoint{40, 40});
            Run->Frames(2);
            EXPECT_EQ(XMatchOnePiecePerCell(Run->Engine(), *game), "") << "after move " << move;
            EXPECT_EQ(StaleBoardPixels(*Run, *game), 0) << "after move " << move;
        }
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(XMatchBench, LinkedCellsAreWonBySwapsThenRestartedAndSkipped)
{
    ASSERT_TRUE(StartToMain());
    Diagnostics::TCapture capture;
    ASSERT_TRUE(EnterBenchOn("button_game_xmatch"));
    auto game = Game();
    ASSERT_TRUE(game);
    // Nineteen cells on the board and four respawn cells above it.
    EXPECT_EQ(game->Rules().CellCount(), 23);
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

    Restart();
    game = Game();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().Elements[0].Collected, 0);
    ASSERT_NO_FATAL_FAILURE(SkipWhilePlaying());

    Run->ClickWidget("button_back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
