#include "tools/imagegen/MiniGameArt_graphpath.h"

#include <cmath>
#include <string>

#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"

namespace {

// The places' markers' top-left corners on the 720 × 400 map and the roads between them, as the
// bench's "mg_graph_widget_path" template lists them (keep both in step).
struct TPlace {
    float x, y;
};
const TPlace Places[] = {{60, 180}, {200, 70}, {200, 290}, {350, 60}, {350, 180}, {350, 300}, {500, 130}, {620, 220}};
const int Roads[][2] = {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 4}, {2, 4}, {2, 5},
                        {3, 4}, {3, 6}, {4, 5}, {4, 6}, {5, 7}, {6, 7}};

// Parchment with a darker rim, a few contour lines, and the roads as dashed sandy tracks.
TCanvas PaintMap()
{
    const int w = 720;
    const int h = 400;
    TCanvas c(w, h);
    c.FillRoundRect(0, 0, static_cast<float>(w), static_cast<float>(h), 16, TPaint(0xFF6B4E2Eu));
    c.FillRoundRect(6, 6, static_cast<float>(w - 12), static_cast<float>(h - 12), 12,
                    TPaint::Radial({360, 200}, 420, 0xFFEAD9B0u, 0xFFC9AE7Cu));
    for (int k = 0; k < 5; ++k) {
        const float r = 60.0f + 38.0f * static_cast<float>(k);
        c.FillRing(560, 90, r, r * 0.6f, 1.5f, TPaint(0x30806040u));
        c.FillRing(150, 330, r * 0.8f, r * 0.45f, 1.5f, TPaint(0x30806040u));
    }
    for (const auto& road : Roads) {
        const TPlace& a = Places[road[0]];
        const TPlace& b = Places[road[1]];
        const float ax = a.x + 16, ay = a.y + 16, bx = b.x + 16, by = b.y + 16;
        c.DrawLine(ax, ay, bx, by, 9, TPaint(0xFF8A6A40u));
        c.DrawLine(ax, ay, bx, by, 5, TPaint(0xFFE8CC8Cu));
        // Dashes along the track.
        const float length = std::hypot(bx - ax, by - ay);
        for (float t = 14; t + 8 < length; t += 18) {
            const float x0 = ax + (bx - ax) * t / length, y0 = ay + (by - ay) * t / length;
            const float x1 = ax + (bx - ax) * (t + 7) / length, y1 = ay + (by - ay) * (t + 7) / length;
            c.DrawLine(x0, y0, x1, y1, 1.6f, TPaint(0xFF9C7A48u));
        }
    }
    return c;
}

// A place: a round marker with a rim in the kind's colour.
TCanvas PaintPlace(TColor light, TColor dark, TColor rim)
{
    TCanvas c(32, 32);
    c.FillCircle(16, 17, 14, TPaint(0x50000000u));
    c.FillCircle(16, 16, 13, TPaint(rim));
    c.FillCircle(16, 16, 10, TPaint::Radial({13, 12}, 12, light, dark));
    return c;
}

TCanvas PaintGoal()
{
    TCanvas c = PaintPlace(0xFFFFF0A0u, 0xFFD09020u, 0xFF5A3A10u);
    c.FillPolygon(StarContour(16, 16, 8, 3.5f, 5), TPaint(0xFFB03020u));
    return c;
}

TCanvas PaintMustVisit()
{
    TCanvas c = PaintPlace(0xFFB0D8FFu, 0xFF3070C0u, 0xFF102848u);
    c.DrawLine(13, 8, 13, 24, 2, TPaint(0xFF202020u));
    c.FillPolygon({{14, 8}, {23, 11}, {14, 15}}, TPaint(0xFFE04030u));
    return c;
}

// The token: an arrow pointing right (angle 0), turned by its rotation widget.
TCanvas PaintToken()
{
    TCanvas c(32, 32);
    const TContour arrow = {{4, 11}, {17, 11}, {17, 5}, {29, 16}, {17, 27}, {17, 21}, {4, 21}};
    TContour shadow = arrow;
    for (TPointF& p : shadow)
        p.y += 1.5f;
    c.FillPolygon(shadow, TPaint(0x60000000u));
    c.FillPolygon(arrow, TPaint::Linear({0, 5}, 0xFFFF8A50u, {0, 27}, 0xFFC03818u));
    return c;
}

// A place in reach: a soft green ring around the marker.
TCanvas PaintNear()
{
    TCanvas c(44, 44);
    c.FillRing(22, 22, 21, 21, 4, TPaint(0xD040C060u));
    return c;
}

// A visited must-visit place: a green check mark.
TCanvas PaintVisitMark()
{
    TCanvas c(32, 32);
    c.DrawPolyline({{6, 16}, {13, 24}, {27, 6}}, 6, TPaint(0xFF104010u));
    c.DrawPolyline({{6, 16}, {13, 24}, {27, 6}}, 3.5f, TPaint(0xFF50E060u));
    return c;
}

// The reset button: a small house on a round plate.
TCanvas PaintHome()
{
    TCanvas c(56, 56);
    c.FillCircle(28, 28, 26, TPaint(0xFF5A3E22u));
    c.FillCircle(28, 28, 23, TPaint::Radial({24, 22}, 26, 0xFFF4E4C0u, 0xFFCDB080u));
    c.FillPolygon({{14, 28}, {28, 15}, {42, 28}}, TPaint(0xFFB04028u));
    c.FillRect(18, 28, 20, 13, TPaint(0xFF7A5A38u));
    c.FillRect(25, 32, 6, 9, TPaint(0xFF3A2A18u));
    return c;
}

}  // namespace

void AddGraphPathArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    png("data/images/minigames/graph_path_map.png", PaintMap());
    png("data/images/minigames/graph_path_place.png", PaintPlace(0xFFF0E8D8u, 0xFF9A8A70u, 0xFF3A3028u));
    png("data/images/minigames/graph_path_start.png", PaintPlace(0xFFB8F0B0u, 0xFF3A9A40u, 0xFF103810u));
    png("data/images/minigames/graph_path_goal.png", PaintGoal());
    png("data/images/minigames/graph_path_visit.png", PaintMustVisit());
    png("data/images/minigames/graph_path_token.png", PaintToken());
    png("data/images/minigames/graph_path_near.png", PaintNear());
    png("data/images/minigames/graph_path_mark.png", PaintVisitMark());
    png("data/images/minigames/graph_path_home.png", PaintHome());
}
