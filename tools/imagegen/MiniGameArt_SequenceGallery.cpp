/*
 * Paints the pads, the target and the crosshair as layered shapes on small canvases, and appends
 * each as a PNG under its path. Later shapes cover earlier ones, so the order of the drawing calls
 * matters.
 */
#include "tools/imagegen/MiniGameArt_SequenceGallery.h"

#include <string>

#include "tools/imagegen/DemoImages.h"

namespace {

// A rounded pad lit from the top, with a dark rim.
TCanvas PaintPad(TColor light, TColor dark)
{
    TCanvas c(120, 120);
    c.FillRoundRect(4, 4, 112, 112, 18, TPaint(0xFF1A1A1Au));
    // Inset 4 px from the dark shape, which remains visible as the rim. The gradient's ends, y 8
    // and 112, are this rectangle's top and bottom.
    c.FillRoundRect(8, 8, 104, 104, 14, TPaint::Linear({0, 8}, light, {0, 112}, dark));
    c.FillEllipse(44, 30, 26, 10, TPaint(0x60FFFFFFu), -0.3f);
    return c;
}

TCanvas PaintTarget()
{
    TCanvas c(96, 96);
    const TColor colors[] = {0xFFD03020u, 0xFFF4F0E8u, 0xFFD03020u, 0xFFF4F0E8u, 0xFFD03020u};
    // Radii run 46, 37, 28, 19, 10. The largest must come first, as each disc covers the middle of
    // the one before.
    for (int i = 0; i < 5; ++i)
        c.FillCircle(48, 48, 46.0f - 9.0f * static_cast<float>(i), TPaint(colors[i]));
    c.FillRing(48, 48, 46, 46, 2, TPaint(0xFF401010u));
    return c;
}

TCanvas PaintCrosshair()
{
    TCanvas c(48, 48);
    const TPaint ink(0xFF102010u);
    c.FillRing(24, 24, 16, 16, 3, ink);
    // The four ticks stop 8 px short of the centre, which keeps the aiming point open.
    c.DrawLine(24, 2, 24, 16, 3, ink);
    c.DrawLine(24, 32, 24, 46, 3, ink);
    c.DrawLine(2, 24, 16, 24, 3, ink);
    c.DrawLine(32, 24, 46, 24, 3, ink);
    return c;
}

}  // namespace

void AddSequenceGalleryArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    png("data/images/minigames/pad_red.png", PaintPad(0xFFFF6A5Au, 0xFFA02018u));
    png("data/images/minigames/pad_green.png", PaintPad(0xFF7CE070u, 0xFF207A1Cu));
    png("data/images/minigames/pad_blue.png", PaintPad(0xFF70A8FFu, 0xFF1C3C9Au));
    png("data/images/minigames/pad_yellow.png", PaintPad(0xFFFFE870u, 0xFFA08A10u));
    png("data/images/minigames/target.png", PaintTarget());
    png("data/images/minigames/crosshair.png", PaintCrosshair());
}
