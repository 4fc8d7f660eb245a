#include "engine/Surface.h"
#include "tests/engine/SurfaceTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/TransformInternal.h"

namespace {

std::uint32_t Coord(int x, int y)
{
    return 0xFF000000u | (x << 16) | (y << 8) | 0x7F;
}

std::uint32_t PixelAt(const ISurfacePtr& s, int x, int y)
{
    return ColorToARGB(s->GetPixel(x, y));
}

struct TTransformCase {
    const char* name;
    int width, height;  // destination
    bool alpha;
    std::uint32_t fill;
    std::function<bool(TSurface&)> run;
    int x, y;
    std::uint32_t want;
};

std::shared_ptr<TSurface> TwoPixelRow()
{
    auto s = MakeSurface(2, 1, false, 0xFF000000);
    *s->FastGetPixelPtr(1, 0) = ColorFromARGB(0xFF0000C8);
    return s;
}

const TTransformCase kCases[] = {
    {"Rotate90RightOfPivotShowsBelow", 20, 20, false, 0,
     [](TSurface& d) { return d.Rotate(MakeCoordinateSurface(20, 20), {10, 10}, 90, false, 1, 1, 0, 0); }, 11, 10,
     Coord(10, 11)},
    {"Rotate90TurnsCounterClockwise", 20, 20, false, 0,
     [](TSurface& d) { return d.Rotate(MakeCoordinateSurface(20, 20), {10, 10}, 90, false, 1, 1, 0, 0); }, 10, 9,
     Coord(11, 10)},
    {"RotateHalfScaleFillsCentre", 100, 100, true, 0xFF123456,
     [](TSurface& d) { return d.Rotate(MakeCoordinateSurface(100, 100), {50, 50}, 0, false, 0.5, 0.5, 0, 0); }, 25,
     25, Coord(0, 0)},
    // The bounding box of the picture, widened by 2, limits the uniform path.
    {"RotateOutsideBoundingBoxUntouched", 100, 100, true, 0xFF123456,
     [](TSurface& d) { return d.Rotate(MakeCoordinateSurface(100, 100), {50, 50}, 0, false, 0.5, 0.5, 0, 0); }, 22,
     50, 0xFF123456},
    {"RotateBoundingBoxMarginClearsAlpha", 100, 100, true, 0xFF123456,
     [](TSurface& d) { return d.Rotate(MakeCoordinateSurface(100, 100), {50, 50}, 0, false, 0.5, 0.5, 0, 0); }, 23,
     50, 0x00123456},
    {"RotateMirrorsAboutPivot", 20, 20, false, 0,
     [](TSurface& d) { return d.Rotate(MakeCoordinateSurface(20, 20), {10, 10}, 0, false, -1, 1, 0, 0); }, 12, 5,
     Coord(8, 5)},
    {"RotateUnevenScale", 20, 20, false, 0,
     [](TSurface& d) { return d.Rotate(MakeCoordinateSurface(20, 20), {10, 10}, 0, false, 2, 1, 0, 0); }, 13, 4,
     Coord(11, 4)},
    {"RotateOffsetInSourcePixels", 20, 20, false, 0,
     [](TSurface& d) { return d.Rotate(MakeCoordinateSurface(20, 20), {10, 10}, 0, false, 1, 1, 2.5, 0); }, 3, 3,
     Coord(5, 3)},
    // Column 0 of a mirror samples at the source width: outside.
    {"ScaleMirrorColumn0ClearsAlpha", 8, 4, true, 0xFF123456,
     [](TSurface& d) { return d.Scale(MakeCoordinateSurface(8, 4), false, -1, 1, 0, 0); }, 0, 0, 0x00123456},
    {"ScaleMirrorColumn0OpaqueWithoutAlpha", 8, 4, false, 0xFF123456,
     [](TSurface& d) { return d.Scale(MakeCoordinateSurface(8, 4), false, -1, 1, 0, 0); }, 0, 0, 0xFF123456},
    {"ScaleMirrorColumn1ShowsLastColumn", 8, 4, true, 0xFF123456,
     [](TSurface& d) { return d.Scale(MakeCoordinateSurface(8, 4), false, -1, 1, 0, 0); }, 1, 2, Coord(7, 2)},
    {"ScaleHalf", 8, 4, false, 0,
     [](TSurface& d) { return d.Scale(MakeCoordinateSurface(16, 8), false, 0.5, 0.5, 0, 0); }, 3, 1, Coord(6, 2)},
    // Halfway between two source pixels the weight is 64 of 128: 200 × 64 / 128.
    {"ScaleTwoSmoothHalfway", 4, 2, false, 0xFF000000,
     [](TSurface& d) { return d.Scale(TwoPixelRow(), true, 2, 2, 0, 0); }, 1, 0, 0xFF000064},
    // Below the last row the neighbours are the destination's own (black) pixels.
    {"ScaleTwoSmoothBelowLastRow", 4, 2, false, 0xFF000000,
     [](TSurface& d) { return d.Scale(TwoPixelRow(), true, 2, 2, 0, 0); }, 1, 1, 0xFF000032},
    {"SmoothCopyWholeIsPlainCopy", 30, 30, false, 0xFF808080,
     [](TSurface& d) { return d.SmoothCopyRect(MakeCoordinateSurface(8, 8), 10, 20); }, 10, 20, Coord(0, 0)},
    {"SmoothCopyWholeLeavesLeft", 30, 30, false, 0xFF808080,
     [](TSurface& d) { return d.SmoothCopyRect(MakeCoordinateSurface(8, 8), 10, 20); }, 9, 20, 0xFF808080},
    {"SmoothCopyHalfInterior", 40, 30, false, 0xFF808080,
     [](TSurface& d) { return d.SmoothCopyRect(MakeCoordinateSurface(8, 8), 10.5, 20); }, 12, 23, 0x0001027F},
    // The left edge mixes the scratch's own zero pixels: blue (127 × 63) >> 7.
    {"SmoothCopyHalfLeftEdge", 40, 30, false, 0xFF808080,
     [](TSurface& d) { return d.SmoothCopyRect(MakeCoordinateSurface(8, 8), 10.5, 20); }, 10, 22, 0x0000003E},
    // The scratch is width + 3 columns wide.
    {"SmoothCopyHalfScratchLastColumn", 40, 30, false, 0xFF808080,
     [](TSurface& d) { return d.SmoothCopyRect(MakeCoordinateSurface(8, 8), 10.5, 20); }, 20, 22, 0x00000000},
    {"SmoothCopyHalfScratchEnds", 40, 30, false, 0xFF808080,
     [](TSurface& d) { return d.SmoothCopyRect(MakeCoordinateSurface(8, 8), 10.5, 20); }, 21, 22, 0xFF808080},
    {"SmoothCopyHalfLeavesLeft", 40, 30, false, 0xFF808080,
     [](TSurface& d) { return d.SmoothCopyRect(MakeCoordinateSurface(8, 8), 10.5, 20); }, 9, 22, 0xFF808080},
    // No step exists for a scale of 0: nothing is drawn.
    {"ScaleZero", 8, 8, true, 0xFF123456,
     [](TSurface& d) { return d.Scale(MakeCoordinateSurface(8, 8), true, 0, 1, 0, 0); }, 3, 3, 0xFF123456},
    {"RotateScaleZero", 8, 8, true, 0xFF123456,
     [](TSurface& d) { return d.Rotate(MakeCoordinateSurface(8, 8), {4, 4}, 30, true, 0, 0, 0, 0); }, 3, 3,
     0xFF123456},
    {"RotateOneScaleZero", 8, 8, true, 0xFF123456,
     [](TSurface& d) { return d.Rotate(MakeCoordinateSurface(8, 8), {4, 4}, 30, true, 1, 0, 0, 0); }, 3, 3,
     0xFF123456},
    {"ScaleNotANumber", 8, 8, true, 0xFF123456,
     [](TSurface& d) { return d.Scale(MakeCoordinateSurface(8, 8), true, std::nan(""), 1, 0, 0); }, 3, 3,
     0xFF123456},
    {"EmptySourceUntouched", 8, 8, true, 0xFF123456,
     [](TSurface& d) { return d.Scale(std::make_shared<TSurface>(), false, 1, 1, 0, 0); }, 3, 3, 0xFF123456},
};

class SurfaceTransform : public testing::TestWithParam<TTransformCase> {};

TEST_P(SurfaceTransform, GivesWorkedPixel)
{
    const TTransformCase& c = GetParam();
    auto dst = MakeSurface(c.width, c.height, c.alpha, c.fill);
    EXPECT_TRUE(c.run(*dst));
    EXPECT_EQ(PixelAt(dst, c.x, c.y), c.want) << std::hex << c.name << " at " << std::dec << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P(Pixels, SurfaceTransform, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceTransformWhole, RotateByZeroWithSmoothingCopiesExactly)
{
    auto src = MakeCoordinateSurface(16, 12);
    for (double angle : {0.0, 180.0}) {
        auto dst = MakeSurface(16, 12, false);
        ASSERT_TRUE(dst->Rotate(src, {8, 6}, angle, true, 1, 1, 0, 0));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                // 180 degrees about (8, 6) maps x to 16 - x: column 0 falls outside.
                const int sx = angle == 0 ? x : 16 - x, sy = angle == 0 ? y : 12 - y;
                if (sx < 16 && sy < 12) {
                    ASSERT_EQ(PixelAt(dst, x, y), Coord(sx, sy)) << angle << " " << x << "," << y;
                }
            }
    }
}

TEST(SurfaceTransformWhole, SmoothCopyAtNegativePositionShowsTheSameFraction)
{
    // Pixel i shows the source at i - X for negative X too.
    auto src = MakeCoordinateSurface(8, 8);
    auto left = MakeSurface(30, 20, true), right = MakeSurface(30, 20, true);
    ASSERT_TRUE(left->SmoothCopyRect(src, -2.5, 1.5));
    ASSERT_TRUE(right->SmoothCopyRect(src, 1.5, 1.5));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(PixelAt(left, x, y), PixelAt(right, x + 4, y)) << x << "," << y;
}

TEST(SurfaceTransformWhole, CopyRectWithMaskCopiesWhereverMaskAlphaIsNotZero)
{
    auto src = MakeCoordinateSurface(4, 1);
    auto mask = MakeSurface(4, 1, true);
    const std::uint8_t alphas[] = {0, 1, 128, 255};
    for (int x = 0; x < 4; ++x)
        mask->FastGetPixelPtr(x, 0)->rgbAlpha = alphas[x];
    auto dst = MakeSurface(4, 1, false, 0xFF808080);
    EXPECT_TRUE(dst->CopyRectWithMask(src, Rect(0, 0, 4, 1), mask, Rect(0, 0, 4, 1), Rect(0, 0, 4, 1)));
    EXPECT_EQ(PixelAt(dst, 0, 0), 0xFF808080u);
    for (int x = 1; x < 4; ++x)
        EXPECT_EQ(PixelAt(dst, x, 0), Coord(x, 0)) << x;
    EXPECT_FALSE(dst->CopyRectWithMask(nullptr, Rect(0, 0, 4, 1), mask, Rect(0, 0, 4, 1), Rect(0, 0, 4, 1)));
    EXPECT_FALSE(dst->CopyRectWithMask(src, Rect(0, 0, 4, 1), nullptr, Rect(0, 0, 4, 1), Rect(0, 0, 4, 1)));
    EXPECT_FALSE(dst->CopyRectWithMask(src, Rect(0, 0, 4, 1), mask, Rect(0, 0, 4, 1), Rect(9, 0, 13, 1)));
}

TEST(SurfaceTransformWhole, CopyRectWithMaskNeverReadsPastASmallerSource)
{
    auto src = MakeCoordinateSurface(5, 5);
    auto mask = MakeSurface(10, 10, true, 0xFF000000);
    auto dst = MakeSurface(10, 10, true, 0x11223344);
    EXPECT_TRUE(dst->CopyRectWithMask(src, Rect(0, 0, 10, 10), mask, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(PixelAt(dst, x, y), x < 5 && y < 5 ? Coord(x, y) : 0x11223344u) << x << "," << y;
}

// Random pixels with alpha biased to 0 and 255.
std::shared_ptr<TSurface> MakeRandomSurface(std::mt19937& rng, int width, int height, bool alpha)
{
    auto s = MakeSurface(width, height, alpha);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = static_cast<std::uint32_t>(rng());
            if (rng() % 3 == 0)
                p = rng() % 2 ? p | 0xFF000000u : p & 0x00FFFFFFu;
            *s->FastGetPixelPtr(x, y) = ColorFromARGB(p);
        }
    return s;
}

std::vector<std::uint32_t> PixelsOf(const TSurface& s)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x)
            pixels.push_back(ColorToARGB(s.FastGetPixel(x, y)));
    return pixels;
}

std::shared_ptr<TSurface> CopyOf(const TSurface& s)
{
    auto copy = MakeSurface(s.GetWidth(), s.GetHeight(), s.GetAlphaChannel());
    for (int y = 0; y < s.GetHeight(); ++y)
        std::memcpy(static_cast<void*>(copy->ScanLine(y)), s.ConstScanLine(y), static_cast<std::size_t>(s.GetWidth()) * 4);
    return copy;
}

void ScaleAt(TCpuLevel level, const ISurfacePtr& source, TSurface& target, double scaleX, double scaleY,
             double offsetX, double offsetY, bool smooth)
{
    TSourceView view;
    ASSERT_TRUE(view.Load(source));
    std::vector<TRGBQuad*> lines;
    for (int y = 0; y < target.GetHeight(); ++y)
        lines.push_back(target.ScanLine(y));
    const auto stepX = static_cast<std::int32_t>(std::trunc(65536 / scaleX));
    const auto stepY = static_cast<std::int32_t>(std::trunc(65536 / scaleY));
    ScalePixels(level, view, TScaleTarget{lines.data(), target.GetWidth(), target.GetHeight(), target.GetAlphaChannel()},
                ScaleStart(view.width, stepX, offsetX), ScaleStart(view.height, stepY, offsetY),
                static_cast<std::uint32_t>(stepX), static_cast<std::uint32_t>(stepY), smooth);
}

TEST(ScaleFastPath, MatchesReferenceForRandomSizesScalesAndOffsets)
{
    std::mt19937 rng(20240611);  // fixed: a failure reproduces
    // Enlarging, shrinking, mirroring, steps that are not whole pixels, and one under a pixel per step.
    const double scales[] = {1, 1.5, 2, 3.3, 0.5, 0.37, 0.999, 7, -1, -1.5, -0.6, -4, 70000};
    for (int round = 0; round < 600; ++round) {
        const int srcW = 1 + static_cast<int>(rng() % 40), srcH = 1 + static_cast<int>(rng() % 40);
        const int dstW = 1 + static_cast<int>(rng() % 50), dstH = 1 + static_cast<int>(rng() % 50);
        const double scaleX = scales[rng() % std::size(scales)], scaleY = scales[rng() % std::size(scales)];
        // Offsets reach far enough to put whole rows and columns outside; a third are 0.
        std::uniform_real_distribution<double> offset(-8, 8);
        const double offsetX = rng() % 3 ? offset(rng) : 0, offsetY = rng() % 3 ? offset(rng) : 0;
        const bool smooth = rng() % 4 != 0, alpha = rng() % 2 != 0;
        std::ostringstream what;
        what << "source " << srcW << "x" << srcH << " target " << dstW << "x" << dstH << " scale " << scaleX << ","
             << scaleY << " offset " << offsetX << "," << offsetY << " smooth " << smooth << " alpha " << alpha;

        auto source = MakeRandomSurface(rng, srcW, srcH, true);
        auto before = MakeRandomSurface(rng, dstW, dstH, alpha);
        auto want = CopyOf(*before);
        ScaleAt(TCpuLevel::Scalar, source, *want, scaleX, scaleY, offsetX, offsetY, smooth);
        for (TCpuLevel level : SupportedCpuLevels()) {
            auto got = CopyOf(*before);
            ScaleAt(level, source, *got, scaleX, scaleY, offsetX, offsetY, smooth);
            ASSERT_EQ(PixelsOf(*got), PixelsOf(*want)) << CpuLevelName(level) << " " << what.str();
        }
        // Scale itself, which leaves smoothing off for plain copies and mirrors.
        const bool exact = std::fabs(scaleX) == 1 && std::fabs(scaleY) == 1 && offsetX == 0 && offsetY == 0;
        if (smooth && exact)
            continue;
        auto got = CopyOf(*before);
        ASSERT_TRUE(got->Scale(source, smooth, scaleX, scaleY, offsetX, offsetY));
        ASSERT_EQ(PixelsOf(*got), PixelsOf(*want)) << "Scale " << what.str();
    }
}

TEST(ScaleFastPath, NearestOnWideRowsMatchesReferenceAtEveryLevel)
{
    // Rows wide enough for whole vector blocks: enlarging and mild shrinking read one window of the
    // source per block, strong shrinking gathers, mirrors run backwards, and offsets move the runs
    // so that blocks end next to the row's last pixels and next to columns outside.
    struct TCase {
        double scaleX, offsetX;
    };
    const TCase cases[] = {{1.5, 0}, {1, 0.5}, {3, -2.25}, {0.5, 0}, {0.55, 3}, {0.37, 0},
                           {0.2, -7}, {-1.5, 0}, {-0.5, 1.75}, {-0.37, 0}, {2.5, 90}};
    std::mt19937 rng(99);
    auto source = MakeRandomSurface(rng, 301, 5, true);
    for (const TCase& c : cases)
        for (bool alpha : {false, true}) {
            auto before = MakeRandomSurface(rng, 257, 7, alpha);
            auto want = CopyOf(*before);
            ScaleAt(TCpuLevel::Scalar, source, *want, c.scaleX, 1.5, c.offsetX, 0, false);
            for (TCpuLevel level : SupportedCpuLevels()) {
                auto got = CopyOf(*before);
                ScaleAt(level, source, *got, c.scaleX, 1.5, c.offsetX, 0, false);
                ASSERT_EQ(PixelsOf(*got), PixelsOf(*want))
                    << CpuLevelName(level) << " scale " << c.scaleX << " offset " << c.offsetX << " alpha " << alpha;
            }
        }
}

TEST(ScaleFastPath, SurfaceScaledOntoItselfMatchesReference)
{
    // The reference reads each source pixel after the pixels before it were written.
    std::mt19937 rng(7);
    for (bool smooth : {false, true}) {
        auto picture = MakeRandomSurface(rng, 23, 17, true);
        auto want = CopyOf(*picture);
        ScaleAt(TCpuLevel::Scalar, want, *want, 1.5, -0.75, 0.25, 0, smooth);
        ASSERT_TRUE(picture->Scale(picture, smooth, 1.5, -0.75, 0.25, 0));
        EXPECT_EQ(PixelsOf(*picture), PixelsOf(*want)) << smooth;
    }
}

// A card with colour bars, a checkerboard, a ring and a clear border, so that turning,
// mirroring and smoothing are easy to judge by eye.
std::shared_ptr<TSurface> MakeTestCard(int width, int height)
{
    auto card = MakeSurface(width, height, true);
    const std::uint32_t bars[] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                  0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = bars[x * 8 / width];
            if (y > height / 2)
                c = ((x / 8 + y / 8) % 2) ? 0xFFFFFFFF : 0xFF202020;
            const double r = std::hypot(x - width / 2.0, y - height / 2.0);
            if (std::fabs(r - height / 3.0) < 2)
                c = 0xFFFF8000;
            if (x < 3 || y < 3 || x >= width - 3 || y >= height - 3)
                c = 0x80000000;
            *card->FastGetPixelPtr(x, y) = ColorFromARGB(c);
        }
    return card;
}

bool WritePng(const std::string& path, const TSurface& surface)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.GetWidth());
    image.height = static_cast<png_uint_32>(surface.GetHeight());
    image.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&image, path.c_str(), 0, surface.ConstScanLine(0), surface.GetWidth() * 4, nullptr) != 0;
}

TEST(SurfaceTransformWhole, WritesRotatedAndScaledTestCardForInspection)
{
    auto card = MakeTestCard(160, 120);
    // Pivot and picture share coordinates, so the card is centred on a canvas of the target's size.
    auto canvas = MakeSurface(320, 320, true);
    ASSERT_TRUE(canvas->CopyRect(card, Rect(0, 0, 160, 120), Rect(80, 100, 240, 220), 255, bm_BltFast));
    auto sheet = MakeSurface(640, 320, true, 0xFF404040);
    auto rotated = MakeSurface(320, 320, true, 0xFF404040);
    ASSERT_TRUE(rotated->Rotate(canvas, {160, 160}, 30, true, 1.5, 1.5, 0, 0));
    auto mirrored = MakeSurface(320, 320, true, 0xFF404040);
    ASSERT_TRUE(mirrored->Scale(card, true, -1.75, 2.5, 0, 0));
    ASSERT_TRUE(sheet->CopyRect(rotated, Rect(0, 0, 320, 320), Rect(0, 0, 320, 320), 255, bm_BltFast));
    ASSERT_TRUE(sheet->CopyRect(mirrored, Rect(0, 0, 320, 320), Rect(320, 0, 640, 320), 255, bm_BltFast));
    // The picture goes beside the test program, in the build folder.
    const std::string path = (std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                              "transformed_test_card.png").string();
    ASSERT_TRUE(WritePng(path, *sheet)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    // The pivot keeps its pixel.
    EXPECT_EQ(PixelAt(rotated, 160, 160), PixelAt(canvas, 160, 160));
    // What the sheet shows. Left: the card one and a half times its size, turned 30 degrees
    // anticlockwise about its centre, so its green bar's point 10 left of and 20 above the centre
    // (15 and 30 once scaled) lies at (-28, -18) from the pivot.
    EXPECT_EQ(PixelAt(card, 70, 40), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(rotated, 132, 141), 0xFF00FF00u);
    // Right: the card mirrored left to right, 1.75 times as wide and 2.5 times as tall, so its
    // colour bars run from black to white.
    const std::uint32_t bars[] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                  0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(PixelAt(card, 10 + 20 * i, 10), bars[i]) << i;
        EXPECT_EQ(PixelAt(mirrored, 262 - 35 * i, 25), bars[i]) << i;
    }
}

}  // namespace

namespace {

// A fraction so close to 1 that it rounds to a whole pixel draws as the largest fraction below it,
// never as its opposite neighbour.
TEST(SurfaceSmoothCopy, AFractionThatRoundsToAWholePixelStaysOnItsSide)
{
    auto draw = [](double x) {
        auto dst = MakeSurface(20, 12, false, 0xFF808080);
        dst->SmoothCopyRect(MakeCoordinateSurface(8, 8), x, 2);
        return dst;
    };
    auto nearOne = draw(3.9999999);
    auto below = draw(3 + 65535.0 / 65536);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(PixelAt(nearOne, x, y), PixelAt(below, x, y)) << x << "," << y;
}

} // namespace
