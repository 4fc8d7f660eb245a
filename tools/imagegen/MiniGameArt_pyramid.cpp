/*
 * Paints the pyramid and shell game pictures from plain shapes in code and hands them over as PNG
 * data. Each painter builds its own canvas and returns it, so the painters share no state and may
 * run in any order. Inside a painter the order counts, because later shapes are laid over earlier
 * ones. The one public function encodes the canvases and appends them under fixed paths.
 */
#include "tools/imagegen/MiniGameArt_pyramid.h"

#include <string>

#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"

namespace {

// A stone piece of the pyramid: a rounded slab with a lit top edge, narrower at the top by `taper`.
TCanvas PaintStone(int width, int height, TColor light, TColor dark, float taper)
{
    TCanvas c(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A 96 by 24 slab with taper 6 runs from x 6 to 90 at the top and from 1 to 95 at the bottom.
    c.FillPolygon({{taper, 1}, {w - taper, 1}, {w - 1, h - 1}, {1, h - 1}},
                  TPaint::Linear({0, 0}, light, {0, h}, dark));
    c.DrawLine(taper + 2, 3, w - taper - 2, 3, 2, TPaint(0x80FFFFFFu));
    c.DrawLine(2, h - 2, w - 2, h - 2, 2, TPaint(0x60000000u));
    return c;
}

TCanvas PaintCrown()
{
    TCanvas c(64, 40);
    c.FillPolygon({{4, 38}, {60, 38}, {56, 12}, {44, 24}, {32, 4}, {20, 24}, {8, 12}},
                  TPaint::Linear({0, 4}, 0xFFFFE8A0u, {0, 38}, 0xFFB07A20u));
    c.FillCircle(32, 8, 4, TPaint(0xFFD03040u));
    return c;
}

TCanvas PaintTrash()
{
    TCanvas c(64, 64);
    // The lid starts at y 8 and is 8 high, so it ends at 16, just where this body begins.
    c.FillRoundRect(12, 16, 40, 44, 5, TPaint::Linear({0, 16}, 0xFF9AA4B0u, {0, 60}, 0xFF4A5460u));
    c.FillRoundRect(6, 8, 52, 8, 3, TPaint(0xFF6A7480u));
    c.FillRoundRect(24, 2, 16, 8, 3, TPaint(0xFF6A7480u));
    for (float x : {22.0f, 32.0f, 42.0f})
        c.DrawLine(x, 22, x, 54, 3, TPaint(0x80202830u));
    return c;
}

TCanvas PaintShellCup()
{
    TCanvas c(96, 96);
    c.FillPolygon({{28, 6}, {68, 6}, {88, 90}, {8, 90}}, TPaint::Linear({8, 0}, 0xFFE05848u, {88, 0}, 0xFF902818u));
    // The ellipse spans x 8 to 88, the same as the cup's lower edge, and so rounds off its flat
    // bottom.
    c.FillEllipse(48, 90, 40, 5, TPaint(0xFF701808u));
    c.DrawLine(36, 14, 24, 80, 4, TPaint(0x70FFFFFFu));
    return c;
}

TCanvas PaintBall()
{
    TCanvas c(32, 32);
    c.FillCircle(16, 16, 14, TPaint::Radial({12, 11}, 16, 0xFFFFFFFFu, 0xFF2060C0u));
    return c;
}

}  // namespace

void AddPyramidShellArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    png("data/images/minigames/pyramid_crown.png", PaintCrown());
    png("data/images/minigames/pyramid_slab.png", PaintStone(96, 24, 0xFFE8D8B0u, 0xFFA89070u, 6));
    png("data/images/minigames/pyramid_block.png", PaintStone(128, 32, 0xFFD8C098u, 0xFF987850u, 8));
    png("data/images/minigames/pyramid_base.png", PaintStone(160, 32, 0xFFC8A880u, 0xFF886040u, 10));
    png("data/images/minigames/pyramid_trash.png", PaintTrash());
    png("data/images/minigames/shell_cup.png", PaintShellCup());
    png("data/images/minigames/shell_ball.png", PaintBall());
}
