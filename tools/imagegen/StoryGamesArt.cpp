#include "tools/imagegen/StoryGamesArt.h"

#include <string>

#include "tools/imagegen/Canvas.h"
#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"

namespace {

// A room: a wall in the room's colour, a wainscot, a floor of boards and five low tables, one under
// each drawer a close-up view opens from.
TCanvas PaintGamesRoom(TColor wall, TColor floor)
{
    TCanvas c(1024, 768, 0xFF000000u);
    c.FillRect(0, 0, 1024, 560, TPaint::Linear({0, 0}, ScaleColor(wall, 1.2f), {0, 560}, ScaleColor(wall, 0.7f)));
    for (float x = 0; x < 1024; x += 64)
        c.DrawLine(x, 0, x, 430, 2, TPaint(WithAlpha(ScaleColor(wall, 0.6f), 90)));
    c.FillRect(0, 430, 1024, 130, TPaint(ScaleColor(wall, 0.55f)));
    c.FillRect(0, 426, 1024, 8, TPaint(0xFF3A2412u));
    c.FillRect(0, 560, 1024, 208, TPaint::Linear({0, 560}, ScaleColor(floor, 1.1f), {0, 768}, ScaleColor(floor, 0.6f)));
    for (float y = 580; y < 768; y += 26)
        c.DrawLine(0, y, 1024, y, 2, TPaint(0x40000000u));
    for (int i = 0; i < 5; ++i) {
        const float x = 60.0f + 190.0f * static_cast<float>(i);
        c.FillEllipse(x + 60, 596, 90, 14, TPaint(0x50000000u));
        c.FillRect(x - 20, 566, 160, 16, TPaint(0xFF6A4020u));
        c.FillRect(x - 10, 582, 12, 30, TPaint(0xFF4A2A10u));
        c.FillRect(x + 118, 582, 12, 30, TPaint(0xFF4A2A10u));
    }
    c.FillRing(512, 180, 90, 90, 10, TPaint(0xFFE8C060u));
    c.FillCircle(512, 180, 80, TPaint(0x60FFF0C0u));
    return c;
}

// The close-up table: green baize framed in dark wood. The baize reaches x 996, past the right edge of
// a game's board (x 272 to 992 of the view).
TCanvas PaintGamesTable()
{
    TCanvas c(1000, 520, 0xFF000000u);
    c.FillRect(0, 0, 1000, 520, TPaint::Linear({0, 0}, 0xFF6A4020u, {0, 520}, 0xFF3A2010u));
    c.FillRoundRect(8, 14, 988, 492, 18, TPaint::Radial({500, 260}, 560, 0xFF3C7A4Cu, 0xFF1E4A2Cu));
    c.FillRect(24, 24, 232, 472, TPaint(0x30000000u));
    return c;
}

}  // namespace

void AddStoryGamesArt(std::vector<TOutputFile>& files)
{
    const struct {
        const char* name;
        TColor wall, floor;
    } rooms[] = {{"a", 0xFF8A6A9Au, 0xFF7A5030u},
                 {"b", 0xFF5A7AA0u, 0xFF6A4A2Au},
                 {"c", 0xFF8A9A5Au, 0xFF80582Eu},
                 {"d", 0xFFA0705Au, 0xFF5A3A20u}};
    for (const auto& room : rooms)
        files.push_back({std::string("data/images/scenes/games_room_") + room.name + ".jpg",
                         EncodeJpeg(PaintGamesRoom(room.wall, room.floor), 90)});
    files.push_back({"data/images/scenes/games_table.jpg", EncodeJpeg(PaintGamesTable(), 90)});
}
