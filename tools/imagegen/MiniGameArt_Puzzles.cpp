#include "tools/imagegen/MiniGameArt_Puzzles.h"

#include <string>

#include "tools/imagegen/PixelFont.h"

namespace {

constexpr int kPiece = 96;

// A landscape: sky, sun, two hills and a house, so that each ninth shows a part of its own.
TCanvas PaintJigsawPicture()
{
    const float size = 3.0f * kPiece;
    TCanvas c(3 * kPiece, 3 * kPiece, 0xFF000000u);
    c.FillRect(0, 0, size, size, TPaint::Linear({0, 0}, 0xFF4E8FD8u, {0, size}, 0xFFF8D8A0u));
    c.FillCircle(210, 70, 38, TPaint::Radial({200, 60}, 44, 0xFFFFF4C0u, 0xFFF0A030u));
    c.FillEllipse(70, 300, 170, 110, TPaint(0xFF3C8A40u));
    c.FillEllipse(250, 320, 150, 120, TPaint(0xFF2E6E34u));
    c.FillRect(110, 150, 70, 56, TPaint(0xFFE8D8B8u));
    c.FillPolygon({{100, 152}, {145, 112}, {190, 152}}, TPaint(0xFFB04030u));
    c.FillRect(136, 176, 18, 30, TPaint(0xFF6A4428u));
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
