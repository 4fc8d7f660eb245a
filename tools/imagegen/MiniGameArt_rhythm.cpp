#include "tools/imagegen/MiniGameArt_rhythm.h"

#include <string>

#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"

namespace {

// A round note, 48 × 48: a glowing disc with a light rim and a dark core.
TCanvas PaintBlip(TColor light, TColor dark)
{
    TCanvas c(48, 48);
    c.FillCircle(24, 24, 22, TPaint::Radial({18, 16}, 26, light, dark));
    c.FillRing(24, 24, 20, 20, 2, TPaint(0xB0FFFFFFu));
    c.FillCircle(24, 24, 7, TPaint(0xA0101020u));
    return c;
}

// The pad pressed for a lane, 96 × 48: a rounded bar with a ring where the notes land.
TCanvas PaintPad(TColor colour)
{
    TCanvas c(96, 48);
    c.FillRoundRect(1, 1, 94, 46, 12, TPaint::Linear({0, 0}, 0xFF505868u, {0, 48}, 0xFF262A34u));
    c.FillRing(48, 24, 21, 21, 4, TPaint(colour));
    c.FillRoundRect(6, 38, 84, 4, 2, TPaint(colour));
    return c;
}

// A lane, 96 × 400: a dark stripe lighter towards the pad, with guide lines at its sides.
TCanvas PaintLane()
{
    TCanvas c(96, 400);
    c.FillRect(0, 0, 96, 400, TPaint::Linear({0, 0}, 0xFF161A22u, {0, 400}, 0xFF2C3444u));
    c.DrawLine(1, 0, 1, 400, 2, TPaint(0x60FFFFFFu));
    c.DrawLine(95, 0, 95, 400, 2, TPaint(0x60FFFFFFu));
    return c;
}

// Where missed notes die, 96 × 44: a red band fading upwards.
TCanvas PaintMiss()
{
    TCanvas c(96, 44);
    c.FillRect(0, 0, 96, 44, TPaint::Linear({0, 0}, 0x20C03020u, {0, 44}, 0xC0C03020u));
    return c;
}

}  // namespace

void AddRhythmArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    png("data/images/minigames/rhythm_blip_red.png", PaintBlip(0xFFFF9A8Au, 0xFFB02818u));
    png("data/images/minigames/rhythm_blip_green.png", PaintBlip(0xFFA8F0A0u, 0xFF2A8A30u));
    png("data/images/minigames/rhythm_blip_blue.png", PaintBlip(0xFFA0C8FFu, 0xFF2850B8u));
    png("data/images/minigames/rhythm_pad_red.png", PaintPad(0xFFE05040u));
    png("data/images/minigames/rhythm_pad_green.png", PaintPad(0xFF50C050u));
    png("data/images/minigames/rhythm_pad_blue.png", PaintPad(0xFF5080E0u));
    png("data/images/minigames/rhythm_lane.png", PaintLane());
    png("data/images/minigames/rhythm_miss.png", PaintMiss());
}
