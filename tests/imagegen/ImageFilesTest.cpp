#include "tools/imagegen/ImageFiles.h"

#include "tests/imagegen/Decode.h"
#include "tools/imagegen/Canvas.h"
#include "tools/imagegen/DemoImages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Every alpha level and distinct colours, so a swapped channel or a dropped alpha shows.
TCanvas Pattern(int w, int h) {
    TCanvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.SetPixel(x, y, MakeColor((x * 7 + y * 13) & 255, x * 255 / (w - 1), y * 255 / (h - 1), (x + y) & 255));
    return c;
}

}  // namespace

TEST(ImageFiles, PngKeepsEveryPixelAndAlpha) {
    TCanvas c = Pattern(37, 21);
    TDecoded d;
    ASSERT_TRUE(DecodePng(EncodePng(c), d));
    ASSERT_EQ(d.width, 37);
    ASSERT_EQ(d.height, 21);
    EXPECT_TRUE(d.hasAlpha);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x) {
            TColor want = c.GetPixel(x, y);
            const std::uint8_t* p = d.At(x, y);
            ASSERT_EQ(MakeColor(p[3], p[0], p[1], p[2]), want) << x << "," << y;
        }
}

TEST(ImageFiles, PngWithoutAlphaIsOpaqueRgb) {
    TCanvas c = Pattern(8, 8);
    TDecoded d;
    ASSERT_TRUE(DecodePng(EncodePng(c, false), d));
    EXPECT_FALSE(d.hasAlpha);
    const std::uint8_t* p = d.At(5, 3);
    EXPECT_EQ(MakeColor(p[3], p[0], p[1], p[2]), WithAlpha(c.GetPixel(5, 3), 255));
}

TEST(ImageFiles, JpegKeepsSizeAndColoursClose) {
    // Flat blocks of colour: JPEG keeps them within a few levels away from the block edges.
    const TColor colours[] = {0xFFC03020u, 0xFF20A050u, 0xFF3050D0u, 0xFFF0E0A0u};
    TCanvas c(64, 48);
    for (int i = 0; i < 4; ++i)
        c.FillRect(float(i % 2) * 32, float(i / 2) * 24, 32, 24, TPaint(colours[i]));
    TDecoded d;
    ASSERT_TRUE(DecodeJpeg(EncodeJpeg(c, 90), d));
    ASSERT_EQ(d.width, 64);
    ASSERT_EQ(d.height, 48);
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t* p = d.At((i % 2) * 32 + 16, (i / 2) * 24 + 12);
        EXPECT_NEAR(p[0], ColorR(colours[i]), 6) << i;
        EXPECT_NEAR(p[1], ColorG(colours[i]), 6) << i;
        EXPECT_NEAR(p[2], ColorB(colours[i]), 6) << i;
    }
}

TEST(ImageFiles, EmptyCanvasEncodesToNothing) {
    EXPECT_TRUE(EncodePng(TCanvas()).empty());
    EXPECT_TRUE(EncodeJpeg(TCanvas()).empty());
}

TEST(ImageFiles, JpngMaskRedIsTheOpacityAndColourIsStraight) {
    TCanvas lantern = PaintLantern();
    TDecoded mask, colour;
    ASSERT_TRUE(DecodePng(EncodePng(MaskFromAlpha(lantern), false), mask));
    ASSERT_TRUE(DecodeJpeg(EncodeJpeg(OpaqueColors(lantern, 0xFF000000u), 92), colour));
    ASSERT_EQ(mask.width, lantern.Width());
    ASSERT_EQ(mask.height, lantern.Height());
    EXPECT_EQ(colour.width, mask.width);
    EXPECT_EQ(colour.height, mask.height);
    int partial = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            int alpha = ColorA(lantern.GetPixel(x, y));
            ASSERT_EQ(mask.At(x, y)[0], alpha) << x << "," << y;
            partial += alpha > 0 && alpha < 255;
        }
    // The glow gives the mask real grey levels, not just black and white.
    EXPECT_GT(partial, 1000);
    // A faint glow pixel keeps its bright colour in the JPEG rather than fading to the background.
    TColor glow = lantern.GetPixel(60, 30);
    ASSERT_GT(ColorA(glow), 0);
    EXPECT_EQ(OpaqueColors(lantern, 0xFF000000u).GetPixel(60, 30), WithAlpha(glow, 255));
}
