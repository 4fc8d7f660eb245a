#include "tools/imagegen/MiniGameArt_Puzzles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/imagegen/PixelFont.h"

namespace {

constexpr int kPiece = 96;

// The sky's and the fields' colours shade one way across the picture and another way down it, so
// a piece laid anywhere but beside its true neighbours shows a step in colour along the cut.
TColor SkyAt(float x, float y)
{
    return MakeColor(255, std::clamp(int(40 + 0.7f * x + 0.15f * y), 0, 255), std::clamp(int(30 + 0.8f * y), 0, 255),
                     std::clamp(int(210 - 0.5f * x - 0.1f * y), 0, 255));
}

TColor FieldsAt(float x, float y)
{
    return MakeColor(255, std::clamp(int(170 - 0.45f * x - 0.15f * y), 0, 255),
                     std::clamp(int(250 - 0.2f * x - 0.6f * y), 0, 255), std::clamp(int(40 + 0.3f * x + 0.2f * y), 0, 255));
}

// The ridge between sky and fields, climbing from left to right.
float RidgeAt(float x)
{
    return 170 - 0.25f * x + 12 * std::sin(0.03f * x + 1);
}

// A landscape at sunset whose every ninth holds a thing of its own (a cloud, a balloon, the sun; a
// tree, the house, a windmill; a river bend, a road, a haystack), so that no two pieces look alike.
// Every piece continues only into its true neighbours: the colours shade across and down the
// picture, and the ridge, the river, the tree, the house and the windmill's sails run across the
// cuts, each cut at a height or place of its own.
TCanvas PaintJigsawPicture()
{
    const float size = 3.0f * kPiece;
    TCanvas c(3 * kPiece, 3 * kPiece, 0xFF000000u);
    for (int y = 0; y < 3 * kPiece; ++y)
        for (int x = 0; x < 3 * kPiece; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            c.SetPixel(x, y, MixColors(SkyAt(fx, fy), FieldsAt(fx, fy), std::clamp(fy - RidgeAt(fx), 0.0f, 1.0f)));
        }
    // The sun low on the right, the cloud over the first cut, a striped balloon, birds.
    c.FillCircle(236, 54, 30, TPaint::Radial({228, 46}, 38, 0xFFFFF6C8u, 0xFFF08A28u));
    for (const TPointF puff : {TPointF{64, 40}, TPointF{90, 28}, TPointF{116, 42}, TPointF{92, 50}})
        c.FillCircle(puff.x, puff.y, 20, TPaint(0xFFF2EEF6u));
    c.FillEllipse(160, 44, 24, 28, TPaint(0xFFD83A2Au));
    c.FillEllipse(160, 44, 9, 28, TPaint(0xFF30C0D0u));
    c.DrawLine(146, 62, 155, 78, 1.5f, TPaint(0xFF3A2418u));
    c.DrawLine(174, 62, 165, 78, 1.5f, TPaint(0xFF3A2418u));
    c.FillRect(153, 76, 14, 11, TPaint(0xFF8A5A2Au));
    for (const TPointF bird : {TPointF{22, 70}, TPointF{40, 80}, TPointF{196, 20}})
        c.DrawPolyline({{bird.x - 7, bird.y - 4}, bird, {bird.x + 7, bird.y - 4}}, 2, TPaint(0xFF202030u));
    // The windmill on the ridge at the right, its sails across the cut above it.
    c.FillPolygon({{236, 170}, {243, 118}, {257, 118}, {264, 170}}, TPaint(0xFFB8B0A8u));
    c.FillPolygon({{238, 120}, {250, 104}, {262, 120}}, TPaint(0xFF5A3A48u));
    for (const float degrees : {75.0f, 165.0f, 255.0f, 345.0f}) {
        const float a = degrees * 3.14159265f / 180;
        c.DrawLine(250, 116, 250 + 50 * std::cos(a), 116 + 50 * std::sin(a), 8, TPaint(0xFF6A3A1Cu));
    }
    // The house across the second cut, its door at the road's head.
    c.FillRect(150, 150, 74, 52, TPaint(0xFFE8D4B0u));
    c.FillPolygon({{142, 152}, {187, 116}, {232, 152}}, TPaint(0xFFA83228u));
    c.FillRect(168, 172, 16, 30, TPaint(0xFF5A3820u));
    c.FillRect(154, 162, 10, 12, TPaint(0xFF78B0E0u));
    c.FillRect(204, 162, 12, 12, TPaint(0xFF78B0E0u));
    // The tree across the first cut and the cut under it.
    c.FillRect(86, 150, 14, 60, TPaint(0xFF5A3A20u));
    c.FillCircle(93, 122, 36, TPaint::Radial({80, 108}, 44, 0xFF6CC850u, 0xFF1C4E20u));
    // The road from the door down and to the left, out at the bottom.
    c.FillPolygon({{168, 202}, {184, 202}, {166, 240}, {128, 288}, {96, 288}, {146, 240}}, TPaint(0xFFD8BC80u));
    // The river across the bottom row, falling from left to right.
    TContour river;
    for (int x = 0; x <= 3 * kPiece; x += 4)
        river.push_back({float(x), 222 + 0.14f * x + 9 * std::sin(x * 0.05f)});
    for (int x = 3 * kPiece; x >= 0; x -= 4)
        river.push_back({float(x), 240 + 0.16f * x + 9 * std::sin(x * 0.05f)});
    c.FillPolygon(river, TPaint::Linear({0, 220}, 0xFF80C8F8u, {size, 288}, 0xFF1E4C98u));
    // The haystack at the bottom right, over the river's bank.
    c.FillEllipse(248, 238, 30, 24, TPaint::Linear({0, 214}, 0xFFF8DC70u, {0, 262}, 0xFFB0802Au));
    c.FillRect(220, 240, 56, 5, TPaint(0xFF8A6420u));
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
    // The whole picture, small, shown beside the board while it is played.
    files.push_back({"data/images/minigames/jigsaw_goal.png", EncodePng(Shrink(picture, 96))});
    for (int k = 0; k < 9; ++k)
        files.push_back({"data/images/minigames/tile_" + std::to_string(k) + ".png",
                         EncodePng(PaintNumberTile(k < 8 ? k + 1 : 0))});
}
