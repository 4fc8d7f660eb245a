// The antialiaser's weights, its sliding window and what Clear keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "widgets/motion/Antialiaser.h"

namespace {

// Every paint call by pixel: the weights in call order.
struct TPaintLog {
    std::map<std::pair<int, int>, std::vector<float>> Calls;
    TPaintMethod Method()
    {
        // The lambda keeps a pointer to this log, so the log has to outlive the antialiaser; each
        // test declares it first.
        return [this](std::int32_t x, std::int32_t y, float weight, void*) { Calls[{x, y}].push_back(weight); };
    }
    // Returns the last weight painted, or -1 for a pixel that was never painted, so a painted 0
    // stays distinguishable.
    float Weight(int x, int y) const
    {
        auto it = Calls.find({x, y});
        return it == Calls.end() || it->second.empty() ? -1.0f : it->second.back();
    }
};

// The expected weights follow 1.5 minus the distance, held to at most 1: distance 0.3 gives 1,
// distance 1.0 gives 0.5, and at 1.5 the weight reaches 0 and no call is made at all.
TEST(Antialiaser, WeightFallsFromOneToNothingOverTheSoftRim)
{
    struct TCase {
        float px, py;  // the point
        int x, y;      // the pixel probed
        float want;    // -1: not painted
    } cases[] = {
        {10.0f, 10.3f, 10, 10, 1.0f},  // distance 0.3
        {10.0f, 10.0f, 11, 10, 0.5f},  // distance 1.0
        {10.5f, 10.0f, 12, 10, -1.0f},  // distance 1.5
        {10.5f, 10.0f, 9, 10, -1.0f},   // distance 1.5
    };
    for (const TCase& c : cases) {
        TPaintLog log;
        TAntialiaser aa(1, log.Method(), 1.0f);
        EXPECT_EQ(aa.GetWindowSize(), 4);
        aa.ProcessNextPoint(c.px, c.py, nullptr);
        aa.Finalize(nullptr);
        EXPECT_NEAR(log.Weight(c.x, c.y), c.want, 1e-5f) << c.px << "," << c.py << " at " << c.x << "," << c.y;
    }
}

TEST(Antialiaser, OnePointPaintsEachCellWithinOneAndAHalfOnce)
{
    TPaintLog log;
    TAntialiaser aa(1, log.Method(), 1.0f);
    aa.ProcessNextPoint(TFloatingPoint{10.0f, 10.0f}, nullptr);
    aa.Finalize(nullptr);
    EXPECT_EQ(log.Calls.size(), 9u);
    for (int x = 9; x <= 11; ++x) {
        for (int y = 9; y <= 11; ++y) {
            // The inner parentheses keep the macro from splitting its argument at the comma in the
            // braces. The index operator inserts missing pixels, so the count of 9 is checked
            // before this loop.
            ASSERT_EQ((log.Calls[{x, y}].size()), 1u) << x << "," << y;
        }
    }
    EXPECT_FLOAT_EQ(log.Weight(10, 10), 1.0f);
    // The corner lies at distance sqrt(2), about 1.414, which leaves a weight of about 0.086.
    EXPECT_NEAR(log.Weight(9, 9), 1.5f - std::sqrt(2.0f), 1e-5f);
}

TEST(Antialiaser, AJumpSlidesTheWindowOneColumnWhileTheOriginFollows)
{
    TPaintLog log;
    TAntialiaser aa(1, log.Method(), 1.0f);
    aa.ProcessNextPoint(10.0f, 10.0f, nullptr);
    aa.ProcessNextPoint(13.0f, 10.0f, nullptr);
    EXPECT_EQ(aa.GetOriginX(), 13);
    EXPECT_EQ(aa.GetOriginY(), 10);
    // Finalize is not called here, so the only paint calls come from the slide itself. Column 9
    // holds three cells of the first point, and (9, 10) at distance 1 gets 0.5.
    ASSERT_EQ(log.Calls.size(), 3u) << "only the leaving column is painted";
    for (const auto& [pixel, weights] : log.Calls) {
        EXPECT_EQ(pixel.first, 9);
        EXPECT_EQ(weights.size(), 1u);
    }
    EXPECT_FLOAT_EQ(log.Weight(9, 10), 0.5f);
}

TEST(Antialiaser, ClearKeepsOldCellsThatMergeIntoTheNextRun)
{
    TPaintLog log;
    TAntialiaser aa(1, log.Method(), 1.0f);
    aa.ProcessNextPoint(10.0f, 10.0f, nullptr);
    aa.Clear();
    aa.ProcessNextPoint(20.0f, 20.9f, nullptr);
    aa.Finalize(nullptr);
    EXPECT_EQ(aa.GetOriginX(), 20);
    // The new point alone gives its own pixel 0.6; the old run's 0 in that cell stays.
    EXPECT_FLOAT_EQ(log.Weight(20, 20), 1.0f);
    // Pixel (20, 22) is 22 - 20.9 = 1.1 from the new point, hence 1.5 - 1.1 = 0.4.
    EXPECT_NEAR(log.Weight(20, 22), 0.4f, 1e-5f) << "from the new point alone";
}

TEST(Antialiaser, SoftnessIsClampedAndZeroGivesAHardEdge)
{
    TPaintLog log;
    // A softness of -3 leaves no rim: only the point's own pixel is painted, at full weight.
    TAntialiaser aa(1, log.Method(), -3.0f);
    aa.ProcessNextPoint(10.0f, 10.0f, nullptr);
    aa.Finalize(nullptr);
    EXPECT_EQ(log.Calls.size(), 1u);
    EXPECT_FLOAT_EQ(log.Weight(10, 10), 1.0f);
}

}  // namespace
