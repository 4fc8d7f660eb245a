#include "tools/imagegen/MiniGameArt_package.h"

#include <algorithm>
#include <string>
#include <utility>

#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"

namespace {

// Cells and item squares are 64 px, the mask's pitch.
const int Unit = 64;

// A mask cell: a sunken tray of the group's colour.
TCanvas PaintCell(TColor light, TColor dark)
{
    TCanvas c(Unit, Unit);
    c.FillRoundRect(2, 2, Unit - 4, Unit - 4, 6, TPaint::Linear({0, 0}, dark, {0, Unit}, light));
    c.FillRoundRect(8, 8, Unit - 16, Unit - 16, 4, TPaint(WithAlpha(dark, 120)));
    c.DrawLine(4, Unit - 3, Unit - 4, Unit - 3, 2, TPaint(0x50FFFFFFu));
    return c;
}

// A shaped item: one raised block per square (column, row) on a dark bed, the rest transparent.
TCanvas PaintItem(const std::vector<std::pair<int, int>>& squares, TColor light, TColor dark)
{
    int columns = 0;
    int rows = 0;
    for (const auto& [column, row] : squares) {
        columns = std::max(columns, column + 1);
        rows = std::max(rows, row + 1);
    }
    TCanvas c(columns * Unit, rows * Unit);
    // A dark bed under the blocks fills each square edge to edge, so the piece takes a press anywhere
    // over its own cells, its rim and the seams between its squares included.
    for (const auto& [column, row] : squares)
        c.FillRect(column * Unit, row * Unit, Unit, Unit, TPaint(dark));
    for (const auto& [column, row] : squares) {
        const float x = static_cast<float>(column * Unit);
        const float y = static_cast<float>(row * Unit);
        c.FillRoundRect(x + 3, y + 3, Unit - 6, Unit - 6, 8, TPaint::Linear({x, y}, light, {x + Unit, y + Unit}, dark));
        c.DrawLine(x + 10, y + 9, x + Unit - 10, y + 9, 3, TPaint(0x80FFFFFFu));
        c.FillCircle(x + Unit / 2.0f, y + Unit / 2.0f, 7, TPaint(WithAlpha(dark, 160)));
    }
    return c;
}

}  // namespace

void AddPackageArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    png("data/images/minigames/package_cell_1.png", PaintCell(0xFF6F8FB8u, 0xFF2C4060u));
    png("data/images/minigames/package_cell_2.png", PaintCell(0xFFC89A5Cu, 0xFF5E4020u));
    png("data/images/minigames/package_bar.png", PaintItem({{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 0xFFA8C8F0u, 0xFF3060A0u));
    png("data/images/minigames/package_corner.png", PaintItem({{0, 0}, {1, 0}, {0, 1}}, 0xFFB8D8FFu, 0xFF4070B0u));
    png("data/images/minigames/package_stick.png", PaintItem({{0, 0}, {0, 1}}, 0xFF98B8E8u, 0xFF285890u));
    png("data/images/minigames/package_square.png",
        PaintItem({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 0xFFFFD890u, 0xFFB07020u));
    png("data/images/minigames/package_notch.png", PaintItem({{1, 0}, {0, 1}, {1, 1}}, 0xFFFFE0A8u, 0xFFC08030u));
}
