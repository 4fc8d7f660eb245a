/*
 * Draws small shapes on a canvas and compares single pixels with worked-out colours: blending,
 * edge coverage, the hollow of a ring and gradients at and beyond their ends. Colours carry alpha
 * in the top byte.
 */
#include "tools/imagegen/Canvas.h"

#include <gtest/gtest.h>

TEST(Canvas, BlendsSourceOverWithStraightAlpha) {
    struct TCase {
        const char* name;
        TColor dst, src;
        float coverage;
        TColor want;
    } cases[] = {
        {"OpaqueReplaces", 0xFF102030u, 0xFFA0B0C0u, 1, 0xFFA0B0C0u},
        {"OntoClearKeepsSourceColour", 0x00000000u, 0x40FF8000u, 1, 0x40FF8000u},
        {"HalfOverOpaqueMixes", 0xFF000000u, 0x80FFFFFFu, 1, 0xFF808080u},
        {"CoverageScalesAlpha", 0x00000000u, 0xFF204060u, 0.5f, 0x80204060u},
        {"ZeroCoverageKeepsDest", 0xFF405060u, 0xFFFFFFFFu, 0, 0xFF405060u},
    };
    for (const auto& c : cases) {
        TCanvas canvas(1, 1, c.dst);
        canvas.BlendPixel(0, 0, c.src, c.coverage);
        EXPECT_EQ(canvas.GetPixel(0, 0), c.want) << c.name << std::hex << " got " << canvas.GetPixel(0, 0);
    }
}

TEST(Canvas, ShapeEdgesGetFractionalCoverage) {
    TCanvas canvas(8, 4);
    // From x 1.5 to 5.25: half of pixel 1, all of 2..4, a quarter of pixel 5.
    canvas.FillRect(1.5f, 0, 3.75f, 4, TPaint(0xFFFFFFFFu));
    // Half of 255 is 127.5 and a quarter is 63.75; the tolerance of 1 accepts either rounding.
    const int want[] = {0, 128, 255, 255, 255, 64, 0, 0};
    for (int x = 0; x < 8; ++x)
        EXPECT_NEAR(ColorA(canvas.GetPixel(x, 2)), want[x], 1) << "x=" << x;
}

TEST(Canvas, RingLeavesItsMiddleAndOutsideClear) {
    TCanvas canvas(41, 41);
    canvas.FillRing(20.5f, 20.5f, 18, 18, 4, TPaint(0xFF00FF00u));
    EXPECT_EQ(canvas.GetPixel(20, 20), 0u);
    EXPECT_EQ(canvas.GetPixel(0, 0), 0u);
    // This pixel's centre is 16 from the ring's centre, so full colour means the thickness of 4
    // runs inward from radius 18, over 14 to 18.
    EXPECT_EQ(canvas.GetPixel(20, 4), 0xFF00FF00u);
    EXPECT_EQ(canvas.GetPixel(36, 20), 0xFF00FF00u);
}

TEST(Canvas, GradientsRunBetweenTheirEnds) {
    TPaint linear = TPaint::Linear({0, 0}, 0xFF000000u, {0, 100}, 0xFFFFFFFFu);
    EXPECT_EQ(linear.At(50, -10), 0xFF000000u);
    EXPECT_EQ(linear.At(50, 50), 0xFF808080u);
    EXPECT_EQ(linear.At(50, 200), 0xFFFFFFFFu);
    TPaint radial = TPaint::Radial({10, 10}, 10, 0xFFFF0000u, 0x00FF0000u);
    EXPECT_EQ(radial.At(10, 10), 0xFFFF0000u);
    // The point lies about 15 from the centre, past the radius of 10, so the end colour holds
    // there.
    EXPECT_EQ(radial.At(10, 25), 0x00FF0000u);
}
