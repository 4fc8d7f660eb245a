/*
 * Paints the match-three pieces and board and appends both as PNG files. Each gem is built as a
 * contour around its cell's centre, filled dark, then covered by a smaller shaded copy and a
 * highlight. The pieces and the board share one cell size, so a gem fits a board cell without
 * scaling.
 */
#include "tools/imagegen/MiniGameArtMatch3.h"

#include <cmath>

#include "tools/imagegen/DemoImages.h"

namespace {

constexpr int Match3Cell = 48;
constexpr float Match3Pi = 3.14159265f;

// A shaded gem of one kind in the cell whose left edge is x0.
void PaintGem(TCanvas& c, int kind, float x0)
{
    const float cx = x0 + Match3Cell / 2.0f;
    const float cy = Match3Cell / 2.0f;
    struct TLook {
        TColor light, dark;
        int sides;  // 0: a round gem
    };
    const TLook looks[] = {
        {0xFFFF8A80u, 0xFFB01E1Eu, 0},  // red round
        {0xFF9AE6FFu, 0xFF1E6EB0u, 4},  // blue diamond
        {0xFFB8F59Au, 0xFF2E8A22u, 6},  // green hexagon
        {0xFFFFF0A0u, 0xFFC08A10u, 5},  // yellow star
        {0xFFE8B0FFu, 0xFF7A2AA8u, 3},  // violet triangle
    };
    // The index is not checked: `kind` must be 0 to 4, and the table's order is the order of the
    // pieces in the strip.
    const TLook& look = looks[kind];
    const TPaint paint = TPaint::Radial({cx - 6, cy - 8}, 26, look.light, look.dark);
    const TColor edge = ScaleColor(look.dark, 0.6f);
    TContour shape;
    if (look.sides == 0) {
        shape = EllipseContour(cx, cy, 18, 18);
    } else if (look.sides == 5) {
        shape = StarContour(cx, cy + 1, 20, 9, 5, -Match3Pi / 2);
    } else {
        const float radius = look.sides == 4 ? 20.0f : 19.0f;
        // y grows downwards, so an angle of -90 degrees puts the first corner at the top, for the
        // triangle and the diamond. The hexagon starts at 0, which gives it corners left and right
        // and flat edges above and below.
        const float start = look.sides == 3 ? -Match3Pi / 2 : look.sides == 4 ? -Match3Pi / 2 : 0.0f;
        for (int i = 0; i < look.sides; ++i) {
            const float a = start + 2 * Match3Pi * i / look.sides;
            // The polygon's centre sits 2 px below the cell's. The diamond thus spans y 6 to 46,
            // still inside the 48 px cell.
            shape.push_back({cx + radius * std::cos(a), cy + 2 + radius * std::sin(a)});
        }
    }
    c.FillPolygon(shape, TPaint(edge));
    // The copy shrinks towards the cell's centre, and what it leaves uncovered is the rim. For the
    // diamond the top corner moves from y 6 to about 8.5 and the bottom one from 46 to about 42.9.
    TContour inner;
    for (const TPointF& p : shape)
        inner.push_back({cx + (p.x - cx) * 0.86f, cy + (p.y - cy) * 0.86f});
    c.FillPolygon(inner, paint);
    c.FillEllipse(cx - 6, cy - 8, 6, 3, TPaint(0xB0FFFFFFu), -0.5f);
}

}  // namespace

TCanvas PaintMatch3Pieces()
{
    TCanvas c(Match3Cell * 5, Match3Cell);
    for (int kind = 0; kind < 5; ++kind)
        PaintGem(c, kind, static_cast<float>(kind * Match3Cell));
    return c;
}

TCanvas PaintMatch3Board(int columns, int rows)
{
    TCanvas c(columns * Match3Cell, rows * Match3Cell, 0xFF1C2A24u);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const TColor fill = (x + y) % 2 == 0 ? 0xFF2A3C33u : 0xFF24342Cu;
            // The 2 px inset on each side leaves a 4 px line of the background between
            // neighbouring cells.
            c.FillRoundRect(x * Match3Cell + 2.0f, y * Match3Cell + 2.0f, Match3Cell - 4.0f, Match3Cell - 4.0f, 6,
                            TPaint(fill));
        }
    }
    return c;
}

void AddMatch3Art(std::vector<TOutputFile>& files)
{
    files.push_back({"data/images/minigames/match3_pieces.png", EncodePng(PaintMatch3Pieces())});
    // The canvas starts out filled with an opaque colour, so the board is stored without alpha.
    files.push_back({"data/images/minigames/match3_board.png", EncodePng(PaintMatch3Board(6, 6), false)});
}
