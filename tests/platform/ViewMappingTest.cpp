// Window positions mapped back through a letter-box view rectangle into surface pixels.
#include <gtest/gtest.h>

#include "platform/ViewMapping.h"

namespace {

struct TMapCase {
    const char* name;
    TPoint window;
    TRect view;
    TPoint surfaceSize;
    TPoint want;
};

void PrintTo(const TMapCase& c, std::ostream* os) { *os << c.name; }

const TMapCase kMapCases[] = {
    // Windowed: the view is the window, the mapping is the identity.
    {"WindowIdentity", {100, 200}, {0, 0, 1024, 768}, {1024, 768}, {100, 200}},
    // 1280 × 1024 desktop, 4:3 picture 1280 × 960 with bars of 32 above and below.
    {"BarsTopLeftOfPicture", {0, 32}, {0, 32, 1280, 992}, {1024, 768}, {0, 0}},
    {"BarsScaledInside", {640, 512}, {0, 32, 1280, 992}, {1024, 768}, {512, 384}},
    {"BarsBottomEdgeExcluded", {1279, 991}, {0, 32, 1280, 992}, {1024, 768}, {1023, 767}},
    {"InTopBarMapsAbove", {10, 0}, {0, 32, 1280, 992}, {1024, 768}, {8, -25}},
    {"InBottomBarMapsBelow", {10, 1023}, {0, 32, 1280, 992}, {1024, 768}, {8, 792}},
    // Pillar box on a wide desktop: 1920 × 1080 showing 1024 × 768 as 1440 × 1080 at 240.
    {"PillarsLeftBarTruncatesTowardsZero", {239, 0}, {240, 0, 1680, 1080}, {1024, 768}, {0, 0}},
    {"PillarsFurtherLeftNegative", {238, 0}, {240, 0, 1680, 1080}, {1024, 768}, {-1, 0}},
    {"PillarsMiddle", {960, 540}, {240, 0, 1680, 1080}, {1024, 768}, {512, 384}},
    {"PillarsRightOfPicture", {1700, 1079}, {240, 0, 1680, 1080}, {1024, 768}, {1038, 767}},
    {"EmptyViewOnlySubtracts", {50, 60}, {10, 20, 10, 20}, {1024, 768}, {40, 40}},
};

class ViewMapping : public testing::TestWithParam<TMapCase> {};

TEST_P(ViewMapping, MapsIntoSurface)
{
    const TMapCase& c = GetParam();
    EXPECT_EQ(MapWindowToSurface(c.window, c.view, c.surfaceSize.X, c.surfaceSize.Y), c.want)
        << "window " << c.window.X << "," << c.window.Y;
}
INSTANTIATE_TEST_SUITE_P(Views, ViewMapping, testing::ValuesIn(kMapCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
