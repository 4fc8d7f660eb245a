#include "tools/imagegen/MiniGameArt_pipe.h"

#include <string>

#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"

namespace {

constexpr int TileSize = 96;

// A board tile: a rounded plate, its rim in `rim`.
TCanvas PaintPipeTile(TColor light, TColor dark, TColor rim)
{
    TCanvas c(TileSize, TileSize);
    c.FillRoundRect(2, 2, TileSize - 4, TileSize - 4, 8, TPaint(rim));
    c.FillRoundRect(5, 5, TileSize - 10, TileSize - 10, 6, TPaint::Linear({0, 5}, light, {0, 91}, dark));
    for (float x : {12.0f, 84.0f})
        for (float y : {12.0f, 84.0f})
            c.FillCircle(x, y, 3, TPaint(0x80302820u));
    return c;
}

// One channel: a pipe from the centre to the edge in each direction whose code character is "1"
// (directions 0 right, 1 up, 2 left, 3 down); with water, a blue stream inside it.
TCanvas PaintChannel(const std::string& code, bool water)
{
    TCanvas c(TileSize, TileSize);
    const float m = TileSize / 2.0f;
    const float ends[4][2] = {{TileSize - 4.0f, m}, {m, 4.0f}, {4.0f, m}, {m, TileSize - 4.0f}};
    auto strokes = [&](float width, const TPaint& paint) {
        for (int d = 0; d < 4; ++d) {
            if (code[static_cast<std::size_t>(d)] == '1')
                c.DrawLine(m, m, ends[d][0], ends[d][1], width, paint);
        }
        c.FillCircle(m, m, width / 2.0f, paint);
    };
    if (water) {
        strokes(14, TPaint(0xFF2C8CE8u));
        strokes(6, TPaint(0xFF9CD8FFu));
        return c;
    }
    strokes(30, TPaint(0xFF3A3A40u));
    strokes(24, TPaint::Linear({0, m - 12}, 0xFFC8CCD4u, {0, m + 12}, 0xFF70747Cu));
    strokes(14, TPaint(0xFF24282Cu));
    return c;
}

}  // namespace

void AddPipeArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    png("data/images/minigames/pipe_tile.png", PaintPipeTile(0xFF8C7458u, 0xFF5C4838u, 0xFF2C2018u));
    png("data/images/minigames/pipe_tile_in.png", PaintPipeTile(0xFF5C8C70u, 0xFF385C48u, 0xFF183020u));
    png("data/images/minigames/pipe_tile_out.png", PaintPipeTile(0xFF5C70A0u, 0xFF384870u, 0xFF182038u));
    for (const char* code : {"1010", "0101", "1100", "0110", "0011", "1001", "0100"}) {
        png(std::string("data/images/minigames/pipe_") + code + ".png", PaintChannel(code, false));
        png(std::string("data/images/minigames/pipe_water_") + code + ".png", PaintChannel(code, true));
    }
}
