#include "tools/imagegen/MiniGameArt_rings.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"

namespace {

constexpr float Radius = 176;

// The whole picture: a compass rose over twelve sectors, a ring of dots and one arrow, so that any
// ring turned out of line shows.
TCanvas PaintRose()
{
    const int size = static_cast<int>(2 * Radius);
    const float c = Radius;
    TCanvas canvas(size, size);
    canvas.FillCircle(c, c, Radius, TPaint::Radial({c, c}, Radius, 0xFFF4E6C0u, 0xFFB08850u));
    for (int i = 0; i < 12; ++i) {
        const float a0 = static_cast<float>(i) * std::numbers::pi_v<float> / 6;
        const float a1 = a0 + std::numbers::pi_v<float> / 6;
        TContour sector = ArcContour(c, c, Radius - 4, Radius - 4, a0, a1, 12);
        sector.push_back({c, c});
        canvas.FillPolygon(sector, TPaint(i % 2 ? 0x503A6EA5u : 0x50C8503Cu));
    }
    canvas.FillPolygon(StarContour(c, c, Radius - 12, 34, 8, -std::numbers::pi_v<float> / 2),
                       TPaint::Radial({c, c}, Radius, 0xFFFFF4D0u, 0xFFD89A30u));
    canvas.FillPolygon(StarContour(c, c, Radius - 60, 20, 4, -std::numbers::pi_v<float> / 4),
                       TPaint(0xC0406080u));
    for (int i = 0; i < 24; ++i) {
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 12;
        canvas.FillCircle(c + 146 * std::cos(a), c + 146 * std::sin(a), 5, TPaint(0xFF5A3A20u));
    }
    // The arrow: from the centre up to the rim, its head in the outer band; nothing of it stands past
    // the centre, so the rings lined up at any angle show no red the small picture lacks.
    canvas.DrawLine(c, c, c, 36, 10, TPaint(0xFFB02828u));
    canvas.FillPolygon({{c, 8}, {c + 22, 44}, {c - 22, 44}}, TPaint(0xFFB02828u));
    canvas.FillCircle(c, c, 12, TPaint(0xFF5A3A20u));
    canvas.FillRing(c, c, Radius, Radius, 4, TPaint(0xFF5A3A20u));
    return canvas;
}

// The part of the picture between two radii, on a square of twice the outer radius; the edges
// are softened over a pixel.
TCanvas Band(const TCanvas& picture, float inner, float outer)
{
    const int size = static_cast<int>(2 * outer);
    const int shift = static_cast<int>(Radius - outer);
    TCanvas band(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float r = std::hypot(static_cast<float>(x) + 0.5f - outer, static_cast<float>(y) + 0.5f - outer);
            const float coverage = std::clamp(std::min(outer - r, r - inner) + 0.5f, 0.0f, 1.0f);
            const TColor colour = picture.GetPixel(x + shift, y + shift);
            band.SetPixel(x, y, WithAlpha(colour, static_cast<int>(std::lround(ColorA(colour) * coverage))));
        }
    }
    return band;
}

}  // namespace

void AddRingArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    const TCanvas rose = PaintRose();
    // A gap of four pixels between the rings: a pointer there is on no ring.
    png("data/images/minigames/ring_inner.png", Band(rose, -1, 56));
    png("data/images/minigames/ring_middle.png", Band(rose, 60, 116));
    png("data/images/minigames/ring_outer.png", Band(rose, 120, Radius));
    // The picture the rings make, small, shown beside them while they are played.
    png("data/images/minigames/ring_solved.png", Shrink(rose, 144));
}
