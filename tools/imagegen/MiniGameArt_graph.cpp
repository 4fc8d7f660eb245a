#include "tools/imagegen/MiniGameArt_graph.h"

#include <string>

#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"

namespace {

// A vertex: a shaded knob; a crossed one wears a red ring.
TCanvas PaintVertex(bool crossed)
{
    TCanvas c(32, 32);
    if (crossed)
        c.FillRing(16, 16, 14.5f, 14.5f, 3.0f, TPaint(0xFFE04030u));
    c.FillCircle(16, 16, 10, TPaint::Radial({13, 12}, 12, 0xFFF8F4E0u, crossed ? 0xFFB06030u : 0xFF3A7AB0u));
    c.FillCircle(16, 16, 3, TPaint(0xFF202830u));
    return c;
}

// The edge brush: a white dot the curve colours with its fill colour, 16 px right of and below the
// brush's corner, so that a line between two vertices' anchors runs through their centres.
TCanvas PaintBrush()
{
    TCanvas c(24, 24);
    c.FillCircle(16, 16, 3.2f, TPaint(0xFFFFFFFFu));
    return c;
}

// The area the vertices move in: a rounded panel with a faint grid.
TCanvas PaintArea()
{
    const int w = 660;
    const int h = 340;
    TCanvas c(w, h);
    c.FillRoundRect(0, 0, static_cast<float>(w), static_cast<float>(h), 14, TPaint(0xFF24302Au));
    for (int x = 20; x < w; x += 40)
        c.DrawLine(static_cast<float>(x), 8, static_cast<float>(x), static_cast<float>(h - 8), 1, TPaint(0x18FFFFFFu));
    for (int y = 20; y < h; y += 40)
        c.DrawLine(8, static_cast<float>(y), static_cast<float>(w - 8), static_cast<float>(y), 1, TPaint(0x18FFFFFFu));
    return c;
}

}  // namespace

void AddGraphArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    png("data/images/minigames/graph_vertex.png", PaintVertex(false));
    png("data/images/minigames/graph_vertex_crossed.png", PaintVertex(true));
    png("data/images/minigames/graph_brush.png", PaintBrush());
    png("data/images/minigames/graph_area.png", PaintArea());
}
