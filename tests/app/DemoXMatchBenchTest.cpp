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
#include "tests/app/moves/XMatchMoves.h"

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
    // Empty when a ring is drawn over each piece the cell can swap with and over no other.
    std::string RingsAround(TXMatchWidget& game, std::int32_t cell) const
    {
        std::string faults;
        const auto& cells = game.Rules().Cells;
        std::set<std::pair<double, double>> wanted, ringed;
        for (const XMatchRules::TLink& link : cells[cell].Links)
            wanted.insert({cells[link.Cell].AnchorLeft, cells[link.Cell].AnchorTop});
        for (const IWidgetPtr& ring : Children(game, "neighbour_")) {
            ringed.insert({ring->GetAnchorLeft(), ring->GetAnchorTop()});
            faults += SceneDrawnShare(*Run, ring, ring->GetName(), 0.9);
        }
        if (ringed != wanted)
            faults += std::to_string(ringed.size()) + " rings, not over the " + std::to_string(wanted.size()) +
                      " neighbours of cell " + std::to_string(cell) + "; ";
        return faults;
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

// A selected piece rings the neighbours it can swap with, the rings follow the selection and go with
// the swap; a swap that makes no row is crossed out where the piece went and said beside the board.
TEST_F(XMatchBench, ASelectionRingsItsNeighboursAndARefusedSwapIsCrossedOut)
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

    EXPECT_TRUE(Children(*game, "neighbour_").empty());
    Run->ClickWidget(path + cells[far].Piece.Widget);
    Run->Frames(2);
    EXPECT_EQ(RingsAround(*game, far), "");
    // A piece that is no neighbour takes the selection and its rings.
    Run->ClickWidget(path + cells[a].Piece.Widget);
    Run->Frames(2);
    EXPECT_EQ(RingsAround(*game, a), "");

    const std::string moved = cells[a].Piece.Widget;
    Run->ClickWidget(path + cells[b].Piece.Widget);
    Run->Frames(1);
    EXPECT_TRUE(Children(*game, "neighbour_").empty()) << "the rings go with the swap";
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

    // A swap that makes a row leaves no ring behind.
    const auto [c, d] = BenchMoves::XMatchFindSwap(game->Rules());
    ASSERT_GE(c, 0);
    Run->ClickWidget(path + cells[c].Piece.Widget);
    Run->ClickWidget(path + cells[d].Piece.Widget);
    ASSERT_TRUE(Run->FramesUntil([&] { return Waiting(*game); }, 1000));
    EXPECT_TRUE(Children(*game, "neighbour_").empty());
    EXPECT_TRUE(Children(*game, "refused_").empty());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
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
