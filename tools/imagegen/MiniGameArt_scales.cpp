/*
 * Paints the parts of a pair of scales, its fruit and its weights, and appends them to the
 * caller's list as PNG data. The moving parts are separate pictures, so fixed points inside them,
 * such as the pan's hook, matter to whoever places them. Baskets and piles share one layout
 * routine each and take the fruit as a function pointer. Painting order decides what hides what,
 * as when the basket covers the lower part of its fruit.
 */
#include "tools/imagegen/MiniGameArt_scales.h"

#include <cmath>
#include <string>

#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"
#include "tools/imagegen/PixelFont.h"

namespace {

const TColor Brass = 0xFFD8B050u;
const TColor BrassDark = 0xFF8A6420u;

TCanvas PaintBeam()
{
    TCanvas c(440, 20);
    // The bar is 10 high in a picture of 20, which leaves room for the hub of radius 9 at the
    // middle, (220, 10).
    c.FillRoundRect(0, 5, 440, 10, 5, TPaint::Linear({0, 5}, Brass, {0, 15}, BrassDark));
    c.FillCircle(220, 10, 9, TPaint(BrassDark));
    c.FillCircle(220, 10, 4, TPaint(0xFF303030u));
    for (const float x : {6.0f, 434.0f})
        c.FillCircle(x, 10, 5, TPaint(BrassDark));
    return c;
}

TCanvas PaintStand()
{
    TCanvas c(120, 250);
    c.FillRect(52, 0, 16, 230, TPaint::Linear({52, 0}, Brass, {68, 0}, BrassDark));
    // The foot starts at y 226 while the post runs to 230, so the overlap leaves no gap between
    // them.
    c.FillRoundRect(28, 226, 64, 24, 8, TPaint::Linear({0, 226}, 0xFF7A5232u, {0, 250}, 0xFF4A3020u));
    return c;
}

// A shallow pan on two chains from a ring, which hangs by a short hook from (80, 5), the point it hangs
// from on the beam's end; the ring below the beam and the chains long and steep enough that they and
// what lies in the pan stay under the beam at its steepest tilt.
TCanvas PaintPan()
{
    TCanvas c(160, 126);
    c.DrawLine(80, 5, 80, 11, 2, TPaint(BrassDark));
    // Both chains start at y 19, the foot of the ring (centre 15, radius 4). Their lower ends lie
    // inside the pan, which is drawn afterwards and covers them.
    for (const float x : {20.0f, 140.0f})
        c.DrawLine(80, 19, x, 100, 1.5f, TPaint(0xFF9A9080u));
    c.FillRing(80, 15, 4, 4, 2, TPaint(BrassDark));
    c.FillEllipse(80, 106, 78, 18, TPaint::Linear({0, 96}, Brass, {0, 124}, BrassDark));
    c.FillEllipse(80, 100, 70, 8, TPaint(0xFFB08838u));
    return c;
}

// The point (x, y) is the middle of the body, with the stem reaching 15 above it. PaintPile and
// PaintBasket space their fruit by these sizes.
void PaintApple(TCanvas& c, float x, float y)
{
    c.FillCircle(x, y, 11, TPaint::Radial({x - 4, y - 4}, 14, 0xFFFF7060u, 0xFFB01818u));
    c.DrawLine(x, y - 10, x + 2, y - 15, 2, TPaint(0xFF5A3A18u));
}

// Takes the same point as PaintApple, so the two can be swapped in a pile. The body reaches 12
// below y and the stem 15 above.
void PaintPear(TCanvas& c, float x, float y)
{
    c.FillCircle(x, y + 3, 9, TPaint::Radial({x - 3, y}, 12, 0xFFE8F080u, 0xFF8AA020u));
    c.FillCircle(x, y - 5, 6, TPaint::Radial({x - 2, y - 7}, 8, 0xFFE8F080u, 0xFF8AA020u));
    c.DrawLine(x, y - 10, x + 1, y - 15, 2, TPaint(0xFF5A3A18u));
}

using TFruitPainter = void (*)(TCanvas&, float, float);

// `count` pieces heaped in the pan: a row of four, then a row above.
TCanvas PaintPile(int count, TFruitPainter fruit)
{
    TCanvas c(120, 50);
    for (int i = 0; i < count; ++i) {
        // Piece 5 gets row 1 and column 1, so it lies at x 18 + 24 + 12 = 54 and y 18, over the
        // gap between the pieces at 42 and 66. The canvas has height for two rows, eight pieces; a
        // count of 0 leaves it blank.
        const int row = i / 4;
        const int column = i % 4;
        fruit(c, 18.0f + 24.0f * static_cast<float>(column) + 12.0f * static_cast<float>(row),
              36.0f - 18.0f * static_cast<float>(row));
    }
    return c;
}

// A wicker basket heaped with its fruit.
TCanvas PaintBasket(TFruitPainter fruit)
{
    TCanvas c(100, 80);
    // The fruit must come before the wicker, whose front starts at y 36 and hides the lower part
    // of the row at y 30.
    for (int i = 0; i < 4; ++i)
        fruit(c, 20.0f + 20.0f * static_cast<float>(i), 30);
    fruit(c, 40, 16);
    fruit(c, 60, 16);
    c.FillPolygon({{4, 36}, {96, 36}, {84, 78}, {16, 78}}, TPaint::Linear({0, 36}, 0xFFC08850u, {0, 78}, 0xFF7A5028u));
    for (int i = 0; i < 4; ++i)
        c.DrawLine(8 + 2.0f * static_cast<float>(i), 44.0f + 9.0f * static_cast<float>(i),
                   92 - 2.0f * static_cast<float>(i), 44.0f + 9.0f * static_cast<float>(i), 1.5f,
                   TPaint(0x60301808u));
    return c;
}

// A cast-iron weight with its number on it, in a square of `side`.
TCanvas PaintPlummet(int side, const std::string& label)
{
    TCanvas c(side, side);
    const float s = static_cast<float>(side);
    c.FillRing(s / 2, s * 0.18f, s * 0.14f, s * 0.12f, 3, TPaint(0xFF505860u));
    c.FillPolygon({{s * 0.18f, s * 0.28f}, {s * 0.82f, s * 0.28f}, {s * 0.96f, s}, {s * 0.04f, s}},
                  TPaint::Linear({0, 0}, 0xFF98A0A8u, {s, s}, 0xFF404850u));
    // The 60 px weight gets the larger lettering, those of 40 and 48 px the smaller. Rounding the
    // start below keeps the letter cells on whole pixels: "5" at size 2 is 10 wide, so on a side
    // of 40 it starts at x 15.
    const float size = side >= 56 ? 3.0f : 2.0f;
    const float width = TextWidth(label, size);
    DrawText(c, std::round((s - width) / 2), std::round(s * 0.64f - PF_Rows * size / 2), label, TPaint(0xFFFFF6DCu),
             size);
    return c;
}

TCanvas PaintDoneMark()
{
    TCanvas c(40, 40);
    c.FillCircle(20, 20, 19, TPaint(0xE0307830u));
    c.DrawPolyline({{10, 21}, {17, 29}, {31, 11}}, 5, TPaint(0xFFFFFFFFu));
    return c;
}

}  // namespace

void AddScalesArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    const std::string folder = "data/images/minigames/";
    png(folder + "scales_beam.png", PaintBeam());
    png(folder + "scales_stand.png", PaintStand());
    png(folder + "scales_pan.png", PaintPan());
    png(folder + "scales_apples.png", PaintBasket(&PaintApple));
    png(folder + "scales_pears.png", PaintBasket(&PaintPear));
    // Both loops start at 0 so that an empty pan has a picture too. Four apples fill just the
    // lower row; pears 5 and 6 go into the upper one.
    for (int i = 0; i <= 4; ++i)
        png(folder + "scales_apples_" + std::to_string(i) + ".png", PaintPile(i, &PaintApple));
    for (int i = 0; i <= 6; ++i)
        png(folder + "scales_pears_" + std::to_string(i) + ".png", PaintPile(i, &PaintPear));
    png(folder + "scales_p5.png", PaintPlummet(40, "5"));
    png(folder + "scales_p10.png", PaintPlummet(48, "10"));
    png(folder + "scales_p20.png", PaintPlummet(60, "20"));
    png(folder + "scales_done.png", PaintDoneMark());
}
