// The jigsaw's pieces laid in its frame by drags on their drawn selves, in any order, and the
// picture they make there read from the frame.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "minigames/PuzzleWidget.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/moves/JigsawMoves.h"
#include "tests/support/CutBreak.h"

// The screen point of the finished picture's top left in the frame.
inline TPoint JigsawPictureOnScreen(TPuzzleWidget& game)
{
    const PuzzleRules::TBoard& rules = game.Rules();
    const std::int32_t anchor = rules.GetElementNo("piece_0");
    const PuzzleRules::TElement& piece = rules.At(anchor);
    const TPoint centre = WidgetScreenCentre(game.GetWidget(piece.Name));
    const TPoint place = BenchMoves::JigsawPlaces(game, anchor)[static_cast<std::size_t>(anchor)];
    return TPoint{centre.X - 48 - piece.X + place.X, centre.Y - 48 - piece.Y + place.Y};
}

// Piece k dragged, by a point the game gives to it, onto the place of piece at[k] in the finished
// picture; a piece lying under others is taken on a later pass, once they have moved. False unless
// every piece ends on its place.
inline bool JigsawLaidInFrame(TDemoRun& run, TPuzzleWidget& game, const std::vector<std::int32_t>& at)
{
    const PuzzleRules::TBoard& rules = game.Rules();
    const std::vector<TPoint> places = BenchMoves::JigsawPlaces(game, rules.GetElementNo("piece_0"));
    const auto target = [&](std::int32_t k) { return places[static_cast<std::size_t>(at[static_cast<std::size_t>(k)])]; };
    const auto onPlace = [&](std::int32_t k) {
        return rules.At(k).X == target(k).X && rules.At(k).Y == target(k).Y;
    };
    for (int pass = 0; pass < 4; ++pass)
        for (std::int32_t k = 0; k < rules.Count(); ++k) {
            if (onPlace(k))
                continue;
            const PuzzleRules::TElement& piece = rules.At(k);
            const TPoint from =
                BenchMoves::JigsawGrabPoint(game, piece.Name, WidgetScreenCentre(game.GetWidget(piece.Name)));
            if (from.X < 0)
                continue;
            run.QueueDrag(from, TPoint{from.X + target(k).X - piece.X, from.Y + target(k).Y - piece.Y});
            if (!run.FramesUntil([&] { return run.InputDone() && !game.IsDragging(); }, 50))
                return false;
        }
    for (std::int32_t k = 0; k < rules.Count(); ++k)
        if (!onPlace(k))
            return false;
    return true;
}

// How plainly the worst of the twelve inner cuts of the picture drawn in the frame shows (see
// CutBreak): a picture whose every piece lies beside its true neighbours shows only seams.
inline double JigsawWorstCut(TDemoRun& run, TPuzzleWidget& game)
{
    const TPoint picture = JigsawPictureOnScreen(game);
    const auto rgb = [&](std::int32_t x, std::int32_t y) {
        const TRGBQuad p = SceneFramePixel(run.Engine(), TPoint{x, y});
        return std::array<int, 3>{p.rgbRed, p.rgbGreen, p.rgbBlue};
    };
    double worst = 0;
    for (std::int32_t cut = 1; cut < 3; ++cut)
        for (std::int32_t band = 0; band < 3; ++band) {
            const std::int32_t x = picture.X + 96 * cut, y = picture.Y + 96 * cut;
            const std::int32_t bandX = picture.X + 96 * band, bandY = picture.Y + 96 * band;
            worst = std::max(worst, CutBreak(96, [&](int i) { return rgb(x - 1, bandY + i); },
                                             [&](int i) { return rgb(x, bandY + i); }));
            worst = std::max(worst, CutBreak(96, [&](int i) { return rgb(bandX + i, y - 1); },
                                             [&](int i) { return rgb(bandX + i, y); }));
        }
    return worst;
}

// The goal drawn beside the board against the picture drawn in the frame: the share of the goal's
// pixels that differ (channels summed, by more than 24) from the average of the three by three
// pixels of the picture they stand for.
inline double JigsawGoalUnlike(TDemoRun& run, TPuzzleWidget& game)
{
    const IWidgetPtr goal = game.GetWidget("goal");
    if (!goal)
        return 1;
    const TPoint picture = JigsawPictureOnScreen(game);
    const TPoint centre = WidgetScreenCentre(goal);
    const TPoint corner{centre.X - 48, centre.Y - 48};
    int unlike = 0;
    for (std::int32_t y = 0; y < 96; ++y)
        for (std::int32_t x = 0; x < 96; ++x) {
            std::array<int, 3> sum{};
            for (std::int32_t v = 0; v < 3; ++v)
                for (std::int32_t u = 0; u < 3; ++u) {
                    const TRGBQuad p = SceneFramePixel(run.Engine(), TPoint{picture.X + 3 * x + u, picture.Y + 3 * y + v});
                    sum[0] += p.rgbRed;
                    sum[1] += p.rgbGreen;
                    sum[2] += p.rgbBlue;
                }
            const TRGBQuad g = SceneFramePixel(run.Engine(), TPoint{corner.X + x, corner.Y + y});
            unlike += std::abs(g.rgbRed - sum[0] / 9) + std::abs(g.rgbGreen - sum[1] / 9) +
                          std::abs(g.rgbBlue - sum[2] / 9) > 24;
        }
    return unlike / (96.0 * 96.0);
}
