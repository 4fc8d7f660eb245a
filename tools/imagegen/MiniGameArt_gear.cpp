#include "tools/imagegen/MiniGameArt_gear.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"

namespace {

// A toothed wheel filling a square of side 2 × radius: teeth reach the rim, a ring of spokes
// round an opaque hub, over a faint disc that takes a press between the teeth.
TCanvas PaintGear(int radius, int teeth, TColor light, TColor dark)
{
    const int side = 2 * radius;
    TCanvas c(side, side);
    const float centre = static_cast<float>(radius);
    const float outer = static_cast<float>(radius) - 0.5f;
    const float inner = outer - 7.0f;
    TContour rim;
    const float pi = 3.14159265f;
    for (int i = 0; i < teeth; ++i) {
        const float step = 2.0f * pi / static_cast<float>(teeth);
        const float a = step * static_cast<float>(i);
        // Root, flank up, tip, flank down: a trapezoid tooth on each step.
        const float angles[] = {a, a + step * 0.2f, a + step * 0.45f, a + step * 0.7f};
        const float radii[] = {inner, outer, outer, inner};
        for (int k = 0; k < 4; ++k)
            rim.push_back({centre + radii[k] * std::cos(angles[k]), centre + radii[k] * std::sin(angles[k])});
    }
    // A faint disc under the teeth: a press between two teeth still takes the gear.
    c.FillCircle(centre, centre, outer, TPaint(WithAlpha(dark, 48)));
    c.FillPolygon(rim, TPaint::Radial({centre * 0.7f, centre * 0.7f}, outer * 1.3f, light, dark));
    c.FillRing(centre, centre, inner - 4.0f, inner - 4.0f, 3.0f, TPaint(0x50000000u));
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * pi * static_cast<float>(i) / 6.0f;
        c.DrawLine(centre, centre, centre + (inner - 6.0f) * std::cos(a), centre + (inner - 6.0f) * std::sin(a), 2.0f,
                   TPaint(0x40000000u));
    }
    c.FillCircle(centre, centre, std::max(6.0f, outer * 0.28f), TPaint(dark));
    c.FillCircle(centre, centre, 4.0f, TPaint(0xFF202020u));
    return c;
}

// A pin a gear stands on: a peg with a light rim; the goal pin a red ring round it.
TCanvas PaintPin(TColor peg, bool goal)
{
    TCanvas c(32, 32);
    if (goal)
        c.FillRing(16, 16, 13, 13, 3, TPaint(0xFFD83828u));
    c.FillCircle(16, 16, 7, TPaint::Radial({13, 13}, 9, 0xFFFFFFFFu, peg));
    return c;
}

}  // namespace

void AddGearArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    png("data/images/minigames/gear_drive.png", PaintGear(50, 16, 0xFFF0D070u, 0xFF9A6A10u));
    png("data/images/minigames/gear_small.png", PaintGear(30, 10, 0xFFD8E0E8u, 0xFF6A7888u));
    png("data/images/minigames/gear_medium.png", PaintGear(40, 13, 0xFFC8E0C0u, 0xFF4E7A48u));
    png("data/images/minigames/gear_large.png", PaintGear(50, 16, 0xFFE0C8D8u, 0xFF7A4868u));
    png("data/images/minigames/gear_pin.png", PaintPin(0xFF606870u, false));
    png("data/images/minigames/gear_pin_goal.png", PaintPin(0xFF606870u, true));
}
