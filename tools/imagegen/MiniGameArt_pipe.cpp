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

// One channel: a pipe from the centre to the tile's plate edge in each direction whose code
// character is "1" (directions 0 right, 1 up, 2 left, 3 down), cut square there so that no pipe
// reaches past its tile; with water, a blue stream inside it.
TCanvas PaintChannel(const std::string& code, bool water)
{
    TCanvas c(TileSize, TileSize);
    const float m = TileSize / 2.0f;
    const float edge = 2.0f;
    auto strokes = [&](float width, const TPaint& paint) {
        const float h = width / 2.0f;
        for (int d = 0; d < 4; ++d) {
            if (code[static_cast<std::size_t>(d)] != '1')
                continue;
            if (d == 0)
                c.FillRect(m, m - h, TileSize - edge - m, width, paint);
            else if (d == 1)
                c.FillRect(m - h, edge, width, m - edge, paint);
            else if (d == 2)
                c.FillRect(edge, m - h, m - edge, width, paint);
            else
                c.FillRect(m - h, m, width, TileSize - edge - m, paint);
        }
        c.FillCircle(m, m, h, paint);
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
