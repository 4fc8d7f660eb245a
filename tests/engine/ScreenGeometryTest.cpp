#include "engine/ScreenGeometry.h"

#include <gtest/gtest.h>

namespace {

// The title's aspect limits.
constexpr float kMin = 1.3333334f;
constexpr float kMax = 1.7786459f;

struct TGeometryCase {
    const char* name;
    std::int32_t width, height;  // design
    TPoint display;
    const char* wideScreenMode;
    bool wide;
    TPoint surface;
    TRect view;
    std::int32_t shiftLeft, shiftTop;
};

constexpr TGeometryCase kGeometryCases[] = {
    {"Display16To9", 1024, 768, {1920, 1080}, "system", true, {1365, 768}, {0, 0, 1920, 1080}, 170, 0},
    {"Display16To10", 1024, 768, {1680, 1050}, "system", true, {1228, 768}, {0, 0, 1680, 1050}, 102, 0},
    // Within 0.1 of 4 : 3 and no shift: not wide, letter-boxed with bars above and below.
    {"Display5To4System", 1024, 768, {1280, 1024}, "system", false, {1024, 768}, {0, 32, 1280, 992}, 0, 0},
    {"Display5To4Yes", 1024, 768, {1280, 1024}, "yes", true, {1024, 768}, {0, 32, 1280, 992}, 0, 0},
    {"MissingModeIsSystem", 1024, 768, {1280, 1024}, "", false, {1024, 768}, {0, 32, 1280, 992}, 0, 0},
    // Within 0.1 of 4 : 3 but enough to shift the design area.
    {"Display1400x1000", 1024, 768, {1400, 1000}, "system", true, {1075, 768}, {0, 0, 1400, 1000}, 25, 0},
    {"Display4To3Yes", 1024, 768, {1600, 1200}, "yes", true, {1024, 768}, {0, 0, 1600, 1200}, 0, 0},
    {"Display4To3System", 1024, 768, {1600, 1200}, "system", false, {1024, 768}, {0, 0, 1600, 1200}, 0, 0},
    // "no" decides only the flag; a widening that shifts the design still makes it wide.
    {"NoStillWidensA16To9Display", 1024, 768, {1920, 1080}, "no", true, {1365, 768}, {0, 0, 1920, 1080}, 170, 0},
    {"DesignNot4To3IsAlwaysWide", 1000, 600, {1000, 600}, "no", true, {1000, 600}, {0, 0, 1000, 600}, 0, 0},
    {"DesignNot4To3Widened", 1000, 600, {1920, 1080}, "system", true, {1066, 600}, {0, 0, 1920, 1080}, 33, 0},
    // Wider than the upper limit: black bars left and right.
    {"DisplayWiderThanTheLimit", 1024, 768, {2560, 1080}, "system", true, {1366, 768}, {319, 0, 2240, 1080}, 171, 0},
    // The design's ratio (1.92) lies above the upper limit: the game area is never narrower than the design.
    {"LimitsBelowTheDesignRatio", 1920, 1000, {2560, 1080}, "system", true, {1920, 1000}, {243, 0, 2317, 1080}, 0, 0},
    // An unknown desktop size counts as the design size.
    {"UnknownDisplay", 1024, 768, {0, 0}, "system", false, {1024, 768}, {0, 0, 1024, 768}, 0, 0},
};

class ScreenGeometry : public testing::TestWithParam<TGeometryCase> {};

TEST_P(ScreenGeometry, PlacesTheGameArea)
{
    const TGeometryCase& c = GetParam();
    const TScreenGeometry g = CheckWideScreenGeometry(c.width, c.height, c.display, c.wideScreenMode, kMin, kMax);
    EXPECT_EQ(g.Wide, c.wide);
    EXPECT_EQ(g.SurfaceRect, Rect(0, 0, c.surface.X, c.surface.Y))
        << g.SurfaceRect.Right << "x" << g.SurfaceRect.Bottom;
    EXPECT_EQ(g.ViewRect, c.view) << g.ViewRect.Left << "," << g.ViewRect.Top << "," << g.ViewRect.Right << ","
                                  << g.ViewRect.Bottom;
    EXPECT_EQ(g.ShiftLeft, c.shiftLeft);
    EXPECT_EQ(g.ShiftTop, c.shiftTop);
}

INSTANTIATE_TEST_SUITE_P(Displays, ScreenGeometry, testing::ValuesIn(kGeometryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenGeometryAspect, ChosenRatioIsKept)
{
    EXPECT_FLOAT_EQ(CheckWideScreenGeometry(1024, 768, {1920, 1080}, "system", kMin, kMax).SurfaceAspectRatio,
                    1920.0f / 1080.0f);
    EXPECT_FLOAT_EQ(CheckWideScreenGeometry(1024, 768, {2560, 1080}, "system", kMin, kMax).SurfaceAspectRatio, kMax);
    EXPECT_FLOAT_EQ(CheckWideScreenGeometry(1024, 768, {1280, 1024}, "yes", kMin, kMax).SurfaceAspectRatio, kMin);
}

TEST(Letterbox, FitsTheContentIntoTheDisplay)
{
    EXPECT_EQ(LetterboxRect({1024, 768}, {1920, 1080}), Rect(240, 0, 1680, 1080));
    EXPECT_EQ(LetterboxRect({1024, 768}, {1280, 1024}), Rect(0, 32, 1280, 992));
    EXPECT_EQ(LetterboxRect({1024, 768}, {1024, 768}), Rect(0, 0, 1024, 768));
    EXPECT_EQ(LetterboxRect({0, 0}, {800, 600}), Rect(0, 0, 800, 600));
}

}  // namespace
