#include "tools/imagegen/MiniGameArt_Puzzles.h"

#include <string>

#include "tools/imagegen/PixelFont.h"

namespace {

constexpr int kPiece = 96;

// A landscape whose every ninth holds a thing of its own (a cloud, a balloon, the sun; a tree, the house,
// a windmill; a pond, a path, a haystack), so that no two pieces look alike.
TCanvas PaintJigsawPicture()
{
    const float size = 3.0f * kPiece;
    TCanvas c(3 * kPiece, 3 * kPiece, 0xFF000000u);
    c.FillRect(0, 0, size, size, TPaint::Linear({0, 0}, 0xFF4E8FD8u, {0, 200}, 0xFFF8D8A0u));
    // The top row: a cloud, a striped balloon, the sun.
    for (const TPointF puff : {TPointF{26, 50}, TPointF{48, 38}, TPointF{70, 52}, TPointF{46, 60}})
        c.FillCircle(puff.x, puff.y, 22, TPaint(0xFFF4F6FAu));
    c.FillEllipse(144, 40, 30, 34, TPaint(0xFFD83A2Au));
    c.FillEllipse(144, 40, 12, 34, TPaint(0xFFF0C020u));
    c.DrawLine(126, 62, 138, 80, 1.5f, TPaint(0xFF4A3020u));
    c.DrawLine(162, 62, 150, 80, 1.5f, TPaint(0xFF4A3020u));
    c.FillRect(136, 78, 16, 12, TPaint(0xFF8A5A2Au));
    c.FillCircle(240, 48, 36, TPaint::Radial({230, 38}, 44, 0xFFFFF4C0u, 0xFFF0A030u));
    // The hills behind the middle row's things and under the bottom row.
    c.FillEllipse(60, 300, 190, 120, TPaint(0xFF3C8A40u));
    c.FillEllipse(250, 310, 160, 130, TPaint(0xFF2E6E34u));
    // The middle row: a tree, the house, a windmill.
    c.FillRect(42, 140, 12, 44, TPaint(0xFF6A4428u));
    c.FillCircle(48, 128, 32, TPaint::Radial({40, 118}, 38, 0xFF5CB850u, 0xFF1E5A24u));
    c.FillRect(108, 132, 76, 56, TPaint(0xFFE8D8B8u));
    c.FillPolygon({{100, 134}, {146, 100}, {192, 134}}, TPaint(0xFFB04030u));
    c.FillRect(136, 156, 18, 32, TPaint(0xFF6A4428u));
    c.FillRect(114, 144, 16, 14, TPaint(0xFF7AB0E0u));
    c.FillPolygon({{226, 190}, {234, 128}, {254, 128}, {262, 190}}, TPaint(0xFF9A9AA8u));
    c.FillPolygon({{228, 130}, {244, 112}, {260, 130}}, TPaint(0xFF5A4A58u));
    for (const TPointF sail : {TPointF{-1, -1}, TPointF{1, -1}, TPointF{1, 1}, TPointF{-1, 1}})
        c.DrawLine(244, 124, 244 + 34 * sail.x, 124 + 34 * sail.y, 9, TPaint(0xFF7A4A22u));
    // The bottom row: a pond, a winding path, a haystack.
    c.FillEllipse(46, 246, 40, 22, TPaint::Linear({0, 224}, 0xFF70B8F0u, {0, 268}, 0xFF2A6AB0u));
    c.FillPolygon({{132, 192}, {152, 192}, {176, 240}, {160, 288}, {120, 288}, {146, 240}},
                  TPaint(0xFFD8C088u));
    c.FillEllipse(240, 258, 38, 30, TPaint::Linear({0, 228}, 0xFFF8DC70u, {0, 288}, 0xFFB88A28u));
    c.FillRect(202, 262, 76, 6, TPaint(0xFF8A6420u));
    // Thin seams show where the cuts run.
    for (int k = 0; k <= 3; ++k) {
        const float at = float(k * kPiece);
        c.DrawLine(at, 0, at, size, 1.5f, TPaint(0x60FFFFFFu));
        c.DrawLine(0, at, size, at, 1.5f, TPaint(0x60FFFFFFu));
    }
    return c;
}

TCanvas Cut(const TCanvas& picture, int column, int row)
{
    TCanvas piece(kPiece, kPiece);
    for (int y = 0; y < kPiece; ++y) {
        for (int x = 0; x < kPiece; ++x)
            piece.SetPixel(x, y, picture.GetPixel(column * kPiece + x, row * kPiece + y));
    }
    return piece;
}

// Tile `number` 1…8 with its number; 0 the dark hole.
TCanvas PaintNumberTile(int number)
{
    TCanvas c(kPiece, kPiece);
    if (number == 0) {
        c.FillRoundRect(2, 2, kPiece - 4, kPiece - 4, 10, TPaint(0xFF1A2420u));
        return c;
    }
    c.FillRoundRect(2, 2, kPiece - 4, kPiece - 4, 10, TPaint(0xFF5A3C1Cu));
    c.FillRoundRect(5, 5, kPiece - 10, kPiece - 10, 8,
                    TPaint::Linear({0, 0}, 0xFFE8C890u, {0, float(kPiece)}, 0xFFB08850u));
    const std::string label = std::to_string(number);
    DrawText(c, (kPiece - TextWidth(label, 6)) / 2, 24, label, TPaint(0xFF3A2410u), 6);
    return c;
}

}  // namespace

void AddPuzzleArt(std::vector<TOutputFile>& files)
{
    const TCanvas picture = PaintJigsawPicture();
    for (int k = 0; k < 9; ++k)
        files.push_back({"data/images/minigames/jigsaw_" + std::to_string(k) + ".png",
                         EncodePng(Cut(picture, k % 3, k / 3))});
    for (int k = 0; k < 9; ++k)
        files.push_back({"data/images/minigames/tile_" + std::to_string(k) + ".png",
                         EncodePng(PaintNumberTile(k < 8 ? k + 1 : 0))});
}
