/*
 * Paints the gathering game's gems, shells and reset sign and appends them as PNG files. Gems and
 * shells are laid out in 64-unit coordinates and multiplied by a factor taken from the wanted
 * size, so the large and small pictures share one set of numbers. A table supplies each element's
 * name, shape and two colours.
 */
#include "tools/imagegen/MiniGameArt_gathering.h"

#include <cmath>
#include <string>

#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"

namespace {

// Points drawn on a 64 × 64 grid, scaled to a picture `size` wide.
TContour Scaled(const TContour& points, float k)
{
    TContour out;
    for (const TPointF& p : points)
        out.push_back({p.x * k, p.y * k});
    return out;
}

// A cut gem of the first group: an octagon lit from the top left with a bright table facet.
TCanvas PaintGem(int size, TColor light, TColor dark)
{
    // The factor is 1 for a 64 px picture and 0.625 for a 40 px one; line widths and gradient
    // points must be scaled by it too, or the small picture would look different.
    const float k = static_cast<float>(size) / 64.0f;
    TCanvas c(size, size);
    TContour outline;
    for (int i = 0; i < 8; ++i) {
        // The start of 22.5 degrees turns the octagon so that flat sides, not corners, face up,
        // down, left and right.
        const float a = static_cast<float>(M_PI) / 8.0f + static_cast<float>(i) * static_cast<float>(M_PI) / 4.0f;
        outline.push_back({32.0f + 28.0f * std::cos(a), 32.0f + 28.0f * std::sin(a)});
    }
    c.FillPolygon(Scaled(outline, k), TPaint::Linear({8 * k, 8 * k}, light, {56 * k, 56 * k}, dark));
    // The first point is repeated at the end so that the stroke drawn along it below returns to
    // its start.
    const TContour table{{22, 16}, {42, 16}, {48, 30}, {32, 40}, {16, 30}, {22, 16}};
    c.FillPolygon(Scaled(table, k), TPaint(ScaleColor(light, 1.25f)));
    c.DrawPolyline(Scaled(table, k), 1.5f * k, TPaint(0x60FFFFFFu));
    return c;
}

// A scallop shell of the second group: a fan of ribs over a small hinge.
TCanvas PaintShell(int size, TColor light, TColor dark)
{
    const float k = static_cast<float>(size) / 64.0f;
    TCanvas c(size, size);
    TContour fan{{32, 58}};
    for (int i = 0; i <= 12; ++i) {
        // Angles run from 198 to 342 degrees, the upper side since y grows downwards. The middle
        // point, i = 6, lies straight up at y = 50 - 30 × 1.4 = 8.
        const float a = static_cast<float>(M_PI) * (1.1f + 0.8f * static_cast<float>(i) / 12.0f);
        // Alternating radii make the scalloped edge: seven tips with six notches between them.
        const float r = i % 2 == 0 ? 30.0f : 27.0f;
        fan.push_back({32.0f + r * std::cos(a), 50.0f + r * std::sin(a) * 1.4f});
    }
    c.FillPolygon(Scaled(fan, k), TPaint::Radial({32 * k, 50 * k}, 40 * k, light, dark));
    // Steps 0 and 6 would fall on the fan's outer edges, so they are left out. Rib i points at fan
    // point 2i, which is a tip, and its radius of 26 ends inside the edge.
    for (int i = 1; i < 6; ++i) {
        const float a = static_cast<float>(M_PI) * (1.1f + 0.8f * static_cast<float>(i) / 6.0f);
        c.DrawLine(32 * k, 54 * k, (32.0f + 26.0f * std::cos(a)) * k, (50.0f + 26.0f * std::sin(a) * 1.4f) * k,
                   1.5f * k, TPaint(0x50000000u));
    }
    // Drawn last to cover the point at (32, 54) where the ribs meet.
    c.FillRoundRect(24 * k, 52 * k, 16 * k, 8 * k, 3 * k, TPaint(dark));
    return c;
}

// The reset sign: a round arrow on a dark disc.
TCanvas PaintReset()
{
    TCanvas c(64, 64);
    c.FillCircle(32, 32, 30, TPaint(0xFF38444Eu));
    TContour arc;
    for (int i = 0; i <= 20; ++i) {
        // Covers 270 degrees clockwise on screen, from 63 degrees at the lower right, round the
        // left and top, to 333 degrees at the right.
        const float a = static_cast<float>(M_PI) * (0.35f + 1.5f * static_cast<float>(i) / 20.0f);
        arc.push_back({32.0f + 17.0f * std::cos(a), 32.0f + 17.0f * std::sin(a)});
    }
    c.DrawPolyline(arc, 6, TPaint(0xFFF0E0B0u));
    // The arc ends near (47, 24), where a clockwise turn heads mostly downwards, so the arrowhead
    // points down.
    const TPointF tip = arc.back();
    c.FillPolygon({{tip.x - 9, tip.y - 2}, {tip.x + 9, tip.y - 2}, {tip.x, tip.y + 10}}, TPaint(0xFFF0E0B0u));
    return c;
}

}  // namespace

void AddGatheringArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    struct TArt {
        const char* name;
        bool gem;
        TColor light, dark;
    };
    const TArt arts[] = {
        {"gem_red", true, 0xFFFF7070u, 0xFF901820u},      {"gem_green", true, 0xFF80F090u, 0xFF1C7030u},
        {"gem_blue", true, 0xFF80B0FFu, 0xFF203C98u},     {"shell_gold", false, 0xFFFFF0B0u, 0xFFC08A30u},
        {"shell_pink", false, 0xFFFFD8E0u, 0xFFC06080u},  {"shell_violet", false, 0xFFE8D0FFu, 0xFF7048A8u},
    };
    // Each element large (source and gathered pictures) and small (task displays).
    for (const TArt& art : arts)
        for (const int size : {64, 40}) {
            // The 64 px picture has the plain name, as in gather_gem_red.png, and the 40 px one
            // becomes gather_gem_red_small.png.
            const std::string path = std::string("data/images/minigames/gather_") + art.name +
                                     (size == 64 ? "" : "_small") + ".png";
            png(path, art.gem ? PaintGem(size, art.light, art.dark) : PaintShell(size, art.light, art.dark));
        }
    png("data/images/minigames/gather_reset.png", PaintReset());
}
