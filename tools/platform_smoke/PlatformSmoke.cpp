// Smoke test of the SDL platform layer on a real display (CI runs it under xvfb-run): opens the
// window, shows a test card for a few frames, checks the picture read back from the renderer and
// saves it as a PNG, then checks the letter-boxed card in desktop full screen. Exit code 0 on success.
// Usage: platform_smoke [screenshot.png]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlVideo.h"
#include "tools/imagefile/ImageFile.h"

namespace {

constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 240;
constexpr int kFrames = 10;

// Eight colour bars (BGRA bytes) over a grey ramp; every pixel's alpha is 0, which must not show.
std::vector<std::uint8_t> MakeTestCard()
{
    static const std::uint8_t kBars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                             {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
    std::vector<std::uint8_t> card(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x) {
            std::uint8_t* p = card.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
            if (y < kHeight * 3 / 4) {
                const std::uint8_t* bar = kBars[x * 8 / kWidth];
                p[0] = bar[0];
                p[1] = bar[1];
                p[2] = bar[2];
            } else {
                p[0] = p[1] = p[2] = static_cast<std::uint8_t>(x * 255 / (kWidth - 1));
            }
            p[3] = 0;
        }
    return card;
}

bool Near(int a, int b)
{
    return std::abs(a - b) <= 8;
}

// The largest 4:3 rectangle centred in the output: bars above and below or left and right.
TRect LetterBox(TPoint output)
{
    std::int32_t w = output.X;
    std::int32_t h = output.X * kHeight / kWidth;
    if (h > output.Y) {
        h = output.Y;
        w = output.Y * kWidth / kHeight;
    }
    const std::int32_t left = (output.X - w) / 2;
    const std::int32_t top = (output.Y - h) / 2;
    return TRect{left, top, left + w, top + h};
}

// The middle of each colour bar must show the card's colour, channel by channel, and whatever
// lies outside the view must be black.
bool CheckPicture(const TVideoFrame& frame, TPoint output, const TRect& view, const std::vector<std::uint8_t>& card)
{
    if (frame.Width != output.X || frame.Height != output.Y) {
        std::fprintf(stderr, "platform_smoke: read back %dx%d, expected %dx%d\n", frame.Width, frame.Height,
                     output.X, output.Y);
        return false;
    }
    const TPoint outside[] = {{view.Left - 1, view.Top}, {view.Right, view.Bottom - 1},
                              {view.Left, view.Top - 1}, {view.Right - 1, view.Bottom}};
    for (const TPoint& p : outside) {
        if (p.X < 0 || p.Y < 0 || p.X >= frame.Width || p.Y >= frame.Height)
            continue;
        const TRGBQuad got = frame.At(p.X, p.Y);
        if (got.rgbBlue != 0 || got.rgbGreen != 0 || got.rgbRed != 0) {
            std::fprintf(stderr, "platform_smoke: bar pixel %d,%d is not black\n", p.X, p.Y);
            return false;
        }
    }
    const std::int32_t y = kHeight / 3;
    const std::int32_t viewWidth = view.Right - view.Left;
    const std::int32_t viewHeight = view.Bottom - view.Top;
    for (int bar = 0; bar < 8; ++bar) {
        const std::int32_t x = bar * kWidth / 8 + kWidth / 16;
        const std::uint8_t* want = card.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
        const TRGBQuad got = frame.At(view.Left + x * viewWidth / kWidth, view.Top + y * viewHeight / kHeight);
        if (!Near(got.rgbBlue, want[0]) || !Near(got.rgbGreen, want[1]) || !Near(got.rgbRed, want[2])) {
            std::fprintf(stderr, "platform_smoke: bar %d shows %02x%02x%02x, expected %02x%02x%02x\n", bar,
                         got.rgbRed, got.rgbGreen, got.rgbBlue, want[2], want[1], want[0]);
            return false;
        }
    }
    return true;
}

bool WritePng(const std::string& path, const TVideoFrame& frame)
{
    // The frame is blue, green, red, alpha: red first and no alpha in the file.
    ImageFile::TPixels image;
    image.Width = frame.Width;
    image.Height = frame.Height;
    image.Channels = 3;
    image.Data.reserve(frame.Pixels.size() / 4 * 3);
    for (std::size_t i = 0; i + 3 < frame.Pixels.size(); i += 4)
        image.Data.insert(image.Data.end(), {frame.Pixels[i + 2], frame.Pixels[i + 1], frame.Pixels[i]});
    const std::string bytes = ImageFile::EncodePng(image);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return !bytes.empty() && file.flush().good();
}

// Presents the card for a few frames, taking the events meanwhile, and reads the picture back.
bool ShowCard(TSdlVideo& video, TSdlEventSource& events, const std::vector<std::uint8_t>& card, const TRect& view,
              TVideoFrame& frame)
{
    for (int i = 0; i < kFrames; ++i) {
        TPlatformEvent event;
        while (events.WaitEvent(event, 0)) {
        }
        if (!video.Present(card.data(), kWidth, kHeight, kWidth * 4, view)) {
            std::fprintf(stderr, "platform_smoke: present failed: %s\n", TSdlVideo::LastError().c_str());
            return false;
        }
    }
    if (!video.ReadBackFrame(frame)) {
        std::fprintf(stderr, "platform_smoke: cannot read the picture back: %s\n", TSdlVideo::LastError().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string output = argc > 1 ? argv[1] : "platform_smoke.png";

    TSdlVideo video;
    TSdlEventSource events;
    if (!video.Open() || !events.Open()) {
        std::fprintf(stderr, "platform_smoke: no video: %s\n", TSdlVideo::LastError().c_str());
        return 1;
    }
    video.SetTitle("Velmora2 platform smoke \xE2\x9C\x93");
    if (!video.CreateMode(kWidth, kHeight, false)) {
        std::fprintf(stderr, "platform_smoke: cannot create the window\n");
        return 1;
    }
    std::printf("platform_smoke: renderer %s, desktop %dx%d\n", video.RendererName().c_str(),
                video.DesktopSize().X, video.DesktopSize().Y);

    const std::vector<std::uint8_t> card = MakeTestCard();
    TVideoFrame frame;
    if (!ShowCard(video, events, card, TRect{0, 0, kWidth, kHeight}, frame))
        return 1;
    if (!WritePng(output, frame)) {
        std::fprintf(stderr, "platform_smoke: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("platform_smoke: wrote %s\n", output.c_str());
    if (!CheckPicture(frame, TPoint{kWidth, kHeight}, TRect{0, 0, kWidth, kHeight}, card))
        return 1;

    // Desktop full screen, letter-boxed; then back to a window.
    if (!video.CreateMode(kWidth, kHeight, true)) {
        std::fprintf(stderr, "platform_smoke: cannot create the full-screen mode\n");
        return 1;
    }
    const TPoint fullOutput = video.OutputSize();
    std::printf("platform_smoke: full screen %dx%d\n", fullOutput.X, fullOutput.Y);
    const TRect box = LetterBox(fullOutput);
    if (!ShowCard(video, events, card, box, frame) || !CheckPicture(frame, fullOutput, box, card))
        return 1;
    if (!video.CreateMode(kWidth, kHeight, false) ||
        !ShowCard(video, events, card, TRect{0, 0, kWidth, kHeight}, frame)) {
        std::fprintf(stderr, "platform_smoke: cannot return to a window\n");
        return 1;
    }
    return 0;
}
