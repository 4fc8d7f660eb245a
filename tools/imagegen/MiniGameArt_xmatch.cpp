#include "tools/imagegen/MiniGameArt_xmatch.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int PieceSize = 48;

// A gem of the shape's corners (0 for a round one) in a body colour with a lighter top.
TCanvas PaintGem(int corners, TColor light, TColor dark, float turn)
{
    TCanvas c(PieceSize, PieceSize);
    const float centre = PieceSize / 2.0f;
    const float radius = 20.0f;
    const TPaint body = TPaint::Linear({0, 4}, light, {0, 44}, dark);
    if (corners == 0) {
        c.FillCircle(centre, centre, radius, TPaint(ScaleColor(dark, 0.6f)));
        c.FillCircle(centre, centre, radius - 2, body);
    } else {
        TContour outer;
        TContour inner;
        for (int i = 0; i < corners; ++i) {
            const float a = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
            outer.push_back({centre + radius * std::cos(a), centre + radius * std::sin(a)});
            inner.push_back({centre + (radius - 3) * std::cos(a), centre + (radius - 3) * std::sin(a)});
        }
        c.FillPolygon(outer, TPaint(ScaleColor(dark, 0.6f)));
        c.FillPolygon(inner, body);
    }
    c.FillEllipse(centre - 6, centre - 8, 6, 3, TPaint(0xA0FFFFFFu), -0.5f);
    return c;
}

TCanvas PaintSocket()
{
    TCanvas c(PieceSize, PieceSize);
    c.FillCircle(PieceSize / 2.0f, PieceSize / 2.0f, 23, TPaint(0x60000000u));
    c.FillRing(PieceSize / 2.0f, PieceSize / 2.0f, 23, 23, 2, TPaint(0x80D8C8A0u));
    return c;
}

// The links between the board's cells, drawn centre to centre under the sockets: the hexagonal
// patch of the data, rows 57 or 58 px apart, cells 56 px apart in a row and 28 px aside from
// the row above. The picture covers the whole board (720 x 400).
TCanvas PaintLinks()
{
    struct TRow {
        float Top;
        float FirstLeft;
        int Cells;
    };
    const TRow rows[] = {{60, 280, 3}, {118, 252, 4}, {175, 224, 5}, {233, 252, 4}, {290, 280, 3}};
    std::vector<std::pair<float, float>> centres;
    for (const TRow& row : rows)
        for (int i = 0; i < row.Cells; ++i)
            centres.push_back({row.FirstLeft + 56.0f * static_cast<float>(i) + PieceSize / 2.0f, row.Top + PieceSize / 2.0f});
    TCanvas c(720, 400);
    const TPaint link(0xB0D8C8A0u);
    for (std::size_t a = 0; a < centres.size(); ++a)
        for (std::size_t b = a + 1; b < centres.size(); ++b) {
            const float dx = centres[b].first - centres[a].first;
            const float dy = centres[b].second - centres[a].second;
            if (dx * dx + dy * dy < 70.0f * 70.0f)
                c.DrawLine(centres[a].first, centres[a].second, centres[b].first, centres[b].second, 5, link);
        }
    return c;
}

// A refused swap: a red ring crossed out.
TCanvas PaintRefused()
{
    TCanvas c(PieceSize, PieceSize);
    const TPaint red(0xFFE02828u);
    c.FillRing(PieceSize / 2.0f, PieceSize / 2.0f, 22, 22, 4, red);
    c.DrawLine(12, 12, 36, 36, 5, red);
    c.DrawLine(36, 12, 12, 36, 5, red);
    return c;
}

}  // namespace

void AddXMatchArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const char* path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    png("data/images/minigames/xmatch_red.png", PaintGem(0, 0xFFFF8C80u, 0xFFB01818u, 0.0f));
    png("data/images/minigames/xmatch_blue.png", PaintGem(4, 0xFF90C0FFu, 0xFF1838B0u, 0.0f));
    png("data/images/minigames/xmatch_green.png", PaintGem(6, 0xFFA0F0A0u, 0xFF188030u, 0.0f));
    png("data/images/minigames/xmatch_gold.png", PaintGem(3, 0xFFFFF0A0u, 0xFFC08010u, -1.5707963f));
    png("data/images/minigames/xmatch_cell.png", PaintSocket());
    png("data/images/minigames/xmatch_links.png", PaintLinks());
    png("data/images/minigames/xmatch_refused.png", PaintRefused());
}
